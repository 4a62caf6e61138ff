/*
 * Checks how a font atlas is laid out and painted, and how strings become textured quads drawn
 * from it. Expected sizes are measured separately with GDI, while recorded draws supply the
 * vertices and device state to compare. A font needs InitDeviceObjects before DrawText can
 * succeed, and glyph rectangles link the two halves: they place cells in the atlas and give the
 * quads their texture coordinates.
 */
#include "render/TextureFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/d3d/RecordingDevice.h"

// Found by the vector comparison, so beside TextVertex rather than in the unnamed namespace.
static bool operator==(const TextVertex& a, const TextVertex& b) {
  // Exact float comparison suffices because the compared lists come from the same arithmetic on
  // equal positions.
  return a.x == b.x && a.y == b.y && a.z == b.z && a.rhw == b.rhw && a.colour == b.colour &&
         a.u == b.u && a.v == b.v;
}

namespace {

// The size of one character in the GDI font the atlas is painted with.
SIZE Extent(int pixelHeight, char c) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A negative height asks GDI for an em height; a positive one would mean the taller cell height.
  HFONT font = CreateFontA(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           0, 0, ANTIALIASED_QUALITY, VARIABLE_PITCH, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s{};
  GetTextExtentPoint32A(dc, &c, 1, &s);
  // The font must be deselected before it is deleted, since GDI objects may not be deleted while
  // selected into a device context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return s;
}

class TextureFontTest : public testing::Test {
 protected:
  void SetUp() override { device = CreateRecordingDevice(recorder, 640, 480); }
  void TearDown() override { SafeRelease(device); }
  std::vector<TextVertex> Drawn(std::size_t draw) const {
    std::vector<TextVertex> v;
    const D3DDrawRecord& d = recorder->draws.at(draw);
    for (std::size_t i = 0; i < d.VertexCount(); ++i) v.push_back(d.Vertex<TextVertex>(i));
    return v;
  }
  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  IDirect3DDevice9* device = nullptr;
};

TEST_F(TextureFontTest, PaintsTheAlphabetOnceIntoTheSmallestAtlas) {
  CTextureFont font("Arial", 8, 4);
  EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "A", 0), E_FAIL);  // no device objects yet
  font.InitDeviceObjects(device);
  ASSERT_TRUE(font.IsComplete());
  EXPECT_EQ(font.GetScale(), 1.0f);

  // 8 points at 96 dots per inch is an em height of 11 pixels.
  const SIZE x = Extent(11, 'x');
  // The margin is 0.3 of the character height, rounded up: a height of 14 gives 4.2 and so 5
  // pixels.
  EXPECT_EQ(font.GetSpacing(), DWORD(std::ceil(0.3f * float(x.cy))));
  const UINT w = font.GetAtlasWidth();
  EXPECT_EQ(font.GetAtlasHeight(), w);
  EXPECT_EQ(recorder->Count("CreateTexture"), 1);  // smaller sizes are only measured
  // These follow CreateTexture's parameters: width, height, one mip level, no usage flags, format
  // 26 (A4R4G4B4) and pool 1 (managed).
  const std::string textureArgs = std::to_string(w) + ", " + std::to_string(w) + ", 1, 0, 26, 1,";
  EXPECT_EQ(recorder->Args("CreateTexture")[0].substr(0, textureArgs.size()), textureArgs);
  EXPECT_EQ(recorder->Count("CreateVertexBuffer"), 1);
  // 520 is D3DUSAGE_DYNAMIC (512) plus D3DUSAGE_WRITEONLY (8). A batch of 100 triangles needs 300
  // vertices of 28 bytes, 8400 in all, which fits in 9600.
  EXPECT_EQ(recorder->Args("CreateVertexBuffer")[0].substr(0, 15), "9600, 520, 0, 0");

  // The smallest square from 128 up that holds every row of cells.
  auto fits = [&](int size) {
    // Repeats the atlas layout, with cx at the glyph's left edge inside its margin. With size 128,
    // spacing 5 and glyphs 10 wide, cx runs 5, 25, up to 105; the next, 125, would end at 140, so
    // it wraps after six.
    const int spacing = int(font.GetSpacing());
    int cx = spacing, cy = 0;
    for (int c = 32; c <= 126; ++c) {
      const SIZE s = Extent(11, char(c));
      if (cx + s.cx + spacing > size) cx = spacing, cy += s.cy + 1;
      if (cy + s.cy > size) return false;
      cx += s.cx + 2 * spacing;
    }
    return true;
  };
  EXPECT_TRUE(fits(int(w)));
  // At 128, the smallest size tried, there is no smaller atlas that had to be rejected.
  if (w > 128) {
    EXPECT_FALSE(fits(int(w / 2)));
  }

  // Each cell is the character's extent plus the spacing on both sides.
  const SIZE a = Extent(11, 'A');
  // The rectangle is left, top, right, bottom as fractions of the atlas, so multiplying by its
  // width gives pixels.
  const float* r = font.GetGlyphRect('A');
  EXPECT_NEAR((r[2] - r[0]) * float(w), float(a.cx + 2 * long(font.GetSpacing())), 1e-3f);
  EXPECT_NEAR((r[3] - r[1]) * float(w), float(a.cy), 1e-3f);
  for (int c = 33; c <= 126; ++c) {
    const float* g = font.GetGlyphRect(c);
    EXPECT_GE(g[0], 0.0f);
    EXPECT_LE(g[2], 1.0f);
    EXPECT_LE(g[3], 1.0f);
  }

  // White texels with the coverage's top four bits as alpha, and nothing else.
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(font.GetTexture()->LockRect(0, &locked, nullptr, 0), S_OK);
  int covered = 0;
  for (UINT y = 0; y < w; ++y)
    for (UINT i = 0; i < w; ++i) {
      // Rows are stepped in bytes by Pitch, which may be larger than the row's own texels.
      const WORD t = reinterpret_cast<const WORD*>(static_cast<BYTE*>(locked.pBits) +
                                                   y * UINT(locked.Pitch))[i];
      // Coverage 0x9C, for example, becomes 0x9FFF: alpha 9 over full white.
      EXPECT_TRUE(t == 0 || (t & 0x0FFF) == 0x0FFF) << i << "," << y;
      covered += t != 0;
    }
  font.GetTexture()->UnlockRect(0);
  // A blank atlas would pass the loop above, so a minimum of painted texels is required too.
  EXPECT_GT(covered, 200);
}

TEST_F(TextureFontTest, DrawsQuadsInBatchesOfAHundredTriangles) {
  CTextureFont font("Arial", 8, 0);
  font.InitDeviceObjects(device);
  recorder->ClearLog();
  // Sixty characters make 120 triangles: 50 quads fill the first batch of 100 and the other ten
  // give 20.
  const std::string sixty(60, 'W');
  ASSERT_EQ(font.DrawText(10, 20, 0xFF00FF00, sixty.c_str(), 0), S_OK);
  ASSERT_EQ(recorder->draws.size(), 2u);
  EXPECT_EQ(recorder->draws[0].call, "DrawPrimitive");
  EXPECT_EQ(recorder->draws[0].primitiveCount, 100u);
  EXPECT_EQ(recorder->draws[1].primitiveCount, 20u);
  const DeviceState& s = recorder->draws[0].state;
  EXPECT_EQ(s.render[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
  EXPECT_EQ(s.render[D3DRS_ALPHABLENDENABLE], DWORD(TRUE));
  EXPECT_EQ(s.render[D3DRS_SRCBLEND], DWORD(D3DBLEND_SRCALPHA));
  EXPECT_EQ(s.render[D3DRS_DESTBLEND], DWORD(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(s.render[D3DRS_ZENABLE], DWORD(D3DZB_TRUE));  // left as the device has it
  // 0x144 combines XYZRHW (4), DIFFUSE (0x40) and TEX1 (0x100): four floats, a colour and two
  // floats, hence the 28-byte stride.
  EXPECT_EQ(s.fvf, 0x144u);
  EXPECT_EQ(s.streamStride, 28u);
  EXPECT_EQ(s.stage[0][D3DTSS_COLOROP], DWORD(D3DTOP_MODULATE));
  EXPECT_EQ(s.stage[0][D3DTSS_COLORARG2], D3DTA_DIFFUSE);
  EXPECT_EQ(s.stage[0][D3DTSS_ALPHAOP], DWORD(D3DTOP_SELECTARG1));
  EXPECT_EQ(s.sampler[0][D3DSAMP_MINFILTER], DWORD(D3DTEXF_POINT));
  EXPECT_EQ(s.textures[0], font.GetTexture());

  // The first quad: its cell with the spacing margin, pixel centres moved by half a pixel.
  const std::vector<TextVertex> v = Drawn(0);
  const float* r = font.GetGlyphRect('W');
  const float w = (r[2] - r[0]) * float(font.GetAtlasWidth());
  const float h = (r[3] - r[1]) * float(font.GetAtlasHeight());
  // Direct3D 9 puts pixel centres on whole coordinates but texel centres on halves, so without the
  // shift samples would fall between texels. A spacing of 5 gives 10 - 5 - 0.5 = 4.5.
  const float left = 10 - float(font.GetSpacing()) - 0.5f;
  EXPECT_FLOAT_EQ(v[0].x, left);
  EXPECT_FLOAT_EQ(v[0].y, 20 + h - 0.5f);
  EXPECT_FLOAT_EQ(v[1].y, 19.5f);
  EXPECT_FLOAT_EQ(v[2].x, left + w);
  EXPECT_EQ(v[0].z, 0.9f);
  EXPECT_EQ(v[0].rhw, 1.0f);
  EXPECT_EQ(v[0].colour, 0xFF00FF00u);
  EXPECT_EQ(v[0].u, r[0]);
  EXPECT_EQ(v[0].v, r[3]);
  EXPECT_EQ(v[3].u, r[2]);
  EXPECT_EQ(v[3].v, r[1]);
  // The next character follows at the measured width.
  EXPECT_FLOAT_EQ(v[6].x, left + w - 2 * float(font.GetSpacing()));
}

TEST_F(TextureFontTest, SpacesNewlinesAndUnprintableCodes) {
  CTextureFont font("Arial", 8, 0);
  font.InitDeviceObjects(device);
  auto quads = [&](const char* text, DWORD flags = 0) {
    recorder->ClearLog();
    EXPECT_EQ(font.DrawText(100, 50, 0xFFFFFFFF, text, flags), S_OK);
    // Only the first batch is returned, and the empty case is handled first because at() throws
    // when nothing was drawn.
    return recorder->draws.empty() ? std::vector<TextVertex>{} : Drawn(0);
  };
  const auto plain = quads("A B");
  ASSERT_EQ(plain.size(), 12u);  // the space adds no quad
  // The space after \xe9 also ends the hex escape, which would otherwise take the B as another
  // digit.
  EXPECT_EQ(quads("A\x01\x7f\xe9 B"), plain);  // and the others neither quad nor advance

  const auto lines = quads("AB\nA");
  const float* space = font.GetGlyphRect(' ');
  const float lineStep = (space[3] - space[1]) * float(font.GetAtlasHeight());
  ASSERT_EQ(lines.size(), 18u);
  // Vertex 12 starts the third quad, the A after the newline, at six vertices a quad.
  EXPECT_FLOAT_EQ(lines[12].x, lines[0].x);
  EXPECT_FLOAT_EQ(lines[12].y, lines[0].y + lineStep);

  // Centred: the first line's measured width decides where every line starts.
  const SIZE a = Extent(11, 'A'), b = Extent(11, 'B');
  const auto centred = quads("AB\nA", kTextCentreX | kTextCentreY);
  const float x0 = (640 - float(a.cx + b.cx)) * 0.5f - float(font.GetSpacing()) - 0.5f;
  EXPECT_NEAR(centred[0].x, x0, 1e-3f);
  EXPECT_NEAR(centred[12].x, x0, 1e-3f);
  // Only one line's height is centred although the text has two: a line step of 14 puts the first
  // top edge at 232.5.
  EXPECT_NEAR(centred[1].y, (480 - lineStep) * 0.5f - 0.5f, 1e-3f);

  quads("A", kTextFiltered);
  EXPECT_EQ(recorder->draws[0].state.sampler[0][D3DSAMP_MINFILTER], DWORD(D3DTEXF_LINEAR));
  EXPECT_EQ(recorder->draws[0].state.sampler[0][D3DSAMP_MAGFILTER], DWORD(D3DTEXF_LINEAR));
  EXPECT_TRUE(quads("   ").empty());
}

TEST_F(TextureFontTest, LargeFontsShrinkIntoTheLargestTexture) {
  // 400 points is an em height of about 533 pixels, too large for the whole alphabet at full
  // scale.
  CTextureFont font("Arial", 400, 1);
  font.InitDeviceObjects(device);
  ASSERT_TRUE(font.IsComplete());
  EXPECT_EQ(font.GetAtlasWidth(), 4096u);  // the recording device's largest texture
  EXPECT_LT(font.GetScale(), 1.0f);
  EXPECT_GT(font.GetScale(), 0.1f);
  // On screen the glyphs get their unscaled size back.
  recorder->ClearLog();
  ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "A", 0), S_OK);
  const auto v = Drawn(0);
  const float* r = font.GetGlyphRect('A');
  // At a scale of 0.5, a cell 300 texels wide would be drawn 600 pixels wide.
  EXPECT_FLOAT_EQ(v[2].x - v[0].x, (r[2] - r[0]) * 4096.0f / font.GetScale());
}

TEST_F(TextureFontTest, AnUnknownFaceStillGivesText) {
  // GDI substitutes another face for a name it does not know, so the atlas still gets painted.
  CTextureFont font("No Such Face Anywhere", 8, 2);
  font.InitDeviceObjects(device);
  ASSERT_TRUE(font.IsComplete());
  recorder->ClearLog();
  EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "A", 0), S_OK);
  EXPECT_EQ(recorder->draws.size(), 1u);
  EXPECT_EQ(recorder->draws[0].state.render[D3DRS_CULLMODE], DWORD(D3DCULL_NONE));
}

TEST_F(TextureFontTest, AbsurdSizesEndAndFailedTexturesDrawNothing) {
  CTextureFont huge("Arial", 100000, 0);
  huge.InitDeviceObjects(device);  // ends, whatever it could fit
  EXPECT_LE(huge.GetAtlasWidth(), 4096u);

  // Set after the huge font is initialised, so the failure hits the second font alone. The two
  // vertex buffers counted below are one from each.
  recorder->Fail("CreateTexture", E_OUTOFMEMORY);
  CTextureFont font("Arial", 8, 0);
  font.InitDeviceObjects(device);
  EXPECT_FALSE(font.IsComplete());
  EXPECT_EQ(recorder->Count("CreateVertexBuffer"), 2);  // made in every case
  recorder->ClearLog();
  EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFF, "A", 0), E_FAIL);
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
