// The object kinds' blocks: field order, canonical length words, units' behaviour records.
#include <gtest/gtest.h>

#include <cstring>

#include "mob/Mob.h"
#include "mob/MobObjects.h"
#include "tests/mob/MobFixture.h"

namespace {

using lwtest::Bytes8;
using lwtest::U32At;

// Bounds the read by the block's own size. The advanced cursor is dropped, so a Read that stops
// early or goes wrong shows up only in the fields or in the bytes written back afterwards.
template <class Kind>
void ReadBlock(Kind& object, const Bytes8& block) {
  const BYTE* cursor = block.data();
  object.Read(&cursor, block.data() + block.size());
}

// Also holds GetSize to the number of bytes that Write really appends, so every test that goes
// through here checks the two against each other.
template <class Kind>
Bytes8 Written(const Kind& object) {
  CByteArray out;
  object.Write(out);
  EXPECT_EQ(std::size_t(out.GetSize()), object.GetSize());
  return Bytes8(out.begin(), out.end());
}

TEST(ObjectKinds, EveryKindWritesBackWhatItRead) {
  // The indices passed to roundTrip below rely on the order of these blocks: object, unit, lever,
  // trap, flame, light, sound, particle source. A kind inserted in the middle shifts them all.
  const lwtest::MobFileSpec spec = lwtest::OneOfEachKind();
  // Reads block i of the file into a new object of its kind and checks that it writes it back.
  auto roundTrip = [&]<class Kind>(std::size_t i, Kind& object) {
    // All eight kinds fail on the same lines, so the block index is what tells them apart in the
    // output.
    SCOPED_TRACE(i);
    ReadBlock(object, spec.blocks[i]);
    EXPECT_EQ(Written(object), spec.blocks[i]);
  };
  MobObject object;
  MobUnit unit;
  MobLever lever;
  MobTrap trap;
  MobFlame flame;
  MobLight light;
  MobSound sound;
  MobParticleSource source;
  roundTrip(0, object);
  roundTrip(1, unit);
  roundTrip(2, lever);
  roundTrip(3, trap);
  roundTrip(4, flame);
  roundTrip(5, light);
  roundTrip(6, sound);
  roundTrip(7, source);

  // A few fields as read: quaternion w first on disk, Grace/Strength/Tall order, trap records.
  EXPECT_EQ(object.world.rotation.z, 0.6f);
  EXPECT_EQ(object.world.rotation.w, 0.8f);
  EXPECT_EQ(object.world.strength, 0.25f);
  EXPECT_EQ(object.world.grace, 0.0f);
  EXPECT_EQ(lever.key, 42u);
  EXPECT_EQ(lever.field0008, 8);
  // Has to be an ASSERT: the next line indexes the second record, which would run past the end of
  // a shorter list.
  ASSERT_EQ(trap.records12.size(), 2u);
  EXPECT_EQ(trap.records12[1][2], 6u);
  ASSERT_EQ(unit.logics[0]->points.size(), 2u);
  EXPECT_EQ(unit.logics[0]->points[0]->looks[0]->lookTime, 5u);
  EXPECT_EQ(sound.paths[1], CString("b.wav"));
  EXPECT_EQ(light.size, 2.5f);
}

TEST(ObjectKinds, FixedLayoutsAsTheFormatGivesThem) {
  LookPoint look;
  look.position = D3DXVECTOR3(1, 2, 3);
  look.lookTime = 5;
  // 61 is the 8-byte header of the look point plus its four fields of 20, 12, 12 and 9 bytes. Each
  // length word counts its own 8-byte header, so the position takes 8 + 3 * 4 = 20.
  std::vector<BYTE> bytes(61);
  BYTE* cursor = bytes.data();
  look.Write(&cursor);
  ASSERT_EQ(cursor, bytes.data() + 61);
  lwtest::ByteBuilder expected;
  expected.U32(0xBBBE0000).U32(61).U32(0xBBBE0001).U32(20).F32(1).F32(2).F32(3);
  expected.U32(0xBBBE0002)
      .U32(12)
      .U32(5)
      .U32(0xBBBE0003)
      .U32(12)
      .U32(0)
      .U32(0xBBBE0004)
      .U32(9)
      .U8(0);
  EXPECT_EQ(Bytes8(bytes.begin(), bytes.end()), expected.bytes());

  // Trap records: length words leave out the count.
  MobTrap trap;
  trap.records12 = {{1, 2, 3}, {4, 5, 6}};
  const Bytes8 block = Written(trap);
  // Offset of the records field, 49: the block's 8-byte header and the fields written before it.
  const std::size_t records = 8 + 12 + 8 + 12 + 9;
  EXPECT_EQ(U32At(block, records), 0xBBAB0003u);
  // Two records of three 4-byte values make 24 bytes, and the header adds 8. The 4-byte count that
  // follows is not included, so the next field starts 12 + 24 = 36 bytes on, not 32.
  EXPECT_EQ(U32At(block, records + 4), 32u);
  EXPECT_EQ(U32At(block, records + 8), 2u);
  EXPECT_EQ(U32At(block, records + 12 + 24), 0xBBAB0004u);
  EXPECT_EQ(U32At(block, records + 12 + 24 + 4), 8u);

  // A light's size is the f32's bits in a 12-byte field.
  MobLight light;
  light.size = 2.5f;
  const Bytes8 lightBlock = Written(light);
  const std::size_t size = 8 + 12 + 9 + 20 + 20;
  // The field is read back as an integer, so the expected value is the bit pattern of 2.5f; a
  // numeric conversion would give 2.
  std::uint32_t bits;
  const float f = 2.5f;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(U32At(lightBlock, size), 0xAA02u);
  EXPECT_EQ(U32At(lightBlock, size + 4), 12u);
  EXPECT_EQ(U32At(lightBlock, size + 8), bits);
}

// Units with fewer than five records (none, one, unequal sizes) get copies of the last one
// read, or default records; type-1 records stand at the unit.
TEST(ObjectKinds, UnitRecordsAreFilledUpToFive) {
  lwtest::LogicSpec route;
  route.type = 2;
  route.alertRadius = 4;
  route.points = {{{1, 1, 1}, {{{2, 2, 2}, 3, 0, 0}}}};
  lwtest::LogicSpec guard;
  guard.type = 1;
  // Deliberately far from the unit's place (5, 6, 7) set below, so a guard position kept from the
  // file would be noticed.
  guard.guardPosition = {99, 99, 99};
  guard.radius = 6;
  // types holds the expected type of each of the five records. With {route, guard} the last one
  // read is the guard, so slots 1 to 4 become guards and give 2, 1, 1, 1, 1. With seven records
  // the first five stay and the last two guards are dropped.
  struct Case {
    const char* what;
    std::vector<lwtest::LogicSpec> logics;
    std::vector<DWORD> types;
  } cases[] = {
      {"none", {}, {0, 0, 0, 0, 0}},
      {"one route", {route}, {2, 2, 2, 2, 2}},
      {"unequal sizes", {route, guard}, {2, 1, 1, 1, 1}},
      {"seven", {guard, route, route, route, route, guard, guard}, {1, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwtest::UnitSpec spec;
    spec.world.position = {5, 6, 7};
    spec.logics = c.logics;
    MobUnit unit;
    ReadBlock(unit, lwtest::ObjectBlock(spec));
    for (int i = 0; i < 5; ++i) {
      const UnitLogic& logic = *unit.logics[std::size_t(i)];
      EXPECT_EQ(logic.type, c.types[std::size_t(i)]) << i;
      if (logic.type == 1) {
        EXPECT_EQ(logic.guardPosition.x, 5.0f);
        EXPECT_EQ(logic.guardPosition.z, 7.0f);
        EXPECT_EQ(logic.radius, 6.0f);
      }
      if (logic.type == 2) {
        ASSERT_EQ(logic.points.size(), 1u);
        EXPECT_EQ(logic.points[0]->looks[0]->lookTime, 3u);
        EXPECT_EQ(logic.alertRadius, 4.0f);
      }
      // Holds for records read, copied and defaulted alike: none of them starts out selected.
      EXPECT_EQ(logic.selectionTag, kNoSelection);
    }
    // The copies are deep: each record owns its own points.
    if (unit.logics[3]->type == 2) {
      // In the "one route" case both records are copies of the same one, so a shared point would
      // make an edit in one slot change the other. In the "seven" case they were read separately.
      EXPECT_NE(unit.logics[3]->points[0].get(), unit.logics[4]->points[0].get());
    }
    // Written back with five records of canonical lengths.
    const Bytes8 back = Written(unit);
    // The first output can't be compared with the spec's block, which holds none, one, two or
    // seven records. Reading it again and writing the same bytes shows that the filled-up form is
    // stable.
    MobUnit again;
    ReadBlock(again, back);
    EXPECT_EQ(Written(again), back);
  }
}

TEST(ObjectKinds, RecordOtherThanARouteWritesNoPoints) {
  lwtest::LogicSpec odd;
  odd.type = 1;
  lwtest::UnitSpec spec;
  // Five records, so that no filling up changes the block and it can be compared byte for byte.
  spec.logics = {odd, odd, odd, odd, odd};
  MobUnit unit;
  ReadBlock(unit, lwtest::ObjectBlock(spec));
  // Gives a type-1 record a point it must not write. Write and GetSize have to leave it out alike,
  // or the length words would disagree with the data; 130 is the size of the record without
  // points.
  unit.logics[0]->points.push_back(std::make_unique<PatrolPoint>());
  const Bytes8 back = Written(unit);
  EXPECT_EQ(back, lwtest::ObjectBlock(spec));
  EXPECT_EQ(unit.logics[0]->GetSize(), 130u);
}

TEST(ObjectKinds, NamesAreLowerCasedAndStatusTextsCut) {
  lwtest::ObjectSpec spec;
  spec.world.model = "BoX";
  spec.world.texture1 = "WooD";
  spec.world.texture2 = "Stone";
  spec.world.globalVariable = "Crate";
  spec.world.id = 12;
  spec.world.position = {1.5f, 2, 3};
  MobObject object;
  ReadBlock(object, lwtest::ObjectBlock(spec));
  EXPECT_EQ(object.world.model, CString("box"));
  EXPECT_EQ(object.world.texture1, CString("wood"));
  EXPECT_EQ(object.world.texture2, CString("stone"));
  // Unlike the model and texture names, this one keeps its spelling, and the status text below
  // shows it as it is.
  EXPECT_EQ(object.world.globalVariable, CString("Crate"));
  object.world.groundHeight = 4;
  char status[90];
  object.world.FormatStatus(status, sizeof status);
  EXPECT_STREQ(status, "<Crate  ID=12> <X=1.50 Y=2.00 Z=3.00 Height=4.00>");
  // Ten bytes leave room for nine characters and the terminating null.
  char small[10];
  object.world.FormatStatus(small, sizeof small);
  EXPECT_STREQ(small, "<Crate  I");
  MobLight light;
  light.name = "lamp";
  light.id = 3;
  light.FormatStatus(status, sizeof status);
  // A light's text ends after Z, with no height as in the object's text above.
  EXPECT_STREQ(status, "<lamp  ID=3> <X=0.00 Y=0.00 Z=0.00>");
  EXPECT_EQ(IntToString(-42), CString("-42"));
}

TEST(ObjectKinds, LightRebuildsAPointLight) {
  MobLight light;
  light.red = 0.5f;
  light.green = 0.25f;
  light.blue = 1;
  light.size = 9;
  light.position = D3DXVECTOR3(1, 2, 3);
  // The fields set above are plain values; the D3D light takes them over only in this call. The
  // colour goes into both diffuse and ambient, and the size becomes the range.
  light.UpdateLight();
  EXPECT_EQ(light.light.Type, D3DLIGHT_POINT);
  EXPECT_EQ(light.light.Diffuse.r, 0.5f);
  EXPECT_EQ(light.light.Ambient.g, 0.25f);
  EXPECT_EQ(light.light.Ambient.a, 1.0f);
  EXPECT_EQ(light.light.Specular.r, 0.0f);
  EXPECT_EQ(light.light.Position.z, 3.0f);
  EXPECT_EQ(light.light.Range, 9.0f);
  EXPECT_EQ(light.light.Attenuation0, 0.0f);
}

}  // namespace
