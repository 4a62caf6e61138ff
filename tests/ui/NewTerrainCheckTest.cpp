// The limits of a new map: its name stays in its folder, its size fits the file and memory.
#include "ui/NewTerrainCheck.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kGiB = 1ull << 30;

struct Case {
  const char* name;
  UINT x, y;
  std::uint64_t memory;
  const char* problemStart;  // nullptr: accepted
};

TEST(NewTerrainCheck, Table) {
  const Case cases[] = {
      {"none", 4, 4, 16 * kGiB, nullptr},
      {"none", 1, 1, 16 * kGiB, nullptr},
      {"none", 0, 4, 16 * kGiB, "A map needs at least 1 sector"},
      {"none", 4, 0, 16 * kGiB, "A map needs at least 1 sector"},
      {"none", 0xFFFFFFFFu, 0xFFFFFFFFu, 1ull << 62, "A map of 4294967295 by 4294967295 sectors "
                                                     "is larger than a map file"},
      // 226000 sectors do not fit in 4 GiB of file, whatever the memory.
      {"none", 1000, 226, 1ull << 50, "A map of 1000 by 226 sectors is larger"},
      {"none", 1000, 225, 1ull << 50, nullptr},
      // Half of 1 GiB holds 2048 sectors at 256 KiB each.
      {"none", 32, 64, kGiB, nullptr},
      {"none", 33, 64, kGiB, "A map of 33 by 64 sectors needs more memory"},
      {"../up", 4, 4, 16 * kGiB, "The map name must be a plain file name"},
      {"a/b", 4, 4, 16 * kGiB, "The map name must be a plain file name"},
      {"a\\b", 4, 4, 16 * kGiB, "The map name must be a plain file name"},
      {"..", 4, 4, 16 * kGiB, "The map name must be a plain file name"},
      {"", 4, 4, 16 * kGiB, "The map name must be a plain file name"},
  };
  for (const Case& c : cases) {
    const std::string problem = NewTerrainProblem(c.name, c.x, c.y, c.memory);
    if (c.problemStart == nullptr)
      EXPECT_EQ(problem, "") << c.name << " " << c.x << "x" << c.y;
    else
      EXPECT_EQ(problem.rfind(c.problemStart, 0), 0u)
          << c.name << " " << c.x << "x" << c.y << ": " << problem;
  }
}

TEST(NewTerrainCheck, MachineMemoryIsKnown) { EXPECT_GT(PhysicalMemoryBytes(), 0u); }

}  // namespace
