// The view's mouse and keyboard input through real Qt events on the recording device: frames
// drawn per event, the camera's drag thresholds and steps, keys and wheel, and the land tools
// writing into the map that a save then keeps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/SliderCtrl.h"
#include "render/Camera.h"
#include "services/FrameTimer.h"
#include "terrain/Terrain.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/EditModes.h"
#include "ui/LandEditBar.h"

namespace lwtest {
namespace {

// Sends synthesised Qt mouse, wheel and key events to the map view and checks what they leave
// behind: the frame counter, the camera, the chosen tile and the terrain's vertices and sectors.
// Tests that edit land first write and open a map, aim the camera at a ground point and pick a
// tool through the bars' buttons, so that the view's centre lies over a known spot. The view keeps
// its drag origin, camera and tool between events, so the order of the calls within a test
// matters.
constexpr UINT kOpenMpr = 32780, kSaveMpr = 32819;

class ViewInput : public AppTest {
 protected:
  // The boxes are cleared so that a test counts only its own. A view without a size would have no
  // usable centre and no pick rays, so the set-up stops there.
  void SetUp() override {
    AppTest::SetUp();
    Boxes().Clear();
    ASSERT_GT(View().width(), 0);
    ASSERT_GT(View().height(), 0);
  }

  // Writes a map of sx by sy sectors and opens it; the file is queued before the command runs
  // because the open dialog takes it. An ASSERT that fails here leaves only this helper, and the
  // calling test runs on.
  void OpenMap(int sx, int sy) {
    map = WriteMap(TempDir(), "m1", sx, sy, 0xFF808080);
    ChooseFile(map);
    ASSERT_TRUE(Execute(kOpenMpr));
    ASSERT_NE(Doc().GetLoadedTerrain(), nullptr);
  }

  // A running total, so callers compare two readings and never rely on the absolute value.
  std::uint32_t Frames() const { return GetFrameTimer().frames; }

  // sendEvent delivers at once and returns after the handlers have run, so the event can live on
  // the caller's stack and the results can be checked on the next line.
  void Send(QEvent& event) { QCoreApplication::sendEvent(&View(), &event); }
  // A move event names no changed button; the held ones go in `buttons`. No press has to come
  // first, so a drag can be a single call.
  void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(View().mapToGlobal(at)), Qt::NoButton,
                  buttons, modifiers);
    Send(e);
  }
  void Press(QPoint at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(View().mapToGlobal(at)), button,
                  button, Qt::NoModifier);
    e.setTimestamp(m_time += 1000);  // never the second press of a double click
    Send(e);
  }
  // Two presses of the left button close in time and place: a double click.
  void DoubleClick(QPoint at) {
    // Both rounds press and release, but only the second adds the MouseButtonDblClick, between its
    // press and its release. The presses are 50 ms apart, where Press moves the same clock on by a
    // full second.
    for (int i = 0; i < 2; ++i) {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(View().mapToGlobal(at)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      press.setTimestamp(m_time += 50);
      Send(press);
      QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), QPointF(View().mapToGlobal(at)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      if (i == 1) Send(second);
      Release(at, Qt::LeftButton);
    }
  }
  // Qt reports the buttons still held after a release, hence NoButton for the state, while a press
  // includes its own button.
  void Release(QPoint at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), QPointF(View().mapToGlobal(at)), button,
                  Qt::NoButton, Qt::NoModifier);
    Send(e);
  }
  // The delta goes into the vertical angle, in Qt's eighths of a degree: 120 is one notch of a
  // common wheel. The pixel delta stays null.
  void Wheel(int delta) {
    const QPoint at = Centre();
    QWheelEvent e(QPointF(at), QPointF(View().mapToGlobal(at)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    Send(e);
  }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent e(type, key, modifiers);
    Send(e);
  }
  void KeyClick(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Key(QEvent::KeyPress, key, modifiers);
    Key(QEvent::KeyRelease, key, modifiers);
  }
  QPoint Centre() const {
    return QPoint(m_app->GetMainFrame()->GetMapView()->width() / 2,
                  m_app->GetMainFrame()->GetMapView()->height() / 2);
  }

  void ClickButton(CWnd& bar, int id) { bar.GetDlgItemAs<CButton>(id)->Click(); }
  // "Map edit", then the surface and the tool.
  void LandTool(int surfaceButton, int toolButton) {
    ClickButton(Frame().m_wndModeBar, modebutton::kMap);
    ClickButton(Frame().m_wndLandEditBar, surfaceButton);
    ClickButton(Frame().m_wndLandEditBar, toolButton);
  }
  // The camera above (x, y - 16), looking down the y axis at the ground point (x, y).
  void LookAt(float x, float y) {
    // The eye is 16 back and 40 up from the ground point, with z as the up axis: LookAt(16, 16)
    // puts it at (16, 0, 40).
    CMapCamera* camera = View().GetCamera();
    camera->SetView(x, y - 16, 40, x, y, 0, 0, 0, 1);
    // The device gets the same matrix, so its view transform agrees with the camera before the
    // next event arrives.
    View().GetDevice()->SetTransform(D3DTS_VIEW, &camera->GetViewMatrix());
  }
  // The ground height under the view's centre.
  float HeightAtCentre() {
    // Sends a pick ray through the centre pixel and returns the z where it meets the terrain. It
    // needs a loaded map and a view aimed at it, so call OpenMap and LookAt first; a miss fails
    // the test.
    D3DXVECTOR3 origin, direction, hit;
    const POINT centre{Centre().x(), Centre().y()};
    View().GetPickRay(&origin, &direction, &centre, 1.0f);
    EXPECT_TRUE(Doc().GetLoadedTerrain()->PickPoint(&hit, &origin, &direction));
    return hit.z;
  }

  // Path of the map OpenMap wrote last, kept so that a test can open the same file again after
  // saving.
  std::string map;
  // Time stamp of the latest press in milliseconds. It only grows, and the gap between two presses
  // is what tells a double click from single ones.
  qint64 m_time = 0;
};

TEST_F(ViewInput, EachEventDrawsItsFrames) {
  OpenMap(1, 1);
  LookAt(16, 16);
  const QPoint c = Centre();
  struct Step {
    const char* what;
    std::function<void()> act;
    int frames;
  };
  // The rows run in order on one view and build on each other. Map edit, for example, switches the
  // mode that the later wheel and tool rows need, so moving or removing a row can change the
  // counts after it.
  const std::vector<Step> steps = {
      {"a move with no button", [&] { Move(c); }, 1},
      {"a camera drag: one for the drag and one at the end",
       [&] { Move(c + QPoint(1, 1), Qt::LeftButton); }, 2},
      {"a left press", [&] { Press(c, Qt::LeftButton); }, 1},
      {"a left release", [&] { Release(c, Qt::LeftButton); }, 0},
      {"a double click: the second press runs no handler", [&] { DoubleClick(c); }, 1},
      {"a right press", [&] { Press(c, Qt::RightButton); }, 1},
      {"a right release", [&] { Release(c, Qt::RightButton); }, 0},
      {"a key press", [&] { Key(QEvent::KeyPress, Qt::Key_A); }, 1},
      {"a key release", [&] { Key(QEvent::KeyRelease, Qt::Key_A); }, 0},
      {"a wheel turn with the camera", [&] { Wheel(120); }, 1},
      {"Map edit draws nothing", [&] { ClickButton(Frame().m_wndModeBar, modebutton::kMap); }, 0},
      {"a wheel turn with the land camera", [&] { Wheel(-120); }, 1},
      {"a tool without a surface still draws",
       [&] {
         ClickButton(Frame().m_wndLandEditBar, landbutton::kCellEdit);
         ClickButton(Frame().m_wndLandEditBar, landbutton::kLand);
         Frame().m_wndLandEditBar.ResetButtons();  // keeps Cell edit
         Move(c);
       },
       2},
      {"a cell-edit move",
       [&] {
         // Cell edit is still chosen from the row before, so picking the surface is enough to
         // complete the tool.
         ClickButton(Frame().m_wndLandEditBar, landbutton::kLand);
         Move(c);
       },
       2},
      {"a wheel turn with a cell tool", [&] { Wheel(120); }, 0},
      {"a sector-select move draws only at its end",
       [&] {
         ClickButton(Frame().m_wndLandEditBar, landbutton::kSectorSelect);
         Move(c);
       },
       1},
      {"a move outside the view is not seen", [&] { Move(QPoint(-10, -10), Qt::LeftButton); }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Read again for each row, so frames drawn by OpenMap or by earlier rows do not count.
    const std::uint32_t before = Frames();
    step.act();
    EXPECT_EQ(int(Frames() - before), step.frames);
  }
}

TEST_F(ViewInput, ThePickRayStartsAtTheEyeAndGrowsWithItsLength) {
  LookAt(16, 16);
  const CMapCamera& camera = *View().GetCamera();
  D3DXVECTOR3 origin, direction, longOrigin, longDirection;
  // With no point given the ray runs through the middle of the view, so its direction has to match
  // the camera's own. The last argument scales that direction: 300 gives a vector 300 times as
  // long as 1 does.
  View().GetPickRay(&origin, &direction, nullptr, 1.0f);
  View().GetPickRay(&longOrigin, &longDirection, nullptr, 300.0f);
  const auto parts = [](const D3DXVECTOR3& v) { return std::vector<float>{v.x, v.y, v.z}; };
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(parts(origin)[i], parts(camera.GetEye())[i], 1e-3);
    EXPECT_NEAR(parts(direction)[i], parts(camera.GetDirection())[i], 1e-4) << "straight ahead";
    EXPECT_NEAR(parts(longDirection)[i], 300.0f * parts(direction)[i], 1e-2);
  }
  // A point on the left edge lies half the horizontal field of view to the left.
  const POINT left{0, View().height() / 2};
  View().GetPickRay(&origin, &direction, &left, 1.0f);
  const D3DXVECTOR3 ahead = camera.GetDirection();
  D3DXVECTOR3 unit;
  // The arc cosine below gives the angle only for unit vectors, so the ray is normalised first.
  // The point is at half the height, which leaves just the horizontal angle.
  D3DXVec3Normalize(&unit, &direction);
  EXPECT_NEAR(std::acos(D3DXVec3Dot(&unit, &ahead)), camera.GetFovX() / 2, 1e-3);
  // The angle is the same for either side; a negative product with the right vector shows that the
  // ray leans left.
  EXPECT_LT(D3DXVec3Dot(&direction, &camera.GetRight()), 0.0f);
}

TEST_F(ViewInput, TheCameraMovesOnlyPastFivePixelsWithOneButtonAlone) {
  CMapCamera& camera = *View().GetCamera();
  // The view is level, so steps along it keep the eye at height 30 and the step size does not
  // change during the test.
  camera.SetView(0, 0, 30, 0, 50, 30, 0, 0, 1);  // eye height 30: steps of 2.0
  const QPoint start(100, 100);
  Move(start, Qt::LeftButton);  // from the drag origin (0, 0): both axes start here
  EXPECT_EQ(View().GetDragOrigin().x, 100);
  EXPECT_EQ(View().GetDragOrigin().y, 100);
  // Read only now, because the move that sets the drag origin is itself a long drag and may step
  // the camera.
  const D3DXVECTOR3 eye = camera.GetEye();

  // The threshold is exclusive: 5 pixels from x = 100 leave the origin alone, while 6 make one
  // step and put the origin's x at 106.
  Move(start + QPoint(5, 0), Qt::LeftButton);
  EXPECT_EQ(camera.GetEye().x, eye.x) << "5 pixels move nothing";
  Move(start + QPoint(6, 0), Qt::LeftButton);
  EXPECT_NEAR(camera.GetEye().x, eye.x - 2.0f, 1e-4) << "6 pixels strafe by the step";
  EXPECT_EQ(View().GetDragOrigin().x, 106);
  EXPECT_EQ(View().GetDragOrigin().y, 100) << "the other axis keeps its origin";

  const std::pair<Qt::MouseButtons, Qt::KeyboardModifiers> none[] = {
      {Qt::LeftButton | Qt::RightButton, Qt::NoModifier},
      {Qt::LeftButton, Qt::ShiftModifier},
      {Qt::RightButton, Qt::ControlModifier}};
  // The point (140, 140) is 34 and 40 pixels from the origin (106, 100), far past the threshold,
  // so only the button and modifier flags can hold the camera back.
  for (const auto& [buttons, modifiers] : none) {
    Move(start + QPoint(40, 40), buttons, modifiers);
    EXPECT_EQ(View().GetDragOrigin().x, 106) << "flags must be exactly one button";
  }

  const D3DXVECTOR3 direction = camera.GetDirection();
  // From the origin (106, 100) this is 6 pixels up and none sideways, so the camera pitches
  // without a yaw.
  Move(QPoint(106, 94), Qt::RightButton);
  EXPECT_GT(camera.GetDirection().z, direction.z) << "moving up pitches up";
  EXPECT_EQ(View().GetDragOrigin().x, 106);
  EXPECT_EQ(View().GetDragOrigin().y, 94) << "a turn restarts both axes";
}

// The left button's vertical drag moves the camera along its view, the right button's sideways
// drag turns it about the up axis, Page Up and Page Down pitch it: each by one step, against a
// camera given the same step directly, and the device's view transform follows.
TEST_F(ViewInput, VerticalAndYawDragsAndThePageKeysStepTheCamera) {
  CMapCamera& camera = *View().GetCamera();
  const QPoint start(100, 100);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<void(CMapCamera&)> step;
  };
  // The drags cover 6 pixels on one axis, the shortest that makes a step, so the other axis adds
  // nothing to the result.
  const Case cases[] = {
      {"left, up", [&] { Move(start + QPoint(0, -6), Qt::LeftButton); },
       [](CMapCamera& c) { c.MoveForward(-2.0f); }},
      {"left, down", [&] { Move(start + QPoint(0, 6), Qt::LeftButton); },
       [](CMapCamera& c) { c.MoveForward(2.0f); }},
      {"right, left", [&] { Move(start + QPoint(-6, 0), Qt::RightButton); },
       [](CMapCamera& c) { c.Yaw(0.05f); }},
      {"right, right", [&] { Move(start + QPoint(6, 0), Qt::RightButton); },
       [](CMapCamera& c) { c.Yaw(-0.05f); }},
      {"right, down", [&] { Move(start + QPoint(0, 6), Qt::RightButton); },
       [](CMapCamera& c) { c.Pitch(-0.05f); }},
      {"Page Up", [&] { KeyClick(Qt::Key_PageUp); }, [](CMapCamera& c) { c.Pitch(0.05f); }},
      {"Page Down", [&] { KeyClick(Qt::Key_PageDown); }, [](CMapCamera& c) { c.Pitch(-0.05f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(start, Qt::LeftButton);  // the drag origin at the start, whatever it moved
    Move(start, Qt::RightButton);
    // Set after the two moves above, since they may step the camera; the action then starts from
    // the same pose as `expected`.
    camera.SetView(0, 0, 30, 0, 50, 30, 0, 0, 1);  // eye height 30: steps of 2.0
    CMapCamera expected;
    expected.SetView(0, 0, 30, 0, 50, 30, 0, 0, 1);
    c.act();
    c.step(expected);
    const auto near = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
      return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
             std::fabs(a.z - b.z) < 1e-4f;
    };
    EXPECT_TRUE(near(camera.GetEye(), expected.GetEye()));
    EXPECT_TRUE(near(camera.GetDirection(), expected.GetDirection()));
    // Comparing the two cameras would also pass if the step did nothing to either. This checks
    // that the pose has left its start, eye (0, 0, 30) and direction (0, 1, 0).
    EXPECT_FALSE(near(camera.GetDirection(), D3DXVECTOR3(0, 1, 0)) &&
                 near(camera.GetEye(), D3DXVECTOR3(0, 0, 30)))
        << "the step moved the camera";
    D3DXMATRIX view;
    View().GetDevice()->GetTransform(D3DTS_VIEW, &view);
    // The first letter of the label decides: the two page key rows start with 'P' and skip this
    // check. Keep that in mind when renaming or adding a row.
    if (c.what[0] != 'P') {
      EXPECT_EQ(view, camera.GetViewMatrix()) << "a drag sets the view";
    }
  }

  // An eye beyond the int range takes no step rather than an undefined conversion.
  Move(start, Qt::LeftButton);
  // 3e9 is above 2147483647, the largest 32-bit int. The drag below passes the threshold on both
  // axes, and the exact comparison shows that neither moved the eye.
  camera.SetView(0, 0, 3e9f, 0, 50, 3e9f, 0, 0, 1);
  Move(start + QPoint(6, 6), Qt::LeftButton);
  EXPECT_EQ(camera.GetEye(), D3DXVECTOR3(0, 0, 3e9f));
}

TEST_F(ViewInput, TheDragStepFollowsTheEyeHeight) {
  // Pairs of eye height and expected step. The step is zero at 9.5 and at 301, but still 10 at
  // 300.9, so the last pairs pin the upper limit from both sides.
  const std::pair<float, float> cases[] = {{9.5f, 0.0f},    {30.0f, 2.0f},   {50.0f, 5.0f},
                                           {100.0f, 10.0f}, {300.9f, 10.0f}, {301.0f, 0.0f},
                                           {12.0f, 1.5f}};
  CMapCamera& camera = *View().GetCamera();
  int x = 0;
  for (const auto& [height, step] : cases) {
    SCOPED_TRACE(height);
    camera.SetView(0, 0, height, 0, 50, height, 0, 0, 1);
    // Moving on by 50 a row keeps each sideways drag well past the threshold, as the origin is
    // left at the previous row's x.
    x += 50;
    // This extra vertical drag falls in the first row, where the step is 0, so it adds nothing to
    // the distance measured below. Later rows keep y at 10 and move on x alone.
    if (x == 50) Move(QPoint(0, 10), Qt::LeftButton);  // the drag origin's y from (0, 0)
    Move(QPoint(x, 10), Qt::LeftButton);               // sideways by one step
    EXPECT_NEAR(camera.GetEye().z, height, 1e-3);
    // SetView put the eye at x = y = 0, so its distance from there is the step itself, whatever
    // its direction.
    EXPECT_NEAR(std::hypot(camera.GetEye().x, camera.GetEye().y), step, 1e-3);
  }
}

TEST_F(ViewInput, KeysAndTheWheelMoveTheCamera) {
  CMapCamera& camera = *View().GetCamera();
  KeyClick(Qt::Key_Home);
  EXPECT_EQ(camera.GetEye(), D3DXVECTOR3(0, 0, 50));
  EXPECT_EQ(camera.GetTarget(), D3DXVECTOR3(0, 50, 0));
  D3DXVECTOR3 eye = camera.GetEye();
  // Captures `eye` by reference: assigning it again restarts the measurement from the camera's
  // present place.
  const auto distance = [&] {
    const D3DXVECTOR3 d = camera.GetEye() - eye;
    return D3DXVec3Length(&d);
  };
  // The Home view looks down at 45 degrees: a step of 10 moves the eye 10 along the view's
  // ground direction, 7.07 on the ground; the dolly moves it along the view.
  const float ground = 10.0f * std::sqrt(0.5f);
  const std::pair<int, float> moves[] = {{Qt::Key_Up, ground},   {Qt::Key_Right, ground},
                                         {Qt::Key_Down, ground}, {Qt::Key_Left, ground},
                                         {Qt::Key_Plus, 2.0f},   {Qt::Key_Minus, 2.0f}};
  for (const auto& [key, length] : moves) {
    SCOPED_TRACE(key);
    eye = camera.GetEye();
    // Plus and Minus are sent with the modifier Qt sets for keys of the numeric pad; the arrow
    // keys go without one.
    KeyClick(key,
             key == Qt::Key_Plus || key == Qt::Key_Minus ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_NEAR(distance(), length, 1e-3);
  }
  const float bias = View().GetMipLodBias();
  KeyClick(Qt::Key_F4);
  // Each press adds 1 to the bias, so two give the 2.0 expected below.
  KeyClick(Qt::Key_F4);
  EXPECT_EQ(View().GetMipLodBias(), bias + 2.0f);
  Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(View().IsShiftHeld());
  Key(QEvent::KeyRelease, Qt::Key_A);
  EXPECT_FALSE(View().IsShiftHeld()) << "any key-up ends Shift";

  KeyClick(Qt::Key_Home);
  eye = camera.GetEye();
  // 240 is two notches in one message and still gives a single step of 2.0. The turn by 0 then
  // leaves the eye there, so its distance from the Home position stays 2.0.
  Wheel(240);
  const float once = distance();
  EXPECT_NEAR(once, 2.0f, 1e-4) << "one dolly per message whatever the delta";
  Wheel(0);
  EXPECT_NEAR(distance(), 2.0f, 1e-4) << "no vertical delta";
}

TEST_F(ViewInput, ATileBrushDragRaisesWithTheLeftButtonAndLowersWithTheRight) {
  OpenMap(2, 1);
  LookAt(31, 17);  // the tile beside the seam between the two sectors
  LandTool(landbutton::kLand, landbutton::kTileEdit);
  const float ground = HeightAtCentre();
  // The mouse alternates between two neighbouring pixels to stay over the same ground. Each move
  // raises it by 0.05, so four give 0.2, and the one move with the right button takes it back to
  // 0.15.
  for (int i = 0; i < 4; ++i) Move(Centre() + QPoint(i % 2, 0), Qt::LeftButton);
  const float raised = HeightAtCentre();
  EXPECT_NEAR(raised - ground, 4 * 0.05f, 1e-3);
  Move(Centre(), Qt::RightButton);
  EXPECT_NEAR(HeightAtCentre() - ground, 3 * 0.05f, 1e-3);

  CTerrain& terrain = *Doc().GetLoadedTerrain();
  // Column 32 of sector 0 and column 0 of sector 1 hold the seam's vertices twice, once per
  // sector. The heights are copied out while each buffer is locked and compared afterwards.
  const TerrainVertex* left = terrain.LockSectorVB(0, LandSurface);
  std::vector<float> leftEdge, rightEdge;
  for (int row = 0; row < kGridSide; ++row) leftEdge.push_back(left[row * kGridSide + 32].z);
  terrain.UnlockSectorVB(0, LandSurface);
  const TerrainVertex* right = terrain.LockSectorVB(1, LandSurface);
  for (int row = 0; row < kGridSide; ++row) rightEdge.push_back(right[row * kGridSide].z);
  terrain.UnlockSectorVB(1, LandSurface);
  EXPECT_EQ(leftEdge, rightEdge) << "the seam stays closed";
  // Two untouched flat edges would be equal as well; a height above 0 shows that the brush really
  // reached the seam.
  EXPECT_GT(*std::max_element(leftEdge.begin(), leftEdge.end()), 0.0f);

  // Saving and opening the file again makes the last measurement read heights that went through
  // the disk. The camera is aimed afresh so that the same spot is measured.
  ASSERT_TRUE(Execute(kSaveMpr));
  ChooseFile(map);
  ASSERT_TRUE(Execute(kOpenMpr));
  LookAt(31, 17);
  EXPECT_NEAR(HeightAtCentre() - ground, 3 * 0.05f, 0.01) << "the save kept the edit";
}

TEST_F(ViewInput, LandToolsNeedALoadedMapAndASurface) {
  LandTool(landbutton::kLand, landbutton::kTileEdit);
  const std::uint32_t before = Frames();
  Move(Centre(), Qt::LeftButton);  // no map: nothing to edit, still the frames
  EXPECT_EQ(int(Frames() - before), 2);
  EXPECT_TRUE(Boxes().Boxes().empty());

  OpenMap(1, 1);
  LookAt(16, 16);
  const float ground = HeightAtCentre();
  Frame().m_wndLandEditBar.ResetButtons();  // no surface
  // The tool is chosen again after the reset, so the missing surface is the only thing that keeps
  // the move from raising the tile.
  ClickButton(Frame().m_wndLandEditBar, landbutton::kTileEdit);
  Move(Centre(), Qt::LeftButton);
  // Compared exactly, because a single brush step would already change the height by 0.05.
  EXPECT_EQ(HeightAtCentre(), ground);
}

// The land heights of sector 0, row by row.
std::vector<TerrainVertex> LandVertices(CTerrain& terrain) {
  const TerrainVertex* v = terrain.LockSectorVB(0, LandSurface);
  // A copy taken under the lock, so callers hold a snapshot that later edits do not change.
  std::vector<TerrainVertex> copy(v, v + kSectorVertices);
  terrain.UnlockSectorVB(0, LandSurface);
  return copy;
}

// The search starts at 0, so land at or below that height reads as 0 and a vertex lowered beneath
// it goes unnoticed.
float HighestVertex(CTerrain& terrain) {
  float top = 0;
  for (const TerrainVertex& v : LandVertices(terrain)) top = std::max(top, v.z);
  return top;
}

TEST_F(ViewInput, TheVertexToolsAndAddWaterActOnTheMapUnderTheMouse) {
  OpenMap(1, 1);
  LookAt(16, 17);
  CTerrain& terrain = *Doc().GetLoadedTerrain();
  CLandEditBar& land = Frame().m_wndLandEditBar;
  LandTool(landbutton::kLand, landbutton::kVertexEdit);
  land.GetDlgItemAs<CSliderCtrl>(1294)->SetPos(3);
  Move(Centre(), Qt::LeftButton);
  EXPECT_NEAR(HighestVertex(terrain), 0.3f, 1e-5) << "one vertex by step x 0.1";
  Move(Centre(), Qt::RightButton);
  EXPECT_EQ(HighestVertex(terrain), 0.0f);
  land.GetDlgItemAs<CSliderCtrl>(1353)->SetPos(2);
  Move(Centre(), Qt::LeftButton);
  EXPECT_EQ(HighestVertex(terrain), 0.0f) << "the radius raise changes no height";

  ClickButton(land, landbutton::kVertexMove);
  const std::vector<TerrainVertex> before = LandVertices(terrain);
  // Counts vertices whose place on the ground differs from the snapshot `before`; z is left out,
  // so a change of height would not count. Both drags below are measured against that one
  // snapshot.
  const auto movedVertices = [&] {
    const std::vector<TerrainVertex> now = LandVertices(terrain);
    int moved = 0;
    for (std::size_t i = 0; i < now.size(); ++i)
      moved += now[i].x != before[i].x || now[i].y != before[i].y;
    return moved;
  };
  Move(Centre() + QPoint(3, 2), Qt::RightButton);
  EXPECT_EQ(movedVertices(), 0) << "only the left button moves a vertex";
  Move(Centre() + QPoint(3, 2), Qt::LeftButton);
  EXPECT_EQ(movedVertices(), 1) << "the picked vertex goes to the point under the mouse";

  ClickButton(land, landbutton::kAddWater);
  Move(Centre());
  EXPECT_FALSE(terrain.GetSector(0).hasWater) << "only the left button adds water";
  Move(Centre(), Qt::LeftButton);
  EXPECT_TRUE(terrain.GetSector(0).hasWater);
}

TEST_F(ViewInput, SectorSelectFlipsTheSectorOnEveryMoveAndTheRightButtonClearsIt) {
  OpenMap(1, 1);
  LookAt(16, 16);
  LandTool(landbutton::kLand, landbutton::kSectorSelect);
  // A reference into the terrain, so each check reads the state the last event left. Three moves
  // turn the selection on, off and on again, which leaves the right press something to clear.
  const TerrainSector& sector = Doc().GetLoadedTerrain()->GetSector(0);
  Move(Centre());
  EXPECT_TRUE(sector.selected);
  Move(Centre());
  EXPECT_FALSE(sector.selected);
  Move(Centre(), Qt::LeftButton);
  EXPECT_TRUE(sector.selected);
  Press(Centre(), Qt::RightButton);
  EXPECT_FALSE(sector.selected);
}

TEST_F(ViewInput, TheTextureToolPaintsTheChosenTileAndTheEyedropperTakesOne) {
  OpenMap(1, 1);
  LookAt(16, 16);
  LandTool(landbutton::kLand, landbutton::kTextureTile);
  CTerrain& terrain = *Doc().GetLoadedTerrain();
  D3DXVECTOR3 origin, direction;
  const POINT centre{Centre().x(), Centre().y()};
  // The test asks the terrain with the ray through the centre pixel, where the mouse will be, and
  // so learns which tile the tool should paint.
  View().GetPickRay(&origin, &direction, &centre, 1.0f);
  const int sector = terrain.PickSector(&origin, &direction, LandSurface);
  const int tile = terrain.PickTile(sector, &origin, &direction, LandSurface);
  // The tile is used as an index below, so a miss has to stop the test here.
  ASSERT_GE(tile, 0);

  Frame().m_wndLandEditBar.SetChosenTile(9);
  Move(Centre(), Qt::LeftButton);
  EXPECT_EQ(terrain.GetSector(sector).landTiles[tile].index, 9u);
  EXPECT_EQ(View().GetChosenTile(), 9);

  // Dropping the choice here makes the next check meaningful: when the eyedropper then reports
  // tile 9, it can only have come from the land painted above.
  Move(Centre(), Qt::RightButton);
  EXPECT_EQ(View().GetChosenTile(), -1);
  EXPECT_EQ(View().GetChosenPage(), -1);

  Move(Centre(), Qt::LeftButton, Qt::ControlModifier);  // the eyedropper
  EXPECT_EQ(View().GetChosenPage(), 0);
  EXPECT_EQ(View().GetChosenTile(), 9);
  EXPECT_EQ(Frame().m_wndLandEditBar.GetChosenTile(), 9);
}

// A chosen tile on a page past the map's pages paints nothing, and its invalid-argument box
// comes once per button press, not with every mouse move.
TEST_F(ViewInput, ATileOnAMissingPageIsRefusedOncePerPress) {
  OpenMap(1, 1);
  LookAt(16, 16);
  LandTool(landbutton::kLand, landbutton::kTextureTile);
  CTerrain& terrain = *Doc().GetLoadedTerrain();
  Frame().m_wndLandEditBar.GetDlgItemAs<CSliderCtrl>(1109)->SetPos(3);
  Frame().m_wndLandEditBar.SetChosenTile(9);
  // Cleared after the set-up, so that the counts below hold only boxes raised by the tool.
  Boxes().Clear();
  auto refusals = [] {
    int n = 0;
    for (const auto& box : Boxes().Boxes()) n += box.caption == "Landwright";
    return n;
  };
  // No button is held, yet these moves raise the refusal too: three of them, one box.
  for (int i = 0; i < 3; ++i) Move(Centre() + QPoint(i, 0));
  EXPECT_EQ(refusals(), 1);
  // The press lets the refusal show once more, so the three drags after it add one box and bring
  // the count to 2.
  Press(Centre(), Qt::LeftButton);
  for (int i = 0; i < 3; ++i) Move(Centre() + QPoint(0, i), Qt::LeftButton);
  Release(Centre(), Qt::LeftButton);
  EXPECT_EQ(refusals(), 2);
  // The total equals the number of refusals, so no box with another caption came up.
  EXPECT_EQ(Boxes().Boxes().size(), 2u);
  for (int t = 0; t < 256; ++t) EXPECT_EQ(terrain.GetSector(0).landTiles[t].page, 0u) << t;
}

}  // namespace
}  // namespace lwtest
