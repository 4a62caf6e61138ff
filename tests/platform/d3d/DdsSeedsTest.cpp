// Writes the seeds of the DDS fuzz target when LANDWRIGHT_WRITE_SEEDS names the fuzz/corpus
// folder; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/ArchiveBuilder.h"
#include "tests/support/DdsBuilder.h"

namespace {

// Does nothing but skip in a normal run, since it writes files. Running it again rewrites the same
// names with the same bytes, as the pixels are computed and not random.
TEST(DdsSeeds, WrittenOnRequest) {
  const char* root = std::getenv("LANDWRIGHT_WRITE_SEEDS");
  if (root == nullptr) GTEST_SKIP() << "LANDWRIGHT_WRITE_SEEDS is not set";
  const std::filesystem::path dir = std::filesystem::path(root) / "dds";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const lwtest::DdsSpec& spec, std::size_t pixelBytes) {
    std::vector<std::uint8_t> pixels(pixelBytes);
    // The byte wraps at 256: 0, 37, 74 and so on, with 7 * 37 = 259 stored as 3.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37);
    lwtest::WriteBytes((dir / name).string(), lwtest::BuildDds(spec, pixels));
  };
  // The byte count adds up the levels: 8, 2 and 1 texels.
  write("8888-mips", {4, 2, 3, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 4 * (8 + 2 + 1));
  write("4444", {3, 3, 0, 0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}, 2 * 9);
  write("565", {2, 5, 0, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, 2 * 10);
  write("dxt1-mips", {8, 4, 2, 0x4, lwtest::FourCC("DXT1"), 0, 0, 0, 0, 0}, 8 * 2 + 8);
  // 5 x 5 texels need 2 x 2 blocks of 16 bytes.
  write("dxt3", {5, 5, 0, 0x4, lwtest::FourCC("DXT3"), 0, 0, 0, 0, 0}, 16 * 4);
}

}  // namespace
