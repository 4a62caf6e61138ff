// Malformed object files: every one fails the load with its box and leaves the open set as it
// was, never reading past its data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mob/Mob.h"
#include "tests/mob/MobFixture.h"

namespace {

using lwtest::Bytes8;

class Malformed : public lwtest::MobTest {
 protected:
  // Loads a file holding the blocks into a set that holds one light; the result of the load.
  BOOL LoadInto(Mob& mob, const std::vector<Bytes8>& blocks) {
    lwtest::MobFileSpec before;
    lwtest::LightSpec light;
    light.id = 500;
    before.blocks = {lwtest::ObjectBlock(light)};
    EXPECT_TRUE(Load(mob, lwtest::BuildMobFile(before)));
    lwtest::Boxes().Clear();
    lwtest::MobFileSpec spec;
    spec.blocks = blocks;
    // An exact copy, so that a read past the file's bytes is caught by the sanitizers.
    const Bytes8 file = lwtest::BuildMobFile(spec);
    std::vector<BYTE> exact(file.begin(), file.end());
    return mob.LoadImage(exact.data(), exact.size(), "level.mob", "level.mob");
  }
  // The load failed with the block error (when expected) and "Wrong mob ", and the set that was
  // open is still there.
  void ExpectRefused(Mob& mob, bool blockError) {
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), blockError ? 2u : 1u);
    if (blockError) {
      EXPECT_EQ(texts[0].rfind("Not correct block of object: 0x", 0), 0u) << texts[0];
    }
    EXPECT_EQ(texts.back(), "Wrong mob  level.mob");
    EXPECT_TRUE(mob.IsLoaded());
    ASSERT_EQ(mob.GetObjectMap().size(), 1u);
    EXPECT_NE(mob.GetEntry(500), nullptr);
  }
};

TEST_F(Malformed, EveryTruncationOfEveryKindIsRefused) {
  const lwtest::MobFileSpec all = lwtest::OneOfEachKind();
  for (std::size_t kind = 0; kind < all.blocks.size(); ++kind) {
    const Bytes8& block = all.blocks[kind];
    for (std::size_t length = 1; length < block.size(); ++length) {
      SCOPED_TRACE("block " + std::to_string(kind) + " cut to " + std::to_string(length));
      // Cut with a length word that agrees (a field runs short), or one that still says the
      // whole block (the block runs past the section).
      Bytes8 cut(block.begin(), block.begin() + long(length));
      Mob agreeing(&host);
      if (length >= 8) {
        lwtest::PatchU32At(cut, 4, std::uint32_t(length));
        const BOOL loaded = LoadInto(agreeing, {cut});
        // A unit cut after whole behaviour records is whole: the rest are filled in.
        if (loaded) {
          EXPECT_EQ(kind, 1u);
          EXPECT_EQ(agreeing.GetObjectMap().size(), 1u);
        } else {
          ExpectRefused(agreeing, true);
        }
        lwtest::PatchU32At(cut, 4, std::uint32_t(block.size()));
      }
      Mob past(&host);
      EXPECT_FALSE(LoadInto(past, {cut}));
      ExpectRefused(past, false);
    }
  }
}

TEST_F(Malformed, UnitCutAfterItsRecordsIsWhole) {
  lwtest::UnitSpec unit;
  unit.logics[0].type = 2;
  unit.logics[0].points = {{{1, 2, 3}, {{}}}};
  const Bytes8 block = lwtest::ObjectBlock(unit);
  std::size_t end = block.size();
  for (const lwtest::LogicSpec& l : unit.logics) end -= lwtest::LogicBlock(l).size();
  for (std::size_t records = 0; records <= 5; ++records) {
    SCOPED_TRACE(records);
    Bytes8 cut(block.begin(), block.begin() + long(end));
    lwtest::PatchU32At(cut, 4, std::uint32_t(end));
    Mob mob(&host);
    ASSERT_TRUE(LoadInto(mob, {cut}));
    const MobUnit& loaded = *mob.GetEntry(1)->AsUnit();
    // The copies are of the last record read: the route when it is the only one.
    EXPECT_EQ(loaded.logics[0]->type, records == 0 ? 0u : 2u);
    EXPECT_EQ(loaded.logics[4]->type, records == 1 ? 2u : 0u);
    if (records < 5) end += lwtest::LogicBlock(unit.logics[records]).size();
  }
}

// A unit block that ends 4 to 7 bytes into the header of a record, a patrol point or a look
// point: the id is there, so the block is read, and its header cut short is the block error.
TEST_F(Malformed, AHeaderCutAfterItsIdIsTheBlockError) {
  lwtest::UnitSpec unit;
  unit.logics[0].type = 2;
  unit.logics[0].points = {{{1, 2, 3}, {{}}}};
  const Bytes8 block = lwtest::ObjectBlock(unit);
  const std::size_t secondRecord =
      lwtest::HeaderOffset(block, 0xBBBC0000) + lwtest::LogicBlock(unit.logics[0]).size();
  struct Case {
    const char* what;
    std::uint32_t id;
    std::size_t header;
  } cases[] = {
      {"record", 0xBBBC0000, secondRecord},
      {"patrol point", 0xBBBD0000, lwtest::HeaderOffset(block, 0xBBBD0000)},
      {"look point", 0xBBBE0000, lwtest::HeaderOffset(block, 0xBBBE0000)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(lwtest::U32At(block, c.header), c.id);
    for (std::size_t kept = 4; kept < 8; ++kept) {
      SCOPED_TRACE(std::string(c.what) + " header cut to " + std::to_string(kept));
      Bytes8 cut(block.begin(), block.begin() + long(c.header + kept));
      lwtest::PatchU32At(cut, 4, std::uint32_t(cut.size()));
      Mob mob(&host);
      EXPECT_FALSE(LoadInto(mob, {cut}));
      ExpectRefused(mob, true);
      char box[128];
      std::snprintf(box, sizeof box,
                    "Not correct block of object: 0x%X <-> 0x%X\nFile ObjectParser", c.id, c.id);
      const std::vector<std::string> texts = BoxTexts();
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts[0].rfind(box, 0), 0u) << texts[0];
    }
  }
}

TEST_F(Malformed, WrongFieldsAndCountsAreRefused) {
  const lwtest::MobFileSpec all = lwtest::OneOfEachKind();
  struct Case {
    const char* what;
    std::size_t block;
    std::size_t offset;  // of the u32 to patch
    std::uint32_t value;
    std::string box;  // "" for any block error
  } cases[] = {
      {"light field of another id", 5, 8 + 12, 0xAA16,
       "Not correct block of object: 0xAA16 <-> 0xAA06"},
      {"sound path count beyond the block", 6, 8 + 8, 0x40000000, ""},
      {"string longer than the block", 7, 8 + 12 + 20 + 4, 0x10000, ""},
      {"trap records beyond the block", 3, 8 + 12 + 12 + 12 + 9 + 8, 0x10000000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes8 block = all.blocks[c.block];
    lwtest::PatchU32At(block, c.offset, c.value);
    Mob mob(&host);
    EXPECT_FALSE(LoadInto(mob, {block}));
    ExpectRefused(mob, true);
    if (!c.box.empty()) {
      EXPECT_EQ(BoxTexts()[0].rfind(c.box + "\nFile ObjectParser\nLine ", 0), 0u);
    }
  }
}

TEST_F(Malformed, ABadBlockLengthRefusesTheFileInsteadOfDroppingTheRest) {
  const lwtest::MobFileSpec all = lwtest::OneOfEachKind();
  for (std::uint32_t length : {0u, 7u}) {
    SCOPED_TRACE(length);
    Bytes8 bad = all.blocks[5];
    lwtest::PatchU32At(bad, 4, length);
    Mob mob(&host);
    EXPECT_FALSE(LoadInto(mob, {all.blocks[7], bad, all.blocks[6]}));
    ExpectRefused(mob, false);
  }
  // A tail too short for a block header.
  Mob tail(&host);
  EXPECT_FALSE(LoadInto(tail, {all.blocks[7], Bytes8{1, 0, 0, 0}}));
  ExpectRefused(tail, false);
}

}  // namespace
