// Writes the seeds of the map fuzz target from the tests' own builder when LANDWRIGHT_WRITE_SEEDS
// names the fuzz/corpus folder; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/MapBuilder.h"

namespace {

TEST(MapFuzzSeeds, WrittenOnRequest) {
  const char* root = std::getenv("LANDWRIGHT_WRITE_SEEDS");
  if (root == nullptr) GTEST_SKIP() << "LANDWRIGHT_WRITE_SEEDS is not set";
  const std::filesystem::path dir = std::filesystem::path(root) / "map";
  std::filesystem::create_directories(dir);
  lwtest::MapSpec flat;
  lwtest::WriteBytes((dir / "flat").string(), lwtest::MapArchive("m1", flat, {{}}));

  lwtest::MapSpec tables;
  tables.sectorsX = 2;
  tables.pageCount = 2;
  tables.tileCount = 128;
  tables.materials.resize(1);
  tables.tileTypes.assign(128, 1);
  tables.ranges = {0x00020003};
  std::vector<lwtest::SectorSpec> sectors(2);
  sectors[1].water = true;
  sectors[1].land.heights[40] = 40000;
  sectors[0].land.tileWords[3] = 0xC000 | 77;
  lwtest::WriteBytes((dir / "water").string(), lwtest::MapArchive("m1", tables, sectors));
}

}  // namespace
