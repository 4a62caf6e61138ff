/*
 * Paints the printable ASCII characters into a texture once and draws strings from it as
 * screen-space quads. InitDeviceObjects must run before DrawText: it creates the font, lets
 * FitAtlas settle the atlas size and font scale, has BuildAtlas paint the texture and makes the
 * vertex buffer. PaintAlphabet serves both steps, first only measuring, then painting and
 * recording the glyph rectangles that DrawText reads. If the atlas cannot be finished, m_complete
 * stays false and DrawText returns E_FAIL.
 */
#include "render/TextureFont.h"

#include <cmath>
#include <cstring>
#include <vector>

CTextureFont::CTextureFont(const char* faceName, DWORD height, DWORD flags)
    : m_height(height), m_flags(flags) {
  // Copies at most 79 characters; the zero-filled array keeps the name terminated, which strncpy
  // alone would not do for a longer one.
  if (faceName != nullptr) std::strncpy(m_faceName, faceName, sizeof m_faceName - 1);
}

CTextureFont::~CTextureFont() {
  if (m_vertexBuffer != nullptr) m_vertexBuffer->Release();
  if (m_texture != nullptr) m_texture->Release();
}

HRESULT CTextureFont::CreateGDIFont(HDC dc, HFONT* font) {
  // The scale shrinks the font through the resolution: height 12 at 96 dots per inch gives 16
  // pixels at scale 1 and 8 at scale 0.5. The caller owns the font and must delete it.
  const int dpi = int(float(GetDeviceCaps(dc, LOGPIXELSY)) * m_scale);
  const int h = MulDiv(int(m_height), dpi, 72);
  *font = CreateFontA(-h, 0, 0, 0, (m_flags & kFontBold) ? FW_BOLD : FW_NORMAL,
                      (m_flags & kFontItalic) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                      m_faceName);
  return *font != nullptr ? S_OK : E_FAIL;
}

// Walks the characters left to right in rows and returns D3DERR_MOREDATA as soon as one does not
// fit. Measuring and painting share this layout code, so a size that passed the measurement also
// holds the painted characters as long as font and atlas size stay the same.
HRESULT CTextureFont::PaintAlphabet(HDC dc, bool measureOnly) {
  const float w = float(m_atlasWidth);
  const float hgt = float(m_atlasHeight);
  SIZE size;
  if (!GetTextExtentPoint32A(dc, "x", 1, &size)) return E_FAIL;
  // The margin on each side of a character comes from the line height: 16 pixels give 4.8, rounded
  // up to 5.
  m_spacing = DWORD(std::ceil(float(size.cy) * 0.3f));
  const LONG spacing = LONG(m_spacing);
  LONG x = spacing;
  LONG y = 0;
  for (int c = 32; c <= 126; ++c) {
    const char ch = char(c);
    if (!GetTextExtentPoint32A(dc, &ch, 1, &size)) return E_FAIL;
    if (std::int64_t(x) + size.cx + spacing > std::int64_t(m_atlasWidth)) {
      x = spacing;
      y += size.cy + 1;
    }
    if (std::int64_t(y) + size.cy > std::int64_t(m_atlasHeight)) return D3DERR_MOREDATA;
    if (!measureOnly) {
      if (!ExtTextOutA(dc, x, y, ETO_OPAQUE, nullptr, &ch, 1, nullptr)) return E_FAIL;
      float* r = m_glyphs[c - 32];
      // The rectangle includes both margins, in texture coordinates from 0 to 1. A character 8
      // pixels wide with margin 5 gets a rectangle 18 pixels wide, and the next one starts where
      // it ends.
      r[0] = float(x - spacing) / w;
      r[1] = float(y) / hgt;
      r[2] = float(x + size.cx + spacing) / w;
      r[3] = float(y + size.cy) / hgt;
    }
    x += size.cx + 2 * spacing;
  }
  return S_OK;
}

bool CTextureFont::FitAtlas(HDC dc, HFONT& font) {
  D3DCAPS9 caps{};
  m_device->GetDeviceCaps(&caps);
  // The zeroed caps make a failed query read as width 0, which ends in a false return below.
  const UINT maxWidth = caps.MaxTextureWidth;
  m_atlasWidth = m_atlasHeight = 128;
  HRESULT hr = PaintAlphabet(dc, true);
  // Doubling stops once past the largest texture: beyond it the font is shrunk instead.
  while (hr == D3DERR_MOREDATA && m_atlasWidth <= maxWidth && m_atlasWidth < (1u << 30)) {
    m_atlasWidth = m_atlasHeight = m_atlasWidth * 2;
    hr = PaintAlphabet(dc, true);
  }
  if (m_atlasWidth > maxWidth) {
    if (maxWidth == 0) return false;
    // If the largest texture is 2048 and the characters did not fit, the size has reached 4096:
    // the scale starts at 0.5 and drops to 0.45, then 0.405, until they fit.
    m_scale = float(maxWidth) / float(m_atlasWidth);
    m_atlasWidth = m_atlasHeight = maxWidth;
    for (;;) {
      // A pixel height of 0 would mean "the default size" to GDI: stop before it.
      const int dpi = int(float(GetDeviceCaps(dc, LOGPIXELSY)) * m_scale);
      if (MulDiv(int(m_height), dpi, 72) < 1) return false;
      HFONT smaller = nullptr;
      if (FAILED(CreateGDIFont(dc, &smaller))) return false;
      // The new font is selected before the old one is deleted, because a selected font must not
      // be deleted. The reference parameter then hands the caller the font it has to delete.
      SelectObject(dc, smaller);
      DeleteObject(font);
      font = smaller;
      hr = PaintAlphabet(dc, true);
      if (hr != D3DERR_MOREDATA) break;
      m_scale *= 0.9f;
    }
  }
  return hr == S_OK;
}

bool CTextureFont::BuildAtlas(HDC dc) {
  if (FAILED(m_device->CreateTexture(m_atlasWidth, m_atlasHeight, 1, 0, D3DFMT_A4R4G4B4,
                                     D3DPOOL_MANAGED, &m_texture, nullptr)))
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LONG(m_atlasWidth);
  info.bmiHeader.biHeight = -LONG(m_atlasHeight);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || bits == nullptr) return false;
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, 0);
  SetTextAlign(dc, TA_TOP);
  bool ok = PaintAlphabet(dc, false) == S_OK;
  D3DLOCKED_RECT locked{};
  if (ok && SUCCEEDED(m_texture->LockRect(0, &locked, nullptr, 0))) {
    const auto* src = static_cast<const DWORD*>(bits);
    for (UINT y = 0; y < m_atlasHeight; ++y) {
      // Rows are addressed through the pitch, which may be larger than the width in bytes.
      auto* row = reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < m_atlasWidth; ++x) {
        const DWORD a = (src[y * m_atlasWidth + x] >> 4) & 0x0F;  // upper half of blue
        // Ink becomes alpha over white, so the vertex colour alone tints the text: a blue of 0x35
        // gives 0x3FFF, and a blue below 0x10 gives 0, fully transparent.
        row[x] = a != 0 ? WORD((a << 12) | 0x0FFF) : 0;
      }
    }
    m_texture->UnlockRect(0);
  } else {
    ok = false;
  }
  SelectObject(dc, oldBitmap);
  DeleteObject(dib);
  return ok;
}

void CTextureFont::InitDeviceObjects(IDirect3DDevice9* device) {
  SafeRelease(m_texture);
  SafeRelease(m_vertexBuffer);
  // The pointer is kept without adding a reference, so the device must outlive its use here.
  m_device = device;
  // FitAtlas may have shrunk the scale in an earlier run; each run starts again from the full
  // size.
  m_scale = 1.0f;
  m_complete = false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc != nullptr) {
    SetMapMode(dc, MM_TEXT);
    HFONT font = nullptr;
    if (SUCCEEDED(CreateGDIFont(dc, &font))) {
      HGDIOBJ oldFont = SelectObject(dc, font);
      if (FitAtlas(dc, font)) m_complete = BuildAtlas(dc);
      // By now font may be the smaller one made in FitAtlas; it too has to be deselected before it
      // is deleted.
      SelectObject(dc, oldFont);
      DeleteObject(font);
    }
    DeleteDC(dc);
  }
  m_device->CreateVertexBuffer(kVertexBufferSize, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                               D3DPOOL_DEFAULT, &m_vertexBuffer, nullptr);
}

HRESULT CTextureFont::DrawText(float x, float y, DWORD colour, const char* text, DWORD flags) {
  if (m_device == nullptr || m_texture == nullptr || m_vertexBuffer == nullptr || !m_complete ||
      text == nullptr)
    return E_FAIL;
  IDirect3DDevice9* d = m_device;
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetFVF(kTextVertexFvf);
  d->SetPixelShader(nullptr);
  d->SetStreamSource(0, m_vertexBuffer, 0, sizeof(TextVertex));
  d->SetTexture(0, m_texture);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Alpha is taken from the texture only, so the alpha byte of colour has no effect. The states
  // set here are not restored.
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  if (flags & kTextFiltered) {
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  const float w = float(m_atlasWidth);
  const float hgt = float(m_atlasHeight);
  const float spacing = float(m_spacing);
  const float* space = m_glyphs[0];
  if (flags & (kTextCentreX | kTextCentreY)) {
    D3DVIEWPORT9 vp{};
    d->GetViewport(&vp);
    if (flags & kTextCentreX) {
      float width = 0;
      // Only the first line is measured; later lines start at the same left edge. A width of 200
      // in a viewport of 800 puts x at 300, replacing the caller's value.
      for (const char* p = text; *p != 0 && *p != '\n'; ++p) {
        const int c = static_cast<unsigned char>(*p);
        if (c < 32 || c > 126) continue;
        const float* r = m_glyphs[c - 32];
        width += (r[2] - r[0]) * w / m_scale - 2 * spacing;
      }
      x = (float(vp.Width) - width) * 0.5f;
    }
    if (flags & kTextCentreY) y = (float(vp.Height) - (space[3] - space[1]) * hgt) * 0.5f;
  }
  // Each glyph rectangle begins with its left margin, so the start moves left by that much.
  x -= spacing;
  const float lineStart = x;

  TextVertex* v = nullptr;
  HRESULT hr = m_vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD);
  if (FAILED(hr)) return hr;
  UINT triangles = 0;
  for (const char* p = text; *p != 0; ++p) {
    // The unsigned cast keeps bytes above 127 from turning negative; they fail the range test
    // below and are skipped without moving x.
    const int c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      x = lineStart;
      y += (space[3] - space[1]) * hgt;
      continue;
    }
    if (c < 32 || c > 126) continue;
    const float* r = m_glyphs[c - 32];
    const float gw = (r[2] - r[0]) * w / m_scale;
    const float gh = (r[3] - r[1]) * hgt / m_scale;
    if (c != ' ') {
      // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels
      // up with pixels.
      const float left = x - 0.5f, top = y - 0.5f, right = x + gw - 0.5f, bottom = y + gh - 0.5f;
      *v++ = TextVertex{left, bottom, 0.9f, 1.0f, colour, r[0], r[3]};
      *v++ = TextVertex{left, top, 0.9f, 1.0f, colour, r[0], r[1]};
      *v++ = TextVertex{right, bottom, 0.9f, 1.0f, colour, r[2], r[3]};
      *v++ = TextVertex{right, top, 0.9f, 1.0f, colour, r[2], r[1]};
      *v++ = TextVertex{right, bottom, 0.9f, 1.0f, colour, r[2], r[3]};
      *v++ = TextVertex{left, top, 0.9f, 1.0f, colour, r[0], r[1]};
      triangles += 2;
      // Each character adds six vertices, so the flush comes after 50 of them: 300 vertices of 28
      // bytes are 8400 of the buffer's 9600.
      if (3 * triangles > UINT(kMaxVerticesPerBatch)) {
        m_vertexBuffer->Unlock();
        d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
        // Discarding gives fresh memory, so the batch just submitted is neither overwritten nor
        // waited for.
        hr = m_vertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&v), D3DLOCK_DISCARD);
        if (FAILED(hr)) return hr;
        triangles = 0;
      }
    }
    // The margins are taken off again: at scale 1 a rectangle of 18 with margin 5 advances x by 8.
    // Spaces get this advance without a quad.
    x += gw - 2 * spacing;
  }
  m_vertexBuffer->Unlock();
  if (triangles > 0) d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
  return S_OK;
}
