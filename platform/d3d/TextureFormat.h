#pragma once
// Texel layouts of the texture formats the device supports, and conversions to and from
// 32-bit ARGB words (0xAARRGGBB).
#include <cstddef>
#include <cstdint>

#include "platform/d3d/D3D9Enums.h"

bool IsTextureFormat(D3DFORMAT format);
bool IsBlockFormat(D3DFORMAT format);
// Bytes per pixel of an uncompressed format; bytes per 4x4 block of a DXT format.
UINT FormatUnitBytes(D3DFORMAT format);
bool FormatHasAlpha(D3DFORMAT format);
// Bytes of one row (of pixels, or of 4x4 blocks) and the number of rows of a level.
UINT LevelPitch(D3DFORMAT format, UINT width);
UINT LevelRows(D3DFORMAT format, UINT height);
std::size_t LevelBytes(D3DFORMAT format, UINT width, UINT height);
// The number of levels of a full mip chain down to 1 x 1.
UINT FullMipCount(UINT width, UINT height);

// Decodes a level with rows of LevelPitch bytes into width x height ARGB words, top row first.
// Formats without alpha give alpha 0xFF.
void DecodeLevel(D3DFORMAT format, const std::uint8_t* src, UINT width, UINT height,
                 std::uint32_t* argb);
// Encodes ARGB words into a level of the format (DXT blocks by their colour extremes).
void EncodeLevel(D3DFORMAT format, const std::uint32_t* argb, UINT width, UINT height,
                 std::uint8_t* dst);
// The next smaller mip level by averaging 2 x 2 texels (1 x 2 or 2 x 1 at an edge of 1).
void HalveLevel(const std::uint32_t* src, UINT width, UINT height, std::uint32_t* dst);
