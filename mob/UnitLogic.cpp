#include "mob/UnitLogic.h"

#include "mob/BlockIo.h"

using namespace mobio;

LookPoint::~LookPoint() = default;
PatrolPoint::~PatrolPoint() = default;

// The nested blocks are found by looking ahead for their ids, up to the end of the enclosing
// object block; their own length words are not needed and are not judged (they are written
// back with their sizes).

void LookPoint::Read(const BYTE** cursor, const BYTE* end) {
  CheckBlock(cursor, end, kLookPointBlock);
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
  CheckBlock(cursor, end, kPatrolPointBlock);
  ReadVector(cursor, end, 0xBBBD0001, position);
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

std::uint64_t PatrolPoint::GetSize() const {
  return kPatrolPointBaseSize + kLookPointSize * std::uint64_t(looks.size());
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
  CheckBlock(cursor, end, kUnitLogicBlock);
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

std::uint64_t UnitLogic::GetSize() const {
  std::uint64_t size = kUnitLogicBaseSize;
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
