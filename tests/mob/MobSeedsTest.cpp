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

  // Length words that no reader uses, set to other values: they load and are saved canonical.
  lwtest::MobFileSpec lengths = lwtest::OneOfEachKind();
  lwtest::Bytes8& route = lengths.blocks[1];
  lwtest::PatchU32At(route, lwtest::HeaderOffset(route, 0xBBBE0000) + 4, 20);
  lwtest::PatchU32At(route, lwtest::HeaderOffset(route, 0xBBBC0000) + 4, 0);
  lwtest::Bytes8& light = lengths.blocks[5];
  lwtest::PatchU32At(light, lwtest::HeaderOffset(light, 0xAA07) + 4, 0);
  lwtest::WriteBytes((dir / "odd-lengths").string(), lwtest::BuildMobFile(lengths));
}

}  // namespace
