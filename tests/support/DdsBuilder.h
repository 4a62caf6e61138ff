/*
 * A default DdsSpec describes a 1 x 1 image with 32-bit pixels and no alpha mask; BuildDds appends
 * the pixels as given, without comparing their size with the description.
 */
#pragma once
// Builds DDS images byte by byte for tests: "DDS ", the 124-byte description, the pixel data.
#include <cstdint>
#include <cstring>
#include <vector>

namespace lwtest {

struct DdsSpec {
  std::uint32_t width = 1, height = 1;
  std::uint32_t mipCount = 0;  // written with the mip-count flag when > 0
  std::uint32_t pixelFlags = 0x40;
  std::uint32_t fourCC = 0;
  std::uint32_t bitCount = 32;
  std::uint32_t r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0;
  std::uint32_t headerSize = 124;
};

inline std::vector<std::uint8_t> BuildDds(const DdsSpec& s,
                                          const std::vector<std::uint8_t>& pixels) {
  // The magic's 4 bytes and the description's 124 make 128; fields not put below stay zero. A
  // different headerSize changes only the stored number, not this layout.
  std::vector<std::uint8_t> out(128 + pixels.size(), 0);
  auto put = [&](std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[offset + i] = std::uint8_t(v >> (8 * i));
  };
  std::memcpy(out.data(), "DDS ", 4);
  put(4, s.headerSize);
  // The two values differ by 0x20000, the mip-count flag.
  put(8, s.mipCount ? 0x21007 : 0x1007);
  put(12, s.height);
  put(16, s.width);
  put(28, s.mipCount);
  put(76, 32);
  put(80, s.pixelFlags);
  put(84, s.fourCC);
  put(88, s.bitCount);
  put(92, s.r);
  put(96, s.g);
  put(100, s.b);
  put(104, s.a);
  put(108, 0x1000);
  if (!pixels.empty()) std::memcpy(out.data() + 128, pixels.data(), pixels.size());
  return out;
}

// The first character lands in the lowest byte, so "DXT1" gives 0x31545844. The array type accepts
// four characters plus the terminator.
inline constexpr std::uint32_t FourCC(const char (&c)[5]) {
  return std::uint32_t(std::uint8_t(c[0])) | std::uint32_t(std::uint8_t(c[1])) << 8 |
         std::uint32_t(std::uint8_t(c[2])) << 16 | std::uint32_t(std::uint8_t(c[3])) << 24;
}

}  // namespace lwtest
