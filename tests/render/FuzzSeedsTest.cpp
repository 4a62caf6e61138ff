// Writes the seeds of the figure and model fuzz targets from the tests' own builders when
// LANDWRIGHT_WRITE_SEEDS names the fuzz/corpus folder; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FigureBuilder.h"

namespace {

TEST(FuzzSeeds, WrittenOnRequest) {
  const char* root = std::getenv("LANDWRIGHT_WRITE_SEEDS");
  if (root == nullptr) GTEST_SKIP() << "LANDWRIGHT_WRITE_SEEDS is not set";
  const std::filesystem::path dir(root);
  // Missing parent folders are created too, and an existing folder is no error, so the target may
  // be new or left from an earlier run.
  std::filesystem::create_directories(dir / "figure");
  std::filesystem::create_directories(dir / "model");

  const auto morph = lwtest::BuildFigure(lwtest::QuadFigure(true));
  const auto single = lwtest::BuildFigure(lwtest::QuadFigure(false));
  const auto offsets = lwtest::BuildOffsetVariants(lwtest::SameVariants({1, 2, 3}));
  lwtest::WriteBytes((dir / "figure" / "quad-morph").string(), morph);
  lwtest::ByteBuilder both;
  // The offset entry follows the figure directly, with no length or separator between them.
  both.Bytes(single).Bytes(offsets);
  lwtest::WriteBytes((dir / "figure" / "quad-single-offset").string(), both);

  const auto table = lwtest::BuildPartTable({{"bd", ""}, {"ll1", "bd"}});
  // The part table is stored under the model's name, and each figure under its part name. The
  // second archive uses the same part names for the offsets.
  const auto mod = lwtest::BuildArchive({{"m", table}, {"bd", morph}, {"ll1", single}});
  const auto bon = lwtest::BuildArchive({{"bd", offsets}, {"ll1", offsets}});
  lwtest::ByteBuilder model;
  // The leading 32-bit size marks where the first archive ends; the second has no size and runs to
  // the end of the seed.
  model.U32(std::uint32_t(mod.size())).Bytes(mod).Bytes(bon);
  lwtest::WriteBytes((dir / "model" / "two-parts").string(), model);
}

}  // namespace
