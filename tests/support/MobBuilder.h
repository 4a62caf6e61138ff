#pragma once
// The tests' own writer of object files (.mob), object blocks of every kind and single-object
// files, laid out byte by byte from the format and independent of the code under test. Each kind
// has a spec with every stored field; ObjectBlock writes the block with the canonical length
// words. Tests change a spec's fields, or patch the built bytes, to make the case they need.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ArchiveBuilder.h"

namespace lwtest {

using Bytes8 = std::vector<std::uint8_t>;

struct MobVec3 {
  float x = 0, y = 0, z = 0;
};

struct WorldSpec {
  std::vector<std::string> bones;
  std::uint8_t player = 0;
  std::uint32_t id = 1;
  std::uint32_t type = 0;
  std::string globalVariable = "object";
  std::string model = "box";
  std::string name2;
  std::string texture1 = "wood";
  std::string texture2;
  std::string fieldB00F;
  MobVec3 position;
  float rotation[4] = {0, 0, 0, 1};  // x, y, z, w (written w first)
  std::uint8_t fieldB013 = 0, fieldB014 = 0;
  std::uint32_t fieldB012 = 0;
  std::string quest;
  float grace = 0, strength = 0, tall = 0;
};

struct LookSpec {
  MobVec3 position;
  std::uint32_t lookTime = 0, field0003 = 0;
  std::uint8_t field0004 = 0;
};

struct PatrolSpec {
  MobVec3 position;
  std::vector<LookSpec> looks;
};

struct LogicSpec {
  std::uint8_t field000B = 0;
  float alertRadius = 0;
  std::uint8_t field0002 = 0, behaviour = 0, field000D = 0;
  std::uint32_t type = 0;
  float radius = 0, field000A = 0;
  MobVec3 guardPosition;
  std::uint8_t field0007 = 0, field0006 = 0;
  // Written for type 2 only, unless writePointsAnyType (a non-canonical record).
  std::vector<PatrolSpec> points;
  bool writePointsAnyType = false;
};

struct ObjectSpec {
  WorldSpec world;
};

struct UnitSpec {
  std::uint8_t field000A = 0;
  std::string prototypeName = "unit";
  std::array<std::vector<std::string>, 5> lists;  // ids 0xBBBB0009 down to 0xBBBB0005
  Bytes8 bytes0004;
  WorldSpec world;
  std::vector<LogicSpec> logics = std::vector<LogicSpec>(5);
};

struct LeverSpec {
  std::uint32_t asOpen = 0, key = 0, sleight = 0;
  std::uint8_t bytes[5] = {};  // 0xBBAC0002, 3, 4, 7, 8
  WorldSpec world;
};

struct TrapSpec {
  std::uint32_t field0001 = 0;
  std::string magic;
  std::uint32_t field0005 = 0;
  std::uint8_t leverField0005 = 0;
  std::vector<std::array<std::uint32_t, 3>> records12;
  std::vector<std::array<std::uint32_t, 2>> records8;
  WorldSpec world;
};

struct FlameSpec {
  MobVec3 offset;
  float size = 0;
  std::string sound;
  WorldSpec world;
};

struct LightSpec {
  std::uint32_t id = 1;
  std::uint8_t fieldAA06 = 0;
  MobVec3 position;
  float colour[3] = {1, 1, 1};
  float size = 0;
  std::string name = "light";
  std::string fieldAA08;
};

struct SoundSpec {
  std::vector<std::string> paths = {"sound.wav"};
  std::uint32_t id = 1;
  MobVec3 position;
  std::uint32_t fieldCC04 = 0, fieldCC0B = 0;
  std::string name = "sound";
  std::string fieldCC08;
  std::uint32_t fieldCC06 = 0, fieldCC07 = 0;
  std::uint8_t fieldCC0D = 0, fieldCC0E = 0;
};

struct ParticleSpec {
  std::uint32_t id = 1;
  MobVec3 position;
  std::string name = "source";
  std::string fieldDD04;
  std::uint32_t fieldDD06 = 0;
  float fieldDD07 = 0;
};

// Field writers of the tagged-field forms.
void FieldU8(ByteBuilder& b, std::uint32_t id, std::uint8_t v);
void FieldU32(ByteBuilder& b, std::uint32_t id, std::uint32_t v);
void FieldF32(ByteBuilder& b, std::uint32_t id, float v);
void FieldVec(ByteBuilder& b, std::uint32_t id, float x, float y, float z);
void FieldString(ByteBuilder& b, std::uint32_t id, const std::string& s);
void FieldStringList(ByteBuilder& b, std::uint32_t id, const std::vector<std::string>& list);

// The blocks, header included, with canonical length words.
Bytes8 ObjectBlock(const ObjectSpec& s);
Bytes8 ObjectBlock(const UnitSpec& s);
Bytes8 ObjectBlock(const LeverSpec& s);
Bytes8 ObjectBlock(const TrapSpec& s);
Bytes8 ObjectBlock(const FlameSpec& s);
Bytes8 ObjectBlock(const LightSpec& s);
Bytes8 ObjectBlock(const SoundSpec& s);
Bytes8 ObjectBlock(const ParticleSpec& s);
Bytes8 LogicBlock(const LogicSpec& s);
Bytes8 LookBlock(const LookSpec& s);

// The offset of the first field or block header of an id in built bytes (its u32 at any byte);
// the test fails when there is none.
std::size_t HeaderOffset(const Bytes8& bytes, std::uint32_t id);

// A section: id, length (header included), payload.
Bytes8 Section(std::uint32_t id, const Bytes8& payload);
// The C runtime's rand() scrambling, in place.
void Scramble(Bytes8& bytes, std::uint32_t seed);
// The script section as the editor writes it (0xACCEECCB, 12 + n, seed, scrambled text), and a
// plain one (first word id, then the text as it is).
Bytes8 ScrambledScriptSection(const std::string& text, std::uint32_t seed);
Bytes8 PlainScriptSection(const std::string& text, std::uint32_t id = 0x00001111);
// The diplomacy section: two carried words, then 32 x 32 relation states (row-major).
Bytes8 DiplomacySection(const std::array<std::uint32_t, 1024>& table, std::uint32_t word0 = 7,
                        std::uint32_t word1 = 9);

struct MobFileSpec {
  std::uint32_t formatKind = 0x0000C000;
  Bytes8 script = ScrambledScriptSection("level script\n", 1234);
  Bytes8 second = Section(0x00002000, {1, 2, 3});
  Bytes8 diplomacy;  // extended format only; empty: a table of zeros
  Bytes8 sectionABD0 = Section(0x0000ABD0, {4, 5});
  Bytes8 section1E00 = Section(0x00001E00, {6});
  Bytes8 sectionE000 = Section(0x0000E000, {7, 8, 9, 10});
  Bytes8 sectionF000 = Section(0x0000F000, {});
  std::vector<Bytes8> blocks;      // the objects section's blocks, in file order
  std::optional<Bytes8> section9;  // 0x31415926, extended format only
  std::uint32_t fourthWord = 8;
};

// The whole file: header (magic, header length = bytes up to the end of the objects section,
// format kind, fourth word), then the sections the format kind admits, in order.
Bytes8 BuildMobFile(const MobFileSpec& spec);

// A file of each kind's block once, IDs 1 to 8 in ascending order: object, unit (a patrol
// route with a look point in its first record), lever, trap (with records), flame, light, sound,
// particle source; a section 9 and a diplomacy table with a few states set.
MobFileSpec OneOfEachKind();

}  // namespace lwtest
