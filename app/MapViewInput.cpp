// The view's mouse and keyboard input: camera control, and every land tool, read from the
// editing bars on each event and written straight into the terrain, with a frame after each.
// There is no mode variable: the checked buttons of the two editing bars are the mode.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>

#include "app/MainFrame.h"
#include "app/MapDoc.h"
#include "app/MapView.h"
#include "mob/Mob.h"
#include "mob/MobPlacement.h"
#include "platform/d3d/D3DXMath.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Input.h"
#include "platform/win/Array.h"
#include "platform/win/Exception.h"
#include "platform/win/Numbers.h"
#include "render/ArcBall.h"
#include "render/Camera.h"
#include "render/LineList.h"
#include "render/TinySprite.h"
#include "terrain/Terrain.h"
#include "ui/EditModes.h"
#include "ui/LandEditBar.h"
#include "ui/MobEditBar.h"

namespace {

// The handlers compare the flags with these values for equality, not by bit, so an extra button or
// modifier makes a different input: left is 1, Ctrl with left is 9, and a test for kLeft refuses
// 9.
constexpr UINT kLeft = MK_LBUTTON;                   // 1
constexpr UINT kRight = MK_RBUTTON;                  // 2
constexpr UINT kCtrl = MK_CONTROL;                   // 8
constexpr UINT kCtrlLeft = MK_LBUTTON | MK_CONTROL;  // 9
constexpr UINT kKeyL = 76;
constexpr UINT kKeyU = 85;
constexpr UINT kKeyF4 = 115;
// The mouse must pass this distance, not just reach it: from a drag origin of 100, x = 95 and x =
// 105 do nothing, while 94 and 106 count.
constexpr int kDragThreshold = 5;
constexpr float kTurnStep = 0.05f;
constexpr float kKeyStep = 10.0f;
constexpr float kDollyStep = 2.0f;

// The camera's drag step from the eye height, truncated toward zero; an eye beyond the int range
// (or NaN) takes the lowest int and no step.
float DragStep(float eyeZ) {
  // The bands apply to the truncated height: 9.9 becomes 9 and gives no step, 300.7 becomes 300
  // and still gives 10, and 301 gives none. Only the left-button drag uses this step, so turning
  // with the right button works at any height.
  const int h = win::FloatToInt32(eyeZ);
  if (h < 10) return 0.0f;
  if (h < 30) return 1.5f;
  if (h < 50) return 2.0f;
  if (h < 100) return 5.0f;
  if (h <= 300) return 10.0f;
  return 0.0f;
}

// Brush positions 0 to 5 give brushes 1, 3, 5, 7, 9, 11 wide; any other none.
int BrushWidth(int position) { return position >= 0 && position <= 5 ? 2 * position + 1 : 0; }

// Null while there is no main frame, so callers must test the result before reading a tool from
// it.
CLandEditBar* LandBar() {
  CMainFrame* frame = GetMainFrame();
  return frame ? &frame->m_wndLandEditBar : nullptr;
}

CMobEditBar* MobBar() {
  CMainFrame* frame = GetMainFrame();
  return frame ? &frame->m_wndMobEditBar : nullptr;
}

}  // namespace

// Builds a world-space ray from the eye through a client point. The direction is not normalised:
// length is its depth along the view axis, so a ray away from the centre comes out longer than
// length. A null point gives the ray through the centre.
void CMapView::GetPickRay(D3DXVECTOR3* origin, D3DXVECTOR3* direction, const POINT* point,
                          float length) {
  D3DXMATRIX projection, view, inverse;
  D3DXMatrixIdentity(&projection);
  D3DXMatrixIdentity(&view);
  if (m_device) {
    m_device->GetTransform(D3DTS_PROJECTION, &projection);
    m_device->GetTransform(D3DTS_VIEW, &view);
  }
  // The inverse of the view matrix takes view space back to the world, and its last row is the eye
  // position. A view that can't be inverted falls back to the identity, which puts the ray's
  // origin at the world origin.
  if (D3DXMatrixInverse(&inverse, nullptr, &view) == nullptr) D3DXMatrixIdentity(&inverse);
  float vx = 0.0f, vy = 0.0f;
  // Without a client size or a usable projection the ray goes through the centre.
  if (point && m_clientWidth > 0 && m_clientHeight > 0 && projection._11 != 0.0f &&
      projection._22 != 0.0f) {
    // Maps the pixel to -1..1 across the client area and undoes the projection's scale. With a
    // width of 800, x = 400 gives 0 and x = 600 gives 0.5, divided by _11. The y value is negated
    // because client y grows downward while view y grows upward.
    vx = (2.0f * float(point->x) / float(m_clientWidth) - 1.0f) / projection._11;
    vy = -(2.0f * float(point->y) / float(m_clientHeight) - 1.0f) / projection._22;
  }
  // The z is negative because the view looks down its negative z axis. TransformNormal leaves out
  // the matrix's translation, as a direction needs; the origin takes that translation instead.
  const D3DXVECTOR3 ray(vx * length, vy * length, -length);
  D3DXVec3TransformNormal(direction, &ray, &inverse);
  *origin = D3DXVECTOR3(inverse._41, inverse._42, inverse._43);
}

void CMapView::SetViewTransform() {
  if (m_device) m_device->SetTransform(D3DTS_VIEW, &m_camera->GetViewMatrix());
}

void CMapView::RenderFrame() {
  if (m_device) Render();
}

// Turns the mouse's distance from m_dragOrigin into camera steps. The origin moves up to the mouse
// each time a step is taken, so a long drag becomes a series of fixed steps, and smaller movements
// add up until they pass the threshold.
void CMapView::DragCamera(UINT flags, int x, int y) {
  const float step = DragStep(m_camera->GetEye().z);
  if (flags == kLeft) {
    // The signs make the ground follow the mouse: dragging left moves the camera by +step, the way
    // the Right key does. Each axis resets only its own part of the origin, so one diagonal
    // movement can step both sideways and forward.
    if (x + kDragThreshold < m_dragOrigin.x) {
      m_dragOrigin.x = x;
      m_camera->MoveSideways(step);
    }
    if (x - kDragThreshold > m_dragOrigin.x) {
      m_dragOrigin.x = x;
      m_camera->MoveSideways(-step);
    }
    if (y + kDragThreshold < m_dragOrigin.y) {
      m_dragOrigin.y = y;
      m_camera->MoveForward(-step);
    }
    if (y - kDragThreshold > m_dragOrigin.y) {
      m_dragOrigin.y = y;
      m_camera->MoveForward(step);
    }
  } else if (flags == kRight) {
    // A turn resets both parts of the origin, so at most one turn happens per event, and pitch is
    // tried before yaw. From origin (100, 100) to (110, 110), the pitch test sees 105 > 100 and
    // turns; the origin is then (110, 110), and both yaw tests fail.
    const auto turn = [&](bool when, auto&& move) {
      if (!when) return;
      move();
      m_dragOrigin = POINT{x, y};
    };
    turn(y + kDragThreshold < m_dragOrigin.y, [&] { m_camera->Pitch(kTurnStep); });
    turn(y - kDragThreshold > m_dragOrigin.y, [&] { m_camera->Pitch(-kTurnStep); });
    turn(x + kDragThreshold < m_dragOrigin.x, [&] { m_camera->Yaw(kTurnStep); });
    turn(x - kDragThreshold > m_dragOrigin.x, [&] { m_camera->Yaw(-kTurnStep); });
  }
  SetViewTransform();
}

// Reads the system's cursor position rather than the event's, and hands the same client point to
// the device's cursor.
void CMapView::RefreshCursorPoint() {
  const QPoint cursor = mapFromGlobal(QCursor::pos());
  m_cursorPoint = POINT{cursor.x(), cursor.y()};
  if (m_device) m_device->SetCursorPosition(m_cursorPoint.x, m_cursorPoint.y, 0);
}

// A camera tool of either bar: with the left or the right button alone it drags the camera and
// draws, moved or not.
void CMapView::CameraToolMove(UINT flags, POINT point) {
  if (flags != kLeft && flags != kRight) return;
  setCursor(Qt::SizeAllCursor);
  DragCamera(flags, point.x, point.y);
  RenderFrame();
}

// Both editing bars are asked on each movement, the object bar first. One pick ray, taken from the
// device's transforms before a tool runs, serves every pick of the event.
void CMapView::OnMouseMove(UINT flags, POINT point) {
  RefreshCursorPoint();
  CTerrain* terrain = m_document ? m_document->GetLoadedTerrain() : nullptr;
  D3DXVECTOR3 origin, direction;
  GetPickRay(&origin, &direction, &point, 1.0f);

  // -- objects: Shift turns the selection with the arcball --
  Mob* objects = m_document ? m_document->GetMob() : nullptr;
  // Only a drag begun with Shift and the left button writes the rotation: a plain movement with
  // Shift held would put back the arcball's last rotation.
  if (m_shiftHeld && objects && objects->GetSelectedObject() && m_arcBall->IsDragging()) {
    // The arcball's drag is opened in OnLButtonDown and closed by OnLButtonUp or OnKeyUp. The
    // rotation is normalised before it is stored, so that the object keeps a unit quaternion
    // however many movements the drag takes.
    m_arcBall->OnMove(point.x, point.y);
    D3DXQUATERNION rotation = m_arcBall->GetCurrentRotation();
    D3DXQuaternionNormalize(&rotation, &rotation);
    objects->GetSelectedObject()->rotation = rotation;
    objects->SetModified(true);
  }
  // -- end objects --

  if (CMobEditBar* mob = MobBar()) {
    const int tool = mob->GetTool();
    if (tool == mobmode::kCamera)
      CameraToolMove(flags, point);
    else
      ObjectToolMove(tool, flags, point, terrain, origin, direction);
  }

  CLandEditBar* land = LandBar();
  const int surface = land ? land->GetSurface() : landmode::kNone;
  if (terrain) {
    // Only what this event's tool lays down is shown.
    if (CLineList* ground = terrain->GetGroundOutline()) ground->SetValid(false);
    if (CLineList* ceiling = terrain->GetCeilingOutline()) ceiling->SetValid(false);
    if (CTinySprite* marker = terrain->GetVertexMarker()) marker->SetVisible(false);
    if (CTinySprite* preview = terrain->GetBrushPreview()) preview->SetVisible(false);
    if (CLineList* sector = terrain->GetSectorOutline()) sector->SetValid(false);
  }
  // Must run after the overlays above are hidden, since hiding them later would wipe what the tool
  // has just laid down.
  if (land) LandToolMove(*land, land->GetTool(), surface, flags, point, terrain, origin, direction);

  if (terrain) {
    D3DXVECTOR3 hit;
    // A ray that misses the ground leaves the last coordinates in the text.
    if (terrain->PickPoint(&hit, &origin, &direction)) {
      std::memset(m_cursorText, 0, sizeof m_cursorText);
      std::snprintf(m_cursorText, sizeof m_cursorText, "< %.2f, %.2f, %.2f >", hit.x, hit.y, hit.z);
    }
  }
  RenderFrame();
}

// Sorts the land tools by value, so the comparisons depend on the order of the landmode constants:
// a tool inserted among them can fall into the wrong range. Tools that return early rely on
// OnMouseMove for their frame.
void CMapView::LandToolMove(CLandEditBar& land, int tool, int surface, UINT flags, POINT point,
                            CTerrain* terrain, const D3DXVECTOR3& origin,
                            const D3DXVECTOR3& direction) {
  if (tool > landmode::kMaterial) return;
  if (tool == landmode::kCamera) return CameraToolMove(flags, point);
  if (tool == landmode::kSectorSelect) {
    // Every movement over the view flips the sector under the mouse, with or without a button.
    if (terrain) terrain->ToggleSectorSelection(&origin, &direction, surface);
    return;
  }
  if (tool == landmode::kTextureTile)
    return TextureTileMove(land, surface, flags, terrain, origin, direction);
  if (tool < landmode::kTileEdit || tool == 9) return;

  const bool acts = terrain != nullptr && surface != landmode::kNone;
  if (acts) {
    setFocus();
    switch (tool) {
      case landmode::kTileEdit:
      case landmode::kCellEdit: {
        CArray<BrushHit> hits;
        const int width = BrushWidth(land.GetBrushPos());
        // The step grows by 0.05 per slider position: position 10 gives 0.5, added with the left
        // button and subtracted with the right.
        const float step = float(land.GetStepPos()) * 0.05f;
        const bool tiles = tool == landmode::kTileEdit;
        // The selection is made on every movement, so the brush's target follows the mouse with no
        // button held. It also fills hits, which the raise calls below work from, so it has to
        // come first.
        if (tiles)
          terrain->SelectTiles(hits, width, &origin, &direction, surface);
        else
          terrain->SelectCells(hits, width, &origin, &direction, surface);
        if (flags == kLeft || flags == kRight) {
          const float signedStep = flags == kLeft ? step : -step;
          if (tiles)
            terrain->RaiseSelectedTiles(hits, signedStep, surface);
          else
            terrain->RaiseSelectedCells(hits, signedStep, surface);
        }
        break;
      }
      case landmode::kVertexEdit:
      case landmode::kVertexMove: {
        const int sector = terrain->PickSector(&origin, &direction, surface);
        // PickVertex needs a valid sector, so a sector miss (-1) skips it and counts as a vertex
        // miss too.
        const int vertex =
            sector == -1 ? -1 : terrain->PickVertex(sector, &origin, &direction, surface);
        if (vertex == -1) break;
        if (tool == landmode::kVertexMove) {
          D3DXVECTOR3 hit;
          // Puts the vertex at the point where the ray meets the ground, so this tool sets a
          // position where the vertex edit below adds a step.
          if (flags == kLeft && terrain->PickPoint(&hit, &origin, &direction))
            terrain->SetVertexPosition(sector, vertex, &hit, surface);
          break;
        }
        if (flags != kLeft && flags != kRight) break;
        // A slider position counts 0.1 here, twice what it does for tiles and cells: position 10
        // gives +1.0 with the left button and -1.0 with the right.
        const float step = float(land.GetStepPos()) * 0.1f * (flags == kLeft ? 1.0f : -1.0f);
        const int radius = land.GetRadiusPos();
        // Radius 0 means the picked vertex alone; other positions are passed on as the radius
        // around it.
        if (radius == 0)
          terrain->RaiseVertex(sector, vertex, step, surface);
        else
          terrain->RaiseVerticesInRadius(sector, vertex, float(radius), step, surface);
        break;
      }
      case landmode::kAddWater:
        // The outline shows the target sector on every movement; water is added only while the
        // left button alone is held.
        terrain->OutlineSector(&origin, &direction, surface);
        if (flags == kLeft) terrain->AddWater(&origin, &direction, surface);
        break;
      case landmode::kMaterial:
        // Movement only previews the material, whatever buttons are held.
        terrain->PreviewMaterialBrush(DWORD(land.GetMaterialPos()), DWORD(land.GetPagePos()),
                                      &origin, &direction, surface);
        break;
      default:
        break;
    }
  }
  RenderFrame();
}

// The texture-tile tool: right button forgets the chosen tile, Ctrl with the left button takes
// the tile under the mouse (the eyedropper), any other flags take the bar's chosen tile; the
// chosen tile is previewed, and painted with the left button.
void CMapView::TextureTileMove(CLandEditBar& land, int surface, UINT flags, CTerrain* terrain,
                               const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  if (terrain == nullptr || surface == landmode::kNone) return RenderFrame();
  const int sector = terrain->PickSector(&origin, &direction, surface);
  const int tile = sector == -1 ? -1 : terrain->PickTile(sector, &origin, &direction, surface);
  if (tile == -1) return;
  setFocus();
  if (flags == kRight) {
    // With both at -1 nothing is previewed or painted until a later movement takes a tile from the
    // bar or the map.
    m_chosenPage = m_chosenTile = -1;
    return RenderFrame();
  }
  if (flags == kCtrlLeft) {
    const MapHeader& header = terrain->GetHeader();
    // A map without pages has no tiles to take.
    if (header.pageCount == 0) return RenderFrame();
    land.SetChosenTile(-1);
    const TerrainTile& record = terrain->GetSector(sector).landTiles[tile];
    m_chosenPage = int(record.page);
    // The record holds an index across all pages, while the bar wants one within its page. With
    // 256 tiles on 4 pages, each page has 64, so index 130 on page 2 becomes 130 - 2 * 64 = 2.
    m_chosenTile = int(record.index) - int(record.page) * int(header.tileCount / header.pageCount);
    // The page is loaded before the tile is chosen on the bar, because the tile number is relative
    // to that page.
    land.LoadTexturePage(m_chosenPage, FALSE);
    land.SetChosenTile(m_chosenTile);
    terrain->SetBrushRotation(record.rotation);
  } else if (flags != kCtrl && land.GetChosenTile() != -1) {
    m_chosenPage = land.GetPagePos();
    m_chosenTile = land.GetChosenTile();
  }
  if (m_chosenPage != -1 && m_chosenTile != -1) {
    try {
      terrain->PreviewTileBrush(sector, tile, DWORD(m_chosenPage), DWORD(m_chosenTile), surface);
      // The eyedropper's flags reach the preview but not this test, so taking a tile never paints
      // it.
      if (flags == kLeft)
        terrain->SetTile(sector, tile, DWORD(m_chosenPage), DWORD(m_chosenTile),
                         DWORD(land.GetMaterialPos()), surface);
    } catch (const CInvalidArgException&) {
      // Nothing is painted; the box goes up once, and the move is abandoned like the first.
      if (m_tileRefusalShown) return;
      // Set before the rethrow, so later movements of the same drag return quietly instead of
      // raising a box each. mousePressEvent clears it, so a new press can report a refusal again.
      m_tileRefusalShown = true;
      throw;
    }
  }
  RenderFrame();
}

// -- objects: the Object and Patrol point tools drag over the ground with the left button alone;
// Patrol settings and None do nothing here --
void CMapView::ObjectToolMove(int tool, UINT flags, POINT, CTerrain* terrain,
                              const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  if (tool != mobmode::kObject && tool != mobmode::kPatrolPoint) return;
  Mob* objects = m_document ? m_document->GetMob() : nullptr;
  if (flags != kLeft || terrain == nullptr || objects == nullptr) return;
  D3DXVECTOR3 hit;
  if (!terrain->PickPoint(&hit, &origin, &direction)) return;
  if (tool == mobmode::kObject) {
    objects->MoveSelected(hit, m_objectInfo, sizeof m_objectInfo);
  } else {
    objects->MovePatrolPoint(hit);
    std::memset(m_cursorText, 0, sizeof m_cursorText);
    std::snprintf(m_cursorText, sizeof m_cursorText, "< %.2f, %.2f, %.2f >", hit.x, hit.y, hit.z);
  }
  RenderFrame();
}

void CMapView::OnLButtonDown(UINT, POINT point) {
  D3DXVECTOR3 origin, direction;
  GetPickRay(&origin, &direction, &point, 1.0f);
  Mob* objects = m_document ? m_document->GetMob() : nullptr;
  if (CMobEditBar* mob = MobBar(); mob && objects) {
    const int tool = mob->GetTool();
    if (tool == mobmode::kObject) {
      if (!objects->PickObject(origin, direction, m_objectInfo, sizeof m_objectInfo))
        std::memset(m_objectInfo, 0, sizeof m_objectInfo);
    } else if (tool == mobmode::kPatrolPoint) {
      objects->PickPatrolPoint(origin, direction);
    }
  }
  // The arcball starts after the pick, from the object the press selected: a press on another
  // object turns that object from where it stands.
  if (m_shiftHeld && objects && objects->GetSelectedObject()) {
    m_arcBall->SetCurrentRotation(mobplace::TurnStart(*objects->GetSelectedObject()));
    m_arcBall->OnBegin(point.x, point.y);
  }
  RenderFrame();
}
// -- end objects --

void CMapView::OnLButtonUp(UINT, POINT) {
  m_arcBall->OnEnd();
  setCursor(Qt::ArrowCursor);
}

void CMapView::OnRButtonDown(UINT, POINT) {
  if (Mob* objects = m_document ? m_document->GetMob() : nullptr) {
    objects->ClearSelection();
    m_document->SelectTreeObject(nullptr);  // the tree and its lists drop it too
  }
  if (CTerrain* terrain = m_document ? m_document->GetLoadedTerrain() : nullptr)
    terrain->ClearSectorSelection();
  std::memset(m_objectInfo, 0, sizeof m_objectInfo);
  RenderFrame();
}

void CMapView::OnMouseWheel(UINT, short delta, POINT) {
  RefreshCursorPoint();
  // Only the sign of delta counts: 120 and 240 both dolly by one step of 2.
  const auto dolly = [&] {
    if (delta < 0) m_camera->Dolly(-kDollyStep);
    if (delta > 0) m_camera->Dolly(kDollyStep);
    SetViewTransform();
    RenderFrame();
  };
  if (CMobEditBar* mob = MobBar()) {
    const int tool = mob->GetTool();
    if (tool == mobmode::kCamera) dolly();
    // -- objects: the Object tool turns the selection, once per message --
    Mob* objects = m_document ? m_document->GetMob() : nullptr;
    if (tool == mobmode::kObject && objects) {
      objects->RotateSelectedByWheel(delta);
      RenderFrame();
    }
    // -- end objects --
  }
  if (CLandEditBar* land = LandBar()) {
    const int tool = land->GetTool();
    if (tool == landmode::kCamera) {
      dolly();
    } else if (tool == landmode::kTextureTile) {
      CTerrain* terrain = m_document ? m_document->GetLoadedTerrain() : nullptr;
      // Goes by the bar's chosen tile, not m_chosenTile, so the wheel turns nothing while the bar
      // has none.
      if (terrain && land->GetSurface() != landmode::kNone && land->GetChosenTile() != -1)
        terrain->RotateBrush(DWORD(land->GetChosenTile()), delta);
      RenderFrame();
    }
  }
}

void CMapView::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_SHIFT:
      // The mouse handlers read this flag rather than the event's modifiers, so Shift has to be
      // pressed while the view has the keyboard focus.
      m_shiftHeld = TRUE;
      break;
    case VK_PRIOR:
      m_camera->Pitch(kTurnStep);
      break;
    case VK_NEXT:
      m_camera->Pitch(-kTurnStep);
      break;
    case VK_HOME:
      m_camera->SetView(0, 0, 50, 0, 50, 0, 0, 0, 1);
      break;
    case VK_LEFT:
      // Arrow keys use a fixed step of 10, so they still move the camera at heights where DragStep
      // gives 0.
      m_camera->MoveSideways(-kKeyStep);
      break;
    case VK_UP:
      m_camera->MoveForward(kKeyStep);
      break;
    case VK_RIGHT:
      m_camera->MoveSideways(kKeyStep);
      break;
    case VK_DOWN:
      m_camera->MoveForward(-kKeyStep);
      break;
    case kKeyL:
    case kKeyU:
      // -- objects: L locks the selection against moving, U unlocks it --
      if (Mob* objects = m_document ? m_document->GetMob() : nullptr)
        objects->LockSelection(key == kKeyL);
      // -- end objects --
      break;
    case VK_ADD:
      m_camera->Dolly(kDollyStep);
      break;
    case VK_SUBTRACT:
      m_camera->Dolly(-kDollyStep);
      break;
    case kKeyF4: {
      m_mipLodBias += 1.0f;
      DWORD bias = 0;
      // The sampler state takes a DWORD holding the float's bits. A plain conversion of 1.0f would
      // give the integer 1, while the copy gives 0x3F800000. The bias grows by one mip level per
      // press.
      std::memcpy(&bias, &m_mipLodBias, sizeof bias);
      if (m_device) m_device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bias);
      break;
    }
    default:
      break;
  }
  SetViewTransform();
  RenderFrame();
}

// Runs for any key's release, not only Shift's, and ends a running arcball drag, so the object
// stops turning even with the left button still down.
void CMapView::OnKeyUp(UINT, UINT, UINT) {
  m_shiftHeld = FALSE;
  m_arcBall->OnEnd();
}

// Qt's events in the class library's terms. Moves outside the view are dropped (there is no
// implicit capture); the second press of a double click runs no press handler.
namespace {
POINT PointOf(const QPointF& position) {
  return POINT{static_cast<LONG>(position.x()), static_cast<LONG>(position.y())};
}
}  // namespace

void CMapView::mouseMoveEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) return;
  const UINT flags = winui::MouseFlagsOf(event->buttons(), event->modifiers());
  const POINT point = PointOf(event->position());
  // Comes before the handler, so the camera tool's cursor set there stands for this movement and
  // goes with the next one that doesn't drag.
  unsetCursor();
  winui::Dispatch([&] { OnMouseMove(flags, point); });
}

void CMapView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (m_doubleClicks.IsSecondPress(event->button(), at, event->timestamp())) return;
  const UINT flags = winui::MouseFlagsOf(event->buttons(), event->modifiers());
  const POINT point = PointOf(event->position());
  setFocus();
  // Each handled press starts with a fresh chance to show one refused tile.
  m_tileRefusalShown = false;
  // button() is the button that caused this event, while flags hold all that are down, so pressing
  // one button while holding the other runs only the new one's handler.
  if (event->button() == Qt::LeftButton) winui::Dispatch([&] { OnLButtonDown(flags, point); });
  if (event->button() == Qt::RightButton) winui::Dispatch([&] { OnRButtonDown(flags, point); });
}

// Empty on purpose: QWidget's own version passes the event on to mousePressEvent.
void CMapView::mouseDoubleClickEvent(QMouseEvent*) {}

void CMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (!rect().contains(event->position().toPoint())) return;
  const UINT flags = winui::MouseFlagsOf(event->buttons(), event->modifiers());
  const POINT point = PointOf(event->position());
  winui::Dispatch([&] { OnLButtonUp(flags, point); });
}

void CMapView::wheelEvent(QWheelEvent* event) {
  // Accepted before the early return, so that the parent widget doesn't get wheel events the view
  // ignores.
  event->accept();
  const int step = winui::WheelStep(event->angleDelta().y());
  if (step == 0) return;
  const UINT flags = winui::MouseFlagsOf(event->buttons(), event->modifiers());
  // The handler gets the event's own angle; step only decides whether it runs.
  const auto delta = static_cast<short>(event->angleDelta().y());
  const POINT point = PointOf(event->position());
  winui::Dispatch([&] { OnMouseWheel(flags, delta, point); });
}

void CMapView::keyPressEvent(QKeyEvent* event) {
  if (winui::IsSystemKey(*event)) return;
  const UINT key = winui::VirtualKeyOf(*event);
  winui::Dispatch([&] { OnKeyDown(key, 1, 0); });
}

void CMapView::keyReleaseEvent(QKeyEvent* event) {
  // Qt sends a release for each auto-repeat of a held key. Without this test, holding Shift would
  // clear m_shiftHeld and end the arcball's drag. Repeated presses do pass in keyPressEvent, so a
  // held arrow key keeps moving the camera.
  if (event->isAutoRepeat() || winui::IsSystemKey(*event)) return;
  const UINT key = winui::VirtualKeyOf(*event);
  winui::Dispatch([&] { OnKeyUp(key, 1, 0); });
}
