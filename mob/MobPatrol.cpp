// Patrol routes and look points: the current behaviour slot, picking route points through the
// drawn markers, and every route edit of the mob-editing bar.
#include <cstdio>

#include "mob/Mob.h"
#include "mob/MobHost.h"
#include "mob/MobObjects.h"
#include "mob/UnitLogic.h"
#include "platform/win/Exception.h"
#include "services/Error.h"

namespace {

constexpr float kTypeChangeStep = 5.0f;
constexpr float kAddStep = 1.0f;

// A tag whose high half is 0 names no patrol point (index -1): it counts as no selection.
bool NamesNothing(SelectionTag tag) { return tag == kNoSelection || (tag >> 16) == 0; }

// What a tag names in the current route. A tag beyond the end of the route (a route cache not
// rebuilt since points were deleted) is refused as the arrays refuse a bad index.
struct Selected {
  PatrolPoint* point = nullptr;
  LookPoint* look = nullptr;  // null when the patrol point itself is selected
  std::size_t pointIndex = 0;
  std::size_t lookIndex = 0;
};

Selected Resolve(const UnitLogic& logic, SelectionTag tag) {
  Selected s;
  if (NamesNothing(tag)) return s;
  s.pointIndex = SelectionTagPoint(tag);
  if (s.pointIndex >= logic.points.size() || !logic.points[s.pointIndex])
    throw CInvalidArgException();
  s.point = logic.points[s.pointIndex].get();
  const DWORD look = SelectionTagLook(tag);
  if (look == 0) return s;
  s.lookIndex = look - 1;
  if (s.lookIndex >= s.point->looks.size() || !s.point->looks[s.lookIndex])
    throw CInvalidArgException();
  s.look = s.point->looks[s.lookIndex].get();
  return s;
}

std::unique_ptr<PatrolPoint> PointAt(const D3DXVECTOR3& at) {
  auto point = std::make_unique<PatrolPoint>();
  point->position = at;
  return point;
}

}  // namespace

SelectionTag UnitLogic::PickPoint(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                                  MobHost* bar) {
  const SelectionTag before = selectionTag;
  SelectionTag picked = kNoSelection;
  if (routeCache) {
    const std::vector<ColorVertex>& v = routeCache->GetVertices();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
      const D3DXVECTOR3 a(v[i].x, v[i].y, v[i].z);
      const D3DXVECTOR3 b(v[i + 1].x, v[i + 1].y, v[i + 1].z);
      const D3DXVECTOR3 c(v[i + 2].x, v[i + 2].y, v[i + 2].z);
      if (D3DXIntersectTri(&a, &b, &c, &origin, &direction, nullptr, nullptr, nullptr)) {
        picked = v[i].colour;
        break;
      }
    }
  }
  if (NamesNothing(picked)) picked = kNoSelection;
  // A marker left from a route that has lost points is refused before anything changes.
  const Selected s = Resolve(*this, picked);
  // The tag is kept before the edit is written: the edit's change handler stores the shown
  // look time back into the look point the tag now names.
  selectionTag = picked;
  if (s.point != nullptr && bar != nullptr) {
    if (s.look == nullptr) {
      bar->SetLookTimeText(CString(""));
    } else {
      char text[16] = {};
      std::snprintf(text, sizeof text, "%d", int(s.look->lookTime));
      bar->SetLookTimeText(CString(text));
    }
  }
  if (selectionTag != before && routeCache) routeCache->SetValid(false);
  return selectionTag;
}

void UnitLogic::MoveSelectedPoint(const D3DXVECTOR3& point) {
  const Selected s = Resolve(*this, selectionTag);
  if (s.look)
    s.look->position = point;
  else if (s.point)
    s.point->position = point;
}

void UnitLogic::SetType(DWORD newType) {
  if (newType == kPatrolRoute && type != kPatrolRoute) {
    points.push_back(
        PointAt(D3DXVECTOR3(guardPosition.x - kTypeChangeStep, guardPosition.y, guardPosition.z)));
  }
  type = newType;
}

int UnitLogic::AddPatrolPoint() {
  // A route without points has no last point to add after.
  if (points.empty() || !points.back()) throw CInvalidArgException();
  const D3DXVECTOR3 last = points.back()->position;
  points.push_back(PointAt(D3DXVECTOR3(last.x - kAddStep, last.y, last.z)));
  return 1;
}

BOOL UnitLogic::AddLookPoint() {
  const Selected s = Resolve(*this, selectionTag);
  if (s.point == nullptr) {
    Warning("Select point of patrol");
    return FALSE;
  }
  auto look = std::make_unique<LookPoint>();
  look->position =
      D3DXVECTOR3(s.point->position.x - kAddStep, s.point->position.y, s.point->position.z);
  s.point->looks.push_back(std::move(look));
  return TRUE;
}

BOOL UnitLogic::DeletePatrolPoint() {
  const Selected s = Resolve(*this, selectionTag);
  if (s.point == nullptr) return FALSE;
  if (s.pointIndex == 0) {
    Warning("Don't delete first point of patrol");
    return FALSE;
  }
  if (s.look)
    s.point->looks.erase(s.point->looks.begin() + std::ptrdiff_t(s.lookIndex));
  else
    points.erase(points.begin() + std::ptrdiff_t(s.pointIndex));
  selectionTag = kNoSelection;
  return TRUE;
}

BOOL UnitLogic::DeleteLookPoint() {
  const Selected s = Resolve(*this, selectionTag);
  if (s.point == nullptr) return FALSE;
  if (s.look) s.point->looks.erase(s.point->looks.begin() + std::ptrdiff_t(s.lookIndex));
  selectionTag = kNoSelection;
  return TRUE;
}

void UnitLogic::SetLookTime(DWORD time) {
  if (type != kPatrolRoute) return;
  const Selected s = Resolve(*this, selectionTag);
  if (s.look) s.look->lookTime = time;
}

namespace {

// The current record of the selected object when it is a unit on a patrol route.
UnitLogic* SelectedRoute(Mob& mob) {
  const WorldObject* selected = mob.GetSelectedObject();
  if (selected == nullptr) return nullptr;
  const ObjectEntry* entry = mob.GetEntry(selected->id);
  MobUnit* unit = entry ? entry->AsUnit() : nullptr;
  if (unit == nullptr) return nullptr;
  UnitLogic& logic = mob.GetCurrentLogic(*unit);
  return logic.type == kPatrolRoute ? &logic : nullptr;
}

}  // namespace

SelectionTag Mob::PickPatrolPoint(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  UnitLogic* logic = SelectedRoute(*this);
  return logic ? logic->PickPoint(origin, direction, m_host) : kNoSelection;
}

void Mob::MovePatrolPoint(const D3DXVECTOR3& point) {
  UnitLogic* logic = SelectedRoute(*this);
  if (logic == nullptr) return;
  logic->MoveSelectedPoint(point);
  if (logic->routeCache) logic->routeCache->SetValid(false);
  if (!NamesNothing(logic->selectionTag)) SetModified(true);
}
