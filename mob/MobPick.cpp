// Picking, the selection, moving and turning the selection, locking, and the placement records
// that Undo takes back. Picks try the object map in ascending ID order and the first hit wins,
// whatever lies nearer to the eye.
#include <algorithm>
#include <cmath>

#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "mob/MobObjects.h"
#include "mob/MobPlacement.h"

namespace {

constexpr float kWheelTurn = 0.05f;

// The marker's box: its blended bounds standing on the marker's position, from (min x, min y, 0)
// to (max x, max y, max z - min z), moved by the position alone.
BOOL MarkerHit(const CFigure* marker, const D3DXVECTOR3& position, const D3DXVECTOR3& origin,
               const D3DXVECTOR3& direction) {
  if (marker == nullptr) return FALSE;
  const D3DXVECTOR3& low = marker->GetBoxMin();
  const D3DXVECTOR3& high = marker->GetBoxMax();
  const D3DXVECTOR3 a(low.x + position.x, low.y + position.y, position.z);
  const D3DXVECTOR3 b(high.x + position.x, high.y + position.y, high.z - low.z + position.z);
  return D3DXBoxBoundProbe(&a, &b, &origin, &direction);
}

// Whether the ray can meet any triangle of the part: it must pass through the sphere around the
// box of the part's vertices, placed and grown by the part's matrix, with a margin for rounding.
// Only a ray that passes the sphere by more than the margin skips the triangles, so the answer
// of the triangle test is never changed, only spared for the many parts a pick passes by.
bool MayHitVertices(const CFigure& part, const D3DXMATRIX& world, const D3DXVECTOR3& origin,
                    const D3DXVECTOR3& direction) {
  const D3DXVECTOR3& low = part.GetVertexMin();
  const D3DXVECTOR3& high = part.GetVertexMax();
  const D3DXVECTOR3 middle((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
  D3DXVECTOR3 centre;
  D3DXVec3TransformCoord(&centre, &middle, &world);
  // The 3 x 3 part's largest stretch is at most its Frobenius norm.
  double stretch = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) stretch += double(world.m[r][c]) * double(world.m[r][c]);
  const D3DXVECTOR3 half = high - middle;
  const double radius = std::sqrt(stretch) * std::sqrt(double(D3DXVec3Dot(&half, &half)));
  const double reach =
      std::fabs(world._41) + std::fabs(world._42) + std::fabs(world._43) + radius + 1.0;
  if (!std::isfinite(reach)) return true;
  const double bound = radius + reach * 1e-4;
  const double ox = double(centre.x) - origin.x, oy = double(centre.y) - origin.y,
               oz = double(centre.z) - origin.z;
  const double dd = double(direction.x) * direction.x + double(direction.y) * direction.y +
                    double(direction.z) * direction.z;
  double t = dd > 0 ? (ox * direction.x + oy * direction.y + oz * direction.z) / dd : 0.0;
  if (t < 0) t = 0;
  const double ex = ox - t * direction.x, ey = oy - t * direction.y, ez = oz - t * direction.z;
  return ex * ex + ey * ey + ez * ez <= bound * bound;
}

}  // namespace

BOOL WorldObject::HitTestBoxes(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
  const D3DXMATRIX rotation = mobplace::Rotation(*this);
  for (const auto& part : parts) {
    // A part whose figure did not parse has no box: it is neither drawn nor hit.
    if (!part || !part->IsReady()) continue;
    const D3DXMATRIX world = mobplace::PartMatrix(*this, rotation, *part);
    // The two corners are turned apart: a turned object's test box spans the turned corners.
    D3DXVECTOR3 a, b;
    D3DXVec3TransformCoord(&a, &part->GetBoxMin(), &world);
    D3DXVec3TransformCoord(&b, &part->GetBoxMax(), &world);
    if (D3DXBoxBoundProbe(&a, &b, &origin, &direction)) return TRUE;
  }
  return FALSE;
}

BOOL WorldObject::HitTestTriangles(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
  const D3DXMATRIX rotation = mobplace::Rotation(*this);
  for (const auto& part : parts) {
    if (!part) continue;
    const D3DXMATRIX world = mobplace::PartMatrix(*this, rotation, *part);
    const std::vector<FigureVertex>& vertices = part->GetRenderVertices();
    const std::vector<WORD>& indices = part->GetIndices();
    if (vertices.empty() || !MayHitVertices(*part, world, origin, direction)) continue;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      D3DXVECTOR3 corner[3];
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        const std::size_t at = indices[i + std::size_t(k)];
        if (at >= vertices.size()) {
          inside = false;
          break;
        }
        const D3DXVECTOR3 local(vertices[at].x, vertices[at].y, vertices[at].z);
        D3DXVec3TransformCoord(&corner[k], &local, &world);
      }
      if (inside && D3DXIntersectTri(&corner[0], &corner[1], &corner[2], &origin, &direction,
                                     nullptr, nullptr, nullptr))
        return TRUE;
    }
  }
  return FALSE;
}

BOOL MobLight::HitTest(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
  return MarkerHit(marker.get(), position, origin, direction);
}

BOOL MobSound::HitTest(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
  return MarkerHit(marker.get(), position, origin, direction);
}

BOOL MobParticleSource::HitTest(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
  return MarkerHit(marker.get(), position, origin, direction);
}

void Mob::ClearSelection() {
  if (m_selectedObject) m_selectedObject->selected = 0;
  if (m_selectedLight) m_selectedLight->selected = 0;
  if (m_selectedSound) m_selectedSound->selected = 0;
  if (m_selectedParticleSource) m_selectedParticleSource->selected = 0;
  m_selectedObject = nullptr;
  m_selectedLight = nullptr;
  m_selectedSound = nullptr;
  m_selectedParticleSource = nullptr;
}

BOOL Mob::PickObject(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, char* status,
                     std::size_t statusSize) {
  ClearSelection();
  for (auto& item : m_objects) {
    ObjectEntry& entry = item.second;  // a local the marker lambda below can capture
    if (WorldObject* object = entry.GetWorldObject()) {
      if (!object->HitTestBoxes(origin, direction) && !object->HitTestTriangles(origin, direction))
        continue;
      m_selectedObject = object;
      object->selected = 1;
      if (status && statusSize) object->FormatStatus(status, statusSize);
      PushStateRecord(entry.kind, entry.Get());
      if (m_host) {
        if (MobUnit* unit = entry.AsUnit()) m_host->ShowPatrol(*unit);
        m_host->SelectTreeObject(&entry);
      }
      return TRUE;
    }
    const auto select = [&](auto* marker, auto*& reference) {
      if (marker == nullptr || !marker->HitTest(origin, direction)) return false;
      reference = marker;
      marker->selected = 1;
      if (status && statusSize) marker->FormatStatus(status, statusSize);
      if (m_host) m_host->SelectTreeObject(&entry);
      return true;
    };
    if (select(entry.AsLight(), m_selectedLight) || select(entry.AsSound(), m_selectedSound) ||
        select(entry.AsParticleSource(), m_selectedParticleSource))
      return TRUE;
  }
  // A press that hits nothing leaves nothing selected, in the tree and its lists as here.
  if (m_host) m_host->SelectTreeObject(nullptr);
  return FALSE;
}

void Mob::MoveSelected(const D3DXVECTOR3& point, char* status, std::size_t statusSize) {
  DWORD movedId = 0;
  if (m_selectedObject && !m_selectedObject->locked) {
    WorldObject& object = *m_selectedObject;
    object.position.x = point.x;
    object.position.y = point.y;
    object.groundHeight = point.z;
    if (status && statusSize) object.FormatStatus(status, statusSize);
    movedId = object.id;
    const ObjectEntry* entry = GetEntry(movedId);
    if (MobUnit* unit = entry ? entry->AsUnit() : nullptr) {
      UnitLogic& logic = GetCurrentLogic(*unit);
      logic.guardPosition = point;
      if (logic.routeCache) logic.routeCache->SetValid(false);
      if (logic.alertCache) logic.alertCache->SetValid(false);
    }
  } else if (m_selectedParticleSource && !m_selectedParticleSource->locked) {
    m_selectedParticleSource->position.x = point.x;
    m_selectedParticleSource->position.y = point.y;
    if (status && statusSize) m_selectedParticleSource->FormatStatus(status, statusSize);
    movedId = m_selectedParticleSource->id;
  } else if (m_selectedLight && !m_selectedLight->locked) {
    m_selectedLight->position.x = point.x;
    m_selectedLight->position.y = point.y;
    m_selectedLight->UpdateLight();
    if (status && statusSize) m_selectedLight->FormatStatus(status, statusSize);
    movedId = m_selectedLight->id;
  } else if (m_selectedSound && !m_selectedSound->locked) {
    m_selectedSound->position.x = point.x;
    m_selectedSound->position.y = point.y;
    if (status && statusSize) m_selectedSound->FormatStatus(status, statusSize);
    movedId = m_selectedSound->id;
  } else {
    return;
  }
  SetModified(true);
  if (ObjectEntry* moved = GetEntry(movedId); moved && m_host) m_host->ShowObjectProperties(moved);
}

// Turns about the vertical axis only; any tilt is dropped. The angle is measured about +z, so
// that a quaternion whose axis points down keeps turning the same way with each notch instead of
// swinging back.
void Mob::RotateSelectedByWheel(short delta) {
  if (m_selectedObject == nullptr) return;
  D3DXQUATERNION q = mobplace::TurnStart(*m_selectedObject);
  // Rounding can leave |w| just above 1; the angle must not become NaN.
  q.w = std::clamp(q.w, -1.0f, 1.0f);
  D3DXVECTOR3 axis;
  float angle = 0;
  D3DXQuaternionToAxisAngle(&q, &axis, &angle);
  if (axis.z < 0) angle = -angle;
  if (delta < 0) angle += kWheelTurn;
  if (delta > 0) angle -= kWheelTurn;
  const D3DXVECTOR3 up(0, 0, 1);
  D3DXQuaternionRotationAxis(&q, &up, angle);
  D3DXQuaternionNormalize(&q, &q);
  m_selectedObject->rotation = q;
  if (delta != 0) SetModified(true);
}

void Mob::PushStateRecord(DWORD kind, KindObject* object) {
  if (m_selectedObject == nullptr) return;
  ObjectStateRecord record;
  record.kind = kind;
  record.object = object;
  record.rotation = m_selectedObject->rotation;
  record.position = m_selectedObject->position;
  record.groundHeight = m_selectedObject->groundHeight;
  record.id = m_selectedObject->id;
  m_undo.push_back(record);
}

void Mob::LockSelection(BOOL locked) {
  const DWORD flag = locked ? 1 : 0;
  if (m_selectedObject) m_selectedObject->locked = flag;
  if (m_selectedLight) m_selectedLight->locked = flag;
  if (m_selectedSound) m_selectedSound->locked = flag;
  if (m_selectedParticleSource) m_selectedParticleSource->locked = flag;
}

BOOL Mob::UndoLastRecord() {
  if (m_undo.empty()) return FALSE;
  const ObjectStateRecord record = m_undo.back();
  m_undo.pop_back();
  // A record whose object has left the map names nothing: it is dropped untouched.
  const auto owner = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& item) {
    return item.second.Get() == record.object && item.second.kind == record.kind;
  });
  if (owner == m_objects.end()) return TRUE;
  WorldObject* object = GetWorldObjectOfEntry(record.kind, record.object);
  if (object == nullptr) return TRUE;
  object->rotation = record.rotation;
  object->position = record.position;
  object->groundHeight = record.groundHeight;
  if (MobUnit* unit = owner->second.AsUnit()) {
    UnitLogic& logic = GetCurrentLogic(*unit);
    logic.guardPosition = record.position;
    // The circles and the route start at the guard position: they are laid again.
    if (logic.routeCache) logic.routeCache->SetValid(false);
    if (logic.alertCache) logic.alertCache->SetValid(false);
  }
  SetModified(true);
  return TRUE;
}
