// The map entries' encodings: packed vertices, tile words, names, texture coordinates and the
// checked views of header and sector entries.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "terrain/MapFormat.h"
#include "tests/support/MapBuilder.h"

namespace {

using namespace mapformat;

// Colours and texture coordinates stay zero, and the default normal points straight up, so a case
// names only the fields it is about.
TerrainVertex Vertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1) {
  TerrainVertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.nx = nx;
  v.ny = ny;
  v.nz = nz;
  return v;
}

// The eight packed bytes split into their fields. The normal word holds nx in bits 11 to 21 and ny
// in bits 0 to 10, each as (n + 1) * 1000, with nz in the ten bits above: nx = -1, ny = 1 gives 0
// and 2000.
struct Packed {
  int dx, dy;
  unsigned height;
  DWORD normal;
};

// The two offset bytes must be read as signed: 0x82 is -126, not 130.
Packed Pack(const TerrainVertex& v, float maxHeight, int gx, int gy) {
  BYTE out[8];
  PackVertex(v, maxHeight, gx, gy, out);
  return {static_cast<std::int8_t>(out[0]), static_cast<std::int8_t>(out[1]), ReadU16(out + 2),
          ReadU32(out + 4)};
}

TEST(PackedVertex, UpNormalPacksAsTheKnownWordAndBack) {
  const Packed p = Pack(Vertex(3, 4, 0), 5.0f, 3, 4);
  EXPECT_EQ(p.normal, lwtest::kUpNormalWord);
  // Zero offsets and height leave only the normal to decode.
  BYTE in[8] = {0, 0, 0, 0};
  std::memcpy(in + 4, &p.normal, 4);
  TerrainVertex v{};
  UnpackVertex(in, 5.0f, 3, 4, kLandColour, v);
  EXPECT_FLOAT_EQ(v.nx, 0.0f);
  EXPECT_FLOAT_EQ(v.ny, 0.0f);
  EXPECT_FLOAT_EQ(v.nz, 1.0f);
  EXPECT_EQ(v.diffuse, kLandColour);
  EXPECT_EQ(v.specular, kLandColour);
}

TEST(PackedVertex, FieldsAndClamping) {
  struct Case {
    const char* what;
    TerrainVertex vertex;
    float maxHeight;
    Packed expected;
  };
  // Every case is packed against grid point (10, 20), so x = 10.5 and y = 19.5 are offsets of +0.5
  // and -0.5. The height code runs from 0 to 65534, and a maximum height of 0 must give code 0
  // although the height is 3. An nz of 0 and one of -1 both pack as 0.
  const Case cases[] = {
      {"on its grid point", Vertex(10, 20, 0), 5, {0, 0, 0, lwtest::kUpNormalWord}},
      {"half a unit off", Vertex(10.5f, 19.5f, 0), 5, {126, -126, 0, lwtest::kUpNormalWord}},
      {"at the maximum height", Vertex(10, 20, 5), 5, {0, 0, 65534, lwtest::kUpNormalWord}},
      {"maximum height 0", Vertex(10, 20, 3), 0, {0, 0, 0, lwtest::kUpNormalWord}},
      // Values beyond a field are clamped to its nearest end, never wrapped.
      {"a unit off", Vertex(11, 18, 0), 5, {127, -128, 0, lwtest::kUpNormalWord}},
      {"above the maximum", Vertex(10, 20, 7), 5, {0, 0, 65534, lwtest::kUpNormalWord}},
      {"below 0", Vertex(10, 20, -1), 5, {0, 0, 0, lwtest::kUpNormalWord}},
      {"normal down", Vertex(10, 20, 0, 0, 0, -1), 5, {0, 0, 0, (1000u << 11) | 1000u}},
      {"normal sideways", Vertex(10, 20, 0, -1, 1, 0), 5, {0, 0, 0, (0u << 11) | 2000u}},
  };
  for (const Case& c : cases) {
    const Packed p = Pack(c.vertex, c.maxHeight, 10, 20);
    EXPECT_EQ(p.dx, c.expected.dx) << c.what;
    EXPECT_EQ(p.dy, c.expected.dy) << c.what;
    EXPECT_EQ(p.height, c.expected.height) << c.what;
    EXPECT_EQ(p.normal, c.expected.normal) << c.what;
  }
}

// Unpacking and packing again gives back every code, also far out on a large map, so a map that
// is loaded and saved unchanged keeps its bytes.
TEST(PackedVertex, UnpackThenPackKeepsEveryCode) {
  // The fixed seed repeats the same number sequence on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  const float maxHeights[] = {5.0f, 37.8f, 1000.0f, 0.37f};
  // The last corner is the hard one for precision: near 32000 neighbouring floats are 1/512 apart,
  // while half a unit is 126 offset codes, so one code is only about two float steps wide.
  const int corners[] = {0, 32 * 31, 32 * 1000};
  for (float maxHeight : maxHeights) {
    for (int corner : corners) {
      for (int i = 0; i < 4000; ++i) {
        BYTE in[8];
        in[0] = static_cast<BYTE>(random());
        in[1] = static_cast<BYTE>(random());
        // 65535 is left out because the packer stops at 65534 and could not give it back.
        const unsigned height = random() % 65535;  // 0 to 65534
        in[2] = static_cast<BYTE>(height);
        in[3] = static_cast<BYTE>(height >> 8);
        // The fields take 10, 11 and 11 bits, so any 32-bit word can occur. Codes above 2000,
        // which stand for components beyond 1, must survive too, so unpacking may neither clamp
        // nor normalise them.
        const DWORD normal = (random() % 1024) << 22 | (random() % 2048) << 11 | random() % 2048;
        std::memcpy(in + 4, &normal, 4);
        // 0 to 32 takes in both edges of a sector's 33 vertices a side.
        const int gx = corner + static_cast<int>(random() % 33);
        const int gy = corner + static_cast<int>(random() % 33);
        TerrainVertex v{};
        UnpackVertex(in, maxHeight, gx, gy, kWaterColour, v);
        BYTE out[8];
        PackVertex(v, maxHeight, gx, gy, out);
        // ASSERT ends the test at the first mismatch; the loops make 48000 rounds.
        ASSERT_EQ(0, std::memcmp(in, out, 8))
            << "max " << maxHeight << " at " << gx << "," << gy << " height " << height;
      }
    }
  }
}

// The rotation sits in the top two bits and the index in the lower 14: 300 is 0x012C, and rotation
// 2 adds 2 << 14 = 0x8000, giving 0x812C.
TEST(TileWord, IndexAndRotation) {
  EXPECT_EQ(PackTileWord(300, 2), 0x812C);
  EXPECT_EQ(PackTileWord(300, 0), 0x012C);
  EXPECT_EQ(PackTileWord(300, 1), 0x412C);
  EXPECT_EQ(PackTileWord(300, 3), 0xC12C);
  EXPECT_EQ(PackTileWord(16383, 3), 0xFFFF);
}

// The map name is lowercased and each number is padded to at least three digits; 1000 keeps all
// four.
TEST(EntryNames, SectorsAndPages) {
  EXPECT_EQ(MakeSectorFileName("m1", 3, 12), "m1003012.sec");
  EXPECT_EQ(MakeSectorFileName("River", 1000, 0), "river1000000.sec");
  EXPECT_EQ(MakePageFileName("m1", 0), "m1000.mmp");
  EXPECT_EQ(MakePageFileName("M1", 12), "m1012.mmp");
}

TEST(TileUV, CornersOfAPageAndRotations) {
  TerrainTile tile{};
  ComputeTileUVs(tile, 1, 64);
  EXPECT_FLOAT_EQ(tile.u[1], 0.0f);  // vertex (0, 0)
  EXPECT_FLOAT_EQ(tile.v[1], 1.0f);
  EXPECT_FLOAT_EQ(tile.u[23], 0.125f);  // vertex (2, 2)
  EXPECT_FLOAT_EQ(tile.v[23], 0.875f);

  float u = 0;
  float v = 0;
  // Tile 9 is column 1, row 1 of an 8 by 8 page. Rows count up from v = 1, so it spans v from
  // 0.875 down to 0.75, and the base is the smaller value.
  GetTileUVBase(9, 1, 64, u, v);
  EXPECT_FLOAT_EQ(u, 0.125f);
  EXPECT_FLOAT_EQ(v, 0.75f);
  GetTileUVBase(64 + 9, 2, 128, u, v);  // the same place on the second page
  EXPECT_FLOAT_EQ(u, 0.125f);
  EXPECT_FLOAT_EQ(v, 0.75f);
  EXPECT_EQ(TilePage(64 + 9, 2, 128), 1u);

  // (u, v) of the tile's corners (0,0), (2,0), (2,2), (0,2) in each rotation: a quarter turn
  // moves every corner's coordinates on to the next corner.
  const int cornerSlots[4] = {1, 8, 23, 12};
  // Holds the corner coordinates of the rotation before; rotation 0 has none to compare with and
  // only fills it.
  float previous[4][2] = {};
  for (DWORD rotation = 0; rotation < 4; ++rotation) {
    tile.index = 9;
    tile.rotation = rotation;
    ComputeTileUVs(tile, 1, 64);
    // Slots naming the same vertex agree.
    EXPECT_EQ(tile.u[2], tile.u[4]);
    EXPECT_EQ(tile.u[4], tile.u[7]);
    EXPECT_EQ(tile.v[2], tile.v[7]);
    for (int c = 0; c < 4; ++c) {
      const float cu = tile.u[cornerSlots[c]];
      const float cv = tile.v[cornerSlots[c]];
      // Exact comparison works because these eighths and quarters have exact float values.
      EXPECT_TRUE(cu == 0.125f || cu == 0.25f) << rotation;
      EXPECT_TRUE(cv == 0.75f || cv == 0.875f) << rotation;
      if (rotation > 0) {
        EXPECT_EQ(cu, previous[(c + 1) % 4][0]) << "rotation " << rotation << " corner " << c;
        EXPECT_EQ(cv, previous[(c + 1) % 4][1]) << "rotation " << rotation << " corner " << c;
      }
    }
    for (int c = 0; c < 4; ++c) {
      previous[c][0] = tile.u[cornerSlots[c]];
      previous[c][1] = tile.v[cornerSlots[c]];
    }
    // The loop's comparisons only relate one rotation to the next; this fixes where a half turn
    // puts corner (0, 0).
    if (rotation == 2) {
      EXPECT_FLOAT_EQ(tile.u[1], 0.125f + 0.125f);
      EXPECT_FLOAT_EQ(tile.v[1], 0.75f);
    }
  }
}

TEST(MapEntry, TablesAndMalformedHeaders) {
  lwtest::MapSpec good;
  good.materials.resize(2);
  good.tileTypes.assign(64, 7);
  good.ranges = {0x00030005};
  const std::vector<std::uint8_t> bytes = lwtest::MapHeaderEntry(good);
  MapEntryView view;
  ASSERT_TRUE(ParseMapEntry(bytes.data(), bytes.size(), view));
  // The view points into the entry's own bytes, so those must outlive it. After the 38-byte header
  // come two materials of 44 bytes, then 64 tile types of 4 bytes.
  EXPECT_EQ(view.materials, bytes.data() + 38);
  EXPECT_EQ(view.tileTypes, bytes.data() + 38 + 88);
  EXPECT_EQ(view.ranges, bytes.data() + 38 + 88 + 256);

  lwtest::MapSpec bare;  // a new map's header: no tables at all
  const std::vector<std::uint8_t> bareBytes = lwtest::MapHeaderEntry(bare);
  ASSERT_EQ(bareBytes.size(), 38u);
  // The view still holds the pointers of the parse before, so a table that is absent must be set
  // to null, not just left alone.
  ASSERT_TRUE(ParseMapEntry(bareBytes.data(), bareBytes.size(), view));
  EXPECT_EQ(view.materials, nullptr);
  EXPECT_EQ(view.tileTypes, nullptr);
  EXPECT_EQ(view.ranges, nullptr);

  struct Case {
    const char* what;
    lwtest::MapSpec spec;
    std::size_t cut;  // bytes removed from the end
  };
  // Each case changes its own copy of the good map, so no change carries over to the next.
  auto with = [&good](auto change) {
    lwtest::MapSpec s = good;
    change(s);
    return s;
  };
  const Case bad[] = {
      {"short header", bare, 1},
      {"wrong magic", with([](lwtest::MapSpec& s) { s.magic = 0xCE4AF673; }), 0},
      {"no pages", with([](lwtest::MapSpec& s) { s.pageCount = 0; }), 0},
      {"no tiles", with([](lwtest::MapSpec& s) { s.tileCount = 0; }), 0},
  };
  for (const Case& c : bad) {
    std::vector<std::uint8_t> b = lwtest::MapHeaderEntry(c.spec);
    b.resize(b.size() - c.cut);
    EXPECT_FALSE(ParseMapEntry(b.data(), b.size(), view)) << c.what;
  }

  // A table that does not lie wholly inside the entry is absent; the tables before it stay.
  struct Absent {
    const char* what;
    lwtest::MapSpec spec;
    std::size_t cut;
    bool materials, tileTypes, ranges;
  };
  // One missing byte or entry drops the whole table instead of shortening it. The count 0x40000000
  // is chosen for its product: times four bytes it is 2^32, which wraps to 0 in 32-bit arithmetic
  // and would seem to fit.
  const Absent absent[] = {
      {"ranges cut", good, 1, true, true, false},
      {"tile types cut", with([](lwtest::MapSpec& s) { s.ranges.clear(); }), 4, true, false,
       false},
      {"materials counted, none held", with([](lwtest::MapSpec& s) {
         s.materials.clear();
         s.tileTypes.clear();
         s.ranges.clear();
         s.materialCountOverride = 3;
       }),
       0, false, false, false},
      {"ranges counted beyond the entry",
       with([](lwtest::MapSpec& s) { s.rangeCountOverride = 0x40000000; }), 0, true, true, false},
  };
  for (const Absent& c : absent) {
    std::vector<std::uint8_t> b = lwtest::MapHeaderEntry(c.spec);
    b.resize(b.size() - c.cut);
    ASSERT_TRUE(ParseMapEntry(b.data(), b.size(), view)) << c.what;
    EXPECT_EQ(view.materials != nullptr, c.materials) << c.what;
    EXPECT_EQ(view.tileTypes != nullptr, c.tileTypes) << c.what;
    EXPECT_EQ(view.ranges != nullptr, c.ranges) << c.what;
    if (c.materials) {
      EXPECT_EQ(view.materials, b.data() + 38) << c.what;
    }
  }
}

// A land entry is 5 bytes, 33 * 33 vertices of 8 bytes and 256 tile words of 2 bytes: 5 + 8712 +
// 512 = 9229. Water adds a second such layer and 512 bytes of materials: 9229 + 9224 + 512 =
// 18965.
TEST(SectorEntry, LayoutAndShortEntries) {
  lwtest::SectorSpec land;
  lwtest::SectorSpec water;
  water.water = true;
  const auto landBytes = lwtest::SectorEntry(land);
  const auto waterBytes = lwtest::SectorEntry(water);
  ASSERT_EQ(landBytes.size(), 9229u);
  ASSERT_EQ(waterBytes.size(), 18965u);
  SectorEntryView view;
  ASSERT_TRUE(ParseSectorEntry(waterBytes.data(), waterBytes.size(), view));
  EXPECT_TRUE(view.water);
  EXPECT_EQ(view.waterMaterials, waterBytes.data() + 18965 - 512);
  // Parsing land into the view that just held water shows that the water flag is reset.
  ASSERT_TRUE(ParseSectorEntry(landBytes.data(), landBytes.size(), view));
  EXPECT_FALSE(view.water);
  // Unlike the map entry's tables, a sector entry that is one byte short is refused as a whole.
  EXPECT_FALSE(ParseSectorEntry(landBytes.data(), landBytes.size() - 1, view));
  EXPECT_FALSE(ParseSectorEntry(waterBytes.data(), waterBytes.size() - 1, view));
  EXPECT_FALSE(ParseSectorEntry(landBytes.data(), 4, view));
  lwtest::SectorSpec wrong;
  wrong.magic = 0;
  // The length is right here, so only the magic can cause the refusal.
  const auto wrongBytes = lwtest::SectorEntry(wrong);
  EXPECT_FALSE(ParseSectorEntry(wrongBytes.data(), wrongBytes.size(), view));
}

}  // namespace
