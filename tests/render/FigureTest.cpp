/*
 * Checks that CFigure reads a serialised figure, blends its eight stored variants by three factors
 * and expands its references into render vertices. The tests build bytes from a FigureSpec and
 * parse them through a cursor that moves past what was read; where vertices are wanted, Prepare
 * follows. The factors are handed to Parse, so each mixture is parsed into a new figure. Further
 * tests cover refused input, differing block counts, the bounds box edges and a CConvexVolume
 * spanning several figures.
 */
#include "render/Figure.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/ConvexVolume.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/FigureBuilder.h"

namespace {

using lwtest::BuildFigure;
using lwtest::FigureSpec;
using lwtest::FigVariants;
using lwtest::FigVec3;

// The blend written as trilinear weights: bit 0 of the variant number follows m1, bit 1 m2,
// bit 2 m3.
float Trilinear(const float v[8], float m1, float m2, float m3) {
  float sum = 0;
  for (int k = 0; k < 8; ++k) {
    // The eight weights add up to 1. With factors (1, 0, 0) variant 1 alone has weight 1; with
    // (0.25, 0.5, 0.75) variant 6 gets 0.75 * 0.5 * 0.75 = 0.28125.
    const float w = (k & 1 ? m1 : 1 - m1) * (k & 2 ? m2 : 1 - m2) * (k & 4 ? m3 : 1 - m3);
    sum += w * v[k];
  }
  return sum;
}

// Gives the eight variants distinct, unevenly spaced values: 0, 5.75, 13, 6.75, 17, 28.75, 27 and
// 41.75 before the salt. Swapped factors or variants therefore change the blend, and a different
// salt for each quantity exposes mixed-up fields.
float Variant(int k, int salt) { return float(k * k) * 0.75f + float(k % 3) * 5.0f + float(salt); }

// Parses a buffer holding exactly one figure. Success must leave the cursor at the end of the
// buffer, and failure must leave it at the start, so bytes may have no trailing data. The default
// factors select variant 0.
bool ParseAll(CFigure& f, const std::vector<std::uint8_t>& bytes, float m1 = 0, float m2 = 0,
              float m3 = 0) {
  const BYTE* cursor = bytes.data();
  const bool ok = f.Parse(cursor, bytes.size(), m1, m2, m3);
  EXPECT_EQ(cursor, ok ? bytes.data() + bytes.size() : bytes.data());
  return ok;
}

TEST(Figure, MorphBlendsEveryVariantByThreeFactors) {
  FigureSpec spec = lwtest::QuadFigure(true);
  // The salts 0 to 3, 10 to 13 and 20 to 23 keep x, y and z of the four vertices apart; 30 to 42
  // serve the bounds and the offset.
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < 8; ++k)
      spec.positions[j][k] = FigVec3{Variant(k, j), Variant(k, 10 + j), Variant(k, 20 + j)};
  for (int k = 0; k < 8; ++k) {
    spec.centre[k] = {Variant(k, 30), Variant(k, 31), Variant(k, 32)};
    spec.boxMin[k] = {Variant(k, 33), Variant(k, 34), Variant(k, 35)};
    spec.boxMax[k] = {Variant(k, 36), Variant(k, 37), Variant(k, 38)};
    spec.radius[k] = Variant(k, 39);
  }
  FigVariants offsets;
  for (int k = 0; k < 8; ++k) offsets[k] = {Variant(k, 40), Variant(k, 41), Variant(k, 42)};
  const auto bytes = BuildFigure(spec);
  const auto offsetBytes = lwtest::BuildOffsetVariants(offsets);

  // Where every factor is 0 or 1, the exact variant is m1 + 2 * m2 + 4 * m3, so (0, 0, 1) gives 4.
  // In the mixture (0.5, 0, 0), variants 0 and 1 count half each: 2.875 plus the salt.
  const struct {
    float m1, m2, m3;
    int exactVariant;  // -1: a mixture
  } cases[] = {{0, 0, 0, 0},   {1, 0, 0, 1},        {0, 1, 0, 2},       {0, 0, 1, 4},
               {1, 1, 1, 7},   {0.5f, 0, 0, -1},    {0.25f, 0.5f, 0.75f, -1}, {0.9f, 0.1f, 0.6f, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m1 << "," << c.m2 << "," << c.m3);
    CFigure f;
    ASSERT_TRUE(ParseAll(f, bytes, c.m1, c.m2, c.m3));
    auto expect = [&](float actual, int salt) {
      float v[8];
      for (int k = 0; k < 8; ++k) v[k] = Variant(k, salt);
      EXPECT_NEAR(actual, Trilinear(v, c.m1, c.m2, c.m3), 1e-4f) << salt;
      // At a pure corner the value is also compared with the stored variant itself, which does not
      // rely on Trilinear being right.
      if (c.exactVariant >= 0) {
        EXPECT_NEAR(actual, v[c.exactVariant], 1e-5f) << salt;
      }
    };
    const auto& blocks = f.GetPositionBlocks();
    // Positions come back in blocks of four with separate x, y, z and w arrays, so four vertices
    // fill one block.
    ASSERT_EQ(blocks.size(), 1u);
    for (int j = 0; j < 4; ++j) {
      expect(blocks[0].x[j], j);
      expect(blocks[0].y[j], 10 + j);
      expect(blocks[0].z[j], 20 + j);
      EXPECT_EQ(blocks[0].w[j], 1.0f);
    }
    expect(f.GetCenter().x, 30);
    expect(f.GetCenter().z, 32);
    expect(f.GetBoxMin().y, 34);
    expect(f.GetBoxMax().z, 38);
    expect(f.GetRadius(), 39);
    const BYTE* cursor = offsetBytes.data();
    // An offset entry is eight variants of three 4-byte floats, 96 bytes in all, and the cursor
    // must move by exactly that.
    ASSERT_TRUE(f.BlendVector(cursor, offsetBytes.size(), c.m1, c.m2, c.m3));
    EXPECT_EQ(cursor, offsetBytes.data() + 96);
    expect(f.GetOffset().x, 40);
    expect(f.GetOffset().y, 41);
    expect(f.GetOffset().z, 42);
  }
  // Half a 96-byte offset entry is refused.
  CFigure f;
  const BYTE* cursor = offsetBytes.data();
  // The buffer itself holds all 96 bytes, so the refusal has to come from the size passed in, and
  // the cursor stays put.
  EXPECT_FALSE(f.BlendVector(cursor, 95, 0, 0, 0));
  EXPECT_EQ(cursor, offsetBytes.data());
}

TEST(Figure, BuildsRenderVerticesFromReferences) {
  FigureSpec spec = lwtest::QuadFigure(true);
  // A reference names a position, a normal and a texture coordinate in that order. Each reference
  // yields one render vertex, so this fifth one gives a fifth vertex although there are still four
  // positions.
  spec.refs.push_back({0, 1, 2});  // the position of vertex 0 with another normal
  const auto bytes = BuildFigure(spec);
  CFigure f;
  ASSERT_TRUE(ParseAll(f, bytes));
  EXPECT_EQ(f.GetHeaderWord1(), 0x11111111u);
  EXPECT_EQ(f.GetHeaderWord2(), 0x22222222u);
  EXPECT_EQ(f.GetBoundsFlags(), 3u);
  EXPECT_TRUE(f.IsMorph());
  // A successful parse alone does not make the figure ready: the render vertices stay empty until
  // Prepare builds them, which here works with a null device.
  EXPECT_FALSE(f.IsReady());
  EXPECT_TRUE(f.GetRenderVertices().empty());
  ASSERT_EQ(f.Prepare(nullptr), S_OK);
  EXPECT_TRUE(f.IsReady());

  const auto& v = f.GetRenderVertices();
  ASSERT_EQ(v.size(), 5u);
  const FigureVertex& a = v[0];
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(a.nz, 1.0f);
  EXPECT_EQ(a.diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(a.specular, 0xFFFFFFFFu);
  const FigureVertex& c = v[3];  // position 3, normal 2, texture coordinate 3
  EXPECT_EQ(c.y, 1.0f);
  EXPECT_EQ(c.z, 1.0f);
  EXPECT_EQ(c.nx, 1.0f);
  EXPECT_EQ(c.u1, 0.0f);
  EXPECT_EQ(c.v1, 1.0f);
  // Both texture coordinate sets are filled from the one referenced pair.
  EXPECT_EQ(c.u2, c.u1);
  EXPECT_EQ(c.v2, c.v1);
  const FigureVertex& e = v[4];
  EXPECT_EQ(e.x, a.x);
  EXPECT_EQ(e.y, a.y);
  EXPECT_EQ(e.ny, 1.0f);
  EXPECT_EQ(e.nz, 0.0f);
  EXPECT_EQ(e.u1, 1.0f);
}

TEST(Figure, SingleLayoutIgnoresTheFactors) {
  const auto bytes = BuildFigure(lwtest::QuadFigure(false));
  CFigure f;
  // In a morph figure these factors would select variant 7. The single layout must accept them
  // without letting them alter positions or bounds.
  ASSERT_TRUE(ParseAll(f, bytes, 1, 1, 1));
  EXPECT_FALSE(f.IsMorph());
  const FigureBlock& b = f.GetPositionBlocks()[0];
  EXPECT_EQ(b.x[1], 1.0f);  // variant 0
  EXPECT_EQ(b.w[3], 1.0f);
  EXPECT_EQ(f.GetBoxMax().z, 1.0f);
  EXPECT_EQ(f.GetRadius(), 1.0f);
}

TEST(Figure, FiguresFollowEachOtherInOneBuffer) {
  std::vector<std::uint8_t> bytes = BuildFigure(lwtest::QuadFigure(true));
  const std::size_t first = bytes.size();
  const auto second = BuildFigure(lwtest::QuadFigure(false));
  bytes.insert(bytes.end(), second.begin(), second.end());
  const BYTE* cursor = bytes.data();
  CFigure a, b;
  // Data after the figure is no error: the size is only an upper limit, and the cursor stops where
  // the first figure ends. The second call must pass what remains from there, not the whole size.
  ASSERT_TRUE(a.Parse(cursor, bytes.size(), 0, 0, 0));
  EXPECT_EQ(cursor, bytes.data() + first);
  ASSERT_TRUE(b.Parse(cursor, bytes.size() - first, 0, 0, 0));
  EXPECT_EQ(cursor, bytes.data() + bytes.size());
  EXPECT_TRUE(a.IsMorph());
  EXPECT_FALSE(b.IsMorph());
}

TEST(Figure, MalformedDataIsRefused) {
  const auto good = BuildFigure(lwtest::QuadFigure(true));
  auto patched = [&](std::size_t offset, std::uint32_t value) {
    auto b = good;
    lwtest::PatchU32At(b, offset, value);
    return b;
  };
  auto shortened = [&](std::size_t by) {
    return std::vector<std::uint8_t>(good.begin(), good.end() - std::ptrdiff_t(by));
  };
  // Takes a plain function pointer, so the lambdas passed in cannot capture anything.
  auto withSpec = [](void (*change)(FigureSpec&)) {
    FigureSpec s = lwtest::QuadFigure(true);
    change(s);
    return BuildFigure(s);
  };
  // The quad has four each of positions, normals, texture coordinates and render vertices, so 4 is
  // the first value out of range in the index and reference cases. The huge counts are values
  // whose byte sizes would overflow 32-bit arithmetic.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 39)},
      {"one byte missing", shortened(1)},
      {"no extra words", shortened(4)},
      {"position blocks past the data", patched(lwtest::kFigPositionBlocks, 2)},
      {"huge counts", patched(lwtest::kFigPositionBlocks, 0xFFFFFFFF)},
      {"huge index count", patched(lwtest::kFigIndices, 0xFFFFFFFF)},
      {"every count huge",
       [&] {
         auto b = good;
         // Overwrites the six 32-bit words at offsets 4 to 24 together, so no count is left
         // plausible.
         for (std::size_t o = 4; o <= 24; o += 4) lwtest::PatchU32At(b, o, 0xFFFFFFFF);
         return b;
       }()},
      {"index past the vertices", withSpec([](FigureSpec& s) { s.indices[5] = 4; })},
      {"reference past the positions", withSpec([](FigureSpec& s) { s.refs[1][0] = 4; })},
      {"reference past the normals", withSpec([](FigureSpec& s) { s.refs[1][1] = 4; })},
      {"reference past the texture coordinates",
       withSpec([](FigureSpec& s) { s.refs[1][2] = 4; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFigure f;
    const BYTE* cursor = c.bytes.data();
    EXPECT_FALSE(f.Parse(cursor, c.bytes.size(), 0, 0, 0));
    EXPECT_EQ(cursor, c.bytes.data());
    // A figure whose parse was refused must also refuse Prepare and expose no vertices, so a
    // caller that misses the first failure still gets nothing to draw.
    EXPECT_EQ(f.Prepare(nullptr), E_FAIL);
    EXPECT_FALSE(f.IsReady());
    EXPECT_TRUE(f.GetRenderVertices().empty());
  }
}

TEST(Figure, NormalBlocksNeedNotMatchThePositionBlocks) {
  // More normal blocks than position blocks: the later normals are reachable.
  FigureSpec more = lwtest::QuadFigure(true);
  // Eight normals make two blocks beside the single position block. Normal 6 is slot 2 of the
  // second block, so a limit taken from the position count would wrongly refuse it.
  more.normals.resize(8, {0, 0, 0, 0});
  more.normals[6] = {0.6f, 0.8f, 0, 0};
  more.refs[2][1] = 6;
  CFigure a;
  ASSERT_TRUE(ParseAll(a, BuildFigure(more)));
  ASSERT_EQ(a.Prepare(nullptr), S_OK);
  EXPECT_EQ(a.GetRenderVertices()[2].ny, 0.8f);

  // Fewer: references inside them are fine.
  FigureSpec fewer = lwtest::QuadFigure(true);
  // Now there are two position blocks and one normal block. The extra positions are referenced by
  // nothing, so the vertex count stays at the four references.
  fewer.positions.resize(8, lwtest::SameVariants({5, 5, 5}));
  CFigure b;
  ASSERT_TRUE(ParseAll(b, BuildFigure(fewer)));
  ASSERT_EQ(b.Prepare(nullptr), S_OK);
  EXPECT_EQ(b.GetPositionBlocks().size(), 2u);
  EXPECT_EQ(b.GetRenderVertices().size(), 4u);
}

TEST(Figure, BoundsBoxShowsTheTwelveEdges) {
  CFigure f;
  // With m3 = 1 the box comes from variant 4, whose top lies at z = 5.
  ASSERT_TRUE(ParseAll(f, BuildFigure(lwtest::QuadFigure(true)), 0, 0, 1));
  EXPECT_EQ(f.GetBoundsBox(), nullptr);
  f.CreateBoundsBox();
  ASSERT_NE(f.GetBoundsBox(), nullptr);
  const auto& v = f.GetBoundsBox()->GetVertices();
  // Twelve edges take two vertices each, so edge n, counted from zero, starts at vertex 2n.
  ASSERT_EQ(v.size(), 24u);
  EXPECT_TRUE(f.GetBoundsBox()->IsValid());
  // Box (0, 0, 0) to (1, 1, 5): first edge c0-c1 rises along z, the fifth starts at c4 (y = 1).
  EXPECT_EQ(v[0].z, 0.0f);
  EXPECT_EQ(v[1].z, 5.0f);
  EXPECT_EQ(v[1].x, 0.0f);
  EXPECT_EQ(v[8].y, 1.0f);
  EXPECT_EQ(v[8].x, 0.0f);
  EXPECT_EQ(v[0].colour, 0u);
}

TEST(Figure, ObjectVolumeBoxesItsPartsAndTheOrigin) {
  CConvexVolume none;
  // Without parts the volume is a small cube around the origin, 0.1 to each side, rather than an
  // empty box.
  none.SetFromParts(std::vector<std::unique_ptr<CFigure>>{});
  EXPECT_EQ(none.GetCorners()[3], D3DXVECTOR3(-0.1f, -0.1f, -0.1f));
  EXPECT_EQ(none.GetCorners()[5], D3DXVECTOR3(0.1f, 0.1f, 0.1f));

  FigureSpec high = lwtest::QuadFigure(true);
  // Raises the positions alone and leaves the spec's box fields as they were. The highest vertex
  // moves from z = 1 to z = 3, which is the top expected below.
  for (auto& p : high.positions)
    for (auto& v : p) v.z += 2;
  std::vector<std::unique_ptr<CFigure>> parts;
  // The byte buffers live only as long as this loop while the figures are used after it, so a
  // prepared figure must not depend on its source bytes.
  for (const auto& bytes : {BuildFigure(high), BuildFigure(lwtest::QuadFigure(false))}) {
    parts.push_back(std::make_unique<CFigure>());
    ASSERT_TRUE(ParseAll(*parts.back(), bytes));
    ASSERT_EQ(parts.back()->Prepare(nullptr), S_OK);
  }
  CConvexVolume box;
  box.SetFromParts(parts);
  ASSERT_TRUE(box.IsValid());
  EXPECT_EQ(box.GetCorners()[3], D3DXVECTOR3(0, 0, 0));  // lower corner, origin included
  EXPECT_EQ(box.GetCorners()[5], D3DXVECTOR3(1, 1, 3));  // upper corner
}

}  // namespace
