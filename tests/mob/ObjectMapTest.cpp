// The object map: IDs, adding from blocks with and without a paste point, removal, re-keying,
// single-object files.
#include <gtest/gtest.h>

#include <functional>

#include "mob/Mob.h"
#include "tests/mob/MobFixture.h"

namespace {

using lwtest::Bytes8;

// Light and Object build blocks that differ only in their ID, so the tests can arrange clashes
// freely. Both kinds draw on the same set of IDs.
class ObjectMap : public lwtest::MobTest {
 protected:
  static Bytes8 Light(DWORD id) {
    lwtest::LightSpec s;
    s.id = id;
    return lwtest::ObjectBlock(s);
  }
  static Bytes8 Object(DWORD id) {
    lwtest::ObjectSpec s;
    s.world.id = id;
    // The z of 0.5 differs from the ground height and from the paste point's z used below, so a
    // test can tell which of them ended up where.
    s.world.position = {3, 4, 0.5f};
    return lwtest::ObjectBlock(s);
  }
  // Loads the blocks into a new Mob and gives the resulting IDs in the map's order, checking on
  // the way that each key equals the ID its entry reports.
  std::vector<DWORD> LoadIds(const std::vector<Bytes8>& blocks) {
    lwtest::MobFileSpec spec;
    spec.blocks = blocks;
    Mob mob(&host);
    EXPECT_TRUE(Load(mob, lwtest::BuildMobFile(spec)));
    std::vector<DWORD> ids;
    for (const auto& [id, entry] : mob.GetObjectMap()) {
      EXPECT_EQ(entry.GetId(), id);
      ids.push_back(id);
    }
    // The Mob ends with this function, so its highest ID is kept in the fixture for the caller.
    highest = mob.GetHighestId();
    return ids;
  }
  DWORD highest = 0;
};

// Blocks are settled one after another, so a duplicate sees only the IDs read before it: 2, 2, 5
// gives 2, 3, 5, while 5, 2, 2 gives 2, 5, 6. IDs from 1000000000 up don't raise the highest. In
// the last case the search starts at 1000000000, finds it taken and gives 1000000001 and
// 1000000002; after 1000000003 is read, the last duplicate gets 1000000004.
TEST_F(ObjectMap, IdsAreSettledInFileOrder) {
  struct Case {
    const char* what;
    std::vector<Bytes8> blocks;
    std::vector<DWORD> ids;
    DWORD highest;
  } cases[] = {
      {"duplicate gets highest + 1", {Light(5), Light(2), Light(2)}, {2, 5, 6}, 6},
      {"order decides", {Light(2), Light(2), Light(5)}, {2, 3, 5}, 5},
      {"next free above a taken one", {Light(4), Light(5), Light(4)}, {4, 5, 6}, 6},
      {"game IDs keep theirs and never raise",
       {Light(1500000000), Light(1000000000), Light(3)},
       {3, 1000000000, 1500000000},
       3},
      {"a second game ID gets highest + 1",
       {Light(7), Light(1500000000), Light(1500000000)},
       {7, 8, 1500000000},
       8},
      {"kinds share the IDs", {Object(3), Light(3)}, {3, 4}, 4},
      {"duplicates above the last ID below the game's take the free game IDs",
       {Light(999999999), Light(1000000000), Light(1), Light(1), Light(1), Light(1000000003),
        Light(1)},
       {1, 999999999, 1000000000, 1000000001, 1000000002, 1000000003, 1000000004},
       999999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadIds(c.blocks), c.ids);
    EXPECT_EQ(highest, c.highest);
  }
}

// A duplicate takes the lowest free ID above the highest, also once IDs were freed or the highest
// ID was set lower since the last duplicate.
TEST_F(ObjectMap, FreedIdsAreTakenByLaterDuplicates) {
  lwtest::MobFileSpec spec;
  // The highest ID stays 999999999, so the two duplicates of 1 take 1000000000 and 1000000001.
  spec.blocks = {Light(999999999), Light(1), Light(1), Light(1)};
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(spec)));
  ASSERT_NE(mob.GetEntry(1000000001), nullptr);
  const Bytes8 duplicate = Light(1);
  auto add = [&] {
    ObjectEntry* entry = mob.AddObjectFromBlock(duplicate.data(), duplicate.size(), nullptr);
    // A failed add gives 0, which then shows as a wrong ID instead of a null access.
    return entry ? entry->GetId() : 0;
  };
  // Frees an ID below one already handed out. The next duplicate must get it, so a search can't
  // simply go on from where the last one stopped.
  ASSERT_TRUE(mob.DeleteObject(1000000000));
  EXPECT_EQ(add(), 1000000000u);
  // Re-keying frees an ID just as deleting does. The new ID 7 is below the highest and leaves that
  // as it is.
  ASSERT_TRUE(mob.ChangeObjectId(1000000001, 7));
  EXPECT_EQ(add(), 1000000001u);
  EXPECT_EQ(add(), 1000000002u);
  // With the highest set to 1 the search starts at 2, although far higher IDs are still in the
  // map.
  mob.SetHighestId(1);
  EXPECT_EQ(add(), 2u);
}

TEST_F(ObjectMap, UnknownKindIsWarnedAboutAndSkipped) {
  // A behaviour record standing alone, outside a unit. The light after it must still load, so the
  // stray block is stepped over and does not end the load.
  const Bytes8 stray = lwtest::LogicBlock({});
  EXPECT_EQ(LoadIds({Light(1), stray, Light(2)}), (std::vector<DWORD>{1, 2}));
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_EQ(lwtest::Boxes().Boxes()[0].caption, "Warning");
  EXPECT_EQ(lwtest::Boxes().Boxes()[0].text, "Не зарегестрированный объект:  0xBBBC0000");
}

TEST_F(ObjectMap, GroundHeightsComeFromTheTerrainOrThePastePoint) {
  lwtest::FlatGround ground(0, true);
  host.ground = &ground;
  Mob mob(&host);
  const Bytes8 block = Object(9);
  ASSERT_NE(mob.AddObjectFromBlock(block.data(), block.size(), nullptr), nullptr);
  EXPECT_EQ(mob.GetEntry(9)->GetWorldObject()->groundHeight, 7.0f);
  // Without a paste point the host is told nothing, but the set still counts as modified.
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(mob.IsModified());

  // Pasting a copy while the original is there: a new ID, the point's x and y, its own z, the
  // point's height as ground height; the tree hears of it and selects it.
  const D3DXVECTOR3 point(10, 20, 1.5f);
  // The block still says ID 9, which is in use, so the copy becomes 10.
  ObjectEntry* pasted = mob.AddObjectFromBlock(block.data(), block.size(), &point);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted, mob.GetEntry(10));
  const WorldObject& world = *pasted->GetWorldObject();
  EXPECT_EQ(world.position.x, 10.0f);
  EXPECT_EQ(world.position.y, 20.0f);
  EXPECT_EQ(world.position.z, 0.5f);
  EXPECT_EQ(world.groundHeight, 1.5f);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"AddObject", "SortCategories", "SelectObject"}));
  EXPECT_EQ(host.entries, (std::vector<ObjectEntry*>{pasted, pasted}));

  // After the original is deleted, a paste keeps the copied ID. A marker keeps its z.
  EXPECT_TRUE(mob.DeleteObject(9));
  EXPECT_FALSE(mob.DeleteObject(9));
  // ID 9 is free again here; a new ID is given only when the copied one is taken.
  ASSERT_NE(mob.AddObjectFromBlock(block.data(), block.size(), &point), nullptr);
  EXPECT_NE(mob.GetEntry(9), nullptr);
  lwtest::LightSpec light;
  light.id = 30;
  light.position = {1, 1, 8};
  const Bytes8 lightBlock = lwtest::ObjectBlock(light);
  ObjectEntry* lamp = mob.AddObjectFromBlock(lightBlock.data(), lightBlock.size(), &point);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->AsLight()->position.z, 8.0f);
  // The D3D light has moved along with the marker, so pasting also rebuilds it and doesn't just
  // set the position.
  EXPECT_EQ(lamp->AsLight()->light.Position.x, 10.0f);
}

TEST_F(ObjectMap, PastedUnitStandsAtItsGuardPoint) {
  // The host's slot decides which of the five records GetCurrentLogic returns, here the second,
  // which is made a guard below.
  host.slot = 1;
  lwtest::UnitSpec spec;
  spec.world.position = {0, 0, 2};
  spec.logics[1].type = 1;
  const Bytes8 block = lwtest::ObjectBlock(spec);
  Mob mob(&host);
  const D3DXVECTOR3 point(4, 5, 6);
  ObjectEntry* entry = mob.AddObjectFromBlock(block.data(), block.size(), &point);
  ASSERT_NE(entry, nullptr);
  const UnitLogic& logic = mob.GetCurrentLogic(*entry->AsUnit());
  EXPECT_EQ(&logic, entry->AsUnit()->logics[1].get());
  EXPECT_EQ(logic.guardPosition.x, 4.0f);
  // The guard point follows the unit as placed: x and y from the paste point, z from the unit's
  // own 2, not the point's 6.
  EXPECT_EQ(logic.guardPosition.z, 2.0f);
}

TEST_F(ObjectMap, ChangingAnIdReKeysTheEntryInPlace) {
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(lwtest::OneOfEachKind())));
  ObjectEntry* unit = mob.GetEntry(2);
  EXPECT_EQ(unit->GetWorldObject(), &unit->AsUnit()->world);
  EXPECT_EQ(mob.GetEntry(6)->GetWorldObject(), nullptr);  // a light has none
  EXPECT_EQ(unit->AsLight(), nullptr);
  // Loading and earlier edits must not hide the result: the two refused changes and the change to
  // the same ID below have to leave the flag off.
  mob.SetModified(false);
  EXPECT_FALSE(mob.ChangeObjectId(2, 3));     // another object's
  EXPECT_FALSE(mob.ChangeObjectId(99, 100));  // none there
  EXPECT_TRUE(mob.ChangeObjectId(2, 2));
  EXPECT_FALSE(mob.IsModified());
  ASSERT_TRUE(mob.ChangeObjectId(2, 50));
  EXPECT_TRUE(mob.IsModified());
  EXPECT_EQ(mob.GetEntry(2), nullptr);
  // The entry keeps its address under the new key, so pointers to it stay valid; the ID inside the
  // object changes with it.
  EXPECT_EQ(mob.GetEntry(50), unit);
  EXPECT_EQ(unit->GetWorldObject()->id, 50u);
  EXPECT_EQ(mob.GetHighestId(), 50u);
  ASSERT_TRUE(mob.ChangeObjectId(6, 1200000000));  // a light, to a game ID
  EXPECT_EQ(mob.GetEntry(1200000000)->AsLight()->id, 1200000000u);
  // The game ID given to the light leaves the highest at 50, so the duplicate of 50 added below
  // gets 51.
  EXPECT_EQ(mob.GetHighestId(), 50u);
  // The next added duplicate still gets a free ID above the highest.
  const Bytes8 block = Light(50);
  ASSERT_NE(mob.AddObjectFromBlock(block.data(), block.size(), nullptr), nullptr);
  EXPECT_NE(mob.GetEntry(51), nullptr);
}

TEST_F(ObjectMap, SingleObjectFilesRoundTrip) {
  Mob mob(&host);
  const lwtest::MobFileSpec spec = lwtest::OneOfEachKind();
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(spec)));
  const std::string path = dir + "/unit.mobj";
  // Puts a file there first, so the write has to replace existing content.
  lwtest::WriteBytes(path, {1});
  ASSERT_TRUE(mob.WriteObject(path.c_str(), 2));
  EXPECT_EQ(lwtest::ReadBytes(path), spec.blocks[1]);
  // An ID that isn't there must fail before the file is touched; the bytes of the earlier write
  // are still in place.
  EXPECT_FALSE(mob.WriteObject(path.c_str(), 77));
  EXPECT_EQ(lwtest::ReadBytes(path), spec.blocks[1]);

  // Loaded back, with the file's size as the bytes available.
  const Bytes8 file = lwtest::ReadBytes(path);
  const D3DXVECTOR3 point(0, 0, 0);
  ObjectEntry* copy = mob.AddObjectFromBlock(file.data(), file.size(), &point);
  ASSERT_NE(copy, nullptr);
  // The original still holds ID 2 and the highest is 8, so the copy gets 9.
  EXPECT_EQ(copy->GetId(), 9u);
  // A file shorter than its block, or than a block header, adds nothing.
  lwtest::Boxes().Clear();
  // One byte short of the block, then five bytes, too few even for the 8-byte header. Each adds
  // nothing and shows one box, so the map stays at the eight loaded objects and the copy.
  EXPECT_EQ(mob.AddObjectFromBlock(file.data(), file.size() - 1, &point), nullptr);
  EXPECT_EQ(mob.AddObjectFromBlock(file.data(), 5, &point), nullptr);
  EXPECT_EQ(mob.GetObjectMap().size(), 9u);
  EXPECT_EQ(lwtest::Boxes().Boxes().size(), 2u);
}

TEST_F(ObjectMap, ClearAndLoadDropTheSelectionAndTheUndoRecords) {
  const Bytes8 file = lwtest::BuildMobFile(lwtest::OneOfEachKind());
  const Bytes8 other = lwtest::BuildMobFile(lwtest::MobFileSpec());
  const struct {
    const char* what;
    std::function<void(Mob&)> action;
    bool kept;  // a failed load keeps the set, whose objects the selection and records name
  } cases[] = {
      {"clear", [](Mob& mob) { mob.Clear(); }, false},
      {"load of another file", [&](Mob& mob) { EXPECT_TRUE(Load(mob, other)); }, false},
      {"failed load",
       [&](Mob& mob) {
         EXPECT_FALSE(Load(mob, Bytes8{1, 2, 3}));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Mob mob(&host);
    ASSERT_TRUE(Load(mob, file));
    ObjectEntry& object = *mob.GetEntry(1);
    mob.SetSelectedObject(object.GetWorldObject());
    mob.PushStateRecord(object.kind, object.Get());
    mob.SetSelectedLight(mob.GetEntry(6)->AsLight());
    mob.SetSelectedSound(mob.GetEntry(7)->AsSound());
    mob.SetSelectedParticleSource(mob.GetEntry(8)->AsParticleSource());
    ASSERT_TRUE(mob.GetSelectedLight() && mob.GetSelectedSound() &&
                mob.GetSelectedParticleSource());
    ASSERT_EQ(mob.GetUndoList().size(), 1u);
    c.action(mob);
    EXPECT_EQ(mob.GetSelectedObject() != nullptr, c.kept);
    EXPECT_EQ(mob.GetSelectedLight() != nullptr, c.kept);
    EXPECT_EQ(mob.GetSelectedSound() != nullptr, c.kept);
    EXPECT_EQ(mob.GetSelectedParticleSource() != nullptr, c.kept);
    EXPECT_EQ(mob.GetUndoList().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(mob.UndoLastRecord(), c.kept ? TRUE : FALSE);
  }
}

}  // namespace
