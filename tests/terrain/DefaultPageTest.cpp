// The default texture page of a new map, res/Textures/ubertexture.dds, is made by this generator:
// 8 by 8 tiles of 32 pixels, each its own colour with a dark border and a light notch in its top
// left corner, so that a tile's number and quarter turn show on the ground. Run the test with
// LANDWRIGHT_WRITE_DEFAULT_PAGE=1 to write the file again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/MapBuilder.h"

namespace {

constexpr std::uint32_t kSide = 256;
constexpr std::uint32_t kTile = kSide / 8;

std::uint32_t TilePixel(std::uint32_t tile, std::uint32_t x, std::uint32_t y) {
  // Image row 0 is the top of the picture; tile row 0 is the bottom band of the page.
  const std::uint32_t r = 60 + (tile % 4) * 60;
  const std::uint32_t g = 60 + ((tile / 4) % 4) * 60;
  const std::uint32_t b = 80 + (tile / 16) * 50;
  const bool border = x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1;
  const bool notch = x >= 3 && x < 9 && y >= 3 && y < 9;
  std::uint32_t rgb = r << 16 | g << 8 | b;
  if (border) rgb = 0x202020;
  if (notch) rgb = 0xF0F0F0;
  return 0xFF000000u | rgb;
}

std::vector<std::uint8_t> DefaultPage() {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const std::uint32_t tile = (7 - y / kTile) * 8 + x / kTile;
      pixels.push_back(TilePixel(tile, x % kTile, y % kTile));
    }
  }
  return lwtest::DdsImage(kSide, pixels);
}

TEST(DefaultTexturePage, IsWhatItsGeneratorMakes) {
  const std::string path = std::string(LW_SOURCE_DIR) + "/res/Textures/ubertexture.dds";
  const std::vector<std::uint8_t> page = DefaultPage();
  if (const char* write = std::getenv("LANDWRIGHT_WRITE_DEFAULT_PAGE"); write && *write == '1') {
    lwtest::WriteBytes(path, page);
  }
  EXPECT_EQ(lwtest::ReadBytes(path), page);
}

}  // namespace
