#include "render/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SlopedTerrain : public TerrainHeights {
 public:
  // The slope differs in x and y, so a lookup with swapped coordinates gives another height: (10,
  // 24) gives 11, (24, 10) gives 14.5.
  float GetHeightAt(float x, float y) override {
    ++calls;
    return x * 0.5f + y * 0.25f;
  }
  int calls = 0;
};

struct Point {
  D3DXVECTOR3 at;
  std::vector<D3DXVECTOR3> looks;
};

class Route : public PatrolRoute {
 public:
  D3DXVECTOR3 GetGuardPosition() const override { return guard; }
  DWORD GetSelectionTag() const override { return tag; }
  std::size_t GetPatrolPointCount() const override { return points.size(); }
  D3DXVECTOR3 GetPatrolPoint(std::size_t i) const override { return points[i].at; }
  std::size_t GetLookPointCount(std::size_t i) const override { return points[i].looks.size(); }
  D3DXVECTOR3 GetLookPoint(std::size_t i, std::size_t j) const override {
    return points[i].looks[j];
  }
  D3DXVECTOR3 guard{0, 0, 7};
  // A selected point is coded with the patrol point number in the upper 16 bits and the look point
  // number in the lower 16. Both count from 1, and a lower half of 0 means the patrol point
  // itself.
  DWORD tag = 0xFFFFFFFF;
  std::vector<Point> points;
};

// One square of the batch: its centre, side, colour and the first texture coordinate pair.
struct Square {
  float x, y, z, side;
  DWORD colour;
  float u, v;
};

std::vector<Square> Squares(const CSprite& s) {
  std::vector<Square> out;
  const auto& v = s.GetVertices();
  EXPECT_EQ(v.size() % 6, 0u);
  // The bound i + 5 keeps an incomplete last group from being read past the end.
  for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
    // Vertex 2 is (+h, -h) and vertex 5 (+h, +h), vertex 1 (-h, -h).
    const float side = v[i + 2].x - v[i + 1].x;
    // The centre is vertex 1 plus half the side: for a unit square at (10, 20), vertex 1 is (9.5,
    // 19.5) and the side 1. The colour must be the same on all six vertices, since one code stands
    // for the whole square.
    out.push_back({v[i + 1].x + side / 2, v[i + 1].y + side / 2, v[i].z, side, v[i].colour,
                   v[i].u, v[i].v});
    for (int k = 1; k < 6; ++k) EXPECT_EQ(v[i + k].colour, v[i].colour);
  }
  return out;
}

TEST(Sprite, QuadUsesTheCornerAndUvSets) {
  CSprite s;
  EXPECT_FALSE(s.IsValid());
  EXPECT_EQ(s.AddQuad(10, 20, 3, 0x12345678, CSprite::kSide1, CSprite::kUvPatrol), 6);
  const auto& v = s.GetVertices();
  ASSERT_EQ(v.size(), 6u);
  const float corners[6][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f},
                               {-0.5f, 0.5f}, {0.5f, -0.5f},  {0.5f, 0.5f}};
  // The texture lies turned on the square: u grows towards -y and v towards +x. Corner (-0.5,
  // -0.5) thus has u = 1 and v = 0.75.
  const float uvs[6][2] = {{0.75f, 0.75f}, {1.0f, 0.75f}, {1.0f, 1.0f},
                           {0.75f, 0.75f}, {1.0f, 1.0f},  {0.75f, 1.0f}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(v[k].x, 10 + corners[k][0]);
    EXPECT_EQ(v[k].y, 20 + corners[k][1]);
    EXPECT_EQ(v[k].z, 3.0f);
    EXPECT_EQ(v[k].u, uvs[k][0]);
    EXPECT_EQ(v[k].v, uvs[k][1]);
  }
  s.AddQuad(0, 0, 0, 0, CSprite::kSide025, CSprite::kUvSelected);
  // v refers to the sprite's own vector, so it also shows the appended quad, whose vertices start
  // at index 6. Index 7 is its lower left corner.
  EXPECT_EQ(v[7].x, -0.125f);
  EXPECT_EQ(v[7].v, 0.25f);
  EXPECT_FALSE(s.IsValid());
}

TEST(Sprite, CircleHasTwentyFourSquaresOnTheGround) {
  SlopedTerrain ground;
  CSprite s;
  s.AddQuad(0, 0, 0, 0, 0, 0);  // replaced
  s.AddCircle(4, 10, 20, CSprite::kUvSelected, ground);
  EXPECT_TRUE(s.IsValid());
  const auto q = Squares(s);
  // Twenty-four squares stand 15 degrees apart, starting at +y, so the seventh is a quarter turn
  // on. Each lies 0.1 above the ground at its own centre.
  ASSERT_EQ(q.size(), 24u);
  EXPECT_NEAR(q[0].x, 10, 1e-5f);
  EXPECT_NEAR(q[0].y, 24, 1e-5f);
  EXPECT_NEAR(q[6].x, 14, 1e-4f);  // 90 degrees: clockwise seen from above
  EXPECT_NEAR(q[6].y, 20, 1e-4f);
  for (const Square& sq : q) {
    EXPECT_NEAR(sq.z, sq.x * 0.5f + sq.y * 0.25f + 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(sq.side, 0.5f);
    EXPECT_EQ(sq.colour, 0u);
    EXPECT_EQ(sq.u, 0.0f);
  }
  // Radius 0 puts every square on the centre without reducing their number, and the count of 24
  // rather than 48 shows that the earlier circle was replaced.
  s.AddCircle(0, 1, 1, CSprite::kUvGuardCircle, ground);
  for (const Square& sq : Squares(s)) EXPECT_EQ(sq.x, 1.0f);
  EXPECT_EQ(Squares(s).size(), 24u);
}

TEST(Sprite, DashedLinesStepOneUnitAndStayBounded) {
  // Dashes stand at whole distances strictly between the ends: a length of 3.5 gives 1, 2 and 3, a
  // length of 3 only 1 and 2. Huge lengths are capped at kMaxDashes, and an infinite or NaN
  // coordinate gives no dashes.
  const struct {
    const char* name;
    float x0, y0, x1, y1;
    std::size_t dashes;
  } cases[] = {
      {"3.5 apart", 0, 0, 3.5f, 0, 3},
      {"exactly 1 apart", 0, 0, 0, 1, 0},
      {"the same point", 2, 2, 2, 2, 0},
      {"exactly 3 apart", 0, 0, 0, 3, 2},
      {"far apart", 0, 0, 3e9f, 0, CSprite::kMaxDashes},
      {"to infinity", 0, 0, INFINITY, 0, 0},
      {"from nowhere", NAN, 0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SlopedTerrain ground;
    CSprite s;
    s.AddDashedLine(c.x0, c.y0, 100, c.x1, c.y1, 100, CSprite::kSide05, CSprite::kUvLook, ground);
    const auto q = Squares(s);
    EXPECT_EQ(q.size(), c.dashes) << c.name;
    EXPECT_FALSE(s.IsValid()) << c.name;
    if (c.dashes == 3) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(q[i].x, float(i + 1), 1e-5f);
        EXPECT_NEAR(q[i].z, q[i].x * 0.5f + 0.1f, 1e-5f);  // the z arguments are not used
        EXPECT_EQ(q[i].colour, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(q[i].side, 0.5f);
        EXPECT_EQ(q[i].u, 0.25f);
      }
    }
  }
}

TEST(Sprite, PatrolPathCarriesTheSelectionCodes) {
  SlopedTerrain ground;
  Route route;
  // The legs are 3.5 from guard to first point, 2.5 to its look point, 5 between the patrol points
  // and 2 to the last look point, which gives 3, 2, 4 and 1 dashes.
  route.points = {{{3.5f, 0, 0}, {{3.5f, 2.5f, 0}}}, {{3.5f, 5, 0}, {{1.5f, 5, 0}}}};
  route.tag = 2u << 16;
  CSprite s;
  s.AddPatrolPath(route, ground);
  EXPECT_TRUE(s.IsValid());
  const auto q = Squares(s);
  // guard, p1, 3 dashes, look 1.1, 2 dashes, p2, 4 dashes, look 2.1, 1 dash
  ASSERT_EQ(q.size(), 1u + 1 + 3 + 1 + 2 + 1 + 4 + 1 + 1);
  // The order in the batch is point, then the dashes leading to it, for each point in turn. Points
  // carry their selection code as colour, while the guard and the dashes carry 0xFFFFFFFF.
  const struct {
    std::size_t index;
    DWORD colour;
    float side, u, v;
  } expected[] = {
      {0, 0xFFFFFFFF, 1.0f, 0.75f, 0.5f},        // guard square, cell 3
      {1, 1u << 16, 1.0f, 0.75f, 0.75f},         // first patrol point, cell 2
      {2, 0xFFFFFFFF, 0.5f, 0.5f, 0.75f},        // dash from the guard, cell 0
      {5, (1u << 16) | 1, 1.0f, 0.25f, 0.75f},   // its look point, cell 1
      {6, 0xFFFFFFFF, 0.5f, 0.25f, 0.75f},       // dash to the look point, cell 1
      {8, 2u << 16, 1.0f, 0.0f, 0.0f},           // second patrol point, selected: cell 4
      {9, 0xFFFFFFFF, 0.5f, 0.5f, 0.75f},        // dash from the first point
      {13, (2u << 16) | 1, 1.0f, 0.25f, 0.75f},  // its look point
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(q[e.index].colour, e.colour);
    EXPECT_FLOAT_EQ(q[e.index].side, e.side);
    EXPECT_EQ(q[e.index].u, e.u);
    EXPECT_EQ(q[e.index].v, e.v);
  }
  EXPECT_NEAR(q[0].z, 0.1f, 1e-6f);  // the ground under the guard, not its own z
  // The dashes to the second patrol point start at the first patrol point, not at the look point
  // drawn just before them.
  EXPECT_NEAR(q[9].y, 1.0f, 1e-5f);  // dashes from the first point towards the second
  EXPECT_NEAR(q[9].x, 3.5f, 1e-5f);

  // Selecting a look point marks it and leaves its patrol point ordinary.
  route.tag = (2u << 16) | 1;
  // The path replaces the earlier one, so the same indices apply: 8 is the second patrol point and
  // 13 its look point.
  s.AddPatrolPath(route, ground);
  const auto r = Squares(s);
  EXPECT_EQ(r[8].u, 0.75f);
  EXPECT_EQ(r[13].u, 0.0f);

  // Without patrol points only the guard square remains.
  route.points.clear();
  s.AddPatrolPath(route, ground);
  EXPECT_EQ(Squares(s).size(), 1u);
}

}  // namespace
