#pragma once
// The tests' own writer of .mmp texture pages: the 76-byte header (19 little-endian words) and the
// pixel data after it. Unused header words get recognisable filler.
#include <cstdint>
#include <vector>

namespace lwtest {

inline constexpr std::uint32_t kMmpDXT1 = 0x31545844;  // "DXT1"
inline constexpr std::uint32_t kMmpDXT3 = 0x33545844;  // "DXT3"
inline constexpr std::uint32_t kMmpPNT3 = 0x33544E50;  // "PNT3"

struct MmpSpec {
  std::uint32_t width = 4, height = 4, mips = 1, format = 0x8888, bpp = 32;
  std::uint32_t alpha = 0, red = 0, green = 0, blue = 0;
};

std::vector<std::uint8_t> BuildMmp(const MmpSpec& spec, const std::vector<std::uint8_t>& pixels);

}  // namespace lwtest
