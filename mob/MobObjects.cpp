#include "mob/MobObjects.h"

#include <cstdio>
#include <cstring>

#include "mob/BlockIo.h"

using namespace mobio;

namespace {

// Shared by the three marker kinds. A light "Lamp" with ID 12 at (1.5, 2, 0) gives "<Lamp  ID=12>
// <X=1.50 Y=2.00 Z=0.00>". The ID is printed as a signed int, so one above 2147483647 shows as
// negative.
void FormatMarkerStatus(char* buffer, std::size_t size, const CString& name, DWORD id,
                        const D3DXVECTOR3& p) {
  // A missing or empty buffer is left alone; otherwise the text is cut to size - 1 characters and
  // still ends in a zero.
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  std::snprintf(buffer, size, "<%s  ID=%d> <X=%.2f Y=%.2f Z=%.2f>", name.GetString(), int(id),
                double(p.x), double(p.y), double(p.z));
}

}  // namespace

CString IntToString(int value) {
  char text[16];
  // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes hold every
  // value.
  std::snprintf(text, sizeof text, "%d", value);
  return CString(text);
}

// ---- MobObject ----

MobObject::MobObject() = default;
MobObject::~MobObject() = default;

void MobObject::Read(const BYTE** cursor, const BYTE* end) {
  // The header is gone through twice: ExpectBlock moves the cursor past it, and this saved start
  // lets ReadBlockHeader read it again to find where the block ends.
  const BYTE* start = *cursor;
  // The plain object's header is checked without throwing; a mismatch (its box shown) then
  // ends the reading with the block error like any other field.
  if (!ExpectBlock(cursor, end, kKind)) CheckBlock(cursor, end, kKind);
  // Only the copy moves here. From now on end is the end of this block, so the world object cannot
  // read into whatever follows it.
  end = ReadBlockHeader(&start, end, kKind);
  world.Read(cursor, end);
}

std::uint64_t MobObject::GetSize() const { return kHeader + world.GetSize(); }

void MobObject::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  world.Write(cursor);
}

void MobObject::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobObject::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

// ---- MobLever ----

MobLever::MobLever() = default;
MobLever::~MobLever() = default;

void MobLever::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  // One tag covers the next three values, which follow bare, without headers of their own; their
  // order alone tells them apart.
  CheckBlock(cursor, end, 0xBBAC0006);
  ReadRawU32(cursor, end, asOpen);
  ReadRawU32(cursor, end, key);
  ReadRawU32(cursor, end, sleight);
  ReadByte(cursor, end, 0xBBAC0002, field0002);
  ReadByte(cursor, end, 0xBBAC0003, field0003);
  ReadByte(cursor, end, 0xBBAC0004, field0004);
  ReadByte(cursor, end, 0xBBAC0007, field0007);
  ReadByte(cursor, end, 0xBBAC0008, field0008);
  world.Read(cursor, end);
}

std::uint64_t MobLever::GetSize() const { return 73 + world.GetSize(); }

void MobLever::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  // This length counts its own header: 8 + 3 * 4 = 20. The record lists of MobTrap count
  // differently.
  WriteHeader(cursor, 0xBBAC0006, 20);
  WriteRawU32(cursor, asOpen);
  WriteRawU32(cursor, key);
  WriteRawU32(cursor, sleight);
  WriteByte(cursor, 0xBBAC0002, field0002);
  WriteByte(cursor, 0xBBAC0003, field0003);
  WriteByte(cursor, 0xBBAC0004, field0004);
  WriteByte(cursor, 0xBBAC0007, field0007);
  WriteByte(cursor, 0xBBAC0008, field0008);
  world.Write(cursor);
}

void MobLever::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobLever::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

// ---- MobTrap ----

MobTrap::MobTrap() = default;
MobTrap::~MobTrap() = default;

void MobTrap::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  // The fields do not stand in the order of their ids: 0xBBAB0005 and the lever-style byte
  // 0xBBAC0005 come before the lists 0xBBAB0003 and 0xBBAB0004.
  ReadU32(cursor, end, 0xBBAB0001, field0001);
  ReadString(cursor, end, 0xBBAB0002, magic);
  ReadU32(cursor, end, 0xBBAB0005, field0005);
  ReadByte(cursor, end, 0xBBAC0005, leverField0005);
  // The two record lists: a header whose length leaves out the count, the count, the records.
  // The count is bounded by the bytes left, so a wrong one cannot make a large allocation.
  auto readRecords = [&](DWORD id, std::size_t words, auto& out) {
    CheckBlock(cursor, end, id);
    DWORD count = 0;
    ReadRawU32(cursor, end, count);
    // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
    // overflowing. With 30 bytes left and 3 words a record, 30 / 12 = 2, so a count of 3 is
    // refused.
    if (count > std::size_t(end - *cursor) / (4 * words)) {
      const BYTE* here = *cursor;
      // An empty range can hold no header, so this check has to fail. It works on a copy, which
      // leaves the caller's cursor just behind the count.
      CheckBlock(&here, here, id);  // the block error: the records run past the block
    }
    // Records from an earlier reading are overwritten or cut off; a count of 0 leaves the list
    // empty.
    out.resize(count);
    for (auto& record : out)
      for (std::size_t w = 0; w < words; ++w) ReadRawU32(cursor, end, record[w]);
  };
  readRecords(0xBBAB0003, 3, records12);
  readRecords(0xBBAB0004, 2, records8);
  world.Read(cursor, end);
}

std::uint64_t MobTrap::GetSize() const {
  return 73 + TextLength(magic) + 12 * std::uint64_t(records12.size()) +
         8 * std::uint64_t(records8.size()) + world.GetSize();
}

void MobTrap::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  WriteU32(cursor, 0xBBAB0001, field0001);
  WriteString(cursor, 0xBBAB0002, magic);
  WriteU32(cursor, 0xBBAB0005, field0005);
  WriteByte(cursor, 0xBBAC0005, leverField0005);
  // The length word covers the header and the records but not the 4 bytes of the count. Two
  // records store 12 * 2 + 8 = 32 while 36 bytes are written; GetSize counts all 36.
  WriteHeader(cursor, 0xBBAB0003, 12 * DWORD(records12.size()) + 8);
  WriteRawU32(cursor, DWORD(records12.size()));
  for (const auto& record : records12)
    for (DWORD w : record) WriteRawU32(cursor, w);
  WriteHeader(cursor, 0xBBAB0004, 8 * DWORD(records8.size()) + 8);
  WriteRawU32(cursor, DWORD(records8.size()));
  for (const auto& record : records8)
    for (DWORD w : record) WriteRawU32(cursor, w);
  world.Write(cursor);
}

void MobTrap::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobTrap::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

// ---- MobFlame ----

MobFlame::MobFlame() = default;
MobFlame::~MobFlame() = default;

void MobFlame::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  ReadVector(cursor, end, 0xBBBF0002, offset);
  ReadFloat(cursor, end, 0xBBBF0001, size);
  ReadString(cursor, end, 0xBBBF0003, sound);
  world.Read(cursor, end);
}

std::uint64_t MobFlame::GetSize() const { return 48 + TextLength(sound) + world.GetSize(); }

void MobFlame::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  WriteVector(cursor, 0xBBBF0002, offset.x, offset.y, offset.z);
  WriteFloat(cursor, 0xBBBF0001, size);
  WriteString(cursor, 0xBBBF0003, sound);
  world.Write(cursor);
}

void MobFlame::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobFlame::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

// ---- MobUnit ----

MobUnit::MobUnit() {
  // Every slot holds a record from the start: Read fills them in place, and GetSize, WriteTo and
  // GetCurrentLogic use them without a null check.
  for (auto& logic : logics) logic = std::make_unique<UnitLogic>();
}
MobUnit::~MobUnit() = default;

void MobUnit::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  ReadByte(cursor, end, 0xBBBB000A, field000A);
  ReadString(cursor, end, 0xBBBB0002, prototypeName);
  // The index ties each list to its id here and in WriteTo, so the order of kListIds is also the
  // order in the block.
  for (int i = 0; i < 5; ++i) ReadStringList(cursor, end, kListIds[i], lists[std::size_t(i)]);
  ReadByteArray(cursor, end, 0xBBBB0004, bytes0004);
  // The world object must be read before the behaviour records, both because it precedes them in
  // the block and because its position is used for the guards below.
  world.Read(cursor, end);
  // Up to five records; further ones are left unread. Missing records are copies of the last
  // one read, or default records when the block holds none.
  // The records the constructor made are read in place.
  int read = 0;
  // The next tag is looked at first, so a block with fewer than five records just ends the loop.
  // With seven records the cursor stops in front of the sixth.
  while (read < kLogicCount && NextIs(*cursor, end, kUnitLogicBlock))
    logics[std::size_t(read++)]->Read(cursor, end);
  // Each empty slot copies the one before it. With two records read, slots 2, 3 and 4 become
  // separate copies of slot 1, so editing one leaves the others alone.
  for (int i = read; i < kLogicCount; ++i)
    logics[std::size_t(i)] =
        read > 0 ? logics[std::size_t(read - 1)]->Clone() : std::make_unique<UnitLogic>();
  // A guard stands where its unit stands: the unit's position replaces whatever guard position the
  // record brought.
  for (int i = 0; i < read; ++i)
    if (logics[std::size_t(i)]->type == kPatrolGuard)
      logics[std::size_t(i)]->guardPosition = world.position;
  // The copies were made before the loop above set the guard position, so they need it too. Only
  // the last record read matters, as all copies come from it.
  if (read > 0 && logics[std::size_t(read - 1)]->type == kPatrolGuard)
    for (int i = read; i < kLogicCount; ++i) logics[std::size_t(i)]->guardPosition = world.position;
}

std::uint64_t MobUnit::GetSize() const {
  std::uint64_t size =
      93 + TextLength(prototypeName) + std::uint64_t(bytes0004.GetSize()) + world.GetSize();
  for (const CStringArray& list : lists)
    for (const CString& s : list) size += kHeader + TextLength(s);
  for (const auto& logic : logics) size += logic->GetSize();
  return size;
}

void MobUnit::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  WriteByte(cursor, 0xBBBB000A, field000A);
  WriteString(cursor, 0xBBBB0002, prototypeName);
  for (int i = 0; i < 5; ++i) WriteStringList(cursor, kListIds[i], lists[std::size_t(i)]);
  WriteByteArray(cursor, 0xBBBB0004, bytes0004);
  world.Write(cursor);
  // All five slots are written, even those Read filled with copies, so a block read with two
  // records is written back with five and grows.
  for (const auto& logic : logics) logic->Write(cursor);
}

void MobUnit::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobUnit::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

UnitLogic& MobUnit::GetCurrentLogic(int slot) {
  // A slot of -3 gives record 0 and a slot of 7 gives record 4, so no index is refused.
  return *logics[std::size_t(slot < 0 ? 0 : slot >= kLogicCount ? kLogicCount - 1 : slot)];
}

const UnitLogic& MobUnit::GetCurrentLogic(int slot) const {
  // The cast only reuses the clamping above, which changes nothing; the caller gets a const
  // reference again.
  return const_cast<MobUnit*>(this)->GetCurrentLogic(slot);
}

// ---- MobLight ----

MobLight::MobLight() : marker(std::make_unique<CFigure>()) {}
MobLight::~MobLight() = default;

void MobLight::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  ReadU32(cursor, end, 0xAA05, id);
  ReadByte(cursor, end, 0xAA06, fieldAA06);
  ReadVector(cursor, end, 0xAA04, position);
  // The colour has the layout of a vector, one tag and three floats, which is why WriteTo can use
  // WriteVector for it. It is read piece by piece because red, green and blue are separate fields.
  CheckBlock(cursor, end, 0xAA07);
  ReadRawFloat(cursor, end, red);
  ReadRawFloat(cursor, end, green);
  ReadRawFloat(cursor, end, blue);
  ReadFloat(cursor, end, 0xAA02, size);
  ReadString(cursor, end, 0xAA03, name);
  ReadString(cursor, end, 0xAA08, fieldAA08);
}

std::uint64_t MobLight::GetSize() const { return 97 + TextLength(name) + TextLength(fieldAA08); }

void MobLight::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  WriteU32(cursor, 0xAA05, id);
  WriteByte(cursor, 0xAA06, fieldAA06);
  WriteVector(cursor, 0xAA04, position.x, position.y, position.z);
  WriteVector(cursor, 0xAA07, red, green, blue);
  WriteFloat(cursor, 0xAA02, size);
  WriteString(cursor, 0xAA03, name);
  WriteString(cursor, 0xAA08, fieldAA08);
}

void MobLight::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobLight::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

void MobLight::FormatStatus(char* buffer, std::size_t bufferSize) const {
  FormatMarkerStatus(buffer, bufferSize, name, id, position);
}

// Read does not call this, so after reading, or after changing position, colour or size, the light
// keeps its old values until this runs.
void MobLight::UpdateLight() {
  // Starting from zero clears what is not set below, such as the specular colour.
  light = D3DLIGHT9{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = light.Ambient = D3DCOLORVALUE{red, green, blue, 1.0f};
  light.Position = D3DVECTOR{position.x, position.y, position.z};
  light.Range = size;
}

// ---- MobSound ----

MobSound::MobSound() : marker(std::make_unique<CFigure>()) {}
MobSound::~MobSound() = default;

void MobSound::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  // Unlike in the other two marker kinds, the ID is not the first field: the list of paths comes
  // before it.
  ReadStringList(cursor, end, 0xCC0A, paths);
  ReadU32(cursor, end, 0xCC02, id);
  ReadVector(cursor, end, 0xCC03, position);
  ReadU32(cursor, end, 0xCC04, fieldCC04);
  ReadU32(cursor, end, 0xCC0B, fieldCC0B);
  ReadString(cursor, end, 0xCC05, name);
  ReadString(cursor, end, 0xCC08, fieldCC08);
  ReadU32(cursor, end, 0xCC06, fieldCC06);
  ReadU32(cursor, end, 0xCC07, fieldCC07);
  ReadByte(cursor, end, 0xCC0D, fieldCC0D);
  ReadByte(cursor, end, 0xCC0E, fieldCC0E);
}

std::uint64_t MobSound::GetSize() const {
  std::uint64_t size = 134 + TextLength(name) + TextLength(fieldCC08);
  for (const CString& path : paths) size += kHeader + TextLength(path);
  return size;
}

void MobSound::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  WriteStringList(cursor, 0xCC0A, paths);
  WriteU32(cursor, 0xCC02, id);
  WriteVector(cursor, 0xCC03, position.x, position.y, position.z);
  WriteU32(cursor, 0xCC04, fieldCC04);
  WriteU32(cursor, 0xCC0B, fieldCC0B);
  WriteString(cursor, 0xCC05, name);
  WriteString(cursor, 0xCC08, fieldCC08);
  WriteU32(cursor, 0xCC06, fieldCC06);
  WriteU32(cursor, 0xCC07, fieldCC07);
  WriteByte(cursor, 0xCC0D, fieldCC0D);
  WriteByte(cursor, 0xCC0E, fieldCC0E);
}

void MobSound::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobSound::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

void MobSound::FormatStatus(char* buffer, std::size_t bufferSize) const {
  FormatMarkerStatus(buffer, bufferSize, name, id, position);
}

// ---- MobParticleSource ----

MobParticleSource::MobParticleSource() : marker(std::make_unique<CFigure>()) {}
MobParticleSource::~MobParticleSource() = default;

void MobParticleSource::Read(const BYTE** cursor, const BYTE* end) {
  end = ReadBlockHeader(cursor, end, kKind);
  ReadU32(cursor, end, 0xDD02, id);
  ReadVector(cursor, end, 0xDD03, position);
  // The name (0xDD05) comes before 0xDD04 in the block, and WriteTo keeps that order.
  ReadString(cursor, end, 0xDD05, name);
  ReadString(cursor, end, 0xDD04, fieldDD04);
  ReadU32(cursor, end, 0xDD06, fieldDD06);
  ReadFloat(cursor, end, 0xDD07, fieldDD07);
}

std::uint64_t MobParticleSource::GetSize() const {
  return 80 + TextLength(name) + TextLength(fieldDD04);
}

void MobParticleSource::WriteTo(BYTE** cursor) const {
  WriteHeader(cursor, kKind, GetSize());
  WriteU32(cursor, 0xDD02, id);
  WriteVector(cursor, 0xDD03, position.x, position.y, position.z);
  WriteString(cursor, 0xDD05, name);
  WriteString(cursor, 0xDD04, fieldDD04);
  WriteU32(cursor, 0xDD06, fieldDD06);
  WriteFloat(cursor, 0xDD07, fieldDD07);
}

void MobParticleSource::Write(CByteArray& out) const { WriteBlock(*this, out); }
void MobParticleSource::WriteToFile(CFile& file) const { WriteBlockToFile(*this, file); }

void MobParticleSource::FormatStatus(char* buffer, std::size_t bufferSize) const {
  FormatMarkerStatus(buffer, bufferSize, name, id, position);
}
