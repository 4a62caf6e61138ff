// Writes the seeds of the archive, tagged-field and texture page fuzz targets from the tests' own
// builders when LANDWRIGHT_WRITE_SEEDS names the fuzz/corpus folder; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/services/MalformedArchives.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MmpBuilder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FuzzSeeds, WrittenOnRequest) {
  const char* root = std::getenv("LANDWRIGHT_WRITE_SEEDS");
  if (root == nullptr) GTEST_SKIP() << "LANDWRIGHT_WRITE_SEEDS is not set";
  const std::filesystem::path dir(root);
  auto write = [&](const char* target, const char* name, const Bytes& bytes) {
    std::filesystem::create_directories(dir / target);
    lwtest::WriteBytes((dir / target / name).string(), bytes);
  };

  // Archives: a good one, chains through other buckets' slots, a loop, an empty one.
  const Bytes good = lwtest::GoodArchive();
  const Bytes chained =
      lwtest::BuildArchive({{"c", {'C'}, 0, 1}, {"f", {'F', 'F'}, 1, 2}, {"a", {'A'}, 2, -1}});
  const Bytes looping = lwtest::BuildArchive({{"c", {'C'}, 0, 1}, {"a", {'A'}, 1, 0}});
  const Bytes empty = lwtest::BuildArchive({});
  for (const char* target : {"archive_file", "archive_memory"}) {
    write(target, "good", good);
    write(target, "chained", chained);
    write(target, "looping", looping);
    write(target, "empty", empty);
  }

  // Tagged fields: a script byte count and reader choices, then a block of every field kind
  // (its header checked with its length).
  lwtest::ByteBuilder fields;
  fields.U8(12).U8(12).U8(2).U8(3).U8(4).U8(5).U8(6).U8(7).U8(8).U8(9).U8(0).U8(10).U8(11);
  fields.U32(0xB001).U32(8 + 9 + 12 + 12 + 20 + 24 + 11 + 10 + 31 + 20);
  fields.U32(1).U32(9).U8(7);
  fields.U32(2).U32(12).U32(0xB002);
  fields.U32(3).U32(12).F32(1.5f);
  fields.U32(4).U32(20).F32(1).F32(2).F32(3);
  fields.U32(5).U32(24).F32(1).F32(0).F32(0).F32(0);
  fields.U32(6).U32(11).Text("abc");
  fields.U32(7).U32(10).U8(1).U8(2);
  fields.U32(8).U32(31).U32(2).U32(8).U32(9).Text("a").U32(8).U32(10).Text("bc");
  fields.U32(9).U32(20).U32(5).F32(0.5f);
  write("tagged_fields", "every-kind", fields);

  // Texture pages: a copied format with mips, a block-compressed page, a packed page.
  lwtest::MmpSpec rgba;
  rgba.mips = 2;
  rgba.alpha = 0xF000;
  write("mmp", "4444-mips", lwtest::BuildMmp(rgba, Bytes(4 * 4 * 4 + 2 * 2 * 4, 0x5A)));
  lwtest::MmpSpec dxt;
  dxt.format = lwtest::kMmpDXT1;
  write("mmp", "dxt1", lwtest::BuildMmp(dxt, lwtest::ByteBuilder().U16(0xF800).U16(0xF800).U32(0)));
  lwtest::MmpSpec packed;
  packed.format = lwtest::kMmpPNT3;
  packed.width = 8;
  packed.height = 2;
  write("mmp", "pnt3",
        lwtest::BuildMmp(packed, lwtest::ByteBuilder()
                                     .U32(0xFF000001)
                                     .U32(2)
                                     .U32(3)
                                     .U32(4)
                                     .U32(16)
                                     .U32(0)
                                     .U32(0xFF)
                                     .U32(0xFF00)
                                     .U32(0xFF0000)));
}

}  // namespace
