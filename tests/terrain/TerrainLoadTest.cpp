// Loading maps built by the tests' own builder, and what a malformed map gives.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "tests/terrain/TerrainFixture.h"

namespace {

using namespace lwtest;

// A 2 by 3 map of two pages: sector 3 has water, page 0 lies in the textures archive and page 1
// beside the map.
struct TwoPageMap {
  MapSpec spec;
  // Sectors run along x first, so index = y * 2 + x: sector 3 is column 1, row 1, and sector 5 is
  // column 1, row 2.
  std::vector<SectorSpec> sectors = std::vector<SectorSpec>(6);
  TwoPageMap() {
    spec.sectorsX = 2;
    spec.sectorsY = 3;
    spec.pageCount = 2;
    // Two pages share the 128 tiles, which puts tile 70 in the second half and so in page 1.
    spec.tileCount = 128;
    spec.maxHeight = 10.0f;
    spec.materials.resize(1);
    spec.materials[0].red = 0.25f;
    spec.tileTypes.assign(128, 0);
    spec.tileTypes[12] = 3;
    // The low word is the first tile and the high word the count: 5 and 3 cover tiles 5 to 7,
    // which the bar shows as "5->7=3".
    spec.ranges = {0x00030005};
    SectorSpec& water = sectors[3];
    water.water = true;
    water.waterLayer = LayerSpec::Flat(6553);  // about 1.0 of 10
    water.waterMaterials[7] = 0xFFFF;
    SectorSpec& five = sectors[5];
    five.land.heights[34] = 32767;         // vertex (1, 1) at half the maximum height
    five.land.dx[34] = 63;                 // a quarter unit to +x
    // Bit 14 comes back as rotation 1 and the low bits as index 70.
    five.land.tileWords[0] = 0x4000 | 70;  // tile 70 (page 1) at a quarter turn
  }
  std::vector<std::uint8_t> Bytes() const { return MapArchive("m1", spec, sectors); }
};

class TerrainLoad : public TerrainTest {};

TEST_F(TerrainLoad, TwoByThreeMapWithWaterAndTwoPages) {
  TwoPageMap map;
  // Page 0 is put in the archive and page 1 in the map's folder, so the load succeeds only if it
  // looks in both places.
  SetTextures({{"m1000.mmp", MmpPage(8, 0xFF00FF00)}});
  // LoadBytes would make a fresh folder of its own, without page 1 in it, so the test writes the
  // files itself and calls LoadPath.
  folder = TempDir();
  WriteBytes(folder + "/m1001.mmp", MmpPage(8, 0xFFFF0000));
  WriteBytes(folder + "/m1.mpr", map.Bytes());
  // A page bitmap already in the game folder is never written again.
  const std::string bitmaps = host.gamePath + "/bmptextures";
  std::filesystem::create_directories(bitmaps);
  // A single byte is no real bitmap, so writing the page again would show as changed contents.
  WriteBytes(bitmaps + "/m1001.bmp", {1});
  ASSERT_TRUE(LoadPath(folder + "/m1.mpr")) << ::testing::PrintToString(BoxTexts());
  const std::vector<std::uint8_t> written = ReadBytes(bitmaps + "/m1000.bmp");
  // A BMP file starts with a 14-byte file header and a 40-byte info header. More than 54 bytes
  // therefore means that pixels follow, and the two reads below stay in range.
  ASSERT_GT(written.size(), 54u);
  EXPECT_EQ(written[0], 'B');
  EXPECT_EQ(written[1], 'M');
  EXPECT_EQ(ReadBytes(bitmaps + "/m1001.bmp"), std::vector<std::uint8_t>({1}));
  EXPECT_TRUE(Boxes().Boxes().empty());
  EXPECT_TRUE(terrain->IsLoaded());
  EXPECT_EQ(terrain->GetMapName(), "m1");
  ASSERT_EQ(terrain->GetSectorCount(), 6);
  EXPECT_EQ(terrain->GetPageCount(), 2);

  const TerrainSector& five = terrain->GetSector(5);
  // Sectors are 32 units wide, so column 1, row 2 starts at (32, 64).
  EXPECT_EQ(five.boxMin, D3DXVECTOR3(32, 64, 0));
  EXPECT_EQ(five.boxMax, D3DXVECTOR3(64, 96, 1.0f));  // 1.0 whatever the heights
  float top = -1;
  // The highest of the eight corners is compared with the land's top: 32767 of 65535 at a maximum
  // height of 10 gives about 5.0, well above the box's 1.0.
  for (int i = 0; i < 8; ++i) top = std::max(top, five.volume.GetCorners()[i].z);
  EXPECT_NEAR(top, 5.0f, 1e-3);  // the culling volume reaches the highest land vertex
  const std::vector<TerrainVertex> land = Vertices(5, LandSurface);
  // Vertex 34 is row 1, column 1 of a 33-wide grid: 32 + 1 plus the quarter unit gives x = 33.25,
  // and 64 + 1 gives y = 65.
  EXPECT_NEAR(land[34].x, 33.25f, 1e-3);
  EXPECT_FLOAT_EQ(land[34].y, 65.0f);
  EXPECT_NEAR(land[34].z, 5.0f, 1e-3);
  EXPECT_EQ(land[34].diffuse, kLandColour);
  EXPECT_EQ(five.landTiles[0].index, 70u);
  EXPECT_EQ(five.landTiles[0].rotation, 1u);
  EXPECT_EQ(five.landTiles[0].page, 1u);
  EXPECT_FALSE(five.hasWater);
  // The lock is called directly because Vertices copies from the returned pointer without checking
  // it for null.
  EXPECT_EQ(terrain->LockSectorVB(5, WaterSurface), nullptr);

  const TerrainSector& three = terrain->GetSector(3);
  EXPECT_TRUE(three.hasWater);
  const std::vector<TerrainVertex> water = Vertices(3, WaterSurface);
  EXPECT_EQ(water[0].diffuse, kWaterColour);
  EXPECT_EQ(water[0].specular, kWaterColour);
  EXPECT_NEAR(water[0].z, 1.0f, 1e-3);
  EXPECT_EQ(Vertices(3, LandSurface)[0].diffuse, kLandColour);
  // Cell 7 was set and cell 8 was not, so a table read one place off would fail one of these two
  // checks.
  EXPECT_EQ(three.waterMaterials[7], 0xFFFF);
  EXPECT_EQ(three.waterMaterials[8], 0);

  EXPECT_EQ(terrain->GetTileType(12), 3);
  // The table covers tiles 0 to 127, so 128 is the first index past its end and gives -1.
  EXPECT_EQ(terrain->GetTileType(128), -1);
  EXPECT_EQ(terrain->GetMaterialCount(), 1);
  // The land-editing bar and the mob-editing bar got the map.
  ASSERT_EQ(host.bars.tileTypes.size(), 128u);
  EXPECT_EQ(host.bars.tileTypes[12], "12<3");
  ASSERT_EQ(host.bars.ranges.size(), 1u);
  EXPECT_EQ(host.bars.ranges[0], "5->7=3");
  EXPECT_FLOAT_EQ(host.bars.ceiling, 10.0f);
  // The fake keeps only the high end and the position, and both are the map's maximum height of
  // 10.
  EXPECT_EQ(host.bars.hard, std::make_pair(10, 10));
  // One material gives two colours: the bar's first entry is not a material of the map, so
  // material 0 stands at index 1.
  ASSERT_EQ(host.bars.colours.size(), 2u);
  EXPECT_FLOAT_EQ(host.bars.colours[1][0], 0.25f);
  // The fake starts at -1, so 255 shows that the load did set the sliders.
  EXPECT_EQ(host.bars.ambient, 255);
  // The bar is given the bitmap of page 0, with a path joined by backslashes.
  EXPECT_EQ(host.bars.bitmap, host.gamePath + "\\bmptextures\\m1000.bmp");
}

TEST_F(TerrainLoad, NewFlatMap) {
  terrain = std::make_unique<CTerrain>(&host);
  // The default page is found whatever the working directory has become.
  ASSERT_EQ(::chdir(TempDir().c_str()), 0);
  ASSERT_TRUE(terrain->CreateFlat("fresh", 4, 4));
  EXPECT_TRUE(terrain->IsLoaded());
  ASSERT_EQ(terrain->GetSectorCount(), 16);
  EXPECT_EQ(terrain->GetPageCount(), 1);
  EXPECT_FLOAT_EQ(terrain->GetHeader().maxHeight, 5.0f);
  const TerrainSector& five = terrain->GetSector(5);
  // In a map four sectors wide, sector 5 is column 1, row 1, hence (32, 32). Unlike in a loaded
  // map, the top of its box is the maximum height, 5.
  EXPECT_EQ(five.boxMin, D3DXVECTOR3(32, 32, 0));
  EXPECT_EQ(five.boxMax, D3DXVECTOR3(64, 64, 5));
  const std::vector<TerrainVertex> v = Vertices(5, LandSurface);
  // Vertex 1088 is the last of 33 * 33, at the corner farthest from the sector's origin: 32 + 32
  // on both axes.
  EXPECT_EQ(v[1088].x, 64.0f);
  EXPECT_EQ(v[1088].y, 64.0f);
  EXPECT_EQ(v[1088].z, 0.0f);
  EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(v[0].specular, 0u);
  for (const TerrainTile& tile : five.landTiles) {
    ASSERT_EQ(tile.index, 0u);
    ASSERT_EQ(tile.rotation, 0u);
  }
  EXPECT_EQ(host.bars.ambient, 255);
  EXPECT_TRUE(host.bars.tileTypes.empty());  // New Terrain leaves the land-editing bar alone
}

TEST_F(TerrainLoad, ModelNumbering) {
  terrain = std::make_unique<CTerrain>(&host);
  ASSERT_TRUE(terrain->CreateFlat("m", 1, 1));
  const CWordArray& list = terrain->GetIndexList();
  // 16 * 16 tiles of four cells, with two triangles to a cell and three indices to a triangle: 256
  // * 8 * 3 = 6144.
  ASSERT_EQ(list.GetSize(), 6144);
  // The 24 indices of tile 0. Its cells go left to right, then down a row, and each is split into
  // (below, corner, right) and (below, right, diagonal): 33, 0, 1 and 33, 1, 34 for the first.
  const WORD first[24] = {33, 0,  1,  33, 1,  34, 34, 1,  2,  34, 2,  35,
                          66, 33, 34, 66, 34, 67, 67, 34, 35, 67, 35, 68};
  for (int k = 0; k < 24; ++k) EXPECT_EQ(list[k], first[k]) << k;
  // Tile 255 is column 15, row 15. Tiles are two vertices apart, so its corner is 30 * 33 + 30 =
  // 1020, and its first index is the vertex one row below that.
  EXPECT_EQ(list[24 * 255], 1020 + 33);
  EXPECT_EQ(list[6143], 1088);
  // The two bad arguments differ: a sector number past the end throws, while surface number 4
  // gives null.
  EXPECT_THROW(terrain->LockSectorVB(1, LandSurface), CInvalidArgException);
  EXPECT_EQ(terrain->LockSectorVB(0, 4), nullptr);
}

TEST_F(TerrainLoad, MalformedMapsFailWithTheirBox) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* box;  // start of "caption: text", or null for none
  };
  auto spec = [](auto change) {
    MapSpec s;
    change(s);
    return s;
  };
  auto sectors = [](auto change) {
    std::vector<SectorSpec> s(2);
    change(s);
    return s;
  };
  MapSpec two;
  two.sectorsX = 2;
  const auto map = [](const std::vector<SectorSpec>& s, MapSpec m = {}) {
    m.sectorsX = 2;
    return MapArchive("m1", m, s);
  };
  std::vector<std::uint8_t> pastTheEnd = FlatMap(1, 1);
  PatchU32At(pastTheEnd, EntryOffset(pastTheEnd, 0) + kEntryDataOffset, 0x7FFFFFF0);
  std::vector<std::uint8_t> bareHeader = MapHeaderEntry(MapSpec{});
  bareHeader.pop_back();
  const Case cases[] = {
      {"empty file", {}, nullptr},
      {"not an archive", std::vector<std::uint8_t>(64, 'x'), nullptr},
      {"no header entry", BuildArchive({{"m1000000.sec", SectorEntry({})}}), nullptr},
      {"short header", BuildArchive({{"m1.mp", bareHeader}}), nullptr},
      {"wrong header magic", map(std::vector<SectorSpec>(2), spec([](MapSpec& s) { s.magic = 1; })),
       nullptr},
      {"no pages", map(std::vector<SectorSpec>(2), spec([](MapSpec& s) { s.pageCount = 0; })),
       nullptr},
      {"no tiles", map(std::vector<SectorSpec>(2), spec([](MapSpec& s) { s.tileCount = 0; })),
       nullptr},
      {"no sectors across",
       MapArchive("m1", spec([](MapSpec& s) { s.sectorsX = 0; }), std::vector<SectorSpec>(1)),
       nullptr},
      {"no sectors down", map(std::vector<SectorSpec>(2), spec([](MapSpec& s) { s.sectorsY = 0; })),
       nullptr},
      {"more sectors on a side than a map holds",
       map(std::vector<SectorSpec>(2), spec([](MapSpec& s) { s.sectorsY = 70000; })), nullptr},
      {"more sectors than entries",
       map(std::vector<SectorSpec>(2), spec([](MapSpec& s) { s.sectorsY = 2; })),
       "Error: Wrong format file m1000001.sec"},
      {"entry data past the file", pastTheEnd, nullptr},
      {"name with a separator", BuildArchive({{"a\\b.mp", MapHeaderEntry(two)}}), nullptr},
      {"sector missing", MapArchive("m1", two, std::vector<SectorSpec>(1)),
       "Error: Wrong format file m1001000.sec"},
      {"sector magic", map(sectors([](auto& s) { s[1].magic = 0xCF4BF775; })),
       "Error: Wrong format file m1001000.sec"},
  };
  for (const Case& c : cases) {
    Boxes().Clear();
    folder = TempDir();
    WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
    WriteBytes(folder + "/m1.mpr", c.bytes);
    EXPECT_FALSE(LoadPath(folder + "/m1.mpr")) << c.what;
    EXPECT_FALSE(terrain->IsLoaded()) << c.what;
    const std::vector<std::string> boxes = BoxTexts();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.what << ": " << ::testing::PrintToString(boxes);
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.what << ": " << ::testing::PrintToString(boxes);
      EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << c.what << ": " << boxes[0];
    }
    // Nothing is saved over a map that did not load.
    EXPECT_FALSE(terrain->Save(CString(folder + "/m1.mpr"), FALSE)) << c.what;
    EXPECT_EQ(ReadBytes(folder + "/m1.mpr"), c.bytes) << c.what;
  }
}

// A maximum height that makes some stored height infinite is the format error. Any other map,
// saved once, gives back the same entries when it is read and saved again.
TEST_F(TerrainLoad, MaximumHeightsEitherFailOrSettleAfterOneSave) {
  const float inf = std::numeric_limits<float>::infinity();
  // 65535 times 5e33 still lies below the largest float, 65535 times 6e33 does not.
  const struct {
    float maxHeight;
    bool loads;
  } cases[] = {{37.8f, true},  {5e33f, true}, {-5.0f, true}, {1e-45f, true},        {6e33f, false},
               {1e38f, false}, {inf, false},  {-inf, false}, {std::nanf(""), false}};
  std::vector<SectorSpec> sectors(1);
  for (int i = 0; i < 1089; ++i)
    sectors[0].land.heights[i] = static_cast<std::uint16_t>(65535 - (i * 977) % 65536);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxHeight);
    MapSpec spec;
    spec.maxHeight = c.maxHeight;
    Boxes().Clear();
    std::string from = TempDir();
    WriteBytes(from + "/m1.mpr", MapArchive("m1", spec, sectors));
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> saved[2];
    for (auto& entries : saved) {
      WriteBytes(from + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
      const BOOL loaded = LoadPath(from + "/m1.mpr");
      EXPECT_EQ(loaded, c.loads);
      if (!loaded) break;
      const std::string to = TempDir();
      ASSERT_TRUE(terrain->Save(CString(to + "/m1.mpr"), FALSE));
      entries = ArchiveEntries(to + "/m1.mpr");
      from = to;
    }
    EXPECT_TRUE(saved[0] == saved[1]) << "the second save changed the map";
    EXPECT_TRUE(Boxes().Boxes().empty()) << ::testing::PrintToString(BoxTexts());
  }
}

// Tables that do not fit the header entry load as absent, as in a new map's bare header.
TEST_F(TerrainLoad, TablesThatDoNotFitTheHeaderAreAbsent) {
  MapSpec spec;
  spec.materials.resize(1);
  spec.tileTypes.assign(64, 5);
  spec.ranges = {0x00030005};
  spec.rangeCountOverride = 9;  // counts more ranges than the entry holds
  // The page goes in the archive because LoadBytes writes each map to a fresh folder with no page
  // beside it, and both loads below need one.
  SetTextures({{"m1000.mmp", MmpPage(8, 0xFFFFFFFF)}});
  ASSERT_TRUE(LoadBytes(FlatMap(1, 1, spec))) << ::testing::PrintToString(BoxTexts());
  EXPECT_TRUE(Boxes().Boxes().empty());
  // Only the table whose count is wrong is dropped: the materials and tile types of the same
  // header still load.
  EXPECT_EQ(terrain->GetMaterialCount(), 1);
  EXPECT_TRUE(terrain->HasTileTypes());
  EXPECT_EQ(terrain->GetRangeCount(), 0);
  EXPECT_TRUE(host.bars.ranges.empty());

  spec.rangeCountOverride = -1;
  // The header now counts two materials while the entry holds none. The load still succeeds, and
  // the count reads as 0, not 2.
  spec.materialCountOverride = 2;  // the tables no longer lie where the header puts them
  spec.materials.clear();
  spec.tileTypes.clear();
  spec.ranges.clear();
  ASSERT_TRUE(LoadBytes(FlatMap(1, 1, spec))) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(terrain->GetMaterialCount(), 0);
  EXPECT_FALSE(terrain->HasTileTypes());
  EXPECT_EQ(terrain->GetRangeCount(), 0);
}

TEST_F(TerrainLoad, SectorEntriesSharingTheirBytesFail) {
  // Eight sector entries of one small file all point at the bytes of the first one.
  MapSpec spec;
  spec.sectorsX = 8;
  std::vector<ArchiveMember> members = {{"m1.mp", MapHeaderEntry(spec), 0}};
  for (int x = 0; x < 8; ++x) {
    members.push_back({SectorEntryName("m1", x, 0),
                       x == 0 ? SectorEntry({}) : std::vector<std::uint8_t>(1), x + 1});
  }
  std::vector<std::uint8_t> bytes = BuildArchive(members);
  const std::size_t first = EntryOffset(bytes, 1);
  for (int slot = 2; slot <= 8; ++slot) {
    const std::size_t entry = EntryOffset(bytes, slot);
    // Offset and size are both copied, so each entry taken alone describes a valid sector and only
    // the sharing can make the load fail.
    PatchU32At(bytes, entry + kEntryDataOffset, U32At(bytes, first + kEntryDataOffset));
    PatchU32At(bytes, entry + kEntryDataSize, U32At(bytes, first + kEntryDataSize));
  }
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(folder + "/m1.mpr", bytes);
  EXPECT_FALSE(LoadPath(folder + "/m1.mpr"));
  EXPECT_FALSE(terrain->IsLoaded());
  ASSERT_EQ(BoxTexts().size(), 1u);
  // Sector (1, 0) is the first to reuse bytes already taken by another entry. The load stops
  // there, with one box rather than seven.
  EXPECT_EQ(BoxTexts()[0].rfind("Error: Wrong format file m1001000.sec", 0), 0u) << BoxTexts()[0];
}

TEST_F(TerrainLoad, ShortSectorEntriesFail) {
  SectorSpec water;
  water.water = true;
  std::vector<std::uint8_t> shortLand = SectorEntry({});
  // One byte less than a complete land entry, so the size check is tested right at its limit.
  shortLand.pop_back();
  std::vector<std::uint8_t> waterAsLand = SectorEntry(water);
  waterAsLand.resize(9229);  // a water layer byte with only a land layout
  for (const auto& entry : {shortLand, waterAsLand}) {
    Boxes().Clear();
    MapSpec spec;
    const std::vector<std::uint8_t> bytes =
        BuildArchive({{"m1.mp", MapHeaderEntry(spec)}, {"m1000000.sec", entry}});
    folder = TempDir();
    WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
    WriteBytes(folder + "/m1.mpr", bytes);
    EXPECT_FALSE(LoadPath(folder + "/m1.mpr"));
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Error: Wrong format file m1000000.sec", 0), 0u);
  }
}

TEST_F(TerrainLoad, ALoadIntoATerrainThatHeldAMapReplacesIt) {
  MapSpec spec;
  spec.materials.resize(1);
  spec.tileTypes.assign(64, 7);
  folder = TempDir();
  const std::string good = folder + "/m1.mpr";
  const std::string bad = folder + "/m2.mpr";
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(good, FlatMap(1, 1, spec));
  const std::vector<std::uint8_t> badBytes(64, 'x');
  WriteBytes(bad, badBytes);
  ASSERT_TRUE(LoadPath(good));

  // A second good load releases the first one's page.
  IDirect3DTexture9* firstPage = terrain->GetPage(0);
  // The extra reference keeps the texture alive through the next load. If the terrain lets go of
  // its own, the Release below drops the last one and returns 0.
  firstPage->AddRef();
  CFile again;
  ASSERT_TRUE(again.Open(good.c_str(), CFile::modeRead | CFile::typeBinary));
  // Load is called on the same terrain, since LoadPath would replace the object and leave nothing
  // to carry over.
  ASSERT_TRUE(terrain->Load(&again));
  EXPECT_EQ(firstPage->Release(), 0u);
  // The page list is replaced, not added to: still one page after two loads.
  EXPECT_EQ(terrain->GetPageCount(), 1);

  // A failed load leaves a terrain that is not loaded: it neither saves over the file nor edits
  // the tables of the map it held.
  CFile broken;
  ASSERT_TRUE(broken.Open(bad.c_str(), CFile::modeRead | CFile::typeBinary));
  EXPECT_FALSE(terrain->Load(&broken));
  EXPECT_FALSE(terrain->IsLoaded());
  EXPECT_FALSE(terrain->SetTileType(0, 1));
  // The first map gave tile 0 type 7, so -1 shows that its table is gone.
  EXPECT_EQ(terrain->GetTileType(0), -1);
  EXPECT_EQ(terrain->GetMaterialCount(), 0);
  EXPECT_FALSE(terrain->Save(CString(bad), FALSE));
  EXPECT_EQ(ReadBytes(bad), badBytes);
}

TEST_F(TerrainLoad, ARaiseAfterASecondLoadMatchesTheNewMapsSeams) {
  folder = TempDir();
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  const std::string first = folder + "/m1.mpr";
  WriteBytes(first, FlatMap(4, 1));
  ASSERT_TRUE(LoadPath(first));
  terrain->RaiseTile(0, 0, 1.0f, LandSurface);  // every seam of this map is now equal

  // The second map's seam between sectors 2 and 3 is uneven, far from the raised sector 0.
  std::vector<SectorSpec> sectors(4);
  // Row 5, column 0 of sector 3, on its seam with sector 2, whose own edge stays at 0.
  sectors[3].land.heights[5 * 33] = 30000;
  const std::string second = folder + "/m1b.mpr";
  MapSpec spec;
  spec.sectorsX = 4;
  WriteBytes(second, MapArchive("m1", spec, sectors));
  CFile file;
  ASSERT_TRUE(file.Open(second.c_str(), CFile::modeRead | CFile::typeBinary));
  // The second map goes into the same terrain, so anything remembered about the first map's seams
  // would still be there if Load did not reset it.
  ASSERT_TRUE(terrain->Load(&file));
  // Makes sure the seam is uneven before the raise; otherwise the final comparison would prove
  // nothing. Sector 3 starts at x = 96, so the point lies just inside it.
  ASSERT_GT(terrain->GetHeightAt(96.05f, 5.0f), 2.0f);  // read without the public lock
  terrain->RaiseTile(0, 0, 1.0f, LandSurface);
  // Column 32 of sector 2 and column 0 of sector 3 are the same place on the map, so matched seams
  // must give exactly equal heights there.
  const float left = Vertices(2, LandSurface)[5 * 33 + 32].z;
  const float right = Vertices(3, LandSurface)[5 * 33].z;
  EXPECT_EQ(left, right);
}

// A load that throws part way, memory having run out, gives back the image, the pages and the
// sectors it made, and leaves the terrain not loaded with the map's path, ready for another load.
TEST_F(TerrainLoad, ALoadThatThrowsGivesBackWhatItTook) {
  folder = TempDir();
  const std::string map = folder + "/m1.mpr";
  WriteBytes(folder + "/m1000.mmp", MmpPage(8, 0xFFFFFFFF));
  WriteBytes(map, FlatMap(2, 2));
  IDirect3DTexture9* page = nullptr;
  IDirect3DVertexBuffer9* land = nullptr;
  host.bars.onFill = [&] {
    page = terrain->GetPage(0);
    page->AddRef();
    land = terrain->GetSector(3).land;
    land->AddRef();
    throw std::bad_alloc();
  };
  EXPECT_THROW(LoadPath(map), std::bad_alloc);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Release(), 0u);
  EXPECT_EQ(land->Release(), 0u);
  EXPECT_FALSE(terrain->IsLoaded());
  EXPECT_EQ(terrain->GetPageCount(), 0);
  EXPECT_EQ(terrain->GetSectorCount(), 0);
  EXPECT_EQ(terrain->GetMapPath(), map);

  host.bars.onFill = nullptr;
  CFile again;
  ASSERT_TRUE(again.Open(map.c_str(), CFile::modeRead | CFile::typeBinary));
  EXPECT_TRUE(terrain->Load(&again));
  EXPECT_EQ(terrain->GetSectorCount(), 4);
}

TEST_F(TerrainLoad, PagesThatCannotBeHad) {
  // Missing everywhere: the file exception's box; not an image: the texture box. Neither ends
  // the program.
  folder = TempDir();
  // No page is written beside the map, and this test sets no textures archive on the host.
  WriteBytes(folder + "/m1.mpr", FlatMap(1, 1));
  EXPECT_FALSE(LoadPath(folder + "/m1.mpr"));
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Boxes().Boxes()[0].caption, "File exception error");

  Boxes().Clear();
  // The page file can now be opened, so the load gets past the file error and fails on making a
  // texture from its 40 bytes.
  WriteBytes(folder + "/m1000.mmp", std::vector<std::uint8_t>(40, 1));
  EXPECT_FALSE(LoadPath(folder + "/m1.mpr"));
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("DirectX error: Failed to create texture", 0), 0u) << BoxTexts()[0];
}

}  // namespace
