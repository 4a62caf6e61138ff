/*
 * Implements the GDI calls for drawing text into 32-bit bitmaps in memory, with fontconfig
 * choosing the faces and FreeType rendering them. Contexts, fonts and bitmaps are registered in
 * one live set, and handles are looked up there under one mutex before they are used. Selection
 * counts on objects that are not stock decide whether they may be deleted or, for bitmaps,
 * selected. Text passes through the glyph slot of the selected face, so loading a character
 * replaces the one before it.
 */
#include "platform/d3d/Gdi.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>

namespace {

constexpr int kPixelsPerInch = 96;
// A height of 0 asks for the default size: 12 points at 96 pixels per inch.
constexpr int kDefaultEmPixels = 16;
// Larger sizes are clamped: FreeType refuses absurd sizes and nothing here needs them.
constexpr int kMaxEmPixels = 2048;
// Sections beyond this many pixels are refused rather than allocated.
constexpr std::int64_t kMaxSectionPixels = std::int64_t{16384} * 16384;
constexpr std::size_t kFaceNameLength = 31;

// Never destroyed, so that objects released by other static destructors still find them.
std::recursive_mutex& Mutex() {
  // Recursive, because a caller that holds GdiLock may call the functions here, which lock again
  // on the same thread.
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

// Every live object and context, so that a stale or foreign handle is refused, not used.
std::unordered_set<const void*>& Live() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}

// Only the address is compared; p is not dereferenced, so a pointer to a deleted object can be
// tested.
bool IsLive(const void* p) { return p && Live().count(p) != 0; }

FT_Library Library() {
  // Initialised once: a failure is remembered as null and not tried again, and OpenFace then finds
  // no face.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

struct FaceLocation {
  std::string file;
  int index = 0;
};

// The best scalable match for the family, weight and slant; fontconfig's aliases send "Arial"
// to a metric-compatible face.
std::optional<FaceLocation> Match(const char* family, int weight, bool italic) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  // Without a family the pattern is left open and fontconfig's defaults pick one.
  if (family && *family)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // GDI and OpenType share the 1 to 1000 weight scale, but fontconfig has its own, hence the
  // conversion. Zero or less means no preference and becomes normal weight.
  FcPatternAddDouble(pattern, FC_WEIGHT,
                     FcWeightFromOpenTypeDouble(weight <= 0 ? FW_NORMAL : std::min(weight, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig expects both substitutions before a match: the first applies the configured
  // aliases, the second fills in what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  // The file of a prepared match when it is scalable.
  const auto scalableFile = [](FcPattern* font) -> std::optional<FaceLocation> {
    FcBool scalable = FcFalse;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
      return std::nullopt;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // The file string belongs to the pattern, so it is copied here before the caller destroys the
    // pattern.
    return FaceLocation{reinterpret_cast<const char*>(file), index};
  };

  std::optional<FaceLocation> found;
  FcResult result = FcResultNoMatch;
  if (FcPattern* best = FcFontMatch(nullptr, pattern, &result)) {
    found = scalableFile(best);
    FcPatternDestroy(best);
  }
  // The best match is a bitmap face: take the nearest scalable one instead.
  FcFontSet* sorted = found ? nullptr : FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  if (sorted) {
    for (int i = 0; i < sorted->nfont && !found; ++i) {
      // Sorted entries are raw font patterns; each must be merged with the request before its
      // properties are read. The loop stops at the first scalable one.
      if (FcPattern* font = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i])) {
        found = scalableFile(font);
        FcPatternDestroy(font);
      }
    }
    FcFontSetDestroy(sorted);
  }
  FcPatternDestroy(pattern);
  return found;
}

FT_Face OpenFace(const char* family, int weight, bool italic, FaceLocation& where) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  // The asked face, then the fallbacks that are always meant to exist.
  const char* const families[] = {family, "DejaVu Sans", "sans-serif", ""};
  for (const char* f : families) {
    const std::optional<FaceLocation> loc = Match(f, weight, italic);
    if (!loc) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, loc->file.c_str(), loc->index, &face) == 0) {
      // FreeType has the last word on whether the face scales, since SizeFont needs an outline
      // face; a face that fails is closed before the next family is tried.
      if (FT_IS_SCALABLE(face)) {
        where = *loc;
        return face;
      }
      FT_Done_Face(face);
    }
  }
  return nullptr;
}

// Sets the em size in 1/64 pixel and the cell metrics. Height -16 asks for an em of 16 pixels, so
// em26 is 1024. Height 20 asks for a cell: with 2048 units, ascender 1900 and descender -500, em26
// is 20 * 64 * 2048 / 2400 = 1092, about 17 pixels, the descent rounds up to 5 and the ascent gets
// the remaining 15.
bool SizeFont(GdiFont& font, int height) {
  FT_Face face = font.face;
  const std::int64_t units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const std::int64_t above = std::max<std::int64_t>(face->ascender, 0);
  // FreeType's descender is negative below the baseline, so it is negated; the clamp keeps a font
  // with an odd sign from shrinking the cell.
  const std::int64_t below = std::max<std::int64_t>(-std::int64_t{face->descender}, 0);
  std::int64_t em26;
  if (height > 0 && above + below > 0) {
    // A positive height is the cell height: the em is the matching fraction of it.
    em26 = (std::int64_t{height} * 64 * units + (above + below) / 2) / (above + below);
  } else {
    em26 = 64 * (height < 0 ? -std::int64_t{height} : height > 0 ? height : kDefaultEmPixels);
  }
  font.em26 = static_cast<int>(std::clamp<std::int64_t>(em26, 64, 64 * kMaxEmPixels));
  // At 72 dots per inch a point is a pixel, so em26 passes through as 26.6 pixels.
  if (FT_Set_Char_Size(face, 0, font.em26, 72, 72) != 0) return false;
  // ceil(value * em / units) in whole pixels.
  const auto ceilScaled = [&](std::int64_t value) {
    return static_cast<int>((value * font.em26 + 64 * units - 1) / (64 * units));
  };
  font.descent = ceilScaled(below);
  // For a cell height the ascent is what the descent leaves over, so the two add up to the asked
  // height despite rounding.
  font.ascent =
      height > 0 && above + below > 0 ? std::max(height - font.descent, 0) : ceilScaled(above);
  return true;
}

// Call with the mutex held, as this changes the live set. The font is registered only once it is
// complete; on failure the unique_ptr deletes it and its destructor closes the face.
GdiFont* MakeFont(int height, int weight, bool italic, const char* family) {
  auto font = std::make_unique<GdiFont>();
  FaceLocation where;
  font->face = OpenFace(family, weight, italic, where);
  if (!font->face || !SizeFont(*font, height)) return nullptr;
  font->file = where.file;
  font->index = where.index;
  GdiFont* raw = font.release();
  Live().insert(raw);
  return raw;
}

// What a fresh context holds: the default font and a 1 x 1 bitmap.
GdiFont* StockFont() {
  // Made once and shared by new contexts. If no face could be opened it stays null, and the text
  // calls then return FALSE on a context that holds it.
  static GdiFont* font = [] {
    GdiFont* f = MakeFont(0, FW_NORMAL, false, "sans-serif");
    if (f) f->stock = true;
    return f;
  }();
  return font;
}

// Shared by every new context, which works because stock objects are left out of the selection
// counts.
GdiBitmap* StockBitmap() {
  static GdiBitmap* bitmap = [] {
    auto* b = new GdiBitmap;
    b->stock = true;
    b->width = b->height = 1;
    b->pixels.assign(1, 0);
    Live().insert(b);
    return b;
  }();
  return bitmap;
}

// A COLORREF holds red in its low byte, a pixel holds blue there: 0x00112233 becomes 0x00332211.
std::uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Each channel of dst moved towards src by coverage / 255.
std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, unsigned coverage) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 200 moved towards 100 at coverage 64 gives (38200 +
    // 6400 + 127) / 255 = 175. The top byte of the result is 0.
    out |= ((d * (255 - coverage) + s * coverage + 127) / 255) << shift;
  }
  return out;
}

// Keeps the count of contexts holding an object; null and stock objects are skipped.
void Select(GdiObject* obj, int delta) {
  if (obj && !obj->stock) obj->selections += delta;
}

// The hinted advance of a byte in whole pixels, with the glyph loaded (and rendered when asked)
// into the face's slot.
std::optional<int> LoadChar(FT_Face face, unsigned char c, bool render) {
  // Both variants use the normal hinting target, so text measures as wide as it is drawn.
  const FT_Int32 flags = render ? FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL : FT_LOAD_DEFAULT;
  // Latin-1: the byte is the code point.
  if (FT_Load_Char(face, c, flags) != 0) return std::nullopt;
  // Advances come in 1/64 pixel and are rounded to the nearest whole one: 480, or 7.5 pixels,
  // becomes 512 >> 6 = 8.
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

}  // namespace

GdiObject::~GdiObject() = default;

GdiFont::~GdiFont() {
  if (face) FT_Done_Face(face);
}

// Computes a * b / c with a 64-bit product. A zero divisor or a result outside int gives -1, which
// can also be an ordinary result.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = std::int64_t{a} * b;
  std::int64_t q = p / c;
  // The sign for rounding comes from p and c, as q may already be 0: for -1 * 1 / 2, q is 0 and r
  // is -1, and the result is -1.
  const std::int64_t r = p % c;
  // Round half away from zero.
  if (2 * std::llabs(r) >= std::llabs(std::int64_t{c})) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT_MAX || q < INT_MIN) return -1;
  return static_cast<int>(q);
}

HDC CreateCompatibleDC(HDC dc) {
  // Only a null source context is accepted.
  if (dc) return nullptr;
  std::lock_guard lock(Mutex());
  auto* out = new GdiDC;
  out->font = StockFont();
  out->bitmap = StockBitmap();
  Live().insert(out);
  return out;
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc)) return FALSE;
  // Releases the selections first, so the font and bitmap can be deleted or selected elsewhere;
  // the objects themselves outlive the context.
  Select(dc->font, -1);
  Select(dc->bitmap, -1);
  Live().erase(dc);
  delete dc;
  return TRUE;
}

int SetMapMode(HDC dc, int mode) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc) || mode != MM_TEXT) return 0;
  const int old = dc->mapMode;
  dc->mapMode = mode;
  return old;
}

int GetDeviceCaps(HDC dc, int index) {
  (void)dc;
  // The answer is the same for every context, so the handle is neither checked nor locked for.
  return index == LOGPIXELSX || index == LOGPIXELSY ? kPixelsPerInch : 0;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  (void)width, (void)escapement, (void)orientation, (void)underline, (void)strikeOut;
  (void)charSet, (void)outPrecision, (void)clipPrecision, (void)quality, (void)pitchAndFamily;
  // Face names are at most 31 characters, as in a LOGFONT.
  const std::string name = face ? std::string(face, strnlen(face, kFaceNameLength)) : "";
  std::lock_guard lock(Mutex());
  // Null when neither the asked family nor a fallback could be opened and sized.
  return MakeFont(height, weight, italic != 0, name.c_str());
}

// Returns the object replaced, so the caller can select it back before deleting its own.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc) || !IsLive(obj)) return nullptr;
  if (auto* font = dynamic_cast<GdiFont*>(obj)) {
    GdiFont* old = dc->font;
    // Dropping the old font before counting the new one leaves the count unchanged when the same
    // font is selected again.
    Select(old, -1);
    Select(font, +1);
    dc->font = font;
    return old;
  }
  if (auto* bitmap = dynamic_cast<GdiBitmap*>(obj)) {
    // Must come before the count test, which would refuse a bitmap because of its selection in
    // this very context.
    if (bitmap == dc->bitmap) return bitmap;
    // A bitmap can be selected into one context at a time.
    if (bitmap->selections > 0) return nullptr;
    GdiBitmap* old = dc->bitmap;
    Select(old, -1);
    Select(bitmap, +1);
    dc->bitmap = bitmap;
    return old;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ obj) {
  std::lock_guard lock(Mutex());
  if (!IsLive(obj)) return FALSE;
  // Stock objects report success but stay alive, since other contexts may hold them.
  if (obj->stock) return TRUE;
  // Refusing here keeps a context from pointing at a deleted font or bitmap.
  if (obj->selections > 0) return FALSE;
  Live().erase(obj);
  delete obj;
  return TRUE;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  (void)dc, (void)offset;
  // Cleared first, so each failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
      h.biPlanes != 1)
    return nullptr;
  const std::int64_t width = h.biWidth;
  // Widened before taking the absolute value, as the most negative 32-bit height has no positive
  // counterpart in 32 bits.
  const std::int64_t height = std::llabs(std::int64_t{h.biHeight});
  if (width <= 0 || height <= 0 || width * height > kMaxSectionPixels) return nullptr;
  std::lock_guard lock(Mutex());
  auto bitmap = std::make_unique<GdiBitmap>();
  bitmap->width = static_cast<int>(width);
  bitmap->height = static_cast<int>(height);
  // A negative height in the header means the first row in memory is the top one.
  bitmap->topDown = h.biHeight < 0;
  bitmap->pixels.assign(static_cast<std::size_t>(width * height), 0);
  // The caller writes straight into the bitmap's own storage, so the pointer ends with
  // DeleteObject, and the vector must not be resized before then.
  if (bits) *bits = bitmap->pixels.data();
  GdiBitmap* raw = bitmap.release();
  Live().insert(raw);
  return raw;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc)) return CLR_INVALID;
  // The top byte is dropped, so a stored colour cannot be mistaken for CLR_INVALID when it is
  // returned later.
  return std::exchange(dc->textColor, color & 0x00FFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc)) return CLR_INVALID;
  return std::exchange(dc->bkColor, color & 0x00FFFFFF);
}

int SetBkMode(HDC dc, int mode) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc) || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(dc->bkMode, mode);
}

UINT SetTextAlign(HDC dc, UINT align) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc)) return 0xFFFFFFFFu;  // GDI_ERROR
  return std::exchange(dc->textAlign, align);
}

// Adds up the same whole-pixel advances that ExtTextOutA moves its pen by. Empty text gives width
// 0 with the full cell height, and a character that fails to load leaves size untouched.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
  std::lock_guard lock(Mutex());
  if (!IsLive(dc) || !dc->font || !size || length < 0 || (length > 0 && !text)) return FALSE;
  std::int64_t cx = 0;
  for (int i = 0; i < length; ++i) {
    const std::optional<int> advance =
        LoadChar(dc->font->face, static_cast<unsigned char>(text[i]), false);
    if (!advance) return FALSE;
    cx += *advance;
  }
  size->cx = static_cast<LONG>(std::min<std::int64_t>(cx, INT_MAX));
  size->cy = dc->font->ascent + dc->font->descent;
  return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx) {
  std::lock_guard lock(Mutex());
  // A clipping rectangle or caller-supplied spacing is refused rather than ignored.
  if (!IsLive(dc) || !dc->font || rect || dx || (length > 0 && !text)) return FALSE;
  GdiBitmap& bm = *dc->bitmap;
  GdiFont& font = *dc->font;
  const bool fill = dc->bkMode == OPAQUE || (options & ETO_OPAQUE) != 0;
  const std::uint32_t ink = ToPixel(dc->textColor), paper = ToPixel(dc->bkColor);
  // Cell and pen positions are 64-bit, so coordinates near the limits of int do not overflow
  // before they are clipped.
  const std::int64_t cellTop = y, cellBottom = std::int64_t{y} + font.ascent + font.descent;
  std::int64_t pen = x;
  for (UINT i = 0; i < length; ++i) {
    const std::optional<int> advance =
        LoadChar(font.face, static_cast<unsigned char>(text[i]), true);
    // Characters before the failing one stay drawn.
    if (!advance) return FALSE;
    // The background is painted one cell at a time, just before its glyph, so it can cover the
    // part of the previous glyph that hangs over into this cell.
    if (fill) {
      const std::int64_t x0 = std::max<std::int64_t>(pen, 0);
      const std::int64_t x1 = std::min<std::int64_t>(pen + *advance, bm.width);
      const std::int64_t y0 = std::max<std::int64_t>(cellTop, 0);
      const std::int64_t y1 = std::min<std::int64_t>(cellBottom, bm.height);
      for (std::int64_t row = y0; row < y1 && x0 < x1; ++row)
        std::fill(bm.Row(static_cast<int>(row)) + x0, bm.Row(static_cast<int>(row)) + x1, paper);
    }
    const FT_GlyphSlot g = font.face->glyph;
    const FT_Bitmap& glyph = g->bitmap;
    // Glyphs without pixels, such as a space, skip the drawing but still advance the pen.
    if (glyph.pixel_mode == FT_PIXEL_MODE_GRAY && glyph.pitch > 0 && glyph.buffer) {
      const std::int64_t left = pen + g->bitmap_left;
      // The baseline lies at y + ascent and bitmap_top counts upwards from it: y 10, ascent 15 and
      // bitmap_top 11 put the first row at 14.
      const std::int64_t top = std::int64_t{y} + font.ascent - g->bitmap_top;
      const unsigned levels = glyph.num_grays > 1 ? glyph.num_grays - 1 : 255;
      for (unsigned r = 0; r < glyph.rows; ++r) {
        const std::int64_t row = top + r;
        if (row < 0 || row >= bm.height) continue;
        const unsigned char* src = glyph.buffer + std::size_t(r) * glyph.pitch;
        std::uint32_t* dst = bm.Row(static_cast<int>(row));
        for (unsigned c = 0; c < glyph.width; ++c) {
          const std::int64_t col = left + c;
          if (col < 0 || col >= bm.width || src[c] == 0) continue;
          // Scales the glyph's grey levels to 0 to 255; with the usual 256 levels the value is
          // unchanged.
          const unsigned coverage = std::min(255u, src[c] * 255u / levels);
          dst[col] = Blend(dst[col], ink, coverage);
        }
      }
    }
    pen += *advance;
  }
  return TRUE;
}

// Lets a caller keep the mutex over several calls, for instance while it uses the face from
// GdiSelectedFace.
std::unique_lock<std::recursive_mutex> GdiLock() {
  return std::unique_lock<std::recursive_mutex>(Mutex());
}

// The face still belongs to the font and is closed when the font is deleted; hold GdiLock while
// using it, as the text calls here overwrite its glyph slot.
FT_Face GdiSelectedFace(HDC dc) {
  std::lock_guard lock(Mutex());
  return IsLive(dc) && dc->font ? dc->font->face : nullptr;
}
