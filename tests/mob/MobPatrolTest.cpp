// Patrol routes: every route edit as one table of operations on a record with a known route, and
// picking and moving route points through the drawn markers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "mob/MobObjects.h"
#include "mob/UnitLogic.h"
#include "platform/win/Exception.h"
#include "tests/mob/MobViewFixture.h"

namespace lwtest {
namespace {

// The route as text: each patrol point "(x,y)" followed by its look points "[x,y:time]".
std::string Route(const UnitLogic& logic) {
  // Only x and y are written, so a test that cares about z has to check it separately. %g prints
  // whole floats without decimals: a point at (30, 0) with a look point at (30, 5) and time 2
  // reads "(30,0)[30,5:2]".
  std::string text;
  char buffer[64];
  for (const auto& p : logic.points) {
    std::snprintf(buffer, sizeof buffer, "(%g,%g)", double(p->position.x), double(p->position.y));
    text += buffer;
    for (const auto& l : p->looks) {
      std::snprintf(buffer, sizeof buffer, "[%g,%g:%u]", double(l->position.x),
                    double(l->position.y), unsigned(l->lookTime));
      text += buffer;
    }
  }
  return text;
}

// Guard at (0, 0); points at x = 10, 20, 30, 40; the first has one look point, the third two.
void KnownRoute(UnitLogic& logic) {
  // This overwrites the record's type, so a test that needs another type must set it after the
  // call.
  logic.type = kPatrolRoute;
  logic.guardPosition = D3DXVECTOR3(0, 0, 0);
  // The record may come from a loaded level and already hold points; they have to go for the route
  // to match kKnown.
  logic.points.clear();
  for (int i = 1; i <= 4; ++i) {
    auto p = std::make_unique<PatrolPoint>();
    p->position = D3DXVECTOR3(10.0f * float(i), 0, 0);
    logic.points.push_back(std::move(p));
  }
  // Takes a zero-based point index, unlike the tags, which count from 1. The look point gets the x
  // of its patrol point, so the point must exist already.
  const auto look = [&](std::size_t point, float y, DWORD time) {
    auto l = std::make_unique<LookPoint>();
    l->position = D3DXVECTOR3(logic.points[point]->position.x, y, 0);
    l->lookTime = time;
    logic.points[point]->looks.push_back(std::move(l));
  };
  look(0, 5, 1);
  look(2, 5, 2);
  look(2, 6, 3);
}
// KnownRoute written out by Route(). Operations that are refused or have nothing to do must give
// this text back, so the two have to be changed together.
const char* const kKnown = "(10,0)[10,5:1](20,0)(30,0)[30,5:2][30,6:3](40,0)";

// Packs a selection as the route code reads it: the patrol point in the high half and the look
// point in the low half, both counted from 1. A low half of 0 means the patrol point itself, so
// Tag(3, 2) is 0x00030002, the second look point of the third point.
constexpr DWORD Tag(DWORD point, DWORD look) { return (point << 16) | look; }

struct PatrolCase {
  const char* name;
  DWORD type;  // the record's type before the operation
  bool withRoute;
  SelectionTag tag;
  // Every operation returns a long so that edits with a result and edits without one fit the same
  // table; those without one return 0.
  std::function<long(UnitLogic&)> op;
  long result;
  std::string route;
  SelectionTag tagAfter;
  std::string box;  // the warning shown, if any
};

long SetTypeTo(UnitLogic& l, DWORD t) {
  l.SetType(t);
  return 0;
}

TEST(UnitLogicEdits, EveryRouteEditOnAKnownRoute) {
  const SelectionTag none = kNoSelection;
  const auto add = [](UnitLogic& l) { return long(l.AddPatrolPoint()); };
  const auto del = [](UnitLogic& l) { return long(l.DeletePatrolPoint()); };
  const auto lookAdd = [](UnitLogic& l) { return long(l.AddLookPoint()); };
  const auto lookDel = [](UnitLogic& l) { return long(l.DeleteLookPoint()); };
  const auto move = [](UnitLogic& l) {
    l.MoveSelectedPoint(D3DXVECTOR3(-7, -8, -9));
    return 0L;
  };
  const auto time = [](UnitLogic& l) {
    l.SetLookTime(77);
    return 0L;
  };
  // New points are placed relative to existing ones. A change to type 2 puts one at the guard's x
  // - 5, which is -5; a patrol point goes to the last point's x - 1, 40 - 1 = 39; a look point
  // goes to its patrol point's x - 1, 30 - 1 = 29, with time 0. A successful delete also resets
  // the selection, because the old tag could name a different point afterwards.
  const PatrolCase cases[] = {
      {"type 1 to 2 without points: one point 5 to the left of the guard", 1, false, none,
       [](UnitLogic& l) { return SetTypeTo(l, 2); }, 0, "(-5,0)", none, ""},
      {"type 1 to 2 with points: a further one after them", 1, true, none,
       [](UnitLogic& l) { return SetTypeTo(l, 2); }, 0, std::string(kKnown) + "(-5,0)", none, ""},
      {"type 2 to 2 adds nothing", 2, true, Tag(2, 0), [](UnitLogic& l) { return SetTypeTo(l, 2); },
       0, kKnown, Tag(2, 0), ""},
      {"type 2 to 1 keeps the points", 2, true, none, [](UnitLogic& l) { return SetTypeTo(l, 1); },
       0, kKnown, none, ""},
      {"point add: after the last, whatever is selected", 2, true, Tag(1, 0), add, 1,
       std::string(kKnown) + "(39,0)", Tag(1, 0), ""},
      {"look add to the patrol point of a selected look point", 2, true, Tag(3, 2), lookAdd, 1,
       "(10,0)[10,5:1](20,0)(30,0)[30,5:2][30,6:3][29,0:0](40,0)", Tag(3, 2), ""},
      {"look add to a selected patrol point", 2, true, Tag(2, 0), lookAdd, 1,
       "(10,0)[10,5:1](20,0)[19,0:0](30,0)[30,5:2][30,6:3](40,0)", Tag(2, 0), ""},
      {"look add without a selection", 2, true, none, lookAdd, 0, kKnown, none,
       "Select point of patrol"},
      {"point del of the second of four: the third moves up", 2, true, Tag(2, 0), del, 1,
       "(10,0)[10,5:1](30,0)[30,5:2][30,6:3](40,0)", none, ""},
      {"point del of a look point", 2, true, Tag(3, 1), del, 1,
       "(10,0)[10,5:1](20,0)(30,0)[30,6:3](40,0)", none, ""},
      {"point del of the first point is refused", 2, true, Tag(1, 0), del, 0, kKnown, Tag(1, 0),
       "Don't delete first point of patrol"},
      {"point del of a look point of the first point is refused", 2, true, Tag(1, 1), del, 0,
       kKnown, Tag(1, 1), "Don't delete first point of patrol"},
      {"point del without a selection", 2, true, none, del, 0, kKnown, none, ""},
      {"look del of a look point of the first point", 2, true, Tag(1, 1), lookDel, 1,
       "(10,0)(20,0)(30,0)[30,5:2][30,6:3](40,0)", none, ""},
      {"look del of a patrol point deletes nothing but the selection", 2, true, Tag(3, 0), lookDel,
       1, kKnown, none, ""},
      {"look del without a selection", 2, true, none, lookDel, 0, kKnown, none, ""},
      {"move a patrol point: its look points stay", 2, true, Tag(3, 0), move, 0,
       "(10,0)[10,5:1](20,0)(-7,-8)[30,5:2][30,6:3](40,0)", Tag(3, 0), ""},
      {"move a look point", 2, true, Tag(3, 2), move, 0,
       "(10,0)[10,5:1](20,0)(30,0)[30,5:2][-7,-8:3](40,0)", Tag(3, 2), ""},
      {"move without a selection", 2, true, none, move, 0, kKnown, none, ""},
      {"look time of a look point", 2, true, Tag(3, 1), time, 0,
       "(10,0)[10,5:1](20,0)(30,0)[30,5:77][30,6:3](40,0)", Tag(3, 1), ""},
      {"look time of a patrol point: nothing", 2, true, Tag(3, 0), time, 0, kKnown, Tag(3, 0), ""},
      {"look time on a record that does not patrol: nothing", 1, true, Tag(3, 1), time, 0, kKnown,
       Tag(3, 1), ""},
      // A tag whose high half is 0 names no patrol point: it counts as no selection.
      {"a tag of patrol index -1 is no selection", 2, true, Tag(0, 1), lookDel, 0, kKnown,
       Tag(0, 1), ""},
      {"a tag of patrol index -1 deletes nothing", 2, true, Tag(0, 0), del, 0, kKnown, Tag(0, 0),
       ""},
  };
  for (const PatrolCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes are collected across rows, so they are cleared to let the count below speak for this
    // row alone.
    Boxes().Clear();
    UnitLogic logic;
    KnownRoute(logic);
    if (!c.withRoute) logic.points.clear();
    // Set after KnownRoute, which leaves the patrol type in place.
    logic.type = c.type;
    logic.guardPosition = D3DXVECTOR3(0, 0, 0);
    logic.selectionTag = c.tag;
    EXPECT_EQ(c.op(logic), c.result);
    EXPECT_EQ(Route(logic), c.route);
    // A refused edit must also leave the selection as it was, so the tag is checked in every row
    // and not only after deletes.
    EXPECT_EQ(logic.selectionTag, c.tagAfter);
    if (c.box.empty()) {
      EXPECT_TRUE(Boxes().Boxes().empty());
    } else {
      ASSERT_EQ(Boxes().Boxes().size(), 1u);
      EXPECT_EQ(Boxes().Boxes()[0].text, c.box);
      EXPECT_EQ(Boxes().Boxes()[0].caption, "Warning");
    }
  }
}

TEST(UnitLogicEdits, TypeChangesAwayAndBackAppendAnotherPoint) {
  UnitLogic logic;
  logic.type = 1;
  logic.guardPosition = D3DXVECTOR3(3, 4, 5);
  logic.SetType(2);
  logic.SetType(1);
  logic.SetType(2);
  // Each change from 1 to 2 works from the guard and not from the points already there: 3 - 5 = -2
  // both times, so the two points coincide.
  EXPECT_EQ(Route(logic), "(-2,4)(-2,4)");
  EXPECT_EQ(logic.points[1]->position.z, 5.0f);
  EXPECT_EQ(logic.type, 2u);
}

// The route refuses what it cannot do as the arrays refuse a bad index: the class library's
// invalid-argument box, the route unchanged, the program going on.
TEST(UnitLogicEdits, StaleTagsAndAnEmptyRouteAreRefusedAndChangeNothing) {
  const std::function<void(UnitLogic&)> uses[] = {
      [](UnitLogic& l) { l.MoveSelectedPoint(D3DXVECTOR3(1, 1, 1)); },
      [](UnitLogic& l) { l.AddLookPoint(); },
      [](UnitLogic& l) { l.DeletePatrolPoint(); },
      [](UnitLogic& l) { l.DeleteLookPoint(); },
      [](UnitLogic& l) { l.SetLookTime(9); },
  };
  // Three ways a tag can point past the route: a fifth point of four, a third look point of two,
  // and a look point of a point that has none.
  for (const SelectionTag stale : {Tag(5, 0), Tag(3, 3), Tag(2, 1)}) {
    for (const auto& use : uses) {
      // A fresh record for each use, so that one operation cannot hide what another has changed.
      UnitLogic logic;
      KnownRoute(logic);
      logic.selectionTag = stale;
      EXPECT_THROW(use(logic), CInvalidArgException) << std::hex << stale;
      EXPECT_EQ(Route(logic), kKnown);
      EXPECT_EQ(logic.selectionTag, stale);
    }
  }
  UnitLogic empty;
  empty.type = 1;
  // A new point is placed from the last one, and here there is none to start from.
  EXPECT_THROW(empty.AddPatrolPoint(), CInvalidArgException);
  EXPECT_TRUE(empty.points.empty());
}

class MobPatrolTest : public MobViewTest {
 protected:
  // The unit of the level selected, its second record on the known route with its markers laid.
  UnitLogic& RouteOfSelectedUnit() {
    // Loads the level anew on every call, so a reference returned by an earlier call must not be
    // used after it.
    LoadLevel();
    host.slot = 1;
    World(2).selected = 1;
    mob->SetSelectedObject(&World(2));
    UnitLogic& logic = Unit().GetCurrentLogic(1);
    KnownRoute(logic);
    // Picking works on the markers in the route cache, so they are laid here without drawing a
    // frame. This has to come after KnownRoute, or the markers would show the old points.
    logic.routeCache->AddPatrolPath(logic, ground);
    return logic;
  }
  SelectionTag PickAt(float x, float y) {
    // A vertical ray from z = 50 downwards, so x and y alone decide which marker is hit.
    return mob->PickPatrolPoint(D3DXVECTOR3(x, y, 50), D3DXVECTOR3(0, 0, -1));
  }
};

// One pick: where the ray goes down, the tag it must give and the look time texts the host must
// receive. A patrol point sends an empty text, a look point its time, and a miss sends nothing.
struct RoutePickCase {
  const char* name;
  float x, y;
  SelectionTag tag;
  std::vector<std::string> lookTimeTexts;
};

TEST_F(MobPatrolTest, PickingReadsTheTagOfTheMarkerHit) {
  const RoutePickCase cases[] = {
      {"the marker of the second patrol point", 20, 0, Tag(2, 0), {""}},
      {"the second look point of the third point", 30, 6, Tag(3, 2), {"3"}},
      {"a dash of the line between two points", 15, 0, kNoSelection, {}},
      {"the guard marker", 0, 0, kNoSelection, {}},
      {"nothing", 0, 30, kNoSelection, {}},
  };
  for (const RoutePickCase& c : cases) {
    SCOPED_TRACE(c.name);
    UnitLogic& logic = RouteOfSelectedUnit();
    // Starts from a tag that no row expects, so each pick changes the selection, including those
    // that hit nothing and reset it.
    logic.selectionTag = Tag(1, 0);
    host.lookTimeTexts.clear();
    EXPECT_EQ(PickAt(c.x, c.y), c.tag);
    EXPECT_EQ(logic.selectionTag, c.tag);
    EXPECT_EQ(host.lookTimeTexts, c.lookTimeTexts);
    // A changed tag clears the route so that the next draw shows the selection.
    EXPECT_FALSE(logic.routeCache->IsValid());
  }
}

TEST_F(MobPatrolTest, PickingTheSelectedPointAgainKeepsTheRoute) {
  UnitLogic& logic = RouteOfSelectedUnit();
  logic.selectionTag = Tag(2, 0);
  EXPECT_EQ(PickAt(20, 0), Tag(2, 0));
  // An unchanged tag leaves the markers as they are, so they need not be laid again.
  EXPECT_TRUE(logic.routeCache->IsValid());
}

TEST_F(MobPatrolTest, OnlyASelectedUnitOnAPatrolRouteIsPicked) {
  UnitLogic& logic = RouteOfSelectedUnit();
  // The first record guards its place; it kept the points and markers of a route it had before.
  host.slot = 0;
  UnitLogic& guard = Unit().GetCurrentLogic(0);
  KnownRoute(guard);
  guard.routeCache->AddPatrolPath(guard, ground);
  guard.type = kPatrolGuard;
  EXPECT_EQ(PickAt(20, 0), kNoSelection);
  EXPECT_EQ(guard.selectionTag, kNoSelection);
  host.slot = 1;
  mob->ClearSelection();
  EXPECT_EQ(PickAt(20, 0), kNoSelection);
  EXPECT_EQ(logic.selectionTag, kNoSelection);
  // Slot 4 is the fifth record.
  World(2).selected = 1;
  mob->SetSelectedObject(&World(2));
  host.slot = 4;
  UnitLogic& fifth = Unit().GetCurrentLogic(4);
  KnownRoute(fifth);
  fifth.routeCache->AddPatrolPath(fifth, ground);
  EXPECT_EQ(PickAt(10, 5), Tag(1, 1));
  EXPECT_EQ(fifth.selectionTag, Tag(1, 1));
  EXPECT_EQ(logic.selectionTag, kNoSelection);
}

TEST_F(MobPatrolTest, AStaleMarkerIsRefusedAndChangesNothing) {
  UnitLogic& logic = RouteOfSelectedUnit();
  logic.selectionTag = Tag(1, 0);
  logic.points.pop_back();  // the markers still show the fourth point
  EXPECT_THROW(PickAt(40, 0), CInvalidArgException);
  // The marker at x = 40 carries Tag(4, 0) while only three points are left. The tag must be
  // checked against the route before it is stored, or the record would keep a selection that names
  // no point.
  EXPECT_EQ(logic.selectionTag, Tag(1, 0));
}

TEST_F(MobPatrolTest, MovingAPointClearsOnlyTheRouteCache) {
  UnitLogic& logic = RouteOfSelectedUnit();
  // Marked valid by hand because no frame has been drawn; otherwise the later check could not tell
  // a cache left alone from one that was cleared.
  logic.alertCache->SetValid(true);
  logic.selectionTag = Tag(4, 0);
  mob->MovePatrolPoint(D3DXVECTOR3(41, 2, 3));
  // The point takes over the whole position, z included. Tag(4, 0) counts from 1, so it is
  // points[3].
  EXPECT_EQ(logic.points[3]->position, D3DXVECTOR3(41, 2, 3));
  EXPECT_FALSE(logic.routeCache->IsValid());
  EXPECT_TRUE(logic.alertCache->IsValid());
  EXPECT_TRUE(mob->IsModified());
  // Not on a route: nothing moves.
  host.slot = 0;
  // The first record gets a selection that would be usable on a route, so what stops the move is
  // that it does not patrol.
  Unit().GetCurrentLogic(0).selectionTag = Tag(1, 0);
  mob->MovePatrolPoint(D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(logic.points[0]->position, D3DXVECTOR3(10, 0, 0));
}

}  // namespace
}  // namespace lwtest
