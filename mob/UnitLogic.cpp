/*
 * Moves behaviour records between nested blocks and memory, and answers position queries on the
 * route. Reading and writing go down from record to patrol points to look points; no count is
 * stored, a child belongs to its parent because its block comes next. Field order must stay the
 * same in each Read and Write pair, and GetSize must follow Write, as its result goes into the
 * block header.
 */
#include "mob/UnitLogic.h"

#include "mob/BlockIo.h"

using namespace mobio;

LookPoint::~LookPoint() = default;
PatrolPoint::~PatrolPoint() = default;

void LookPoint::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kLookPointBlock);
  ReadVector(cursor, end, 0xBBBE0001, position);
  ReadU32(cursor, end, 0xBBBE0002, lookTime);
  ReadU32(cursor, end, 0xBBBE0003, field0003);
  ReadByte(cursor, end, 0xBBBE0004, field0004);
}

void LookPoint::Write(BYTE** cursor) const {
  // The fixed 61 bytes are 8 for the header, 20 for the vector, 12 for each of the two u32 fields
  // and 9 for the byte, so another field here must raise kLookPointSize.
  WriteHeader(cursor, kLookPointBlock, kLookPointSize);
  WriteVector(cursor, 0xBBBE0001, position.x, position.y, position.z);
  WriteU32(cursor, 0xBBBE0002, lookTime);
  WriteU32(cursor, 0xBBBE0003, field0003);
  WriteByte(cursor, 0xBBBE0004, field0004);
}

void PatrolPoint::Read(const BYTE** cursor, const BYTE* end) {
  // The look points follow the point's own fields; they are read up to the enclosing end, as
  // the point's length word is not needed to find them.
  ReadBlockHeader(cursor, end, kPatrolPointBlock);
  ReadVector(cursor, end, 0xBBBD0001, position);
  // A block of another kind, such as the next patrol point, ends the loop and is left for
  // UnitLogic::Read to take up.
  while (NextIs(*cursor, end, kLookPointBlock)) {
    auto look = std::make_unique<LookPoint>();
    look->Read(cursor, end);
    looks.push_back(std::move(look));
  }
}

void PatrolPoint::Write(BYTE** cursor) const {
  WriteHeader(cursor, kPatrolPointBlock, GetSize());
  WriteVector(cursor, 0xBBBD0001, position.x, position.y, position.z);
  for (const auto& look : looks) look->Write(cursor);
}

DWORD PatrolPoint::GetSize() const {
  return kPatrolPointBaseSize + kLookPointSize * DWORD(looks.size());
}

std::unique_ptr<PatrolPoint> PatrolPoint::Clone() const {
  auto copy = std::make_unique<PatrolPoint>();
  copy->position = position;
  for (const auto& look : looks) copy->looks.push_back(std::make_unique<LookPoint>(*look));
  return copy;
}

UnitLogic::UnitLogic()
    : routeCache(std::make_unique<CSprite>()), alertCache(std::make_unique<CSprite>()) {}
UnitLogic::~UnitLogic() = default;

void UnitLogic::Read(const BYTE** cursor, const BYTE* end) {
  ReadBlockHeader(cursor, end, kUnitLogicBlock);
  ReadByte(cursor, end, 0xBBBC000B, field000B);
  ReadFloat(cursor, end, 0xBBBC000C, alertRadius);
  ReadByte(cursor, end, 0xBBBC0002, field0002);
  ReadByte(cursor, end, 0xBBBC000E, behaviour);
  ReadByte(cursor, end, 0xBBBC000D, field000D);
  CheckBlock(cursor, end, 0xBBBC0003);
  ReadRawU32(cursor, end, type);
  ReadFloat(cursor, end, 0xBBBC0004, radius);
  ReadFloat(cursor, end, 0xBBBC000A, field000A);
  ReadVector(cursor, end, 0xBBBC0005, guardPosition);
  ReadByte(cursor, end, 0xBBBC0007, field0007);
  ReadByte(cursor, end, 0xBBBC0006, field0006);
  // The type is stored ahead of the points because it decides whether they are read. Points are
  // appended, not replaced, so the record should have none beforehand.
  if (type != kPatrolRoute) return;
  while (NextIs(*cursor, end, kPatrolPointBlock)) {
    auto point = std::make_unique<PatrolPoint>();
    point->Read(cursor, end);
    points.push_back(std::move(point));
  }
}

void UnitLogic::Write(BYTE** cursor) const {
  WriteHeader(cursor, kUnitLogicBlock, GetSize());
  WriteByte(cursor, 0xBBBC000B, field000B);
  WriteFloat(cursor, 0xBBBC000C, alertRadius);
  WriteByte(cursor, 0xBBBC0002, field0002);
  WriteByte(cursor, 0xBBBC000E, behaviour);
  WriteByte(cursor, 0xBBBC000D, field000D);
  WriteU32(cursor, 0xBBBC0003, type);
  WriteFloat(cursor, 0xBBBC0004, radius);
  WriteFloat(cursor, 0xBBBC000A, field000A);
  WriteVector(cursor, 0xBBBC0005, guardPosition.x, guardPosition.y, guardPosition.z);
  WriteByte(cursor, 0xBBBC0007, field0007);
  WriteByte(cursor, 0xBBBC0006, field0006);
  if (type != kPatrolRoute) return;
  for (const auto& point : points) point->Write(cursor);
}

// Must use the same type test as Write. A route of one point with two look points takes 130 + 28 +
// 2 * 61 = 280 bytes; as type 1 the same record takes 130.
DWORD UnitLogic::GetSize() const {
  DWORD size = kUnitLogicBaseSize;
  if (type == kPatrolRoute)
    for (const auto& point : points) size += point->GetSize();
  return size;
}

std::unique_ptr<UnitLogic> UnitLogic::Clone() const {
  auto copy = std::make_unique<UnitLogic>();
  copy->guardPosition = guardPosition;
  copy->field000B = field000B;
  copy->alertRadius = alertRadius;
  copy->field0002 = field0002;
  copy->behaviour = behaviour;
  copy->type = type;
  copy->field000D = field000D;
  copy->radius = radius;
  copy->field000A = field000A;
  copy->field0007 = field0007;
  copy->field0006 = field0006;
  // Points are copied whatever the type, so a record that holds points under another type keeps
  // them in the copy, though Write would leave them out.
  for (const auto& point : points) copy->points.push_back(point->Clone());
  return copy;
}

D3DXVECTOR3 UnitLogic::GetPatrolPoint(std::size_t point) const {
  return point < points.size() ? points[point]->position : D3DXVECTOR3(0, 0, 0);
}

std::size_t UnitLogic::GetLookPointCount(std::size_t point) const {
  return point < points.size() ? points[point]->looks.size() : 0;
}

// Both indices count from 0, while a selection tag's low half is the look index + 1. The point is
// tested first because the second test already indexes with it.
D3DXVECTOR3 UnitLogic::GetLookPoint(std::size_t point, std::size_t look) const {
  if (point >= points.size() || look >= points[point]->looks.size()) return D3DXVECTOR3(0, 0, 0);
  return points[point]->looks[look]->position;
}
