/*
 * Checks how Model combines two archive images, one with the part table and figures and one with
 * the part offsets. Attach takes the images directly, while Load fetches them by model name from a
 * resource archive; both return 1 on success and 0 on failure. After that, part data is looked up
 * by name and handed out as bounded ranges that CFigure can parse.
 */
#include "render/Model.h"

#include <gtest/gtest.h>

#include "platform/win/CString.h"
#include "render/Figure.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FigureBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Links = std::vector<std::pair<std::string, std::string>>;

// The member named after the model holds the part table, so Attach must be given this same name to
// find it. Every listed part adds a quad figure under its own name.
Bytes ModImage(const std::string& model, const Bytes& table, const std::vector<std::string>& parts) {
  std::vector<lwtest::ArchiveMember> members{{model, table}};
  for (const auto& p : parts) members.push_back({p, lwtest::BuildFigure(lwtest::QuadFigure())});
  return lwtest::BuildArchive(members);
}

// All eight variants of each offset are equal, so blending would give (1, 2, 3) whatever the
// factors.
Bytes BonImage(const std::vector<std::string>& parts) {
  std::vector<lwtest::ArchiveMember> members;
  for (const auto& p : parts)
    members.push_back({p, lwtest::BuildOffsetVariants(lwtest::SameVariants({1, 2, 3}))});
  return lwtest::BuildArchive(members);
}

TEST(Model, ReadsThePartTableWithParents) {
  // The explicit length of 4 keeps the zero byte and the x inside the stored name. Neither archive
  // has a member for this third part, and the model must load all the same.
  const Links links = {{"bd", ""}, {"ll1", "bd"}, {std::string("hr\0x", 4), "ll1"}};
  Model m;
  ASSERT_EQ(m.Attach("knight", ModImage("knight", lwtest::BuildPartTable(links), {"bd", "ll1"}),
                     BonImage({"bd", "ll1"})),
            1);
  EXPECT_EQ(m.GetName(), "knight");
  const auto& t = m.GetPartTable();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].part, "bd");
  EXPECT_EQ(t[0].parent, "");
  EXPECT_EQ(t[1].part, "ll1");
  EXPECT_EQ(t[1].parent, "bd");
  EXPECT_EQ(t[2].part, "hr");  // cut at the zero byte
  EXPECT_EQ(t[2].parent, "ll1");

  // Part data is found regardless of case and bounded by its entry.
  const auto fig = m.GetFigureData("LL1");
  ASSERT_NE(fig.data(), nullptr);
  CFigure f;
  const BYTE* cursor = fig.data();
  EXPECT_TRUE(f.Parse(cursor, fig.size(), 0, 0, 0));
  EXPECT_EQ(cursor, fig.data() + fig.size());
  EXPECT_EQ(m.GetOffsetData("bd").size(), 96u);
  EXPECT_EQ(m.GetOffsetData("nothing").data(), nullptr);
  // The count decides the length, not a terminator: two of the three characters are taken.
  EXPECT_EQ(MakeCountedString(reinterpret_cast<const BYTE*>("abc"), 2), "ab");
}

TEST(Model, EmptyPartTableStillFindsParts) {
  Model m;
  // Part lookup goes through the archive members, so lid is found although no table row names it.
  ASSERT_EQ(m.Attach("box", ModImage("box", lwtest::BuildPartTable({}), {"lid"}), BonImage({"lid"})),
            1);
  EXPECT_TRUE(m.GetPartTable().empty());
  EXPECT_NE(m.GetFigureData("lid").data(), nullptr);
}

TEST(Model, MalformedModelsFailToLoad) {
  const Bytes table = lwtest::BuildPartTable({{"bd", ""}, {"ll1", "bd"}});
  // The table starts with a 32-bit count, and each record is a length and name followed by a
  // length and parent. Keeping 10 bytes leaves the count (4), the first length (4) and "bd" (2),
  // and stops just before the parent length.
  auto cut = [&](std::size_t keep) { return Bytes(table.begin(), table.begin() + long(keep)); };
  Bytes wrongMagic = ModImage("m", table, {});
  lwtest::PatchU32At(wrongMagic, 0, 0x12345678);
  Bytes hugeCount = table;
  lwtest::PatchU32At(hugeCount, 0, 0x40000000);
  Bytes longName = table;
  lwtest::PatchU32At(longName, 4, 0xFFFFFFF0);
  const struct {
    const char* name;
    Bytes mod, bon;
  } cases[] = {
      {"mod not an archive", wrongMagic, BonImage({})},
      {"bon not an archive", ModImage("m", table, {}), Bytes{1, 2, 3, 4}},
      {"no part table entry", ModImage("other", table, {}), BonImage({})},
      {"table without a count", ModImage("m", cut(2), {}), BonImage({})},
      {"count larger than the entry", ModImage("m", hugeCount, {}), BonImage({})},
      {"name past the entry", ModImage("m", longName, {}), BonImage({})},
      {"record cut in the parent name", ModImage("m", cut(table.size() - 1), {}), BonImage({})},
      {"record cut before the parent length", ModImage("m", cut(10), {}), BonImage({})},
      {"empty images", Bytes{}, Bytes{}},
  };
  for (const auto& c : cases) {
    Model m;
    EXPECT_EQ(m.Attach("m", c.mod, c.bon), 0) << c.name;
    // Some tables break only after a good record: cutting the last byte leaves the first row
    // readable. Rows read before the failure must not remain.
    EXPECT_TRUE(m.GetPartTable().empty()) << c.name;
  }
}

TEST(Model, LoadsBothEntriesFromTheFiguresArchive) {
  const Bytes table = lwtest::BuildPartTable({{"bd", ""}});
  const std::string path = lwtest::TempDir() + "/figures.res";
  lwtest::WriteBytes(path, lwtest::BuildArchive({{"knight.mod", ModImage("knight", table, {"bd"})},
                                                 {"knight.bon", BonImage({"bd"})},
                                                 {"horse.mod", ModImage("horse", table, {"bd"})}}));
  CIndexesResource archive;
  ASSERT_TRUE(archive.Open(CString(path.c_str())));
  // Clearing the record here makes the last check cover just the loads below, two of which fail
  // and must do so without adding a box.
  lwtest::Boxes().Clear();

  Model knight;
  ASSERT_EQ(knight.Load(archive, "knight"), 1);
  EXPECT_EQ(knight.GetPartTable().size(), 1u);
  EXPECT_EQ(knight.GetOffsetData("BD").size(), 96u);

  // A model needs both entries; the .mod entry alone is not enough.
  Model horse;  // no .bon entry
  EXPECT_EQ(horse.Load(archive, "horse"), 0);
  Model nothing;
  EXPECT_EQ(nothing.Load(archive, "cart"), 0);
  EXPECT_TRUE(lwtest::Boxes().Boxes().empty());
}

}  // namespace
