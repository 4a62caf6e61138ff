#pragma once
// A small GDI-shaped font layer: memory device contexts, fonts found through fontconfig and
// rendered with FreeType, and 32-bit DIB sections to paint text into. Pixels per inch are fixed
// at 96. Texts are single bytes, read as Latin-1.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Types.h"

struct FT_FaceRec_;
using FT_Face = FT_FaceRec_*;

// 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// The objects behind the handles. Callers only pass the handles around.
struct GdiObject {
  virtual ~GdiObject();
  // Stock objects are never deleted; selection counts keep a selected object alive.
  bool stock = false;
  int selections = 0;
};

struct GdiFont final : GdiObject {
  ~GdiFont() override;
  FT_Face face = nullptr;
  int em26 = 0;      // the em height the face is sized to, in 1/64 pixels
  int ascent = 0;    // whole pixels above the baseline
  int descent = 0;   // whole pixels below it
  std::string file;  // the face's file and index, as fontconfig resolved it
  int index = 0;
};

struct GdiBitmap final : GdiObject {
  int width = 0;
  int height = 0;
  bool topDown = true;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB: B, G, R, X in memory
  std::uint32_t* Row(int y) {
    return pixels.data() + std::size_t(topDown ? y : height - 1 - y) * width;
  }
};

struct GdiDC {
  GdiFont* font = nullptr;
  GdiBitmap* bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = 2;  // OPAQUE
  UINT textAlign = 0;
  int mapMode = 1;  // MM_TEXT
};

using HGDIOBJ = GdiObject*;
using HFONT = GdiFont*;
using HBITMAP = GdiBitmap*;
using HDC = GdiDC*;

constexpr int MM_TEXT = 1;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_LEFT = 0;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD VARIABLE_PITCH = 2;

struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;  // negative: top-down rows
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or the
// result does not fit.
int MulDiv(int a, int b, int c);

HDC CreateCompatibleDC(HDC dc);  // only a null dc (the screen) is supported
BOOL DeleteDC(HDC dc);
int SetMapMode(HDC dc, int mode);      // MM_TEXT only; the previous mode, 0 on failure
int GetDeviceCaps(HDC dc, int index);  // 96 for LOGPIXELSX and LOGPIXELSY, else 0

// height < 0: the em height in pixels; > 0: the cell height; 0: the default size. Only weight,
// italic and face choose the face; width, escapement, orientation, underline, strike-out and
// the precisions are accepted and have no effect. Faces are matched through fontconfig and an
// unknown face falls back to a scalable default, so this only fails when no scalable face is
// installed at all.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// Fonts and bitmaps; gives the previously selected object of that kind, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// FALSE for an object still selected into a context (it stays alive); stock objects stay.
BOOL DeleteObject(HGDIOBJ obj);

// 32-bit BI_RGB sections only; the bits are zeroed and owned by the bitmap.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);  // the cell's top-left at (x, y) (TA_TOP | TA_LEFT)

// cx = the sum of the hinted advances in whole pixels; cy = the cell height (ascent + descent).
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
// Paints antialiased text into the selected bitmap, each character's cell filled with the
// background colour first when the background mode is OPAQUE (or with ETO_OPAQUE). rect and dx
// must be null.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx);

// The FreeType face of the font selected into dc, or null; for building outlines. FreeType
// faces are not thread-safe: hold GdiLock() while using it.
FT_Face GdiSelectedFace(HDC dc);
std::unique_lock<std::recursive_mutex> GdiLock();
