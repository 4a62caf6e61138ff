// The object file as a whole: its sections for both format kinds, loading and saving.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>

#include "mob/Mob.h"
#include "mob/MobScript.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/win/File.h"
#include "tests/mob/MobFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace {

using lwtest::Bytes8;
using lwtest::FileSizeLimit;
using lwtest::MobFileSpec;
using lwtest::U32At;

class MobFile : public lwtest::MobTest {};

std::size_t FilesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST_F(MobFile, CanonicalFileComesBackByteForByte) {
  const Bytes8 file = lwtest::BuildMobFile(lwtest::OneOfEachKind());
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  EXPECT_TRUE(mob.IsLoaded());
  EXPECT_FALSE(mob.IsModified());
  EXPECT_EQ(mob.GetObjectMap().size(), 8u);
  EXPECT_EQ(mob.GetHighestId(), 8u);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Fill"}));
  EXPECT_EQ(Saved(mob), file);
  // Saving leaves the objects section empty again; a second save gives the same bytes.
  EXPECT_EQ(Saved(mob), file);
}

TEST_F(MobFile, NonCanonicalFileIsNormalised) {
  // In the file: IDs out of order and one taken twice, names in mixed case, a unit with one
  // record, and length words that readers do not use set to other values.
  lwtest::UnitSpec unit;
  unit.world.id = 9;
  unit.world.model = "Orc";
  unit.world.texture1 = "SKIN";
  unit.logics.resize(1);
  unit.logics[0].radius = 2;
  lwtest::LeverSpec lever;
  lever.world.id = 4;
  lever.world.texture2 = "Iron";
  lwtest::TrapSpec trap;
  trap.world.id = 4;
  trap.records12 = {{1, 2, 3}};
  lwtest::LightSpec light;
  light.id = 2;
  lwtest::MobFileSpec given;
  Bytes8 leverBlock = lwtest::ObjectBlock(lever);
  lwtest::PatchU32At(leverBlock, 12, 8);  // the bare values' header
  Bytes8 trapBlock = lwtest::ObjectBlock(trap);
  lwtest::PatchU32At(trapBlock, 8 + 12 + 8 + 12 + 9 + 4, 24);  // the records' length word
  given.blocks = {lwtest::ObjectBlock(unit), leverBlock, trapBlock, lwtest::ObjectBlock(light)};

  // Saved: ascending IDs, the trap renumbered above the highest, names in lower case, five
  // records, canonical length words.
  lwtest::MobFileSpec expected = given;
  unit.world.model = "orc";
  unit.world.texture1 = "skin";
  unit.logics.assign(5, unit.logics[0]);
  lever.world.texture2 = "iron";
  trap.world.id = 10;
  expected.blocks = {lwtest::ObjectBlock(light), lwtest::ObjectBlock(lever),
                     lwtest::ObjectBlock(unit), lwtest::ObjectBlock(trap)};
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(given)));
  EXPECT_EQ(Saved(mob), lwtest::BuildMobFile(expected));
}

// Where a length word finds nothing (a header whose values follow bare, a nested block found by
// looking ahead, a fixed-size field), any value loads, and the save writes the canonical one.
TEST_F(MobFile, LengthWordsThatFindNoEndLoadWhateverTheyHold) {
  const MobFileSpec spec = lwtest::OneOfEachKind();
  const Bytes8 canonical = lwtest::BuildMobFile(spec);
  // The canonical file's own boxes (its models are missing), and no others.
  lwtest::Boxes().Clear();
  Mob first(&host);
  ASSERT_TRUE(Load(first, canonical));
  const std::vector<std::string> boxes = BoxTexts();
  struct Case {
    const char* what;
    std::size_t block;  // in the file's order: object, unit, lever, trap, flame, light, ...
    std::uint32_t id;   // the first header of this id in the block gets the lengths
    std::vector<std::uint32_t> lengths;
  } cases[] = {
      {"look point", 1, 0xBBBE0000, {0, 8, 20, 60, 62, 0xFFFFFFFF}},
      {"patrol point", 1, 0xBBBD0000, {0, 27, 0xFFFFFFFF}},
      {"behaviour record", 1, 0xBBBC0000, {0, 129, 0xFFFFFFFF}},
      {"record type", 1, 0xBBBC0003, {0, 0xFFFFFFFF}},
      {"lever's bare values", 2, 0xBBAC0006, {0, 0xFFFFFFFF}},
      {"trap's records", 3, 0xBBAB0003, {0, 0xFFFFFFFF}},
      {"trap's pairs", 3, 0xBBAB0004, {0, 0xFFFFFFFF}},
      {"light colour", 5, 0xAA07, {0, 7, 0xFFFFFFFF}},
      {"morph weights", 0, 0xB00C, {0, 0xFFFFFFFF}},
      {"bone list", 0, 0xB00D, {0, 0xFFFFFFFF}},
      {"u32 field", 5, 0xAA05, {0, 0xFFFFFFFF}},
      {"vector field", 7, 0xDD03, {0, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t length : c.lengths) {
      SCOPED_TRACE(std::string(c.what) + " of length " + std::to_string(length));
      MobFileSpec given = spec;
      Bytes8& block = given.blocks[c.block];
      lwtest::PatchU32At(block, lwtest::HeaderOffset(block, c.id) + 4, length);
      Mob mob(&host);
      lwtest::Boxes().Clear();
      ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(given)));
      EXPECT_EQ(BoxTexts(), boxes);
      EXPECT_EQ(mob.GetObjectMap().size(), 8u);
      EXPECT_EQ(Saved(mob), canonical);
    }
  }
}

TEST_F(MobFile, OtherFormatKindHasFiveSectionsAndKeepsItsKind) {
  MobFileSpec spec = lwtest::OneOfEachKind();
  spec.formatKind = 0x1234;
  spec.section9.reset();
  const Bytes8 file = lwtest::BuildMobFile(spec);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  EXPECT_TRUE(mob.GetDiplomacySection().IsEmpty());
  EXPECT_EQ(Saved(mob), file);

  // Whatever follows the objects section of such a file is ignored and not written back.
  Bytes8 trailing = file;
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  Mob other(&host);
  ASSERT_TRUE(Load(other, trailing));
  EXPECT_EQ(Saved(other), file);
}

TEST_F(MobFile, HeaderIsRecomputedAndSectionNineFollowsTheHeaderLength) {
  MobFileSpec spec = lwtest::OneOfEachKind();
  spec.fourthWord = 77;
  Bytes8 file = lwtest::BuildMobFile(spec);
  const std::uint32_t headerLength = U32At(file, 4);
  lwtest::PatchU32At(file, 4, 123);  // a header length below the size asks for section 9
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  const Bytes8 saved = Saved(mob);
  EXPECT_EQ(U32At(saved, 0), 0x0000A000u);
  EXPECT_EQ(U32At(saved, 4), headerLength);
  EXPECT_EQ(U32At(saved, 8), 0x0000C000u);
  EXPECT_EQ(U32At(saved, 12), 8u);
  EXPECT_EQ(saved.size(), headerLength + 10u);  // section 9 of 2 bytes after the objects

  // With the header length at the size there is no section 9, and none is written.
  spec.section9.reset();
  const Bytes8 without = lwtest::BuildMobFile(spec);
  Mob plain(&host);
  ASSERT_TRUE(Load(plain, without));
  EXPECT_EQ(Saved(plain).size(), without.size());
}

TEST_F(MobFile, LevelWithoutObjectsSavesAnEightByteObjectsSection) {
  MobFileSpec spec;
  const Bytes8 file = lwtest::BuildMobFile(spec);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  const Bytes8 saved = Saved(mob);
  ASSERT_EQ(saved, file);
  EXPECT_EQ(U32At(saved, saved.size() - 8), 0x0000B000u);
  EXPECT_EQ(U32At(saved, saved.size() - 4), 8u);
}

TEST_F(MobFile, WrongFilesFailWithTheirBoxesAndKeepTheOpenSet) {
  const Bytes8 good = lwtest::BuildMobFile(lwtest::OneOfEachKind());
  // Offsets in the good file: the script section starts at 16, the second after it.
  const std::size_t second = 16 + U32At(good, 20);
  struct Case {
    const char* what;
    Bytes8 bytes;
    std::vector<std::string> boxes;
  };
  auto patched = [&](std::size_t offset, std::uint32_t v) {
    Bytes8 b = good;
    lwtest::PatchU32At(b, offset, v);
    return b;
  };
  const std::size_t diplomacy = second + U32At(good, second + 4);
  // Where sections 4 to 8 begin, each after the one before.
  std::size_t section[9] = {0, 0, 0, diplomacy};
  for (int i = 4; i <= 8; ++i) section[i] = section[i - 1] + U32At(good, section[i - 1] + 4);
  Bytes8 garbageNine = good;
  lwtest::PatchU32At(garbageNine, U32At(good, 4), 0x31415927);
  const Case cases[] = {
      {"empty", {}, {"Wrong format file level.mob", "Wrong mob  level.mob"}},
      {"header cut short",
       Bytes8(good.begin(), good.begin() + 15),
       {"Wrong format file level.mob", "Wrong mob  level.mob"}},
      {"wrong magic", patched(0, 0xA001), {"Wrong format file level.mob", "Wrong mob  level.mob"}},
      {"section length below 8", patched(20, 7), {"Wrong mob  level.mob"}},
      {"section past the end", patched(20, 0x7FFFFFFF), {"Wrong mob  level.mob"}},
      {"diplomacy of another id", patched(diplomacy, 0xDDDDDDD2), {"Wrong mob  level.mob"}},
      {"section 4 of another id", patched(section[4], 0x0000ABD1), {"Wrong mob  level.mob"}},
      {"section 5 of another id", patched(section[5], 0x00001E01), {"Wrong mob  level.mob"}},
      {"section 6 of another id", patched(section[6], 0x0000E001), {"Wrong mob  level.mob"}},
      {"section 7 of another id", patched(section[7], 0x0000F001), {"Wrong mob  level.mob"}},
      {"objects section of another id", patched(section[8], 0x0000B001), {"Wrong mob  level.mob"}},
      {"section 9 of another id", garbageNine, {"Wrong mob  level.mob"}},
      {"file ends after the header",
       Bytes8(good.begin(), good.begin() + 16),
       {"Wrong mob  level.mob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mob mob(&host);
    ASSERT_TRUE(Load(mob, good));
    lwtest::Boxes().Clear();
    EXPECT_FALSE(Load(mob, c.bytes));
    EXPECT_EQ(BoxTexts(), c.boxes);
    // The set that was open is untouched: same objects, same sections, still loaded.
    EXPECT_TRUE(mob.IsLoaded());
    EXPECT_EQ(mob.GetObjectMap().size(), 8u);
    EXPECT_EQ(Saved(mob), good);
  }
  // A failed load into an empty set leaves it unloaded.
  Mob empty(&host);
  EXPECT_FALSE(Load(empty, patched(0, 0)));
  EXPECT_FALSE(empty.IsLoaded());
  EXPECT_TRUE(empty.GetObjectMap().empty());
}

// Ground heights of a terrain whose memory runs out part way through the objects.
class GroundOutOfMemory : public TerrainHeights {
 public:
  float GetHeightAt(float, float) override {
    if (++calls == 2) throw std::bad_alloc();
    return 0.0f;
  }
  int calls = 0;
};

TEST_F(MobFile, ALoadThatThrowsPartWayPutsTheOpenSetBack) {
  const Bytes8 good = lwtest::BuildMobFile(lwtest::OneOfEachKind());
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, good));
  const ObjectEntry* unit = mob.GetEntry(2);
  GroundOutOfMemory ground;
  host.ground = &ground;
  lwtest::MobFileSpec other;
  lwtest::ObjectSpec object;
  for (DWORD id : {20u, 21u, 22u}) {
    object.world.id = id;
    other.blocks.push_back(lwtest::ObjectBlock(object));
  }
  EXPECT_THROW(Load(mob, lwtest::BuildMobFile(other), "other.mob"), std::bad_alloc);
  EXPECT_EQ(ground.calls, 2);
  host.ground = nullptr;
  // The same entries where the object tree knows them, the same title, still loaded.
  EXPECT_TRUE(mob.IsLoaded());
  EXPECT_EQ(mob.GetTitle(), CString("level.mob"));
  EXPECT_EQ(mob.GetObjectMap().size(), 8u);
  EXPECT_EQ(mob.GetEntry(2), unit);
  EXPECT_EQ(mob.GetEntry(20), nullptr);
  EXPECT_EQ(Saved(mob), good);
}

TEST_F(MobFile, ClearEmptiesTheSetAndLoadReadsAnOpenFile) {
  const Bytes8 file = lwtest::BuildMobFile(lwtest::OneOfEachKind());
  const std::string path = dir + "/Level.One.mob";
  lwtest::WriteBytes(path, file);
  Mob mob(&host);
  CFile in;
  ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
  ASSERT_TRUE(mob.Load(in));
  EXPECT_EQ(mob.GetTitle(), CString("Level.One.mob"));
  EXPECT_EQ(mob.GetPath(), CString(path));
  mob.SetModified(true);
  mob.Clear();
  EXPECT_FALSE(mob.IsLoaded());
  EXPECT_FALSE(mob.IsModified());
  EXPECT_TRUE(mob.GetObjectMap().empty());
  EXPECT_TRUE(mob.GetScriptSection().IsEmpty());
  EXPECT_EQ(mob.GetHighestId(), 0u);
  EXPECT_EQ(mob.GetPath(), CString());
  // The labels made by the first load survive.
  EXPECT_NE(mob.GetLabel(31), nullptr);
}

TEST_F(MobFile, SaveReplacesTheFileAndNeverDestroysIt) {
  const Bytes8 file = lwtest::BuildMobFile(lwtest::OneOfEachKind());
  const std::string path = dir + "/level.mob";
  lwtest::WriteBytes(path, Bytes8{1, 2, 3});
  ::chmod(path.c_str(), 0640);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  mob.SetModified(true);
  ASSERT_TRUE(mob.Save(path.c_str()));
  EXPECT_FALSE(mob.IsModified());
  EXPECT_EQ(lwtest::ReadBytes(path), file);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A write that fails half way (the file size limit stops it): the box, FALSE, the old file as
  // it was and no temporary left beside it.
  lwtest::WriteBytes(path, Bytes8{9, 9});
  mob.SetModified(true);
  lwtest::Boxes().Clear();
  {
    FileSizeLimit limit(100);
    EXPECT_FALSE(mob.Save(path.c_str()));
  }
  EXPECT_TRUE(mob.IsModified());
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_EQ(lwtest::Boxes().Boxes()[0].caption, "File exception error");
  EXPECT_EQ(lwtest::ReadBytes(path), (Bytes8{9, 9}));
  EXPECT_EQ(FilesIn(dir), 1u);

  // A file without its owner's write bit is refused as the platform refuses it, root or not,
  // and keeps its inode and bytes.
  ::chmod(path.c_str(), 0444);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const ino_t inode = st.st_ino;
  lwtest::Boxes().Clear();
  EXPECT_FALSE(mob.Save(path.c_str()));
  ASSERT_EQ(lwtest::Boxes().Boxes().size(), 1u);
  EXPECT_EQ(lwtest::ReadBytes(path), (Bytes8{9, 9}));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(FilesIn(dir), 1u);
  ::chmod(path.c_str(), 0640);
}

// Makes a unit's block gigabytes large without the memory: its five records become one record
// of type 2 whose patrol points are one point of 10000 look points, held `copies` times. The
// destructor puts the unit back, so each object is deleted once.
class InflatedUnit {
 public:
  static constexpr std::size_t kLooks = 10000;
  InflatedUnit(MobUnit& unit, std::size_t copies) : m_unit(unit) {
    UnitLogic& record = *unit.logics[0];
    m_type = std::exchange(record.type, DWORD(kPatrolRoute));
    m_points = std::exchange(record.points, {});
    auto point = std::make_unique<PatrolPoint>();
    for (std::size_t i = 0; i < kLooks; ++i) point->looks.push_back(std::make_unique<LookPoint>());
    record.points.push_back(std::move(point));
    for (std::size_t i = 1; i < copies; ++i) record.points.emplace_back(record.points[0].get());
    for (std::size_t i = 1; i < unit.logics.size(); ++i) {
      m_logics[i] = std::move(unit.logics[i]);
      unit.logics[i].reset(unit.logics[0].get());
    }
  }
  ~InflatedUnit() {
    for (std::size_t i = 1; i < m_unit.logics.size(); ++i) {
      (void)m_unit.logics[i].release();
      m_unit.logics[i] = std::move(m_logics[i]);
    }
    UnitLogic& record = *m_unit.logics[0];
    for (std::size_t i = 1; i < record.points.size(); ++i) (void)record.points[i].release();
    record.points = std::move(m_points);
    record.type = m_type;
  }
  InflatedUnit(const InflatedUnit&) = delete;
  InflatedUnit& operator=(const InflatedUnit&) = delete;
  // The size of each of the five records.
  static std::uint64_t RecordSize(std::size_t copies) {
    return 130 + std::uint64_t(copies) * (28 + 61 * kLooks);
  }

 private:
  MobUnit& m_unit;
  DWORD m_type;
  std::vector<std::unique_ptr<PatrolPoint>> m_points;
  std::array<std::unique_ptr<UnitLogic>, MobUnit::kLogicCount> m_logics;
};

// Sizes are counted without wrapping: an object whose block, or a set whose objects section, is
// larger than a 32-bit length word holds is not saved, with a box, and the file stays as it was.
TEST_F(MobFile, BlocksTooLargeForTheirLengthWordAreNotSaved) {
  struct Case {
    const char* what;
    std::vector<DWORD> units;  // inflated
    std::size_t copies;
    std::string box;
  } cases[] = {
      // Five records of 915 MB: 4.58 GB, which a 32-bit sum takes for 280 MB.
      {"a unit's block", {2}, 1500, "Object too large to save, ID 2"},
      // Two blocks of 2.44 GB that fit each: the section would be 4.88 GB.
      {"the objects section", {2, 9}, 800, "Object file too large to save level.mob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MobFileSpec spec = lwtest::OneOfEachKind();
    lwtest::UnitSpec second;
    second.world.id = 9;
    spec.blocks.push_back(lwtest::ObjectBlock(second));
    const Bytes8 file = lwtest::BuildMobFile(spec);
    const std::string path = dir + "/level.mob";
    lwtest::WriteBytes(path, file);
    Mob mob(&host);
    ASSERT_TRUE(Load(mob, file));
    std::vector<std::unique_ptr<InflatedUnit>> inflated;
    for (DWORD id : c.units) {
      MobUnit& unit = *mob.GetEntry(id)->AsUnit();
      std::uint64_t expected = unit.GetSize();
      for (const auto& logic : unit.logics) expected -= logic->GetSize();
      expected += 5 * InflatedUnit::RecordSize(c.copies);
      inflated.push_back(std::make_unique<InflatedUnit>(unit, c.copies));
      EXPECT_EQ(unit.GetSize(), expected);
    }
    lwtest::Boxes().Clear();
    EXPECT_FALSE(mob.Save(path.c_str()));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(lwtest::ReadBytes(path), file);
    EXPECT_EQ(FilesIn(dir), 1u);
    if (c.units.size() == 1) {
      // Nor is it copied or written as a single object.
      lwtest::Boxes().Clear();
      std::vector<BYTE> block;
      EXPECT_FALSE(mob.BuildObjectBlock(c.units[0], block));
      EXPECT_TRUE(block.empty());
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
      CByteArray array;
      EXPECT_THROW(mob.GetEntry(c.units[0])->AsUnit()->Write(array), CInvalidArgException);
      EXPECT_TRUE(array.IsEmpty());
    }
    inflated.clear();
    EXPECT_EQ(Saved(mob), file);
  }
}

// The 32 player labels: the numbers 0 to 31 in 8-point Arial, neither bold nor italic.
TEST_F(MobFile, PlayerLabelsAreTheNumbersInTheirFont) {
  auto recorder = std::make_shared<D3DRecorder>();
  host.device = CreateRecordingDevice(recorder);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, lwtest::BuildMobFile(MobFileSpec())));
  // The vertices of a label's mesh (position and normal each), and those of a label made here.
  auto vertices = [](const CText3D& label) {
    std::vector<float> out;
    ID3DXMesh* mesh = label.GetMesh();
    if (mesh == nullptr) return out;
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(mesh->GetVertexBuffer(&buffer))) return out;
    void* data = nullptr;
    out.resize(std::size_t(mesh->GetNumVertices()) * 6);
    if (SUCCEEDED(buffer->Lock(0, 0, &data, 0))) {
      std::memcpy(out.data(), data, out.size() * sizeof(float));
      buffer->Unlock();
    }
    buffer->Release();
    return out;
  };
  auto made = [&](const char* text, int points, int bold, int italic, const char* face) {
    CText3D label;
    EXPECT_EQ(label.Create(host.device, text, points, bold, italic, face), S_OK);
    return vertices(label);
  };
  for (int player : {0, 7, 31}) {
    SCOPED_TRACE(player);
    ASSERT_NE(mob.GetLabel(player), nullptr);
    const std::vector<float> label = vertices(*mob.GetLabel(player));
    const std::string text = std::to_string(player);
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label, made(text.c_str(), 8, 0, 0, "Arial"));
    // What any other text, face or weight would give instead.
    EXPECT_NE(label, made(std::to_string(player + 1).c_str(), 8, 0, 0, "Arial"));
    EXPECT_NE(label, made(text.c_str(), 8, 1, 0, "Arial"));
    EXPECT_NE(label, made(text.c_str(), 8, 0, 1, "Arial"));
    EXPECT_NE(label, made(text.c_str(), 8, 0, 0, "Courier New"));
  }
  EXPECT_EQ(mob.GetLabel(32), nullptr);
  host.device->Release();
}

TEST_F(MobFile, ShortDiplomacySectionLoadsAndComesBack) {
  MobFileSpec spec = lwtest::OneOfEachKind();
  spec.diplomacy = lwtest::Section(0xDDDDDDD1, {1, 2, 3, 4, 5, 6, 7, 8, 2, 0, 0, 0});
  const Bytes8 file = lwtest::BuildMobFile(spec);
  Mob mob(&host);
  ASSERT_TRUE(Load(mob, file));
  EXPECT_EQ(mob.GetDiplomacySection().GetSize(), 20);
  EXPECT_EQ(Saved(mob), file);
}

}  // namespace
