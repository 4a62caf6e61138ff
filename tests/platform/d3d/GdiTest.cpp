#include <ft2build.h>
#include <gtest/gtest.h>

#include <climits>

#include "platform/d3d/Gdi.h"
#include FT_FREETYPE_H

#include <string>

namespace {

TEST(GdiMulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, want;
  };
  const Case cases[] = {
      {8, 96, 72, 11},
      {7, 96, 72, 9},
      {6, 96, 72, 8},
      {10, 96, 72, 13},
      {-8, 96, 72, -11},
      {8, 96, -72, -11},
      {-8, -96, 72, 11},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {3, 1, 2, 2},
      {5, 1, 4, 1},
      {0, 5, 3, 0},
      {8, 96, 0, -1},
      {INT_MAX, 2, 1, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " * " << c.b << " / " << c.c;
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
}

// A memory context with a font selected, released at the end of the test.
struct FontDC {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;

  FontDC(int height, const char* face, int weight = FW_NORMAL, BOOL italic = FALSE) {
    font = CreateFontA(height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                       face);
    if (font) oldFont = SelectObject(dc, font);
  }
  ~FontDC() {
    if (oldFont) SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
  }
  SIZE Extent(const char* text) const {
    SIZE s{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::string(text).size()), &s));
    return s;
  }
  std::string Family() const { return GdiSelectedFace(dc)->family_name; }
};

TEST(GdiFonts, FacesAreAlwaysFound) {
  struct Case {
    const char* face;
    int weight;
    BOOL italic;
    const char* family;  // null: any scalable face
    long styleFlags;
  };
  const Case cases[] = {
      {"Arial", FW_NORMAL, FALSE, "Liberation Sans", 0},
      {"Arial", FW_BOLD, FALSE, "Liberation Sans", FT_STYLE_FLAG_BOLD},
      {"Arial", FW_NORMAL, TRUE, "Liberation Sans", FT_STYLE_FLAG_ITALIC},
      {"No Such Face At All", FW_NORMAL, FALSE, nullptr, 0},
      {"MS Sans Serif", FW_NORMAL, FALSE, nullptr, 0},
      {"", FW_DONTCARE, FALSE, nullptr, 0},
      {nullptr, FW_NORMAL, FALSE, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face ? c.face : "(null)");
    FontDC f(-11, c.face, c.weight, c.italic);
    ASSERT_NE(f.font, nullptr);
    FT_Face face = GdiSelectedFace(f.dc);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    if (c.family) {
      EXPECT_EQ(f.Family(), c.family);
    }
    EXPECT_EQ(face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC), c.styleFlags);
  }
}

TEST(GdiFonts, ExtentsAndHeights) {
  FontDC arial(-11, "Arial");
  ASSERT_NE(arial.font, nullptr);
  // The cell height at an 11-pixel em: ceil(ascender) + ceil(-descender) = 10 + 3.
  const SIZE x = arial.Extent("x");
  EXPECT_EQ(x.cy, 13);
  EXPECT_GT(x.cx, 3);
  EXPECT_LT(x.cx, 8);
  EXPECT_EQ(arial.Extent("xxx").cx, 3 * x.cx);  // whole-pixel advances add up
  EXPECT_EQ(arial.Extent("").cx, 0);
  EXPECT_EQ(arial.Extent("").cy, 13);
  EXPECT_GT(arial.Extent("W").cx, arial.Extent("i").cx);
  SIZE s;
  EXPECT_FALSE(GetTextExtentPoint32A(arial.dc, nullptr, 1, &s));
  EXPECT_FALSE(GetTextExtentPoint32A(arial.dc, "x", -1, &s));

  // A height of 0 is the default size, 12 points (a 16-pixel em), not an empty font.
  FontDC zero(0, "Arial"), sixteen(-16, "Arial");
  EXPECT_EQ(zero.Extent("Hx").cx, sixteen.Extent("Hx").cx);
  EXPECT_EQ(zero.Extent("Hx").cy, sixteen.Extent("Hx").cy);
  EXPECT_GT(zero.Extent("x").cy, 13);

  // A positive height is the cell height, a negative one the em height.
  FontDC cell(13, "Arial");
  EXPECT_EQ(cell.Extent("x").cy, 13);
  FontDC big(-110, "Arial");
  EXPECT_GE(big.Extent("x").cy, 120);
}

TEST(GdiContext, DefaultsAndObjectLifetimes) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
  // Black text on an opaque white background.
  EXPECT_EQ(SetTextColor(dc, RGB(255, 255, 255)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
  EXPECT_EQ(SetTextAlign(dc, TA_TOP), TA_TOP);
  // The default font measures text before any font is selected.
  SIZE s;
  EXPECT_TRUE(GetTextExtentPoint32A(dc, "x", 1, &s));
  EXPECT_GT(s.cy, 0);

  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                           0, "Arial");
  HGDIOBJ stock = SelectObject(dc, font);
  ASSERT_NE(stock, nullptr);
  EXPECT_FALSE(DeleteObject(font));  // still selected: refused, and the font stays usable
  EXPECT_TRUE(GetTextExtentPoint32A(dc, "x", 1, &s));
  EXPECT_EQ(s.cy, 13);
  EXPECT_EQ(SelectObject(dc, stock), font);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(font));  // a stale handle is refused, not freed twice
  EXPECT_EQ(SelectObject(dc, font), nullptr);
  EXPECT_TRUE(DeleteObject(stock));  // stock objects survive
  EXPECT_TRUE(GetTextExtentPoint32A(dc, "x", 1, &s));

  // A bitmap goes into one context at a time.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = -4;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  EXPECT_NE(oldBmp, nullptr);
  EXPECT_EQ(SelectObject(other, bmp), nullptr);
  EXPECT_TRUE(DeleteDC(dc));  // releases its selections
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(&bi)), nullptr);
}

TEST(GdiSection, OnlySane32BitSections) {
  struct Case {
    LONG width, height;
    WORD bits;
    DWORD compression;
    bool ok;
  };
  const Case cases[] = {
      {16, -16, 32, BI_RGB, true},  {16, 16, 32, BI_RGB, true},
      {16, -16, 24, BI_RGB, false}, {16, -16, 32, 3, false},
      {0, -16, 32, BI_RGB, false},  {16, 0, 32, BI_RGB, false},
      {-16, 16, 32, BI_RGB, false}, {100000, -100000, 32, BI_RGB, false},
  };
  for (const Case& c : cases) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = c.width;
    bi.bmiHeader.biHeight = c.height;
    bi.bmiHeader.biBitCount = c.bits;
    bi.bmiHeader.biCompression = c.compression;
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(b != nullptr, c.ok) << c.width << "x" << c.height << " " << c.bits;
    EXPECT_EQ(bits != nullptr, c.ok);
    if (b) {
      EXPECT_EQ(static_cast<std::uint32_t*>(bits)[0], 0u);
      DeleteObject(b);
    }
  }
}

// White-on-black text painted into a top-down section prefilled with a marker colour.
struct Canvas {
  static constexpr int kW = 48, kH = 32;
  static constexpr std::uint32_t kMarker = 0x00123456;
  FontDC f{-11, "Arial"};
  std::uint32_t* bits = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;

  explicit Canvas(bool topDown = true) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = kW;
    bi.bmiHeader.biHeight = topDown ? -kH : kH;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bmp = CreateDIBSection(f.dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<std::uint32_t*>(p);
    std::fill(bits, bits + kW * kH, kMarker);
    old = SelectObject(f.dc, bmp);
    SetTextColor(f.dc, RGB(255, 255, 255));
    SetBkColor(f.dc, RGB(0, 0, 0));
    SetTextAlign(f.dc, TA_TOP);
  }
  ~Canvas() {
    SelectObject(f.dc, old);
    DeleteObject(bmp);
  }
  std::uint32_t At(int x, int y) const { return bits[y * kW + x]; }
};

TEST(GdiPaint, GlyphSitsInItsCell) {
  Canvas c;
  const int x = 10, y = 5;
  const SIZE cell = c.f.Extent("I");
  ASSERT_TRUE(ExtTextOutA(c.f.dc, x, y, ETO_OPAQUE, nullptr, "I", 1, nullptr));
  int inkTop = Canvas::kH, inkBottom = -1, inkLeft = Canvas::kW, inkRight = -1;
  unsigned full = 0;
  for (int row = 0; row < Canvas::kH; ++row) {
    for (int col = 0; col < Canvas::kW; ++col) {
      const std::uint32_t p = c.At(col, row);
      const bool inCell = col >= x && col < x + cell.cx && row >= y && row < y + cell.cy;
      if (!inCell) {
        EXPECT_EQ(p, Canvas::kMarker) << col << "," << row;
        continue;
      }
      const unsigned b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
      EXPECT_TRUE(b == g && g == r) << "grey coverage at " << col << "," << row;
      if (b == 0) continue;
      full = std::max(full, b);
      inkTop = std::min(inkTop, row);
      inkBottom = std::max(inkBottom, row);
      inkLeft = std::min(inkLeft, col);
      inkRight = std::max(inkRight, col);
    }
  }
  // The stem stands on the baseline, ascent (10) below the top of the cell, and reaches to
  // about the cap height (8 pixels at this size).
  EXPECT_EQ(inkBottom, y + 10 - 1);
  EXPECT_GE(inkBottom - inkTop + 1, 7);
  EXPECT_LE(inkBottom - inkTop + 1, 9);
  EXPECT_GT(inkLeft, x - 1);
  EXPECT_LT(inkRight, x + cell.cx);
  EXPECT_GT(full, 128u);  // a dark-to-bright stem, not a faint smear

  // The same glyph one pixel lower and further right is the same image moved.
  Canvas moved;
  ASSERT_TRUE(ExtTextOutA(moved.f.dc, x + 3, y + 2, ETO_OPAQUE, nullptr, "I", 1, nullptr));
  for (int row = y; row < y + cell.cy; ++row)
    for (int col = x; col < x + cell.cx; ++col)
      EXPECT_EQ(c.At(col, row), moved.At(col + 3, row + 2)) << col << "," << row;
}

TEST(GdiPaint, TextAdvancesAndClips) {
  Canvas c;
  const SIZE both = c.f.Extent("Hg");
  ASSERT_TRUE(ExtTextOutA(c.f.dc, 2, 1, ETO_OPAQUE, nullptr, "Hg", 2, nullptr));
  // The whole run's cell is filled; the descender of "g" goes below the baseline.
  EXPECT_NE(c.At(2 + both.cx - 1, 1 + both.cy - 1), Canvas::kMarker);
  EXPECT_EQ(c.At(2 + both.cx, 1), Canvas::kMarker);
  bool below = false;
  for (int col = 2; col < 2 + both.cx; ++col) below |= (c.At(col, 1 + 10 + 1) & 0xFF) != 0;
  EXPECT_TRUE(below);
  // Partly or wholly outside the section: clipped, no fault.
  EXPECT_TRUE(ExtTextOutA(c.f.dc, -5, -7, ETO_OPAQUE, nullptr, "WW", 2, nullptr));
  EXPECT_TRUE(ExtTextOutA(c.f.dc, Canvas::kW - 3, Canvas::kH - 4, 0, nullptr, "WW", 2, nullptr));
  EXPECT_TRUE(ExtTextOutA(c.f.dc, INT_MAX - 2, INT_MIN + 2, 0, nullptr, "WW", 2, nullptr));
  EXPECT_FALSE(ExtTextOutA(c.f.dc, 0, 0, 0, nullptr, nullptr, 2, nullptr));

  // A bottom-up section keeps row 0 at the bottom of memory.
  Canvas up(false);
  ASSERT_TRUE(ExtTextOutA(up.f.dc, 10, 5, ETO_OPAQUE, nullptr, "I", 1, nullptr));
  Canvas down;
  ASSERT_TRUE(ExtTextOutA(down.f.dc, 10, 5, ETO_OPAQUE, nullptr, "I", 1, nullptr));
  for (int row = 0; row < Canvas::kH; ++row)
    for (int col = 0; col < Canvas::kW; ++col)
      EXPECT_EQ(down.At(col, row), up.At(col, Canvas::kH - 1 - row));
}

}  // namespace
