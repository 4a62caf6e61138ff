// Writes the seeds of the object file fuzz target from the tests' own builder when
// LANDWRIGHT_WRITE_SEEDS names the fuzz/corpus folder; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/MobBuilder.h"

namespace {

TEST(MobFuzzSeeds, WrittenOnRequest) {
  const char* root = std::getenv("LANDWRIGHT_WRITE_SEEDS");
  if (root == nullptr) GTEST_SKIP() << "LANDWRIGHT_WRITE_SEEDS is not set";
  const std::filesystem::path dir = std::filesystem::path(root) / "mob";
  std::filesystem::create_directories(dir);
  lwtest::WriteBytes((dir / "every-kind").string(), lwtest::BuildMobFile(lwtest::OneOfEachKind()));

  lwtest::MobFileSpec plain = lwtest::OneOfEachKind();
  plain.formatKind = 0x1234;
  plain.script = lwtest::PlainScriptSection("plain script");
  lwtest::WriteBytes((dir / "plain-format").string(), lwtest::BuildMobFile(plain));

  // A unit with one record and a duplicate ID, for the refill and the ID settling.
  lwtest::MobFileSpec units;
  lwtest::UnitSpec unit;
  unit.logics.resize(1);
  unit.logics[0].type = 2;
  unit.logics[0].points = {{{1, 2, 3}, {{}, {}}}};
  units.blocks = {lwtest::ObjectBlock(unit), lwtest::ObjectBlock(unit)};
  lwtest::WriteBytes((dir / "short-unit").string(), lwtest::BuildMobFile(units));
}

}  // namespace
