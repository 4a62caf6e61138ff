#pragma once
// A unit's behaviour record with its patrol route: patrol points, each with its look points.
// A unit owns exactly five; the mob-editing bar's slot chooses the current one.
#include <cstdint>
#include <memory>
#include <vector>

#include "mob/ObjectKind.h"
#include "platform/d3d/D3DXMath.h"
#include "render/PatrolRoute.h"
#include "render/Sprite.h"
#include "services/ObjectParser.h"

class MobHost;

// The selected route point of a record: high 16 bits the patrol point's index + 1, low 16 bits
// the look point's index + 1 (0 for the patrol point itself); kNoSelection for none.
using SelectionTag = DWORD;
inline constexpr SelectionTag kNoSelection = 0xFFFFFFFF;
constexpr SelectionTag MakeSelectionTag(DWORD point, DWORD look) {
  return (point + 1) << 16 | look;
}
// Index of the patrol point the tag names (high half - 1) and look index + 1 (low half).
constexpr DWORD SelectionTagPoint(SelectionTag tag) { return (tag >> 16) - 1; }
constexpr DWORD SelectionTagLook(SelectionTag tag) { return tag & 0xFFFF; }

// The record's type: 1 a guard point with its circle, 2 a patrol route.
enum PatrolType : DWORD { kPatrolGuard = 1, kPatrolRoute = 2 };
// The record's behaviour byte: "Attack", "HZ", "Neutral", "RunsAway".
enum PatrolBehaviour : BYTE {
  kBehaviourAttack = 0,
  kBehaviourHz,
  kBehaviourNeutral,
  kBehaviourRunsAway
};

inline constexpr DWORD kLookPointSize = 61;
inline constexpr DWORD kPatrolPointBaseSize = 28;
inline constexpr DWORD kUnitLogicBaseSize = 130;

class LookPoint : public ObjectParser {
 public:
  LookPoint() = default;
  virtual ~LookPoint();

  // Reads one look point block (header included) within end.
  void Read(const BYTE** cursor, const BYTE* end);
  void Write(BYTE** cursor) const;

  D3DXVECTOR3 position{0, 0, 0};  // [0xBBBE0001]
  DWORD lookTime = 0;             // [0xBBBE0002]
  DWORD field0003 = 0;            // [0xBBBE0003]
  BYTE field0004 = 0;             // [0xBBBE0004]
};

class PatrolPoint : public ObjectParser {
 public:
  PatrolPoint() = default;
  virtual ~PatrolPoint();

  // Reads one patrol point block and, while the next block within end is a look point, its look
  // points.
  void Read(const BYTE** cursor, const BYTE* end);
  void Write(BYTE** cursor) const;
  // 28 + 61 for each look point.
  std::uint64_t GetSize() const;
  std::unique_ptr<PatrolPoint> Clone() const;

  D3DXVECTOR3 position{0, 0, 0};                  // [0xBBBD0001]
  std::vector<std::unique_ptr<LookPoint>> looks;  // [0xBBBE0000 blocks]
};

class UnitLogic : public ObjectParser, public PatrolRoute {
 public:
  UnitLogic();
  virtual ~UnitLogic();
  UnitLogic(const UnitLogic&) = delete;
  UnitLogic& operator=(const UnitLogic&) = delete;

  // Reads one record block (header included) within end; its patrol points only for type 2.
  void Read(const BYTE** cursor, const BYTE* end);
  void Write(BYTE** cursor) const;
  // 130, plus the patrol points' sizes for type 2.
  std::uint64_t GetSize() const;
  // A deep copy of the stored fields and the route; new, invalid caches and no selection.
  std::unique_ptr<UnitLogic> Clone() const;

  // The route as the markers read it.
  D3DXVECTOR3 GetGuardPosition() const override { return guardPosition; }
  DWORD GetSelectionTag() const override { return selectionTag; }
  std::size_t GetPatrolPointCount() const override { return points.size(); }
  D3DXVECTOR3 GetPatrolPoint(std::size_t point) const override;
  std::size_t GetLookPointCount(std::size_t point) const override;
  D3DXVECTOR3 GetLookPoint(std::size_t point, std::size_t look) const override;

  // Patrol picking and editing.
  SelectionTag PickPoint(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, MobHost* bar);
  void MoveSelectedPoint(const D3DXVECTOR3& point);
  void SetType(DWORD newType);
  int AddPatrolPoint();
  BOOL DeletePatrolPoint();
  BOOL AddLookPoint();
  BOOL DeleteLookPoint();
  void SetLookTime(DWORD time);

  // In the order of the record's members; file fields in brackets.
  D3DXVECTOR3 guardPosition{0, 0, 0};   // [0xBBBC0005]
  BYTE field000B = 0;                   // [0xBBBC000B]
  float alertRadius = 0;                // "Patrol alert" [0xBBBC000C]
  BYTE field0002 = 0;                   // [0xBBBC0002]
  BYTE behaviour = 0;                   // PatrolBehaviour [0xBBBC000E]
  DWORD type = 0;                       // PatrolType [0xBBBC0003]
  BYTE field000D = 0;                   // [0xBBBC000D]
  float radius = 0;                     // "Patrol radius" [0xBBBC0004]
  float field000A = 0;                  // [0xBBBC000A]
  BYTE field0007 = 0;                   // [0xBBBC0007]
  BYTE field0006 = 0;                   // [0xBBBC0006]
  std::unique_ptr<CSprite> routeCache;  // guard circle or patrol route, not stored
  std::unique_ptr<CSprite> alertCache;  // alert circle, not stored
  SelectionTag selectionTag = kNoSelection;
  std::vector<std::unique_ptr<PatrolPoint>> points;  // [0xBBBD0000 blocks]
};
