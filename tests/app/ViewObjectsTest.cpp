// The object tools of the running editor through real Qt mouse, wheel and key events on the view,
// with the recording device: pick an object, drag it over the ground, lock it, turn it, undo.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <string>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "render/Camera.h"
#include "tests/app/AppFixture.h"
#include "tests/mob/MobFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/EditModes.h"
#include "ui/ObjectTreeBar.h"

namespace lwtest {
namespace {

constexpr UINT kOpenMpr = 32780;

class ViewObjects : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The game's figures: the model "box" of one quad part, 4 units on a side.
    FigureSpec big = QuadFigure();
    for (auto& p : big.positions)
      for (auto& v : p) v = FigVec3{v.x * 4, v.y * 4, v.z};
    for (auto& m : big.boxMax) m = FigVec3{4, 4, 1};
    WriteBytes(m_game + "/res/figures.res",
               BuildArchive(ModelMembers("box", {{"bd", ""}}, {{"bd", BuildFigure(big)}})));
    const std::string map = WriteMap(TempDir(), "m1", 2, 2, 0xFF808080);
    ChooseFile(map);
    ASSERT_TRUE(Execute(kOpenMpr));
    ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
    // One object at (20, 20) and a unit at (40, 20), the camera above them.
    MobFileSpec spec;
    ObjectSpec object;
    object.world.id = 1;
    object.world.position = {20, 20, 0};
    spec.blocks.push_back(ObjectBlock(object));
    UnitSpec unit;
    unit.world.id = 2;
    unit.world.position = {40, 20, 0};
    spec.blocks.push_back(ObjectBlock(unit));
    const Bytes8 file = BuildMobFile(spec);
    ASSERT_TRUE(Objects().LoadImage(file.data(), file.size(), "level.mob", "level.mob"));
    CMapCamera* camera = View().GetCamera();
    camera->SetView(32, 0, 40, 32, 24, 0, 0, 0, 1);
    View().GetDevice()->SetTransform(D3DTS_VIEW, &camera->GetViewMatrix());
    Frame().m_wndMobEditBar.GetDlgItemAs<CButton>(mobbutton::kObject)->Click();
  }

  Mob& Objects() { return *Doc().GetMob(); }
  WorldObject& World(DWORD id) { return *Objects().GetEntry(id)->GetWorldObject(); }

  // Where a ground point shows in the view.
  QPoint Screen(const D3DXVECTOR3& at) {
    const CMapCamera* camera = View().GetCamera();
    D3DXMATRIX both;
    D3DXMatrixMultiply(&both, &camera->GetViewMatrix(), &camera->GetProjectionMatrix());
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &at, &both);
    return QPoint(int(std::lround((clip.x + 1) / 2 * View().width())),
                  int(std::lround((1 - clip.y) / 2 * View().height())));
  }
  void Send(QEvent& event) { QCoreApplication::sendEvent(&View(), &event); }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(View().mapToGlobal(at)), button, buttons,
                  Qt::NoModifier);
    e.setTimestamp(m_time += 1000);
    Send(e);
  }
  void Press(QPoint at) { Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
  void Drag(QPoint to) { Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
  void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
  void Click(QPoint at) {
    Press(at);
    Release(at);
  }
  void Key(int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    Send(down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    Send(up);
  }
  void Wheel(int delta) {
    const QPoint at(View().width() / 2, View().height() / 2);
    QWheelEvent e(QPointF(at), QPointF(View().mapToGlobal(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    Send(e);
  }
  void ShiftKey(QEvent::Type type) {
    QKeyEvent e(type, Qt::Key_Shift, type == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier);
    Send(e);
  }
  void ShiftMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(View().mapToGlobal(at)), button, buttons,
                  Qt::ShiftModifier);
    e.setTimestamp(m_time += 1000);
    Send(e);
  }
  void ClickTool(int button) { Frame().m_wndMobEditBar.GetDlgItemAs<CButton>(button)->Click(); }
  std::string LookTimeText() { return Frame().m_wndMobEditBar.GetDlgItem(1080)->GetWindowText(); }
  // Where the last frame drew the figure of an object (its translation), if it did.
  bool DrawnAt(const D3DXVECTOR3& at) {
    for (const D3DDrawRecord& d : Recorder().draws) {
      if (d.fvf != kFigureVertexFvf) continue;
      if (std::fabs(d.state.world._41 - at.x) < 1e-3f &&
          std::fabs(d.state.world._42 - at.y) < 1e-3f)
        return true;
    }
    return false;
  }

  std::uint64_t m_time = 0;
};

TEST_F(ViewObjects, PickDragAndUndo) {
  const QPoint object = Screen(D3DXVECTOR3(22, 22, 0));
  Recorder().draws.clear();
  Press(object);
  ASSERT_EQ(Objects().GetSelectedObject(), &World(1));
  EXPECT_STREQ(View().GetObjectInfo(), "<object  ID=1> <X=20.00 Y=20.00 Z=0.00 Height=0.00>");
  // One record from the pick, one from the object tree showing the picked object.
  EXPECT_EQ(Objects().GetUndoList().size(), 2u);
  EXPECT_TRUE(DrawnAt(D3DXVECTOR3(20, 20, 0)));

  // The drag puts the object on the ground point under the mouse, one step per movement.
  const QPoint target = Screen(D3DXVECTOR3(28, 26, 0));
  Recorder().draws.clear();
  Drag(target);
  const D3DXVECTOR3 moved = World(1).position;
  EXPECT_NEAR(moved.x, 28, 0.2);
  EXPECT_NEAR(moved.y, 26, 0.2);
  EXPECT_EQ(moved.z, 0.0f);
  EXPECT_TRUE(DrawnAt(moved));
  EXPECT_STRNE(View().GetObjectInfo(), "<object  ID=1> <X=20.00 Y=20.00 Z=0.00 Height=0.00>");
  Release(target);
  EXPECT_TRUE(Objects().IsModified());

  // The tree shows the object again after every step, which records the state after it; undoing
  // every record takes the object back to where the pick found it.
  ASSERT_GT(Objects().GetUndoList().size(), 2u);
  while (Objects().UndoLastRecord()) {
  }
  Recorder().draws.clear();
  View().Render();
  EXPECT_EQ(World(1).position, D3DXVECTOR3(20, 20, 0));
  EXPECT_TRUE(DrawnAt(D3DXVECTOR3(20, 20, 0)));
}

TEST_F(ViewObjects, TheLKeyLocksAgainstDraggingAndUUnlocks) {
  Press(Screen(D3DXVECTOR3(42, 22, 0)));
  ASSERT_EQ(Objects().GetSelectedObject(), &World(2));
  Key(Qt::Key_L);
  Drag(Screen(D3DXVECTOR3(30, 30, 0)));
  EXPECT_EQ(World(2).position, D3DXVECTOR3(40, 20, 0));
  Key(Qt::Key_U);
  Drag(Screen(D3DXVECTOR3(30, 30, 0)));
  EXPECT_NEAR(World(2).position.x, 30, 0.2);
  // The unit's guard position follows it.
  UnitLogic& logic = Objects().GetCurrentLogic(*Objects().GetEntry(2)->AsUnit());
  EXPECT_NEAR(logic.guardPosition.x, 30, 0.2);
}

TEST_F(ViewObjects, TheWheelTurnsTheSelectionAndTheRightButtonClearsIt) {
  Press(Screen(D3DXVECTOR3(22, 22, 0)));
  ASSERT_EQ(Objects().GetSelectedObject(), &World(1));
  Wheel(-120);
  Wheel(-240);
  EXPECT_NEAR(World(1).rotation.z, std::sin(0.05f), 1e-5);
  EXPECT_NEAR(World(1).rotation.w, std::cos(0.05f), 1e-5);
  CObjectTreeBar& tree = Frame().m_wndObjectTreeBar;
  const auto treeShows = [&]() -> HTREEITEM { return tree.GetTree()->GetSelectedItem(); };
  ASSERT_NE(treeShows(), nullptr);
  ASSERT_EQ(treeShows(), tree.FindObject(Objects().GetEntry(1)));
  ASSERT_GT(tree.GetPropertyList()->GetItemCount(), 0);
  Mouse(QEvent::MouseButtonPress, Screen(D3DXVECTOR3(22, 22, 0)), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(Objects().GetSelectedObject(), nullptr);
  EXPECT_EQ(World(1).selected, 0u);
  EXPECT_STREQ(View().GetObjectInfo(), "");
  // The tree and its rows drop the selection with the view, so no row edit lands on it.
  EXPECT_EQ(treeShows(), nullptr);
  EXPECT_EQ(tree.GetPropertyList()->GetItemCount(), 0);
  // A click on empty ground clears the object line, the tree and the rows too.
  Press(Screen(D3DXVECTOR3(22, 22, 0)));
  ASSERT_EQ(treeShows(), tree.FindObject(Objects().GetEntry(1)));
  Press(Screen(D3DXVECTOR3(10, 40, 0)));
  EXPECT_EQ(Objects().GetSelectedObject(), nullptr);
  EXPECT_STREQ(View().GetObjectInfo(), "");
  EXPECT_EQ(treeShows(), nullptr);
  EXPECT_EQ(tree.GetPropertyList()->GetItemCount(), 0);
}

// Shift with the left button on the selection turns it with the arcball; Shift alone, without
// such a drag, leaves its rotation as it is.
TEST_F(ViewObjects, ShiftDraggingTurnsTheSelection) {
  const QPoint object = Screen(D3DXVECTOR3(22, 22, 0));
  Click(object);
  ASSERT_EQ(Objects().GetSelectedObject(), &World(1));
  const D3DXQUATERNION turned(0, 0, std::sin(0.3f), std::cos(0.3f));
  World(1).rotation = turned;
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  Send(shift);
  QMouseEvent move(QEvent::MouseMove, QPointF(object + QPoint(30, 0)),
                   QPointF(View().mapToGlobal(object + QPoint(30, 0))), Qt::NoButton, Qt::NoButton,
                   Qt::ShiftModifier);
  Send(move);
  EXPECT_EQ(World(1).rotation, turned);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(object), QPointF(View().mapToGlobal(object)),
                    Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  press.setTimestamp(m_time += 1000);
  Send(press);
  ASSERT_EQ(Objects().GetSelectedObject(), &World(1));
  QMouseEvent drag(QEvent::MouseMove, QPointF(object + QPoint(40, 0)),
                   QPointF(View().mapToGlobal(object + QPoint(40, 0))), Qt::NoButton,
                   Qt::LeftButton, Qt::ShiftModifier);
  Send(drag);
  const D3DXQUATERNION& q = World(1).rotation;
  EXPECT_FALSE(q == turned);
  EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, 1e-5);
  // The Shift drag turns; it does not move the object.
  EXPECT_EQ(World(1).position, D3DXVECTOR3(20, 20, 0));
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  Send(up);
}

// The unit's first record on a route from its guard position (40, 20): a first point at (30, 30)
// with a look point at (34, 30) and a second point at (46, 30).
UnitLogic& GiveTheUnitARoute(Mob& objects) {
  UnitLogic& logic = objects.GetCurrentLogic(*objects.GetEntry(2)->AsUnit());
  logic.type = kPatrolRoute;
  logic.guardPosition = D3DXVECTOR3(40, 20, 0);
  const auto point = [&](float x, float y) {
    auto p = std::make_unique<PatrolPoint>();
    p->position = D3DXVECTOR3(x, y, 0);
    logic.points.push_back(std::move(p));
  };
  point(30, 30);
  point(46, 30);
  auto look = std::make_unique<LookPoint>();
  look->position = D3DXVECTOR3(34, 30, 0);
  look->lookTime = 3;
  logic.points[0]->looks.push_back(std::move(look));
  if (logic.routeCache) logic.routeCache->SetValid(false);
  return logic;
}

// Picking a unit shows its patrol settings on the bar and in the property list; its data stays as
// the file had it and the set does not count as changed.
TEST_F(ViewObjects, PickingAUnitChangesNothing) {
  UnitLogic& logic = Objects().GetCurrentLogic(*Objects().GetEntry(2)->AsUnit());
  logic.radius = 0.0004f;
  logic.alertRadius = 1234.56789f;
  Objects().SetModified(false);
  Press(Screen(D3DXVECTOR3(42, 22, 0)));
  ASSERT_EQ(Objects().GetSelectedObject(), &World(2));
  EXPECT_EQ(Frame().m_wndMobEditBar.GetDlgItem(1092)->GetWindowText(), "1234.568");
  EXPECT_EQ(logic.radius, 0.0004f);
  EXPECT_EQ(logic.alertRadius, 1234.56789f);
  EXPECT_FALSE(Objects().IsModified());
}

// With the Patrol point tool a press picks the route point under the mouse, a drag with the left
// button carries it over the ground and the button-up lets it go; the unit stays where it is.
TEST_F(ViewObjects, ThePatrolPointToolPicksDragsAndLetsGoOfARoutePoint) {
  UnitLogic& logic = GiveTheUnitARoute(Objects());
  Click(Screen(D3DXVECTOR3(42, 22, 0)));  // the frame lays the selected unit's markers
  ASSERT_EQ(Objects().GetSelectedObject(), &World(2));
  ClickTool(mobbutton::kPatrolPoint);
  Objects().SetModified(false);
  const QPoint point = Screen(D3DXVECTOR3(30, 30, 0));
  ASSERT_TRUE(View().rect().contains(point));

  Press(point);
  EXPECT_EQ(logic.selectionTag, 0x00010000u);
  EXPECT_EQ(LookTimeText(), "");
  EXPECT_EQ(Objects().GetSelectedObject(), &World(2));
  const QPoint target = Screen(D3DXVECTOR3(26, 36, 0));
  Drag(target);
  const D3DXVECTOR3 moved = logic.points[0]->position;
  EXPECT_NEAR(moved.x, 26, 0.2);
  EXPECT_NEAR(moved.y, 36, 0.2);
  EXPECT_EQ(logic.points[0]->looks[0]->position, D3DXVECTOR3(34, 30, 0));
  EXPECT_EQ(World(2).position, D3DXVECTOR3(40, 20, 0));
  EXPECT_EQ(logic.guardPosition, D3DXVECTOR3(40, 20, 0));
  EXPECT_TRUE(Objects().IsModified());
  Release(target);
  Mouse(QEvent::MouseMove, Screen(D3DXVECTOR3(20, 40, 0)), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(logic.points[0]->position, moved);

  // A look point is picked with its look time and dragged alone.
  View().Render();
  Press(Screen(D3DXVECTOR3(34, 30, 0)));
  EXPECT_EQ(logic.selectionTag, 0x00010001u);
  EXPECT_EQ(LookTimeText(), "3");
  Drag(Screen(D3DXVECTOR3(36, 26, 0)));
  EXPECT_NEAR(logic.points[0]->looks[0]->position.x, 36, 0.2);
  EXPECT_NEAR(logic.points[0]->looks[0]->position.y, 26, 0.2);
  EXPECT_EQ(logic.points[0]->position, moved);
  Release(Screen(D3DXVECTOR3(36, 26, 0)));
}

// The Patrol settings tool does nothing with the mouse: no pick of a route point or an object,
// nothing dragged.
TEST_F(ViewObjects, ThePatrolSettingsToolLeavesTheLevelAsItIs) {
  UnitLogic& logic = GiveTheUnitARoute(Objects());
  Click(Screen(D3DXVECTOR3(42, 22, 0)));
  ClickTool(mobbutton::kPatrolSettings);
  Objects().SetModified(false);
  logic.selectionTag = 0x00020000;  // left selected by the Patrol point tool
  Press(Screen(D3DXVECTOR3(30, 30, 0)));
  EXPECT_EQ(logic.selectionTag, 0x00020000u);
  Drag(Screen(D3DXVECTOR3(26, 36, 0)));
  Release(Screen(D3DXVECTOR3(26, 36, 0)));
  Press(Screen(D3DXVECTOR3(22, 22, 0)));  // over the plain object
  Drag(Screen(D3DXVECTOR3(26, 26, 0)));
  EXPECT_EQ(logic.selectionTag, 0x00020000u);
  EXPECT_EQ(logic.points[0]->position, D3DXVECTOR3(30, 30, 0));
  EXPECT_EQ(logic.points[1]->position, D3DXVECTOR3(46, 30, 0));
  EXPECT_EQ(Objects().GetSelectedObject(), &World(2));
  EXPECT_EQ(World(1).position, D3DXVECTOR3(20, 20, 0));
  EXPECT_EQ(World(2).position, D3DXVECTOR3(40, 20, 0));
  EXPECT_FALSE(Objects().IsModified());
}

// A Shift press on another object picks it and turns it from its own rotation, not from the
// rotation of the object selected before; the turn counts as a change of the set.
TEST_F(ViewObjects, AShiftPressTurnsTheObjectItPicksFromItsOwnRotation) {
  const QPoint object = Screen(D3DXVECTOR3(22, 22, 0));
  Click(object);
  ASSERT_EQ(Objects().GetSelectedObject(), &World(1));
  const D3DXQUATERNION first(0, 0, std::sin(0.3f), std::cos(0.3f));
  const D3DXQUATERNION own(0, 0, std::sin(-0.2f), std::cos(-0.2f));
  World(1).rotation = first;
  World(2).rotation = own;
  Objects().SetModified(false);
  ShiftKey(QEvent::KeyPress);
  const QPoint unit = Screen(D3DXVECTOR3(42, 22, 0));
  ShiftMouse(QEvent::MouseButtonPress, unit, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(Objects().GetSelectedObject(), &World(2));
  ShiftMouse(QEvent::MouseMove, unit + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
  const D3DXQUATERNION& q = World(2).rotation;
  EXPECT_NEAR(q.x, own.x, 0.01);
  EXPECT_NEAR(q.y, own.y, 0.01);
  EXPECT_NEAR(q.z, own.z, 0.01);
  EXPECT_NEAR(q.w, own.w, 0.01);
  EXPECT_EQ(World(1).rotation, first);
  EXPECT_TRUE(Objects().IsModified());
  ShiftMouse(QEvent::MouseButtonRelease, unit + QPoint(1, 0), Qt::LeftButton, Qt::NoButton);
  ShiftKey(QEvent::KeyRelease);
}

// A rotation read with a component that is not finite counts as none when turning: the arcball
// and the wheel both give the object a rotation it can be drawn with again.
TEST_F(ViewObjects, TurningAnObjectWithABrokenRotationStartsFromNone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const D3DXQUATERNION broken :
       {D3DXQUATERNION(nan, nan, nan, nan), D3DXQUATERNION(0, 0, inf, 1)}) {
    // The object cannot be picked in the view: the object tree selects it.
    World(2).rotation = broken;
    Objects().ClearSelection();
    World(2).selected = 1;
    Objects().SetSelectedObject(&World(2));
    ClickTool(mobbutton::kPatrolSettings);
    ShiftKey(QEvent::KeyPress);
    const QPoint at(View().width() / 2, View().height() / 2);
    ShiftMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    ShiftMouse(QEvent::MouseMove, at + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    ShiftMouse(QEvent::MouseButtonRelease, at + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
    ShiftKey(QEvent::KeyRelease);
    const D3DXQUATERNION& q = World(2).rotation;
    EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, 1e-5);
    EXPECT_GT(q.y, 0.0f);  // a drag to the right turns about the view's up axis

    World(2).rotation = broken;
    ClickTool(mobbutton::kObject);
    Wheel(-120);
    EXPECT_NEAR(World(2).rotation.z, std::sin(0.025f), 1e-5);
    EXPECT_NEAR(World(2).rotation.w, std::cos(0.025f), 1e-5);
  }
}

}  // namespace
}  // namespace lwtest
