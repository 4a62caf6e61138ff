#pragma once
// Short lines of text over the 3D view: the printable ASCII characters are painted once with a
// GDI font into a glyph atlas, which becomes a texture with alpha; each character is then drawn
// as a textured screen-space quad from a dynamic vertex buffer.
#include <cstdint>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/Gdi.h"

struct TextVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
static_assert(sizeof(TextVertex) == 28);

constexpr DWORD kTextVertexFvf = 0x144;  // XYZRHW | DIFFUSE | TEX1

// DrawText flags.
constexpr DWORD kTextCentreX = 1;
constexpr DWORD kTextCentreY = 2;
constexpr DWORD kTextFiltered = 8;
// Font flags.
constexpr DWORD kFontBold = 1;
constexpr DWORD kFontItalic = 2;

class CTextureFont {
 public:
  static constexpr UINT kVertexBufferSize = 9600;
  static constexpr int kMaxVerticesPerBatch = 294;  // a flush follows beyond this

  CTextureFont(const char* faceName, DWORD height, DWORD flags);
  virtual ~CTextureFont();
  CTextureFont(const CTextureFont&) = delete;
  CTextureFont& operator=(const CTextureFont&) = delete;

  void InitDeviceObjects(IDirect3DDevice9* device);
  HRESULT DrawText(float x, float y, DWORD colour, const char* text, DWORD flags);
  HRESULT CreateGDIFont(HDC dc, HFONT* font);
  HRESULT PaintAlphabet(HDC dc, bool measureOnly);

  const char* GetFaceName() const { return m_faceName; }
  DWORD GetHeight() const { return m_height; }
  UINT GetAtlasWidth() const { return m_atlasWidth; }
  UINT GetAtlasHeight() const { return m_atlasHeight; }
  float GetScale() const { return m_scale; }
  DWORD GetSpacing() const { return m_spacing; }
  const float* GetGlyphRect(int code) const { return m_glyphs[code - 32]; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }
  bool IsComplete() const { return m_complete; }

 private:
  // The atlas size and scale at which all characters fit; false when none can be found.
  bool FitAtlas(HDC dc, HFONT& font);
  bool BuildAtlas(HDC dc);

  char m_faceName[80] = {};
  DWORD m_height;
  DWORD m_flags;
  IDirect3DDevice9* m_device = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
  IDirect3DVertexBuffer9* m_vertexBuffer = nullptr;
  UINT m_atlasWidth = 0;
  UINT m_atlasHeight = 0;
  float m_scale = 1.0f;
  float m_glyphs[96][4] = {};
  DWORD m_spacing = 0;
  bool m_complete = false;  // the atlas texture holds every painted character
};
