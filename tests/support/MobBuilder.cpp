#include "tests/support/MobBuilder.h"

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// Writes only the two words; the caller passes the full length, these 8 bytes included, and must
// then append exactly that much.
void Header(ByteBuilder& b, std::uint32_t id, std::uint32_t length) { b.U32(id).U32(length); }

// A block: the kind, its length, the fields.
Bytes8 Block(std::uint32_t kind, const ByteBuilder& fields) {
  ByteBuilder b;
  b.U32(kind).U32(std::uint32_t(8 + fields.size())).Bytes(fields.bytes());
  return b.bytes();
}

// Appends the fields straight into the caller's block, with no record of their own around them.
// Objects, units, levers, traps and flames share it; lights, sounds and particle sources write
// their own id and position instead.
void World(ByteBuilder& b, const WorldSpec& w) {
  FieldStringList(b, 0xB00D, w.bones);
  FieldU8(b, 0xB011, w.player);
  FieldU32(b, 0xB002, w.id);
  FieldU32(b, 0xB003, w.type);
  FieldString(b, 0xB004, w.globalVariable);
  FieldString(b, 0xB006, w.model);
  FieldString(b, 0xB00E, w.name2);
  FieldString(b, 0xB007, w.texture1);
  FieldString(b, 0xB008, w.texture2);
  FieldString(b, 0xB00F, w.fieldB00F);
  FieldVec(b, 0xB009, w.position.x, w.position.y, w.position.z);
  // 24 is the 8-byte header and four floats. The spec keeps w last, so index 3 goes out first: {0,
  // 0, 0.6, 0.8} is stored as 0.8, 0, 0, 0.6.
  Header(b, 0xB00A, 24);
  b.F32(w.rotation[3]).F32(w.rotation[0]).F32(w.rotation[1]).F32(w.rotation[2]);
  FieldU8(b, 0xB013, w.fieldB013);
  FieldU8(b, 0xB014, w.fieldB014);
  FieldU32(b, 0xB012, w.fieldB012);
  FieldString(b, 0xB016, w.quest);
  FieldVec(b, 0xB00C, w.grace, w.strength, w.tall);
}

Bytes8 PatrolBlock(const PatrolSpec& p) {
  ByteBuilder b;
  // 28 is this header (8) plus the position field (20), and 61 is the size of one look block. One
  // look gives 89. A change to LookBlock's layout must change the 61 here as well.
  Header(b, 0xBBBD0000, std::uint32_t(28 + 61 * p.looks.size()));
  FieldVec(b, 0xBBBD0001, p.position.x, p.position.y, p.position.z);
  for (const LookSpec& l : p.looks) b.Bytes(LookBlock(l));
  return b.bytes();
}

}  // namespace

void FieldU8(ByteBuilder& b, std::uint32_t id, std::uint8_t v) { b.U32(id).U32(9).U8(v); }
void FieldU32(ByteBuilder& b, std::uint32_t id, std::uint32_t v) { b.U32(id).U32(12).U32(v); }
void FieldF32(ByteBuilder& b, std::uint32_t id, float v) { b.U32(id).U32(12).F32(v); }
void FieldVec(ByteBuilder& b, std::uint32_t id, float x, float y, float z) {
  b.U32(id).U32(20).F32(x).F32(y).F32(z);
}
// The length covers the header and the characters, with no terminator counted: "orc" gives 11, an
// empty string 8.
void FieldString(ByteBuilder& b, std::uint32_t id, const std::string& s) {
  b.U32(id).U32(std::uint32_t(8 + s.size())).Text(s);
}
void FieldStringList(ByteBuilder& b, std::uint32_t id, const std::vector<std::string>& list) {
  // Starts at 12 for the header and the count word. Each string is a full record under the list's
  // own id, so {"body", "lid"} gives 12 + 12 + 11 = 35.
  std::uint32_t length = 12;
  for (const std::string& s : list) length += std::uint32_t(8 + s.size());
  b.U32(id).U32(length).U32(std::uint32_t(list.size()));
  for (const std::string& s : list) FieldString(b, id, s);
}

std::size_t HeaderOffset(const Bytes8& bytes, std::uint32_t id) {
  for (std::size_t at = 0; at + 8 <= bytes.size(); ++at)
    if (U32At(bytes, at) == id) return at;
  ADD_FAILURE() << "no header of id " << std::hex << id;
  return 0;
}

Bytes8 LookBlock(const LookSpec& l) {
  ByteBuilder b;
  // 61 = 8 for the header, 20 for the position, 12 + 12 for the two words and 9 for the byte.
  Header(b, 0xBBBE0000, 61);
  FieldVec(b, 0xBBBE0001, l.position.x, l.position.y, l.position.z);
  FieldU32(b, 0xBBBE0002, l.lookTime);
  FieldU32(b, 0xBBBE0003, l.field0003);
  FieldU8(b, 0xBBBE0004, l.field0004);
  return b.bytes();
}

Bytes8 LogicBlock(const LogicSpec& s) {
  ByteBuilder fields;
  FieldU8(fields, 0xBBBC000B, s.field000B);
  FieldF32(fields, 0xBBBC000C, s.alertRadius);
  FieldU8(fields, 0xBBBC0002, s.field0002);
  FieldU8(fields, 0xBBBC000E, s.behaviour);
  FieldU8(fields, 0xBBBC000D, s.field000D);
  FieldU32(fields, 0xBBBC0003, s.type);
  FieldF32(fields, 0xBBBC0004, s.radius);
  FieldF32(fields, 0xBBBC000A, s.field000A);
  FieldVec(fields, 0xBBBC0005, s.guardPosition.x, s.guardPosition.y, s.guardPosition.z);
  FieldU8(fields, 0xBBBC0007, s.field0007);
  FieldU8(fields, 0xBBBC0006, s.field0006);
  // Points set on a record of another type are silently left out unless the flag is set. No count
  // is written; only the block's length shows where the points end.
  if (s.type == 2 || s.writePointsAnyType)
    for (const PatrolSpec& p : s.points) fields.Bytes(PatrolBlock(p));
  return Block(0xBBBC0000, fields);
}

Bytes8 ObjectBlock(const ObjectSpec& s) {
  ByteBuilder b;
  World(b, s.world);
  return Block(0x0000B001, b);
}

Bytes8 ObjectBlock(const UnitSpec& s) {
  ByteBuilder b;
  FieldU8(b, 0xBBBB000A, s.field000A);
  FieldString(b, 0xBBBB0002, s.prototypeName);
  // The list index picks the id, so lists[0] goes under 0xBBBB0009 and lists[4] under 0xBBBB0005.
  const std::uint32_t ids[5] = {0xBBBB0009, 0xBBBB0008, 0xBBBB0007, 0xBBBB0006, 0xBBBB0005};
  for (int i = 0; i < 5; ++i) FieldStringList(b, ids[i], s.lists[std::size_t(i)]);
  b.U32(0xBBBB0004).U32(std::uint32_t(8 + s.bytes0004.size())).Bytes(s.bytes0004);
  World(b, s.world);
  // Writes as many records as the vector holds, without a count. The spec starts with five;
  // resizing it makes a unit with more or fewer.
  for (const LogicSpec& l : s.logics) b.Bytes(LogicBlock(l));
  return Block(0xBBBB0000, b);
}

Bytes8 ObjectBlock(const LeverSpec& s) {
  ByteBuilder b;
  b.U32(0xBBAC0006).U32(20).U32(s.asOpen).U32(s.key).U32(s.sleight);
  // The ids are not consecutive: 0xBBAC0006 is the three-word field above, and 0xBBAC0005 is
  // written by the trap block.
  const std::uint32_t ids[5] = {0xBBAC0002, 0xBBAC0003, 0xBBAC0004, 0xBBAC0007, 0xBBAC0008};
  for (int i = 0; i < 5; ++i) FieldU8(b, ids[i], s.bytes[i]);
  World(b, s.world);
  return Block(0xBBAC0000, b);
}

Bytes8 ObjectBlock(const TrapSpec& s) {
  ByteBuilder b;
  FieldU32(b, 0xBBAB0001, s.field0001);
  FieldString(b, 0xBBAB0002, s.magic);
  FieldU32(b, 0xBBAB0005, s.field0005);
  FieldU8(b, 0xBBAC0005, s.leverField0005);
  // The records' length words leave out their count.
  b.U32(0xBBAB0003)
      .U32(std::uint32_t(12 * s.records12.size() + 8))
      .U32(std::uint32_t(s.records12.size()));
  // Two records give a length word of 32 though the field takes 36 bytes. The block's own length
  // comes from the bytes really written, so it does include the count word.
  for (const auto& r : s.records12) b.U32(r[0]).U32(r[1]).U32(r[2]);
  b.U32(0xBBAB0004)
      .U32(std::uint32_t(8 * s.records8.size() + 8))
      .U32(std::uint32_t(s.records8.size()));
  for (const auto& r : s.records8) b.U32(r[0]).U32(r[1]);
  World(b, s.world);
  return Block(0xBBAB0000, b);
}

Bytes8 ObjectBlock(const FlameSpec& s) {
  ByteBuilder b;
  FieldVec(b, 0xBBBF0002, s.offset.x, s.offset.y, s.offset.z);
  FieldF32(b, 0xBBBF0001, s.size);
  FieldString(b, 0xBBBF0003, s.sound);
  World(b, s.world);
  return Block(0xBBBF0000, b);
}

Bytes8 ObjectBlock(const LightSpec& s) {
  ByteBuilder b;
  FieldU32(b, 0xAA05, s.id);
  FieldU8(b, 0xAA06, s.fieldAA06);
  FieldVec(b, 0xAA04, s.position.x, s.position.y, s.position.z);
  FieldVec(b, 0xAA07, s.colour[0], s.colour[1], s.colour[2]);
  FieldF32(b, 0xAA02, s.size);
  FieldString(b, 0xAA03, s.name);
  FieldString(b, 0xAA08, s.fieldAA08);
  return Block(0x0000AA01, b);
}

Bytes8 ObjectBlock(const SoundSpec& s) {
  ByteBuilder b;
  FieldStringList(b, 0xCC0A, s.paths);
  FieldU32(b, 0xCC02, s.id);
  FieldVec(b, 0xCC03, s.position.x, s.position.y, s.position.z);
  FieldU32(b, 0xCC04, s.fieldCC04);
  FieldU32(b, 0xCC0B, s.fieldCC0B);
  FieldString(b, 0xCC05, s.name);
  FieldString(b, 0xCC08, s.fieldCC08);
  FieldU32(b, 0xCC06, s.fieldCC06);
  FieldU32(b, 0xCC07, s.fieldCC07);
  FieldU8(b, 0xCC0D, s.fieldCC0D);
  FieldU8(b, 0xCC0E, s.fieldCC0E);
  return Block(0x0000CC01, b);
}

Bytes8 ObjectBlock(const ParticleSpec& s) {
  ByteBuilder b;
  FieldU32(b, 0xDD02, s.id);
  FieldVec(b, 0xDD03, s.position.x, s.position.y, s.position.z);
  FieldString(b, 0xDD05, s.name);
  FieldString(b, 0xDD04, s.fieldDD04);
  FieldU32(b, 0xDD06, s.fieldDD06);
  FieldF32(b, 0xDD07, s.fieldDD07);
  return Block(0x0000DD01, b);
}

Bytes8 Section(std::uint32_t id, const Bytes8& payload) {
  ByteBuilder b;
  b.U32(id).U32(std::uint32_t(8 + payload.size())).Bytes(payload);
  return b.bytes();
}

// Steps a generator once per byte and XORs in bits 16 to 23 of its state, so a second pass with
// the same seed restores the bytes. Seed 1 steps to 2745024 (0x29E2C0), and the first byte is
// XORed with 0x29. Unsigned arithmetic makes the wrap at 32 bits well defined.
void Scramble(Bytes8& bytes, std::uint32_t seed) {
  std::uint32_t x = seed;
  for (std::uint8_t& byte : bytes) {
    x = x * 214013u + 2531011u;
    byte ^= std::uint8_t((x >> 16) & 0xFF);
  }
}

Bytes8 ScrambledScriptSection(const std::string& text, std::uint32_t seed) {
  Bytes8 body(text.begin(), text.end());
  Scramble(body, seed);
  ByteBuilder b;
  // The seed is stored unscrambled, and its word makes the length 12 + n: a text of 13 bytes gives
  // 25.
  b.U32(0xACCEECCB).U32(std::uint32_t(12 + body.size())).U32(seed).Bytes(body);
  return b.bytes();
}

Bytes8 PlainScriptSection(const std::string& text, std::uint32_t id) {
  return Section(id, Bytes8(text.begin(), text.end()));
}

Bytes8 DiplomacySection(const std::array<std::uint32_t, 1024>& table, std::uint32_t word0,
                        std::uint32_t word1) {
  ByteBuilder payload;
  payload.U32(word0).U32(word1);
  for (std::uint32_t state : table) payload.U32(state);
  return Section(0xDDDDDDD1, payload.bytes());
}

Bytes8 BuildMobFile(const MobFileSpec& spec) {
  // Any other format kind drops the diplomacy, 0xABD0, 0xE000 and 0x31415926 sections without
  // notice, even when the spec fills them.
  const bool extended = spec.formatKind == 0x0000C000;
  ByteBuilder body;
  body.Bytes(spec.script).Bytes(spec.second);
  if (extended) {
    // An empty vector here means the default table, not a missing section. The other sections have
    // no such fallback: an empty one adds no bytes.
    body.Bytes(spec.diplomacy.empty() ? DiplomacySection({}) : spec.diplomacy);
    body.Bytes(spec.sectionABD0);
  }
  body.Bytes(spec.section1E00);
  if (extended) body.Bytes(spec.sectionE000);
  body.Bytes(spec.sectionF000);
  ByteBuilder objects;
  for (const Bytes8& block : spec.blocks) objects.Bytes(block);
  body.Bytes(Section(0x0000B000, objects.bytes()));
  ByteBuilder file;
  // The 16 counts the four header words. Section 9 is appended after this length is taken, so it
  // lies beyond the end the header gives.
  file.U32(0x0000A000)
      .U32(std::uint32_t(16 + body.size()))
      .U32(spec.formatKind)
      .U32(spec.fourthWord)
      .Bytes(body.bytes());
  if (extended && spec.section9) file.Bytes(*spec.section9);
  return file.bytes();
}

MobFileSpec OneOfEachKind() {
  MobFileSpec spec;
  std::array<std::uint32_t, 1024> table{};
  // Entries are row * 32 + column: 3 and 5 lie in row 0, and 32 + 1 is row 1, column 1.
  table[3] = 1;
  table[5] = 2;
  table[32 + 1] = 1;
  spec.diplomacy = DiplomacySection(table);
  spec.section9 = Section(0x31415926, {0xAB, 0xCD});

  ObjectSpec object;
  object.world.id = 1;
  object.world.globalVariable = "crate";
  object.world.bones = {"body", "lid"};
  object.world.position = {10, 20, 0.5f};
  // With w = 0.8 this keeps the quaternion at unit length: 0.36 + 0.64 = 1.
  object.world.rotation[2] = 0.6f;
  object.world.rotation[3] = 0.8f;
  object.world.strength = 0.25f;
  spec.blocks.push_back(ObjectBlock(object));

  UnitSpec unit;
  unit.world.id = 2;
  unit.world.model = "orc";
  unit.world.player = 3;
  unit.world.position = {1, 2, 3};
  unit.prototypeName = "orc_warrior";
  unit.lists[0] = {"a"};
  unit.lists[4] = {"quest item", "x"};
  unit.bytes0004 = {1, 2, 3};
  // The points set below are written only because the type is 2.
  unit.logics[0].type = 2;
  unit.logics[0].guardPosition = {1, 2, 3};
  unit.logics[0].alertRadius = 7.5f;
  // The first point is at (4, 5, 6) with one look at (7, 8, 9) and look time 5; the second, at (0,
  // 1, 2), has none. Their blocks take 89 and 28 bytes.
  unit.logics[0].points = {{{4, 5, 6}, {{{7, 8, 9}, 5, 0, 0}}}, {{0, 1, 2}, {}}};
  unit.logics[1].type = 1;
  unit.logics[1].guardPosition = unit.world.position;
  unit.logics[1].radius = 3;
  // Behaviours 2, 3 and 4 match the record's index, so a mix-up in the order of the last three
  // shows.
  for (int i = 2; i < 5; ++i) unit.logics[std::size_t(i)].behaviour = std::uint8_t(i);
  spec.blocks.push_back(ObjectBlock(unit));

  LeverSpec lever;
  lever.world.id = 3;
  lever.world.model = "lever";
  lever.asOpen = 1;
  lever.key = 42;
  lever.bytes[4] = 8;
  spec.blocks.push_back(ObjectBlock(lever));

  TrapSpec trap;
  trap.world.id = 4;
  trap.world.model = "nothing";
  trap.magic = "fire";
  // Their length words come out as 32 for these two records and 16 for the single one below.
  trap.records12 = {{1, 2, 3}, {4, 5, 6}};
  trap.records8 = {{7, 8}};
  spec.blocks.push_back(ObjectBlock(trap));

  FlameSpec flame;
  flame.world.id = 5;
  flame.world.model = "torch";
  flame.offset = {0, 0, 1};
  flame.size = 2;
  flame.sound = "fire.wav";
  spec.blocks.push_back(ObjectBlock(flame));

  LightSpec light;
  light.id = 6;
  light.position = {5, 5, 5};
  light.size = 2.5f;
  spec.blocks.push_back(ObjectBlock(light));

  SoundSpec sound;
  sound.id = 7;
  sound.paths = {"a.wav", "b.wav"};
  spec.blocks.push_back(ObjectBlock(sound));

  ParticleSpec particles;
  particles.id = 8;
  particles.fieldDD07 = 0.5f;
  spec.blocks.push_back(ObjectBlock(particles));
  return spec;
}

}  // namespace lwtest
