// Saving maps: exact bytes against the tests' own builder, unchanged round trips, the page
// export, and failures that leave the map being replaced as it was.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/win/Paths.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace lwtest;
namespace fs = std::filesystem;

using ::testing::PrintToString;
using Entries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class TerrainSave : public TerrainTest {
 protected:
  // Loads map m1 built from the given header and sectors and saves it unchanged to a new folder:
  // the saved file's path, or empty when the load or the save failed.
  std::string LoadAndSave(const MapSpec& spec, const std::vector<SectorSpec>& sectors) {
    folder = TempDir();
    WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
    WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, sectors));
    const std::string out = TempDir() + "/m1.mpr";
    if (!LoadPath(folder + "/m1.mpr") || !terrain->Save(CString(out), FALSE)) return {};
    return out;
  }
};

TEST_F(TerrainSave, NewFlatMapGivesExactBytes) {
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("fresh", 1, 2));
  folder = TempDir();
  // Files of the members' names that the user keeps in the folder stay untouched.
  WriteBytes(folder + "/new.mp", {1, 2, 3});
  WriteBytes(folder + "/new000000.sec", {4});
  ASSERT_TRUE(terrain->Save(CString(folder + "/new.mpr"), FALSE)) << PrintToString(BoxTexts());
  EXPECT_TRUE(Boxes().Boxes().empty());

  MapSpec spec;
  spec.maxHeight = 0.0f;  // all land lies at 0
  spec.sectorsX = 1;
  spec.sectorsY = 2;
  const Entries expected = {{"new.mp", MapHeaderEntry(spec)},
                            {"new000000.sec", SectorEntry({})},
                            {"new000001.sec", SectorEntry({})}};
  // The table is in slot order; the data lie in list order from byte 16.
  Entries saved = ArchiveEntries(folder + "/new.mpr");
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, expected);
  const std::vector<std::uint8_t> file = ReadBytes(folder + "/new.mpr");
  std::vector<std::uint8_t> data;
  for (const auto& [name, bytes] : expected) data.insert(data.end(), bytes.begin(), bytes.end());
  ASSERT_GE(file.size(), 16 + data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 16));
  EXPECT_EQ(U32At(file, 4), 3u);

  EXPECT_EQ(ReadBytes(folder + "/new.mp"), std::vector<std::uint8_t>({1, 2, 3}));
  EXPECT_EQ(ReadBytes(folder + "/new000000.sec"), std::vector<std::uint8_t>({4}));
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>({"new.mp", "new.mpr", "new000000.sec"}));
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(fs::path(cwd), fs::canonical(folder));
  // The map in memory keeps its own name; only the maximum height follows the land.
  EXPECT_EQ(terrain->GetMapName(), "fresh");
  EXPECT_EQ(terrain->GetHeader().maxHeight, 0.0f);

  // Loaded again, the new map has the same heights and tiles.
  WriteBytes(folder + "/new000.mmp", MmpPage(8, 0xFFFFFFFF));
  ASSERT_TRUE(LoadPath(folder + "/new.mpr"));
  EXPECT_EQ(terrain->GetSectorCount(), 2);
  EXPECT_EQ(Vertices(1, LandSurface)[500].z, 0.0f);
  EXPECT_FALSE(terrain->HasTileTypes());
}

// A map with every table, offsets, heights, normals, rotations and water gives back the same
// entries when it is loaded and saved unchanged.
TEST_F(TerrainSave, UnchangedMapKeepsItsEntries) {
  MapSpec spec;
  spec.sectorsX = 2;
  spec.maxHeight = 37.8f;
  spec.materials.resize(2);
  spec.materials[1] = {9, 0.1f, 0.2f, 0.3f, 0.4f, {1, 2, 3, 4, 5, 6}};
  for (std::uint32_t i = 0; i < 64; ++i) spec.tileTypes.push_back(i * 7);
  spec.ranges = {0x00040002, 0x00010030};
  std::vector<SectorSpec> sectors(2);
  sectors[1].water = true;
  for (int i = 0; i < 1089; ++i) {
    for (LayerSpec* layer : {&sectors[0].land, &sectors[1].land, &sectors[1].waterLayer}) {
      layer->heights[i] = static_cast<std::uint16_t>((i * 977) % 65535);
      layer->dx[i] = static_cast<std::int8_t>(i * 13);
      layer->dy[i] = static_cast<std::int8_t>(i * 29);
      layer->normals[i] = (i % 1024u) << 22 | ((i * 3) % 2048u) << 11 | (i * 5) % 2048u;
    }
  }
  for (int t = 0; t < 256; ++t) {
    sectors[0].land.tileWords[t] = static_cast<std::uint16_t>((t % 4) << 14 | (t % 64));
    sectors[1].waterLayer.tileWords[t] = static_cast<std::uint16_t>(t % 64);
    sectors[1].waterMaterials[t] = t % 3 == 0 ? 0xFFFF : static_cast<std::uint16_t>(t % 2);
  }
  const Entries built = {{"m1.mp", MapHeaderEntry(spec)},
                         {"m1000000.sec", SectorEntry(sectors[0])},
                         {"m1001000.sec", SectorEntry(sectors[1])}};
  const std::string saved = LoadAndSave(spec, sectors);
  ASSERT_FALSE(saved.empty()) << PrintToString(BoxTexts());
  Entries entries = ArchiveEntries(saved);
  std::sort(entries.begin(), entries.end());
  ASSERT_EQ(entries.size(), built.size());
  for (std::size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(entries[i].first, built[i].first);
    EXPECT_TRUE(entries[i].second == built[i].second) << built[i].first;
  }
}

// A map of some megabytes, whose header entry alone is larger than what the writer holds at
// once, gives back the same entries in list order, back to back from byte 16.
TEST_F(TerrainSave, AMapLargerThanTheWritersBufferKeepsItsEntries) {
  MapSpec spec;
  spec.sectorsX = 16;
  spec.sectorsY = 8;
  spec.materials.resize(30000);  // 1.3 MB of materials: more than the writer holds
  for (std::size_t i = 0; i < spec.materials.size(); ++i) spec.materials[i].type = i * 31;
  for (std::uint32_t i = 0; i < 64; ++i) spec.tileTypes.push_back(i);
  spec.ranges = {0x00040002};
  std::vector<SectorSpec> sectors(128);
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    sectors[s].land.tileWords[s % 256] = static_cast<std::uint16_t>(s % 64);
    sectors[s].water = s % 5 == 0;
  }
  Entries built = {{"m1.mp", MapHeaderEntry(spec)}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      built.push_back({SectorEntryName("m1", x, y), SectorEntry(sectors[std::size_t(16 * y + x)])});
    }
  }
  const std::string saved = LoadAndSave(spec, sectors);
  ASSERT_FALSE(saved.empty()) << PrintToString(BoxTexts());
  const std::vector<std::uint8_t> file = ReadBytes(saved);
  std::vector<std::uint8_t> data;
  for (const auto& [name, bytes] : built) data.insert(data.end(), bytes.begin(), bytes.end());
  ASSERT_GT(data.size(), std::size_t{2} << 20);
  ASSERT_GE(file.size(), 16 + data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 16));
  EXPECT_EQ(U32At(file, 4), 129u);
  EXPECT_EQ(U32At(file, 8), 16 + data.size());
  Entries entries = ArchiveEntries(saved);
  std::sort(entries.begin(), entries.end());
  std::sort(built.begin(), built.end());
  EXPECT_TRUE(entries == built);
}

// Every page goes under the new name, whether it was read from the textures archive or from
// beside the map, and a new map's default page too.
TEST_F(TerrainSave, SaveAsExportsEveryPageUnderTheNewName) {
  MapSpec spec;
  spec.pageCount = 3;
  spec.tileCount = 192;
  spec.sectorsX = 2;
  SetTextures({{"m1000.mmp", MmpPage(8, 0xFF112233)}, {"m1001.mmp", MmpPage(8, 0xFF445566)}});
  folder = TempDir();
  WriteBytes(folder + "/m1002.mmp", MmpPage(8, 0xFF778899));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, std::vector<SectorSpec>(2)));
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr")) << PrintToString(BoxTexts());
  // What was read is written, even when the files it came from have gone meanwhile.
  fs::remove(folder + "/m1002.mmp");
  const std::string out = TempDir();
  ASSERT_TRUE(terrain->Save(CString(out + "/m2.mpr"), TRUE));
  EXPECT_TRUE(Boxes().Boxes().empty()) << PrintToString(BoxTexts());
  EXPECT_EQ(FolderNames(out),
            std::vector<std::string>({"m2.mpr", "m2000.mmp", "m2001.mmp", "m2002.mmp"}));
  EXPECT_EQ(ReadBytes(out + "/m2001.mmp"), MmpPage(8, 0xFF445566));
  EXPECT_EQ(ReadBytes(out + "/m2002.mmp"), MmpPage(8, 0xFF778899));
  Entries saved = ArchiveEntries(out + "/m2.mpr");
  std::sort(saved.begin(), saved.end());
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].first, "m2.mp");
  EXPECT_EQ(saved[1].first, "m2000000.sec");
  EXPECT_EQ(saved[2].first, "m2001000.sec");
  EXPECT_EQ(terrain->GetMapPath(), CString(folder + "/m1.mpr"));

  // A page that cannot be written ends the save before the map is written.
  const std::string blocked = TempDir();
  fs::create_directory(blocked + "/m3001.mmp");
  Boxes().Clear();
  EXPECT_FALSE(terrain->Save(CString(blocked + "/m3.mpr"), TRUE));
  EXPECT_FALSE(Boxes().Boxes().empty());
  EXPECT_FALSE(fs::exists(blocked + "/m3.mpr"));
  EXPECT_EQ(FolderNames(blocked), std::vector<std::string>({"m3001.mmp"}));
}

// Saving as a map that is there with its pages: when the map cannot be written, neither the old
// map nor any of its pages is replaced, and nothing is left beside them; when it can, all are.
TEST_F(TerrainSave, ASaveAsThatFailsLeavesTheOldMapAndEveryPage) {
  MapSpec spec;
  spec.pageCount = 2;
  spec.tileCount = 128;
  spec.sectorsX = 2;
  spec.sectorsY = 2;
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFF112233));
  WriteBytes(folder + "/m1001.mmp", MmpPage(8, 0xFF445566));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, std::vector<SectorSpec>(4)));
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr")) << PrintToString(BoxTexts());

  const std::string out = TempDir();
  const std::vector<std::uint8_t> oldMap = FlatMap(1, 1);
  WriteBytes(out + "/old.mpr", oldMap);
  WriteBytes(out + "/old000.mmp", MmpPage(8, 0xFF000000));
  WriteBytes(out + "/old001.mmp", MmpPage(8, 0xFF0000FF));
  const std::vector<std::string> names = {"old.mpr", "old000.mmp", "old001.mmp"};
  {
    FileSizeLimit limit(8 << 10);  // the pages fit, the map of four sectors does not
    EXPECT_FALSE(terrain->Save(CString(out + "/old.mpr"), TRUE));
  }
  EXPECT_EQ(Boxes().Boxes().size(), 1u) << PrintToString(BoxTexts());
  EXPECT_EQ(ReadBytes(out + "/old.mpr"), oldMap);
  EXPECT_EQ(ReadBytes(out + "/old000.mmp"), MmpPage(8, 0xFF000000));
  EXPECT_EQ(ReadBytes(out + "/old001.mmp"), MmpPage(8, 0xFF0000FF));
  EXPECT_EQ(FolderNames(out), names);

  Boxes().Clear();
  ASSERT_TRUE(terrain->Save(CString(out + "/old.mpr"), TRUE)) << PrintToString(BoxTexts());
  EXPECT_EQ(ArchiveEntries(out + "/old.mpr").size(), 5u);
  EXPECT_EQ(ReadBytes(out + "/old000.mmp"), MmpPage(8, 0xFF112233));
  EXPECT_EQ(ReadBytes(out + "/old001.mmp"), MmpPage(8, 0xFF445566));
  EXPECT_EQ(FolderNames(out), names);
}

// A map saved through a link goes into the file the link names; the link stays.
TEST_F(TerrainSave, ASaveThroughALinkWritesTheMapItNames) {
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("m", 1, 1));
  folder = TempDir();
  fs::create_directory(folder + "/maps");
  WriteBytes(folder + "/maps/real.mpr", {1});
  fs::create_symlink("maps/real.mpr", folder + "/level.mpr");
  ASSERT_TRUE(terrain->Save(CString(folder + "/level.mpr"), FALSE)) << PrintToString(BoxTexts());
  EXPECT_TRUE(fs::is_symlink(folder + "/level.mpr"));
  EXPECT_EQ(fs::read_symlink(folder + "/level.mpr"), "maps/real.mpr");
  // The entries are named after the name saved to, as always.
  Entries saved = ArchiveEntries(folder + "/maps/real.mpr");
  std::sort(saved.begin(), saved.end());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].first, "level.mp");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>({"level.mpr", "maps"}));
  EXPECT_EQ(FolderNames(folder + "/maps"), std::vector<std::string>({"real.mpr"}));
}

std::vector<std::uint8_t> PagePixels(CTerrain& terrain, int page) {
  IDirect3DTexture9* texture = terrain.GetPage(page);
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc)) ||
      FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
    return {};
  const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
  std::vector<std::uint8_t> pixels(bytes, bytes + std::size_t(locked.Pitch) * desc.Height);
  texture->UnlockRect(0);
  return pixels;
}

TEST_F(TerrainSave, NewMapSavedAsReopensWithItsHeightsAndPage) {
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("fresh", 2, 1));
  terrain->RaiseTile(1, 17, 3.5f, LandSurface);
  const std::vector<TerrainVertex> raised = Vertices(1, LandSurface);
  const std::vector<std::uint8_t> page = PagePixels(*terrain, 0);
  ASSERT_FALSE(page.empty());
  folder = TempDir();
  ASSERT_TRUE(terrain->Save(CString(folder + "/made.mpr"), TRUE)) << PrintToString(BoxTexts());
  ASSERT_TRUE(fs::exists(folder + "/made000.mmp"));

  ASSERT_TRUE(LoadPath(folder + "/made.mpr")) << PrintToString(BoxTexts());
  const std::vector<TerrainVertex> loaded = Vertices(1, LandSurface);
  for (int i = 0; i < kSectorVertices; ++i) EXPECT_NEAR(loaded[i].z, raised[i].z, 1e-3f) << i;
  EXPECT_EQ(PagePixels(*terrain, 0), page);
  EXPECT_TRUE(Boxes().Boxes().empty()) << PrintToString(BoxTexts());
}

// A map without its owner's write bit is not replaced, also when root saves it; a writable one
// keeps its mode and only its contents change.
TEST_F(TerrainSave, ReadOnlyMapIsRefusedAndAWritableOneKeepsItsMode) {
  folder = TempDir();
  const std::vector<std::uint8_t> old = FlatMap(1, 1);
  const std::string locked = folder + "/locked.mpr";
  const std::string open = folder + "/open.mpr";
  WriteBytes(locked, old);
  WriteBytes(open, old);
  fs::permissions(locked, fs::perms(0444));
  fs::permissions(open, fs::perms(0640));
  struct stat before {};
  ASSERT_EQ(::stat(locked.c_str(), &before), 0);
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("m1", 2, 2));

  EXPECT_FALSE(terrain->Save(CString(locked), FALSE));
  ASSERT_EQ(Boxes().Boxes().size(), 1u) << PrintToString(BoxTexts());
  EXPECT_NE(Boxes().Boxes()[0].text.find("Access is denied."), std::string::npos)
      << Boxes().Boxes()[0].text;
  struct stat after {};
  ASSERT_EQ(::stat(locked.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(ReadBytes(locked), old);

  Boxes().Clear();
  EXPECT_TRUE(terrain->Save(CString(open), FALSE)) << PrintToString(BoxTexts());
  ASSERT_EQ(::stat(open.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(ReadBytes(open), old);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>({"locked.mpr", "open.mpr"}));
  fs::permissions(locked, fs::perms(0644));
}

// Land raised through the layer lock above the maximum height the map was read with is saved
// with a new maximum, not clamped to the old one.
TEST_F(TerrainSave, LandRaisedThroughTheLockAboveTheStoredMaximumKeepsItsHeight) {
  MapSpec spec;
  spec.maxHeight = 10.0f;
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, std::vector<SectorSpec>(1)));
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr")) << PrintToString(BoxTexts());
  TerrainVertex* v = terrain->LockSectorVB(0, LandSurface);
  v[34].z = 25.0f;
  terrain->UnlockSectorVB(0, LandSurface);
  const std::string out = TempDir();
  ASSERT_TRUE(terrain->Save(CString(out + "/m1.mpr"), FALSE));
  EXPECT_EQ(terrain->GetHeader().maxHeight, 25.0f);

  WriteBytes(out + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  ASSERT_TRUE(LoadPath(out + "/m1.mpr")) << PrintToString(BoxTexts());
  EXPECT_FLOAT_EQ(Vertices(0, LandSurface)[34].z, 25.0f);
  EXPECT_EQ(Vertices(0, LandSurface)[35].z, 0.0f);
}

// The entries of a map saved as "a.b.mpr" are named after "a.b", while loading names the map
// after its header entry's name up to the first dot: the header "a.mp" is not there, so the
// load fails without a box.
TEST_F(TerrainSave, AMapSavedUnderANameWithASecondDotDoesNotLoad) {
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("m", 1, 1));
  folder = TempDir();
  ASSERT_TRUE(terrain->Save(CString(folder + "/a.b.mpr"), FALSE));
  Entries saved = ArchiveEntries(folder + "/a.b.mpr");
  std::sort(saved.begin(), saved.end());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].first, "a.b.mp");
  EXPECT_EQ(saved[1].first, "a.b000000.sec");
  WriteBytes(folder + "/a000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/a.b000.mmp", MmpPage(8, 0xFFFFFFFF));
  Boxes().Clear();
  EXPECT_FALSE(LoadPath(folder + "/a.b.mpr"));
  EXPECT_FALSE(terrain->IsLoaded());
  EXPECT_TRUE(Boxes().Boxes().empty()) << PrintToString(BoxTexts());
}

TEST_F(TerrainSave, PathsWithoutAFolderOrBelowAFileFail) {
  terrain = std::make_unique<CTerrain>(&host);
  EXPECT_FALSE(terrain->Save(CString(TempDir() + "/x.mpr"), FALSE));  // not loaded yet
  ASSERT_TRUE(terrain->CreateFlat("m", 1, 1));
  EXPECT_FALSE(terrain->Save(CString("plain.mpr"), FALSE));
  EXPECT_FALSE(terrain->Save(CString(""), FALSE));
  EXPECT_TRUE(Boxes().Boxes().empty());

  folder = TempDir();
  WriteBytes(folder + "/file", {7});
  EXPECT_FALSE(terrain->Save(CString(folder + "/file/m.mpr"), FALSE));
  EXPECT_FALSE(Boxes().Boxes().empty());
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>({"file"}));
  EXPECT_EQ(ReadBytes(folder + "/file"), std::vector<std::uint8_t>({7}));
}

// A disk that fills while the archive is written, and a folder that cannot be written: the map
// being replaced stays as it was.
TEST_F(TerrainSave, FullDiskAndReadOnlyFolderLeaveTheOldMap) {
  folder = TempDir();
  const std::string disk = folder + "/disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror(errno) << ")";
  }
  struct Unmount {
    std::string path;
    ~Unmount() {
      if (::chdir("/") == 0) ::umount(path.c_str());
    }
  } unmount{disk};
  const std::vector<std::uint8_t> old = FlatMap(1, 1);
  WriteBytes(disk + "/m1.mpr", old);
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("m1", 4, 4));  // some 150 KB: more than the disk holds
  EXPECT_FALSE(terrain->Save(CString(disk + "/m1.mpr"), FALSE));
  EXPECT_FALSE(Boxes().Boxes().empty());
  EXPECT_EQ(ReadBytes(disk + "/m1.mpr"), old);
  EXPECT_EQ(FolderNames(disk), std::vector<std::string>({"m1.mpr"}));

  // The same folder made read-only: nothing can be written beside the map at all.
  Boxes().Clear();
  ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
      << std::strerror(errno);
  EXPECT_FALSE(terrain->Save(CString(disk + "/m1.mpr"), FALSE));
  EXPECT_FALSE(Boxes().Boxes().empty());
  EXPECT_EQ(ReadBytes(disk + "/m1.mpr"), old);
}

}  // namespace

namespace lwtest {

// The land-editing bar's tile-type and material edits land in the map's own tables and are
// saved with it; an index past a table, or a map without one, writes nothing.
TEST_F(TerrainSave, TableEditsAreSavedAndStayInsideTheTables) {
  MapSpec spec;
  spec.materials.resize(2);
  spec.materials[1] = {9, 0.1f, 0.2f, 0.3f, 0.4f, {1, 2, 3, 4, 5, 6}};
  for (std::uint32_t i = 0; i < 64; ++i) spec.tileTypes.push_back(i);
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/m1.mpr", MapArchive("m1", spec, std::vector<SectorSpec>(1)));
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr")) << PrintToString(BoxTexts());

  EXPECT_TRUE(terrain->SetTileType(63, 1234));
  EXPECT_FALSE(terrain->SetTileType(64, 1));
  EXPECT_FALSE(terrain->SetTileType(-1, 1));
  EXPECT_TRUE(terrain->SetMaterialColour(1, 1.0f, 0.5f, 0.25f, 0.75f));
  EXPECT_FALSE(terrain->SetMaterialColour(2, 1, 1, 1, 1));
  const std::string out = TempDir();
  ASSERT_TRUE(terrain->Save(CString(out + "/m1.mpr"), FALSE));

  WriteBytes(out + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  ASSERT_TRUE(LoadPath(out + "/m1.mpr")) << PrintToString(BoxTexts());
  EXPECT_EQ(terrain->GetTileType(63), 1234);
  EXPECT_EQ(terrain->GetTileType(62), 62);
  const TerrainMaterial m = terrain->GetMaterial(1);
  EXPECT_EQ(m.type, 9u);
  EXPECT_EQ(m.red, 1.0f);
  EXPECT_EQ(m.green, 0.5f);
  EXPECT_EQ(m.blue, 0.25f);
  EXPECT_EQ(m.alpha, 0.75f);
  EXPECT_EQ(m.carried[5], 6u);

  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("m", 1, 1));
  EXPECT_FALSE(terrain->SetTileType(0, 1));
  EXPECT_FALSE(terrain->SetMaterialColour(0, 1, 1, 1, 1));
}

}  // namespace lwtest
