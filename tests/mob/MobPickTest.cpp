// Picking, moving, turning, locking and the undo records of the object set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "mob/MobObjects.h"
#include "tests/mob/MobViewFixture.h"

namespace lwtest {
namespace {

// Casts rays onto the objects of a small level and checks what the object set then selects, moves,
// turns, locks and puts back. Most tests load a level, pick an object with a ray straight down and
// then act on the selection, so a pick has to come before a move, a turn or a lock. The tests
// share the fixture's set, host and status buffer, and loading a level again gives each table case
// a fresh start. Results are read from the objects, the undo list, the status text and the calls
// the host has recorded.
const D3DXVECTOR3 kDown(0, 0, -1);

// A ray straight down onto (x, y).
D3DXVECTOR3 Above(float x, float y) { return D3DXVECTOR3(x, y, 100); }

// The property list shows the moved object's properties after each move step, and showing them
// appends an undo record; the tests' host does the same.
class RecordingTreeHost : public FakeMobHost {
 public:
  // The base class runs first so that the call is still recorded, then the object's state is
  // pushed. Lights, sounds and particle sources have no world object and add no record.
  void ShowObjectProperties(ObjectEntry* entry) override {
    FakeMobHost::ShowObjectProperties(entry);
    if (mob && entry && entry->GetWorldObject()) mob->PushStateRecord(entry->kind, entry->Get());
  }
  // Not owned. It stays null until a test sets it, because the set takes its host on construction
  // and so has to be built second.
  Mob* mob = nullptr;
};

class MobPickTest : public MobViewTest {
 protected:
  // The selected object's ID, 0 for none.
  DWORD SelectedId() const {
    if (const WorldObject* o = mob->GetSelectedObject()) return o->id;
    if (const MobLight* l = mob->GetSelectedLight()) return l->id;
    if (const MobSound* s = mob->GetSelectedSound()) return s->id;
    if (const MobParticleSource* p = mob->GetSelectedParticleSource()) return p->id;
    return 0;
  }
  BOOL Pick(float x, float y) {
    const D3DXVECTOR3 origin = Above(x, y);
    return mob->PickObject(origin, kDown, status, sizeof status);
  }
  // Shared by the picks and moves of one test, so text from an earlier call is still there after a
  // miss or a locked move.
  char status[90] = {};
};

// The selected field also gives the expected result of the pick: 0 means that it must return
// FALSE.
struct PickCase {
  const char* name;
  float x, y;
  DWORD selected;  // 0: nothing
};

TEST_F(MobPickTest, TheFirstHitInIdOrderIsSelected) {
  MobFileSpec spec = ViewLevel();
  // Object 9 stands on object 1, nearer to the eye, yet the lower ID wins.
  ObjectSpec above;
  above.world.id = 9;
  above.world.position = {Spot(1).x, Spot(1).y, 5};
  spec.blocks.push_back(ObjectBlock(above));
  // Object 10 is turned by 45 degrees about z: its turned box is flat in x, only its triangles
  // can be hit.
  ObjectSpec turned;
  turned.world.id = 10;
  turned.world.position = {100, 20, 0};
  // A quaternion holds the half angle, here pi/8. Turned by 45 degrees, the corner (1, 1) lands at
  // (0, 1.41), in line with the corner at (0, 0), so the two span no width in x. The pick at (100,
  // 20.7) passes about halfway between them.
  turned.world.rotation[2] = std::sin(0.3926991f);
  turned.world.rotation[3] = std::cos(0.3926991f);
  spec.blocks.push_back(ObjectBlock(turned));
  LoadLevel(spec);
  const PickCase cases[] = {
      {"object under object: the lower ID", 10.5f, 20.5f, 1},
      {"unit", 20.5f, 20.5f, 2},
      {"lever", 30.5f, 20.5f, 3},
      {"a trap has no parts and is never hit", 40.5f, 20.5f, 0},
      {"flame", 50.5f, 20.5f, 5},
      {"light marker", 60.5f, 20.5f, 6},
      {"sound marker", 70.5f, 20.5f, 7},
      {"particle-source marker", 80.5f, 20.5f, 8},
      {"a turned object's triangles", 100.0f, 20.7f, 10},
      {"nothing there", 45.0f, 30.0f, 0},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Pick(10.5f, 20.5f));  // a selection that the next pick replaces
    // The BOOL is compared with a bool as a number, so a hit has to return exactly 1, not just
    // some nonzero value.
    EXPECT_EQ(Pick(c.x, c.y), c.selected != 0);
    EXPECT_EQ(SelectedId(), c.selected);
    // Exactly one reference is set, and only its object carries the selected flag.
    int flagged = 0;
    // Counts flags over the whole map because object 1 was selected just before. If its flag were
    // not cleared, picking the unit would count 2 and a miss would count 1 instead of 0.
    for (auto& [id, entry] : mob->GetObjectMap()) {
      DWORD flag = 0;
      if (WorldObject* o = entry.GetWorldObject()) flag = o->selected;
      if (MobLight* l = entry.AsLight()) flag = l->selected;
      if (MobSound* s = entry.AsSound()) flag = s->selected;
      if (MobParticleSource* p = entry.AsParticleSource()) flag = p->selected;
      flagged += int(flag);
      if (flag) {
        EXPECT_EQ(id, c.selected);
      }
    }
    EXPECT_EQ(flagged, c.selected ? 1 : 0);
  }
}

TEST_F(MobPickTest, APickReportsTheObjectAndRecordsOnlyObjectsWithAModel) {
  LoadLevel();
  // Old text in the buffer shows that a hit replaces it from the start and ends the new text
  // properly.
  std::strcpy(status, "old text");
  ASSERT_TRUE(Pick(20.5f, 20.5f));
  EXPECT_STREQ(status, "<object  ID=2> <X=20.00 Y=20.00 Z=0.00 Height=0.00>");
  ASSERT_EQ(mob->GetUndoList().size(), 1u);
  const ObjectStateRecord& r = mob->GetUndoList()[0];
  EXPECT_EQ(r.kind, DWORD(kKindUnit));
  EXPECT_EQ(r.object, mob->GetEntry(2)->Get());
  EXPECT_EQ(r.id, 2u);
  ASSERT_EQ(host.shownPatrols.size(), 1u);
  EXPECT_EQ(host.shownPatrols[0], &Unit());
  ASSERT_EQ(host.calls.back(), "SelectObject");
  EXPECT_EQ(host.entries.back(), mob->GetEntry(2));

  ASSERT_TRUE(Pick(60.5f, 20.5f));
  EXPECT_STREQ(status, "<light  ID=6> <X=60.00 Y=20.00 Z=1.00>");
  // The light changes the status text and the host's selected entry, but the undo list and the
  // shown patrols stay at the one entry that the unit added.
  EXPECT_EQ(mob->GetUndoList().size(), 1u);
  EXPECT_EQ(host.shownPatrols.size(), 1u);
  EXPECT_EQ(host.entries.back(), mob->GetEntry(6));

  // A miss leaves the buffer as it was; the view empties it.
  ASSERT_FALSE(Pick(45, 40));
  EXPECT_STREQ(status, "<light  ID=6> <X=60.00 Y=20.00 Z=1.00>");
  // A miss has to drop both sides of the selection: the set's reference and the flag on the light
  // itself.
  EXPECT_EQ(mob->GetSelectedLight(), nullptr);
  EXPECT_EQ(mob->GetEntry(6)->AsLight()->selected, 0u);
}

TEST_F(MobPickTest, AStatusTextLongerThanTheBufferIsCut) {
  MobFileSpec spec;
  ObjectSpec object;
  object.world.globalVariable = std::string(120, 'g');
  object.world.position = Spot(1);
  spec.blocks.push_back(ObjectBlock(object));
  LoadLevel(spec);
  char small[16];
  // Leaves no terminator anywhere in the buffer, so the string read below ends in the right place
  // only if the pick wrote one. Of the 16 bytes, one goes to the bracket, 14 to the name and the
  // last to the terminator.
  std::memset(small, 'x', sizeof small);
  const D3DXVECTOR3 origin = Above(10.5f, 20.5f);
  ASSERT_TRUE(mob->PickObject(origin, kDown, small, sizeof small));
  EXPECT_EQ(std::string(small), "<" + std::string(14, 'g'));
}

TEST_F(MobPickTest, PickingAnEmptyMapClearsTheSelection) {
  LoadLevel(MobFileSpec{});
  char untouched[8] = "keep";
  const D3DXVECTOR3 origin = Above(0, 0);
  EXPECT_FALSE(mob->PickObject(origin, kDown, untouched, sizeof untouched));
  EXPECT_STREQ(untouched, "keep");
  EXPECT_EQ(mob->GetSelectedObject(), nullptr);
}

struct MoveCase {
  const char* name;
  float pickX;
  bool lock;
  DWORD id;
  D3DXVECTOR3 expected;  // position after the move
};

TEST_F(MobPickTest, MovingTakesTheGroundPointUnlessLocked) {
  LoadLevel();
  // Three different values show where each one goes: 5 and 6 become the x and y of the position,
  // while 7 becomes the ground height of an object and must not reach the z of a marker.
  const D3DXVECTOR3 point(5, 6, 7);
  const MoveCase cases[] = {
      {"an object keeps its z and takes the point's height", 10.5f, false, 1, {5, 6, 0}},
      {"a locked object stays", 10.5f, true, 1, {10, 20, 0}},
      {"a light keeps its z", 60.5f, false, 6, {5, 6, 1}},
      {"a locked light stays", 60.5f, true, 6, {60, 20, 1}},
      {"a sound keeps its z", 70.5f, false, 7, {5, 6, 1}},
      {"a locked sound stays", 70.5f, true, 7, {70, 20, 1}},
      {"a particle source keeps its z", 80.5f, false, 8, {5, 6, 1}},
      {"a locked particle source stays", 80.5f, true, 8, {80, 20, 1}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading again clears the lock and the modified mark of the case before and puts the objects
    // back where the picks expect them.
    LoadLevel();
    ASSERT_TRUE(Pick(c.pickX, 20.5f));
    mob->LockSelection(c.lock);
    // The pick has already called the host. Clearing the list leaves only what the move itself
    // causes.
    host.calls.clear();
    std::strcpy(status, "before");
    mob->MoveSelected(point, status, sizeof status);
    const ObjectEntry* entry = mob->GetEntry(c.id);
    // The ID of each case belongs to one of the four kinds below, so one of the branches fills
    // this in.
    D3DXVECTOR3 at;
    if (entry->GetWorldObject()) at = entry->GetWorldObject()->position;
    if (entry->AsLight()) at = entry->AsLight()->position;
    if (entry->AsSound()) at = entry->AsSound()->position;
    if (entry->AsParticleSource()) at = entry->AsParticleSource()->position;
    EXPECT_EQ(at, c.expected);
    // The locked cases also show that picking and locking alone do not mark the level as modified.
    EXPECT_EQ(mob->IsModified(), !c.lock);
    if (c.lock) {
      EXPECT_STREQ(status, "before");
      EXPECT_TRUE(host.calls.empty());
    } else {
      EXPECT_STRNE(status, "before");
      ASSERT_EQ(host.calls, std::vector<std::string>{"ShowProperties"});
      EXPECT_EQ(host.entries.back(), entry);
    }
    if (entry->GetWorldObject()) {
      EXPECT_FLOAT_EQ(entry->GetWorldObject()->groundHeight, c.lock ? 0.0f : 7.0f);
    }
    // A light holds its position a second time in its device light. That copy has to follow the
    // move and keep the z of 1 as well.
    if (entry->AsLight() && !c.lock) {
      EXPECT_FLOAT_EQ(entry->AsLight()->light.Position.x, 5.0f);
      EXPECT_FLOAT_EQ(entry->AsLight()->light.Position.z, 1.0f);
    }
  }
}

TEST_F(MobPickTest, UnlockingLetsTheSelectionFollowAgain) {
  LoadLevel();
  ASSERT_TRUE(Pick(30.5f, 20.5f));
  mob->LockSelection(TRUE);
  EXPECT_EQ(World(3).locked, 1u);
  // The same point is used before and after unlocking, so the lock alone makes the difference.
  mob->MoveSelected(D3DXVECTOR3(1, 2, 3), status, sizeof status);
  EXPECT_EQ(World(3).position, D3DXVECTOR3(30, 20, 0));
  mob->LockSelection(FALSE);
  mob->MoveSelected(D3DXVECTOR3(1, 2, 3), status, sizeof status);
  EXPECT_EQ(World(3).position, D3DXVECTOR3(1, 2, 0));
}

TEST_F(MobPickTest, MovingAUnitMovesItsGuardPositionAndClearsBothCaches) {
  LoadLevel();
  host.slot = 1;
  Frame();  // lays the caches of the second record
  UnitLogic& logic = Unit().GetCurrentLogic(1);
  // Both caches have to be valid at this point, or the checks after the move would pass without
  // anything having been cleared.
  ASSERT_TRUE(logic.routeCache->IsValid());
  ASSERT_TRUE(logic.alertCache->IsValid());
  ASSERT_TRUE(Pick(20.5f, 20.5f));
  mob->MoveSelected(D3DXVECTOR3(3, 4, 5), status, sizeof status);
  // The guard position takes the whole point, height included. The unit's own position keeps its z
  // of 0, and the height of 5 goes to its ground height.
  EXPECT_EQ(logic.guardPosition, D3DXVECTOR3(3, 4, 5));
  EXPECT_FALSE(logic.routeCache->IsValid());
  EXPECT_FALSE(logic.alertCache->IsValid());
  EXPECT_EQ(World(2).position, D3DXVECTOR3(3, 4, 0));
  EXPECT_FLOAT_EQ(World(2).groundHeight, 5.0f);
  // The first record keeps its guard position: only the current slot follows.
  EXPECT_EQ(Unit().GetCurrentLogic(0).guardPosition, D3DXVECTOR3(20, 20, 0));
}

TEST_F(MobPickTest, NothingSelectedMovesNothing) {
  LoadLevel();
  mob->MoveSelected(D3DXVECTOR3(1, 2, 3), status, sizeof status);
  mob->RotateSelectedByWheel(120);
  EXPECT_FALSE(mob->IsModified());
  // Loading may have called the host, so only the last call is looked at. The test for an empty
  // list comes first because back() needs an element.
  EXPECT_TRUE(host.calls.empty() || host.calls.back() != "ShowProperties");
}

// The deltas are applied in order to the rotation before, and the rotation after is what the last
// of them leaves.
struct TurnCase {
  const char* name;
  D3DXQUATERNION before;
  std::vector<short> deltas;
  D3DXQUATERNION after;
};

TEST_F(MobPickTest, WheelTurnsGiveTheWorkedQuaternions) {
  const float s = std::sin(0.025f), c = std::cos(0.025f);
  const float tilt = 0.15f;  // half of a 0.3 rad tilt about x
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const TurnCase cases[] = {
      {"a notch back turns +0.05 about z", {0, 0, 0, 1}, {-120}, {0, 0, s, c}},
      {"a notch forward turns -0.05 about z", {0, 0, 0, 1}, {120}, {0, 0, -s, c}},
      {"the size of the delta does not count", {0, 0, 0, 1}, {240}, {0, 0, -s, c}},
      {"a delta of 0 keeps the angle", {0, 0, s, c}, {0}, {0, 0, s, c}},
      {"two notches forward keep turning the same way",
       {0, 0, 0, 1},
       {120, 120},
       {0, 0, -std::sin(0.05f), std::cos(0.05f)}},
      {"forward from a turn about -z",
       {0, 0, -std::sin(0.5f), std::cos(0.5f)},
       {120},
       {0, 0, -std::sin(0.525f), std::cos(0.525f)}},
      {"back and forth return",
       {0, 0, std::sin(0.5f), std::cos(0.5f)},
       {-120, 120},
       {0, 0, std::sin(0.5f), std::cos(0.5f)}},
      {"a tilt about x is dropped by the first turn",
       {std::sin(tilt), 0, 0, std::cos(tilt)},
       {120},
       {0, 0, std::sin(0.125f), std::cos(0.125f)}},
      {"w rounded above 1 gives no NaN", {0, 0, 0, 1.0000002f}, {-120}, {0, 0, s, c}},
      {"a NaN rotation counts as none", {nan, nan, nan, nan}, {-120}, {0, 0, s, c}},
      {"an infinite rotation counts as none", {0, 0, -inf, 1}, {120}, {0, 0, -s, c}},
  };
  for (const TurnCase& t : cases) {
    SCOPED_TRACE(t.name);
    LoadLevel();
    ASSERT_TRUE(Pick(10.5f, 20.5f));
    World(1).rotation = t.before;
    for (short delta : t.deltas) mob->RotateSelectedByWheel(delta);
    const D3DXQUATERNION& q = World(1).rotation;
    EXPECT_NEAR(q.x, t.after.x, 1e-5);
    EXPECT_NEAR(q.y, t.after.y, 1e-5);
    EXPECT_NEAR(q.z, t.after.z, 1e-5);
    EXPECT_NEAR(q.w, t.after.w, 1e-5);
  }
  // Markers are not turned.
  LoadLevel();
  ASSERT_TRUE(Pick(60.5f, 20.5f));
  mob->RotateSelectedByWheel(120);
  EXPECT_FALSE(mob->IsModified());
}

TEST_F(MobPickTest, EachDragStepAppendsARecordAndUndoTakesThemBack) {
  RecordingTreeHost tree;
  tree.device = host.device;
  tree.camera = host.camera;
  tree.ground = host.ground;
  UseLevelArchives();
  tree.figures = host.figures;
  tree.textures = host.textures;
  mob = std::make_unique<Mob>(&tree);
  tree.mob = mob.get();
  ASSERT_TRUE(Load(*mob, BuildMobFile(ViewLevel())));
  host.slot = 0;

  ASSERT_TRUE(mob->PickObject(Above(20.5f, 20.5f), kDown, status, sizeof status));
  // Changed between the pick and the first move, so that the pick's record and those of the steps
  // hold different rotations.
  World(2).rotation = D3DXQUATERNION(0, 0, std::sin(0.2f), std::cos(0.2f));
  const D3DXVECTOR3 steps[] = {{21, 20, 1}, {22, 20, 2}, {23, 21, 3}};
  for (const D3DXVECTOR3& step : steps) mob->MoveSelected(step, status, sizeof status);
  // A reference to the live list, so the check for an empty list at the end sees what the undo
  // calls have removed.
  auto& undo = mob->GetUndoList();
  ASSERT_EQ(undo.size(), 4u);  // the pick and three steps
  // Index 0 is the pick, so index 2 is the second step. Its point (22, 20, 2) is recorded as a
  // position with z 0 and a ground height of 2.
  EXPECT_EQ(undo[2].position, D3DXVECTOR3(22, 20, 0));
  EXPECT_FLOAT_EQ(undo[2].groundHeight, 2.0f);

  // Each Undo puts back the state of its record: the last step's, then the earlier ones.
  UnitLogic& logic = Unit().GetCurrentLogic(0);
  const D3DXVECTOR3 expected[] = {{23, 21, 0}, {22, 20, 0}, {21, 20, 0}, {20, 20, 0}};
  const float heights[] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Spoils the state before each undo, so the values checked below have to come from the record.
    // The first undo needs this most, since its record equals the state that the last step left.
    World(2).position = D3DXVECTOR3(-1, -1, -1);
    World(2).rotation = D3DXQUATERNION(1, 0, 0, 0);
    logic.routeCache->SetValid(true);
    EXPECT_TRUE(mob->UndoLastRecord());
    EXPECT_EQ(World(2).position, expected[i]);
    EXPECT_FLOAT_EQ(World(2).groundHeight, heights[i]);
    // Undo sets the guard position to the recorded position, with z 0, whereas the move had given
    // it the height of the point as z.
    EXPECT_EQ(logic.guardPosition, expected[i]);
    EXPECT_FALSE(logic.routeCache->IsValid());
  }
  // The pick's record holds the rotation before it was changed, the steps the new one.
  EXPECT_EQ(World(2).rotation, D3DXQUATERNION(0, 0, 0, 1));
  EXPECT_TRUE(undo.empty());
  EXPECT_FALSE(mob->UndoLastRecord());
  // The set holds a pointer to the local host, so it has to go before the host leaves scope. The
  // fixture's member would otherwise outlive it.
  mob.reset();
}

TEST_F(MobPickTest, UndoNeverTouchesAnObjectThatLeftTheMap) {
  LoadLevel();
  ASSERT_TRUE(Pick(10.5f, 20.5f));
  ASSERT_TRUE(Pick(30.5f, 20.5f));
  mob->ClearSelection();
  ASSERT_TRUE(mob->DeleteObject(3));
  mob->SetModified(false);
  World(1).position = D3DXVECTOR3(9, 9, 9);
  // The lever's record is dropped untouched: nothing is written, nothing counts as changed.
  EXPECT_TRUE(mob->UndoLastRecord());
  EXPECT_EQ(mob->GetUndoList().size(), 1u);
  EXPECT_FALSE(mob->IsModified());
  EXPECT_EQ(World(1).position, D3DXVECTOR3(9, 9, 9));
  EXPECT_TRUE(mob->UndoLastRecord());
  EXPECT_EQ(World(1).position, D3DXVECTOR3(10, 20, 0));
}

TEST_F(MobPickTest, PushingWithoutASelectedObjectAppendsNothing) {
  LoadLevel();
  ASSERT_TRUE(Pick(60.5f, 20.5f));  // a light
  // The light is selected and its own kind and pointer are passed in, yet no record is added
  // because no object with a model is selected.
  mob->PushStateRecord(kKindLight, mob->GetEntry(6)->Get());
  EXPECT_TRUE(mob->GetUndoList().empty());
}

TEST_F(MobPickTest, APartWhoseFigureDidNotParseIsNeverHit) {
  PartData broken{"bd"};
  broken.figure.resize(48);  // "FIG8" and a header whose counts run past the entry
  UseLevelArchives({broken});
  MobFileSpec spec;
  ObjectSpec object;
  object.world.position = {10, 20, 0};
  spec.blocks.push_back(ObjectBlock(object));
  LoadLevel(spec);
  // The broken part still counts as a part of the object and is only marked as not ready, so
  // picking and drawing both have to pass over it.
  ASSERT_EQ(World(1).parts.size(), 1u);
  ASSERT_FALSE(World(1).parts[0]->IsReady());
  // Straight through the point where its empty box would stand.
  EXPECT_FALSE(Pick(10, 20));
  EXPECT_TRUE(Summarise(Frame()).figures.empty());
}

// The triangle test skips parts whose vertices the ray passes far from; it must answer as testing
// every triangle does, also for turned, unnormalised and offset parts near their edges.
TEST_F(MobPickTest, SkippingPartsNeverChangesTheTriangleTest) {
  PartData body{"bd"};
  body.offset = SameVariants({1.5f, -0.5f, 0.25f});
  UseLevelArchives({body});
  MobFileSpec spec;
  ObjectSpec object;
  object.world.position = {300, -200, 4};
  object.world.rotation[0] = 0.3f;
  object.world.rotation[2] = 0.9f;
  // The squares of the three values add up to 1.39, so the matrix made from them is not a pure
  // rotation. Skipping by distance has to allow for the change in size.
  object.world.rotation[3] = 0.7f;  // not of unit length
  spec.blocks.push_back(ObjectBlock(object));
  LoadLevel(spec);
  const WorldObject& o = World(1);
  ASSERT_EQ(o.parts.size(), 1u);
  const CFigure& part = *o.parts[0];
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &o.rotation);
  D3DXVECTOR3 offset;
  // The part's offset turns with the object, so it is rotated before it is added to the position.
  // Ground height and leg height are added to z only.
  D3DXVec3TransformNormal(&offset, &part.GetOffset(), &rotation);
  D3DXMATRIX world = rotation;
  world._41 = o.position.x + offset.x;
  world._42 = o.position.y + offset.y;
  world._43 = o.position.z + o.groundHeight + o.legHeight + offset.z;
  // The reference answer: moves each triangle into the world and tests it, skipping nothing. The
  // output pointers are null because only hit or miss matters.
  const auto everyTriangle = [&](const D3DXVECTOR3& from, const D3DXVECTOR3& along) {
    const auto& v = part.GetRenderVertices();
    const auto& ix = part.GetIndices();
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
      D3DXVECTOR3 c[3];
      for (int k = 0; k < 3; ++k) {
        const D3DXVECTOR3 local(v[ix[i + k]].x, v[ix[i + k]].y, v[ix[i + k]].z);
        D3DXVec3TransformCoord(&c[k], &local, &world);
      }
      if (D3DXIntersectTri(&c[0], &c[1], &c[2], &from, &along, nullptr, nullptr, nullptr))
        return TRUE;
    }
    return FALSE;
  };
  D3DXVECTOR3 centre;
  const D3DXVECTOR3 middle(0.5f, 0.5f, 0.5f);
  D3DXVec3TransformCoord(&centre, &middle, &world);
  unsigned seed = 7;
  // Gives numbers from -0.5 to 0.5, in the same sequence on each run because the seed is fixed.
  // The low 8 bits are dropped, since in a generator of this form they repeat after short periods.
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFF) / 65535.0f - 0.5f;
  };
  int hits = 0;
  for (int i = 0; i < 4000; ++i) {
    // Rays start up to 10 units from the middle of the part on each axis and aim at a point up to
    // 1.25 from it, so some hit, some pass close to an edge and some miss.
    const D3DXVECTOR3 from(centre.x + 20 * next(), centre.y + 20 * next(), centre.z + 20 * next());
    const D3DXVECTOR3 at(centre.x + 2.5f * next(), centre.y + 2.5f * next(),
                         centre.z + 2.5f * next());
    // The factor runs from 0.01 to 0.51, so the direction is not of unit length and usually stops
    // short of the target point. The answer must not depend on that length.
    const D3DXVECTOR3 along = (at - from) * (0.01f + std::fabs(next()));
    const BOOL expected = everyTriangle(from, along);
    hits += expected;
    ASSERT_EQ(o.HitTestTriangles(from, along), expected) << i;
  }
  // Without this, a reference that found no hits would agree with a test that skipped every part.
  EXPECT_GT(hits, 200);  // the rays test both answers
}

}  // namespace
}  // namespace lwtest
