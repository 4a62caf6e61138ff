/*
 * Exercises CConvexVolume from building a box to classifying it against a camera frustum. Classify
 * answers 0 for disjoint, 1 for partly overlapping, 2 when the argument lies inside the receiver
 * and 3 when it contains the receiver. The fixed cases share one frustum, built on first use,
 * while the random test builds its own cameras and checks each answer of 0 against a separately
 * written geometric test. The static segment and area helpers are tested directly, without a
 * volume.
 */
#include "render/ConvexVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "render/Camera.h"

namespace {

constexpr float kPi = 3.14159265358979f;

CConvexVolume Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  CConvexVolume v;
  v.SetBox(x0, y0, z0, x1, y1, z1);
  return v;
}

// The camera is static because the returned reference points at the frustum reached through it,
// which must outlive the call. BuildFrustum comes after the projection and view are set, as the
// corners depend on both.
const CConvexVolume& HomeFrustum() {
  static CMapCamera camera;
  static bool built = false;
  if (!built) {
    camera.SetProjection(kPi / 4, 4.0f / 3.0f, 2.0f, 1000.0f);
    camera.SetView(0, 0, 50, 0, 50, 0, 0, 0, 1);
    camera.BuildFrustum();
    built = true;
  }
  return *camera.GetFrustum();
}

TEST(ConvexVolume, SetBoxCornersPlanesAndWidening) {
  const CConvexVolume v = Box(0, 0, 5, 32, 32, 5);
  ASSERT_TRUE(v.IsValid());
  // The box has no height (z from 5 to 5), so SetBox moves each z face out by 0.1, giving 4.9 and
  // 5.1. Corner 0 is (x1, y0, z0) and corner 6 is (x0, y1, z1).
  EXPECT_EQ(v.GetCorners()[0], D3DXVECTOR3(32, 0, 4.9f));
  EXPECT_EQ(v.GetCorners()[6], D3DXVECTOR3(0, 32, 5.1f));
  // Faces z0, z1, x0, x1, y0, y1 with outward unit normals.
  const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(v.GetPlanes()[k].a, normals[k][0], 1e-6f) << k;
    EXPECT_NEAR(v.GetPlanes()[k].b, normals[k][1], 1e-6f) << k;
    EXPECT_NEAR(v.GetPlanes()[k].c, normals[k][2], 1e-6f) << k;
    // A point inside must be on the negative side of every face, which confirms the outward
    // normals. Here the distance is 5 - 5.1 = -0.1 from the top face and -16 from each side face.
    const D3DXVECTOR3 middle(16, 16, 5);
    EXPECT_LT(D3DXPlaneDotCoord(&v.GetPlanes()[k], &middle), 0) << k;
  }
  EXPECT_NEAR(v.GetPlanes()[1].d, -5.1f, 1e-5f);
  // An extent of exactly 0.01 is kept.
  const CConvexVolume thin = Box(0, 0, 0, 1, 1, 0.01f);
  EXPECT_EQ(thin.GetCorners()[4].z, 0.01f);
  EXPECT_EQ(thin.GetCorners()[0].z, 0.0f);
}

TEST(ConvexVolume, ClassifiesBoxesAgainstTheFrustum) {
  // The home view looks from (0, 0, 50) towards (0, 50, 0); (0, 70.71, -20.71) is 100 ahead.
  const struct {
    // At 100 ahead the view reaches about 55 to each side and 41 up and down, so x = 500 leaves it
    // and x = -200 is wholly outside. In the bar and slab cases neither volume has a corner inside
    // the other, so corner tests alone cannot find the overlap: the bar's edges pierce the
    // frustum, and the frustum's edges pierce the slab.
    const char* name;
    CConvexVolume box;
    int answer;
  } cases[] = {
      {"inside", Box(-1, 69.7f, -21.7f, 1, 71.7f, -19.7f), 2},
      {"partly inside", Box(-1, 69.7f, -21.7f, 500, 71.7f, -19.7f), 1},
      {"behind the eye", Box(-1, -9, 55, 1, -5, 59), 0},
      {"off to the left", Box(-400, 69.7f, -21.7f, -200, 71.7f, -19.7f), 0},
      {"beyond the far plane", Box(-1, 2000, -900, 1, 2010, -890), 0},
      {"containing the frustum", Box(-2000, -2000, -2000, 2000, 2000, 2000), 3},
      {"thin bar across the view", Box(-5000, 70.2f, -21.2f, 5000, 71.2f, -20.2f), 1},
      {"slab through the view", Box(-5000, -5000, -21, 5000, 5000, -20), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(HomeFrustum().Classify(&c.box), c.answer) << c.name;
}

TEST(ConvexVolume, MissingOrInvalidVolumesAreDisjoint) {
  const CConvexVolume box = Box(-1, 69.7f, -21.7f, 1, 71.7f, -19.7f);
  const CConvexVolume unset;
  // With the identity the matrix is invertible, so the answer of 0 comes from the volume and not
  // from the fallback for bad matrices.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_EQ(HomeFrustum().Classify(nullptr), 0);
  EXPECT_EQ(HomeFrustum().Classify(&unset), 0);
  EXPECT_EQ(unset.Classify(&box), 0);
  EXPECT_EQ(HomeFrustum().ClassifyTransformed(nullptr, identity), 0);
  EXPECT_EQ(HomeFrustum().ClassifyTransformed(&unset, identity), 0);
}

TEST(ConvexVolume, ClassifyTransformedMovesTheOtherVolume) {
  const CConvexVolume box = Box(-1, -1, -1, 1, 1, 1);
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 0, 70.71f, -20.71f);
  // Untransformed, the box sits at the origin, 35 ahead but also 35 below the view axis, where the
  // view reaches down only about 15.
  EXPECT_EQ(HomeFrustum().Classify(&box), 0);
  EXPECT_EQ(HomeFrustum().ClassifyTransformed(&box, m), 2);
  EXPECT_EQ(box.GetCorners()[0], D3DXVECTOR3(1, -1, -1));  // unchanged

  // Turned by 45 degrees about z and moved: still wholly in view.
  D3DXQUATERNION q;
  const D3DXVECTOR3 z(0, 0, 1);
  D3DXQuaternionRotationAxis(&q, &z, kPi / 4);
  D3DXMATRIX r, world;
  D3DXMatrixRotationQuaternion(&r, &q);
  // With row vectors the left factor acts first: turn about the box's own centre, then move. The
  // other order would swing the centre about 50 sideways, where the view is only about 47 wide to
  // each side, and the answer would not be 2.
  D3DXMatrixMultiply(&world, &r, &m);
  EXPECT_EQ(HomeFrustum().ClassifyTransformed(&box, world), 2);
}

TEST(ConvexVolume, TransformThatCannotBeInvertedCountsAsVisible) {
  const CConvexVolume box = Box(-1, -1, -1, 1, 1, 1);
  D3DXMATRIX flat;
  D3DXMatrixScaling(&flat, 1, 1, 0);  // what a degenerate quaternion turn can give
  flat._41 = 5000;                    // far out of view
  EXPECT_EQ(HomeFrustum().ClassifyTransformed(&box, flat), 1);
  D3DXMATRIX nan;
  D3DXMatrixIdentity(&nan);
  // This makes the determinant NaN, which does not compare equal to zero, so a plain test against
  // zero would not catch it.
  nan._11 = std::nanf("");
  EXPECT_EQ(HomeFrustum().ClassifyTransformed(&box, nan), 1);
}

TEST(ConvexVolume, SegmentAgainstPolygon) {
  const D3DXVECTOR3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The positive side of the plane is outside. A start on the plane is treated like one inside: it
  // hits when the other end is outside and misses when that end is inside.
  const D3DXPLANE plane(0, 0, 1, 0);
  const struct {
    const char* name;
    D3DXVECTOR3 start, end;
    bool hit;
  } cases[] = {
      {"through the middle", {0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}, true},
      {"beside it", {2, 3, 1}, {2, 3, -1}, false},
      {"both ends outside", {0.5f, 0.5f, 1}, {0.5f, 0.5f, 2}, false},
      {"both ends inside", {0.5f, 0.5f, -1}, {0.5f, 0.5f, -2}, false},
      {"on the plane, other end inside", {0.5f, 0.5f, 0}, {0.5f, 0.5f, -1}, false},
      {"on the plane, other end outside", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, true},
      // Within the tolerance of an edge's line counts, even outside the polygon.
      {"on an edge's line outside", {3, 0, 1}, {3, 0, -1}, true},
  };
  for (const auto& c : cases) {
    D3DXVECTOR3 out(9, 9, 9);
    EXPECT_EQ(CConvexVolume::SegmentHitsPolygon(c.start, c.end, square, 4, plane, &out), c.hit)
        << c.name;
  }
  D3DXVECTOR3 out;
  ASSERT_TRUE(CConvexVolume::SegmentHitsPolygon({0.25f, 0.75f, 2}, {0.25f, 0.75f, -2}, square, 4,
                                                plane, &out));
  EXPECT_EQ(out, D3DXVECTOR3(0.25f, 0.75f, 0));

  // The pentagon is convex and the segment passes through it, so the miss comes from the corner
  // count: five are refused.
  const D3DXVECTOR3 five[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5f, 0}};
  EXPECT_FALSE(CConvexVolume::SegmentHitsPolygon({0.5f, 0.5f, 1}, {0.5f, 0.5f, -1}, five, 5, plane,
                                                 &out));
  // The segment passes within the sliver, whose area is only 0.0005, so the polygon's size is what
  // rules out a hit.
  const D3DXVECTOR3 sliver[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0.0005f, 0}, {0, 0.0005f, 0}};
  EXPECT_FALSE(CConvexVolume::SegmentHitsPolygon({0.5f, 0.0002f, 1}, {0.5f, 0.0002f, -1}, sliver,
                                                 4, plane, &out));
  EXPECT_DOUBLE_EQ(CConvexVolume::PolygonArea(square, 4), 1.0);
  EXPECT_DOUBLE_EQ(CConvexVolume::PolygonArea(square, 2), 0.0);
  EXPECT_DOUBLE_EQ(CConvexVolume::TriangleArea(square[0], square[1], square[2]), 0.5);
}

// An independent disjointness check for two convex hexahedra: the separating axis theorem over
// the face normals and the cross products of the edge directions of both.
bool Separated(const D3DXVECTOR3 a[8], const D3DXVECTOR3 b[8]) {
  auto sub = [](const D3DXVECTOR3& p, const D3DXVECTOR3& q) {
    return std::array<double, 3>{double(p.x) - q.x, double(p.y) - q.y, double(p.z) - q.z};
  };
  auto cross = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return std::array<double, 3>{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
  };
  std::vector<std::array<double, 3>> edgesA, edgesB, axes;
  for (const auto& e : CConvexVolume::kEdges) {
    edgesA.push_back(sub(a[e[1]], a[e[0]]));
    edgesB.push_back(sub(b[e[1]], b[e[0]]));
  }
  for (const auto* corners : {a, b})
    for (const auto& f : CConvexVolume::kFaceCorners)
      axes.push_back(cross(sub(corners[f[1]], corners[f[0]]), sub(corners[f[2]], corners[f[0]])));
  for (const auto& u : edgesA)
    for (const auto& v : edgesB) axes.push_back(cross(u, v));
  for (const auto& axis : axes) {
    const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // Parallel edges give a zero cross product, which is no axis and would make the divisions
    // below meaningless.
    if (len < 1e-9) continue;
    double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
    for (int i = 0; i < 8; ++i) {
      const double pa = (a[i].x * axis[0] + a[i].y * axis[1] + a[i].z * axis[2]) / len;
      const double pb = (b[i].x * axis[0] + b[i].y * axis[1] + b[i].z * axis[2]) / len;
      minA = std::min(minA, pa), maxA = std::max(maxA, pa);
      minB = std::min(minB, pb), maxB = std::max(maxB, pb);
    }
    // One axis with a gap of more than 1e-3 proves the volumes apart. Touching volumes count as
    // not separated.
    if (maxA < minB - 1e-3 || maxB < minA - 1e-3) return true;
  }
  return false;
}

TEST(ConvexVolume, DisjointAnswersAreTrulyDisjoint) {
  std::mt19937 rng(20261221);
  std::uniform_real_distribution<float> centre(-700, 700), size(0.5f, 400), turn(-kPi, kPi);
  // Indexed by the answer; the two range assertions below leave the test before a bad answer could
  // index outside it.
  int seen[4] = {};
  for (int view = 0; view < 4; ++view) {
    CMapCamera camera;
    camera.SetProjection(kPi / 4, 4.0f / 3.0f, 2.0f, 1000.0f);
    camera.SetView(0, 0, 50, 0, 50, 0, 0, 0, 1);
    camera.Yaw(turn(rng));
    // At most about 0.94 radians either way from 45 degrees down, so views range from just past
    // straight down to slightly above the horizon.
    camera.Pitch(turn(rng) * 0.3f);
    camera.BuildFrustum();
    const CConvexVolume& frustum = *camera.GetFrustum();
    for (int i = 0; i < 3000; ++i) {
      const float cx = centre(rng), cy = centre(rng), cz = centre(rng) * 0.3f;
      // Every third box is flattened to a y half-size between 0.005 and 4, so that thin boxes are
      // sampled too.
      const float sx = size(rng), sy = size(rng) * (i % 3 == 0 ? 0.01f : 1), sz = size(rng);
      const CConvexVolume box = Box(cx - sx, cy - sy, cz - sz, cx + sx, cy + sy, cz + sz);
      const int answer = frustum.Classify(&box);
      ASSERT_GE(answer, 0);
      ASSERT_LE(answer, 3);
      ++seen[answer];
      if (answer == 0) {
        ASSERT_TRUE(Separated(frustum.GetCorners(), box.GetCorners()))
            << "view " << view << " box " << i;
      }
    }
  }
  // The sample reaches every answer but "containing", which needs boxes larger than the range.
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

}  // namespace
