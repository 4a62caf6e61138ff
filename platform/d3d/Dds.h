#pragma once
// DDS images as the texture page converter writes them: "DDS ", a 124-byte surface
// description of little-endian u32 fields, then the pixel data, level after level.
#include <cstddef>
#include <cstdint>

#include "platform/d3d/D3D9Enums.h"

// Our own layout of the surface description (the system's structure holds a pointer).
struct DdsHeader {
  std::uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount;
  std::uint32_t reserved1[11];
  struct {
    std::uint32_t size, flags, fourCC, rgbBitCount, rMask, gMask, bMask, aMask;
  } pixelFormat;
  std::uint32_t caps, caps2, caps3, caps4, reserved2;
};
static_assert(sizeof(DdsHeader) == 124);

constexpr std::uint32_t kDdsMipMapCount = 0x20000;
constexpr std::uint32_t kDdsPixelAlpha = 0x1;
constexpr std::uint32_t kDdsPixelFourCC = 0x4;
constexpr std::uint32_t kDdsPixelRgb = 0x40;

struct DdsImage {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  UINT width = 0, height = 0;
  UINT levels = 0;                     // levels held in the file
  const std::uint8_t* data = nullptr;  // level 0, the others follow
};

// Checks an image: magic, header size, a known pixel format (an all-zero one is rejected),
// a size from 1 to 16384 on each side, and enough data for every level it announces. Gives
// D3DXERR_INVALIDDATA otherwise; never reads past size bytes.
HRESULT ParseDds(const void* bytes, std::size_t size, DdsImage& out);
