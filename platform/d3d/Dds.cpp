/*
 * Checks the header of a DDS image and describes its pixel data without copying it. ParseDds has
 * FormatOf match the pixel format, then adds up the bytes of all levels and fills the result only
 * when every check has passed.
 */
#include "platform/d3d/Dds.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/TextureFormat.h"

namespace {
D3DFORMAT FormatOf(const DdsHeader& h) {
  const auto& p = h.pixelFormat;
  if (p.flags & kDdsPixelFourCC) {
    if (p.fourCC == D3DFMT_DXT1) return D3DFMT_DXT1;
    if (p.fourCC == D3DFMT_DXT3) return D3DFMT_DXT3;
    return D3DFMT_UNKNOWN;
  }
  if (!(p.flags & kDdsPixelRgb)) return D3DFMT_UNKNOWN;
  // An alpha mask counts only when its flag is set. 32 bits with the usual RGB masks and the flag
  // clear gives X8R8G8B8, whatever aMask holds.
  const std::uint32_t a = (p.flags & kDdsPixelAlpha) ? p.aMask : 0;
  struct Known {
    std::uint32_t bits, r, g, b, a;
    D3DFORMAT withAlpha, without;
  };
  static constexpr Known known[] = {
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
      {16, 0xF00, 0xF0, 0xF, 0xF000, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4},
      {16, 0x7C00, 0x3E0, 0x1F, 0x8000, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5},
      {16, 0xF800, 0x7E0, 0x1F, 0, D3DFMT_UNKNOWN, D3DFMT_R5G6B5},
  };
  for (const Known& k : known) {
    if (p.rgbBitCount != k.bits || p.rMask != k.r || p.gMask != k.g || p.bMask != k.b) continue;
    if (a == 0) return k.without;
    // Any other alpha mask fits no entry, so the loop runs out and the format is unknown. R5G6B5
    // has no alpha form and matches only with a zero mask.
    if (a == k.a) return k.withAlpha;
  }
  return D3DFMT_UNKNOWN;
}
}  // namespace

HRESULT ParseDds(const void* bytes, std::size_t size, DdsImage& out) {
  out = {};
  if (!bytes || size < 4 + sizeof(DdsHeader)) return D3DXERR_INVALIDDATA;
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  if (std::memcmp(b, "DDS ", 4) != 0) return D3DXERR_INVALIDDATA;
  DdsHeader h;
  // The file is little-endian, as is every machine this builds for.
  std::memcpy(&h, b + 4, sizeof h);
  if (h.size != sizeof(DdsHeader)) return D3DXERR_INVALIDDATA;
  if (h.width == 0 || h.height == 0 || h.width > 16384 || h.height > 16384)
    return D3DXERR_INVALIDDATA;
  const D3DFORMAT format = FormatOf(h);
  if (format == D3DFMT_UNKNOWN) return D3DXERR_INVALIDDATA;
  UINT levels = 1;
  if ((h.flags & kDdsMipMapCount) && h.mipMapCount > 1) {
    if (h.mipMapCount > FullMipCount(h.width, h.height)) return D3DXERR_INVALIDDATA;
    levels = h.mipMapCount;
  }
  std::size_t need = 0;
  // A side stops at 1 while the other still halves: 4x1 goes to 2x1, then 1x1.
  for (UINT i = 0; i < levels; ++i)
    need += LevelBytes(format, std::max(1u, h.width >> i), std::max(1u, h.height >> i));
  // The subtraction cannot wrap, since size was found to be at least 128 above.
  if (need > size - 4 - sizeof(DdsHeader)) return D3DXERR_INVALIDDATA;
  // data points into the caller's bytes, which must outlive the result.
  out = {format, h.width, h.height, levels, b + 4 + sizeof(DdsHeader)};
  return S_OK;
}
