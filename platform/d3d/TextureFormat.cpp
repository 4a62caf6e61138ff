/*
 * Converts whole texture levels between their stored bytes and ARGB words, and works out how many
 * bytes and rows such a level takes. DecodeLevel and EncodeLevel hand DXT levels to the block
 * routines and walk the other formats texel by texel, with no padding between rows. Block encoding
 * and decoding share BlockPalette, so the encoder measures its choices against the colours a
 * decoder will produce. Nothing is kept between calls, and the caller must size the buffers.
 */
#include "platform/d3d/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace {
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

u16 Load16(const u8* p) { return u16(p[0] | (p[1] << 8)); }
u32 Load32(const u8* p) {
  return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}
void Store16(u8* p, u16 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
}
void Store32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

// Expands an n-bit channel to 8 bits by bit replication.
u32 Expand(u32 v, int bits) {
  // One bit is a case of its own because 2 * bits - 8 would be a negative shift, as it would for
  // any width below 4. For 5 bits, 16 gives 128 | 4 = 132 and 31 gives 248 | 7 = 255, so full
  // intensity stays full.
  if (bits == 1) return v ? 255 : 0;
  return (v << (8 - bits)) | (v >> (2 * bits - 8));
}
u32 Argb(u32 a, u32 r, u32 g, u32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }

u32 Decode565(u16 c) {
  return Argb(255, Expand(c >> 11, 5), Expand((c >> 5) & 63, 6), Expand(c & 31, 5));
}
// Drops the low bits without rounding, so a colour made by Decode565 encodes back to the same
// word: 16 expands to 132, and 132 >> 3 is 16.
u16 Encode565(u32 argb) {
  return u16((((argb >> 16) & 255) >> 3) << 11 | (((argb >> 8) & 255) >> 2) << 5 |
             ((argb & 255) >> 3));
}

// Weighs each colour channel on its own and truncates the quotient; alpha becomes 255 whatever the
// inputs hold. Weights 2 and 1 over 3 turn channels 255 and 0 into 170.
u32 Mix(u32 c0, u32 c1, int w0, int w1, int div) {
  u32 out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const u32 a = (c0 >> shift) & 255, b = (c1 >> shift) & 255;
    out |= ((a * u32(w0) + b * u32(w1)) / u32(div)) << shift;
  }
  return out;
}

// The four colours of a DXT colour block; in DXT1's three-colour mode colour 3 is
// transparent black.
void BlockPalette(const u8* block, bool dxt1, u32 palette[4]) {
  const u16 c0 = Load16(block), c1 = Load16(block + 2);
  palette[0] = Decode565(c0);
  palette[1] = Decode565(c1);
  // In DXT1 the order of the two stored words selects the mode, and equal words mean three
  // colours. DXT3 keeps its alpha elsewhere in the block, so it has four colours in either order.
  if (c0 > c1 || !dxt1) {
    palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
    palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
    palette[3] = 0;
  }
}

void DecodeBlocks(D3DFORMAT format, const u8* src, UINT width, UINT height, u32* out) {
  const bool dxt1 = format == D3DFMT_DXT1;
  const UINT unit = dxt1 ? 8 : 16;
  const UINT bw = std::max(1u, (width + 3) / 4), bh = std::max(1u, (height + 3) / 4);
  for (UINT by = 0; by < bh; ++by) {
    for (UINT bx = 0; bx < bw; ++bx) {
      const u8* block = src + (std::size_t(by) * bw + bx) * unit;
      const u8* colour = dxt1 ? block : block + 8;
      u32 palette[4];
      BlockPalette(colour, dxt1, palette);
      const u32 bits = Load32(colour + 4);
      for (UINT py = 0; py < 4; ++py) {
        for (UINT px = 0; px < 4; ++px) {
          const UINT x = bx * 4 + px, y = by * 4 + py;
          // Edge blocks may reach past the level, and out has no room for those texels. A 5 x 5
          // level has 2 x 2 blocks, and the last one yields a single texel.
          if (x >= width || y >= height) continue;
          const UINT i = py * 4 + px;
          u32 c = palette[(bits >> (2 * i)) & 3];
          if (!dxt1) {
            const u32 a = (Load16(block + 2 * py) >> (4 * px)) & 15;
            c = (c & 0x00FFFFFFu) | (Expand(a, 4) << 24);
          }
          out[std::size_t(y) * width + x] = c;
        }
      }
    }
  }
}

int Luma(u32 c) { return int(((c >> 16) & 255) * 3 + ((c >> 8) & 255) * 6 + (c & 255)); }

void EncodeBlocks(D3DFORMAT format, const u32* argb, UINT width, UINT height, u8* dst) {
  const bool dxt1 = format == D3DFMT_DXT1;
  const UINT unit = dxt1 ? 8 : 16;
  const UINT bw = std::max(1u, (width + 3) / 4), bh = std::max(1u, (height + 3) / 4);
  for (UINT by = 0; by < bh; ++by) {
    for (UINT bx = 0; bx < bw; ++bx) {
      u32 texel[16];
      for (UINT i = 0; i < 16; ++i) {
        // Repeats the last column and row to fill blocks that cross the edge, so the padding adds
        // no new colours to the search for extremes. Width and height must be at least 1, or the
        // subtraction wraps around.
        const UINT x = std::min(bx * 4 + i % 4, width - 1),
                   y = std::min(by * 4 + i / 4, height - 1);
        texel[i] = argb[std::size_t(y) * width + x];
      }
      u8* block = dst + (std::size_t(by) * bw + bx) * unit;
      u8* colour = dxt1 ? block : block + 8;
      if (!dxt1) {
        for (UINT row = 0; row < 4; ++row) {
          u16 a = 0;
          for (UINT px = 0; px < 4; ++px) a |= u16((texel[row * 4 + px] >> 28) << (4 * px));
          Store16(block + 2 * row, a);
        }
      }
      const u32* lo =
          std::min_element(texel, texel + 16, [](u32 a, u32 b) { return Luma(a) < Luma(b); });
      const u32* hi =
          std::max_element(texel, texel + 16, [](u32 a, u32 b) { return Luma(a) < Luma(b); });
      u16 c0 = Encode565(*hi), c1 = Encode565(*lo);
      // Brighter does not mean a larger 565 word: pure green has more luma than pure red (1530
      // against 765) but packs to 0x07E0 against 0xF800. The larger word must come first for DXT1
      // to be read in four-colour mode.
      if (c0 < c1) std::swap(c0, c1);
      Store16(colour, c0);
      Store16(colour + 2, c1);
      u32 palette[4];
      BlockPalette(colour, false, palette);
      u32 bits = 0;
      for (UINT i = 0; i < 16; ++i) {
        int best = 0, bestDist = 1 << 30;
        // Equal end words put DXT1 into three-colour mode, where index 3 is transparent black.
        // Trying only entry 0 keeps a flat block opaque.
        for (int p = 0; p < (c0 == c1 ? 1 : 4); ++p) {
          int dist = 0;
          for (int shift = 0; shift < 24; shift += 8) {
            const int d = int((texel[i] >> shift) & 255) - int((palette[p] >> shift) & 255);
            dist += d * d;
          }
          if (dist < bestDist) bestDist = dist, best = p;
        }
        bits |= u32(best) << (2 * i);
      }
      Store32(colour + 4, bits);
    }
  }
}
}  // namespace

bool IsTextureFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_R5G6B5:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
      return true;
    default:
      return false;
  }
}

bool IsBlockFormat(D3DFORMAT f) { return f == D3DFMT_DXT1 || f == D3DFMT_DXT3; }

// The default covers the 16-bit formats but also any unsupported one, so a result of 2 does not
// show that a format is supported.
UINT FormatUnitBytes(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 4;
    case D3DFMT_DXT1:
      return 8;
    case D3DFMT_DXT3:
      return 16;
    default:
      return 2;
  }
}

bool FormatHasAlpha(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_DXT1 ||
         f == D3DFMT_DXT3;
}

// A partly covered block takes its full size: a DXT1 row 5 texels wide is 2 blocks, or 16 bytes.
UINT LevelPitch(D3DFORMAT f, UINT width) {
  return IsBlockFormat(f) ? std::max(1u, (width + 3) / 4) * FormatUnitBytes(f)
                          : width * FormatUnitBytes(f);
}

UINT LevelRows(D3DFORMAT f, UINT height) {
  return IsBlockFormat(f) ? std::max(1u, (height + 3) / 4) : height;
}

std::size_t LevelBytes(D3DFORMAT f, UINT width, UINT height) {
  return std::size_t(LevelPitch(f, width)) * LevelRows(f, height);
}

UINT FullMipCount(UINT width, UINT height) {
  UINT n = 1;
  for (UINT s = std::max(width, height); s > 1; s /= 2) ++n;
  return n;
}

void DecodeLevel(D3DFORMAT f, const u8* src, UINT w, UINT h, u32* out) {
  if (IsBlockFormat(f)) return DecodeBlocks(f, src, w, h, out);
  const std::size_t n = std::size_t(w) * h;
  for (std::size_t i = 0; i < n; ++i) {
    u32 c;
    switch (f) {
      case D3DFMT_A8R8G8B8:
        c = Load32(src + 4 * i);
        break;
      case D3DFMT_X8R8G8B8:
        c = Load32(src + 4 * i) | 0xFF000000u;
        break;
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4: {
        const u16 v = Load16(src + 2 * i);
        const u32 a = f == D3DFMT_A4R4G4B4 ? Expand(v >> 12, 4) : 255;
        c = Argb(a, Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4));
        break;
      }
      case D3DFMT_A1R5G5B5:
      case D3DFMT_X1R5G5B5: {
        const u16 v = Load16(src + 2 * i);
        const u32 a = f == D3DFMT_A1R5G5B5 ? Expand(v >> 15, 1) : 255;
        c = Argb(a, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
        break;
      }
      default:
        c = Decode565(Load16(src + 2 * i));
        break;
    }
    out[i] = c;
  }
}

void EncodeLevel(D3DFORMAT f, const u32* argb, UINT w, UINT h, u8* dst) {
  if (IsBlockFormat(f)) return EncodeBlocks(f, argb, w, h, dst);
  const std::size_t n = std::size_t(w) * h;
  for (std::size_t i = 0; i < n; ++i) {
    const u32 c = argb[i], a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (f) {
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        Store32(dst + 4 * i, c);
        break;
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4:
        Store16(dst + 2 * i, u16((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)));
        break;
      case D3DFMT_A1R5G5B5:
      case D3DFMT_X1R5G5B5:
        // Alpha keeps only its top bit, so 128 and above become opaque, 127 and below transparent.
        Store16(dst + 2 * i, u16((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
        break;
      default:
        Store16(dst + 2 * i, Encode565(c));
        break;
    }
  }
}

void HalveLevel(const u32* src, UINT w, UINT h, u32* dst) {
  const UINT nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
  for (UINT y = 0; y < nh; ++y) {
    for (UINT x = 0; x < nw; ++x) {
      // The clamp matters at a side of 1, where both coordinates become 0 and the same texel
      // counts twice. With a longer odd side the last column or row is not read: width 5 gives 2
      // texels, from columns 0 to 3.
      const UINT x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      const UINT y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      const u32 t[4] = {src[std::size_t(y0) * w + x0], src[std::size_t(y0) * w + x1],
                        src[std::size_t(y1) * w + x0], src[std::size_t(y1) * w + x1]};
      u32 out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Starting at 2 rounds the average to nearest instead of down: 1, 1, 1 and 0 give 5 / 4 =
        // 1.
        u32 sum = 2;
        for (u32 v : t) sum += (v >> shift) & 255;
        out |= (sum / 4) << shift;
      }
      dst[std::size_t(y) * nw + x] = out;
    }
  }
}
