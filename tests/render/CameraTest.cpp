#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTol = 1e-3f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tol = kTol) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

void Home(CMapCamera& c) {
  c.SetProjection(kPi / 4, 4.0f / 3.0f, 2.0f, 1000.0f);
  c.SetView(0, 0, 50, 0, 50, 0, 0, 0, 1);
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float PlaneAt(const D3DXPLANE& p, const D3DXVECTOR3& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}

TEST(MapCamera, ConstructedEmpty) {
  CMapCamera c;
  EXPECT_EQ(c.GetFovY(), 0);
  EXPECT_EQ(c.GetFovX(), 0);
  EXPECT_EQ(c.GetNear(), 0);
  EXPECT_EQ(c.GetFar(), 0);
  ExpectVec(c.GetUp(), 0, 0, 1, 0);
  ExpectVec(c.GetCorners()[7], 0, 0, 0, 0);
  ASSERT_NE(c.GetFrustum(), nullptr);
  EXPECT_FALSE(c.GetFrustum()->IsValid());
}

TEST(MapCamera, HomePositionAxesAndMatricesMatchGlm) {
  CMapCamera c;
  Home(c);
  ExpectVec(c.GetDirection(), 0, 0.70711f, -0.70711f);
  ExpectVec(c.GetRight(), 1, 0, 0);
  ExpectVec(c.GetCameraUp(), 0, 0.70711f, 0.70711f);
  EXPECT_NEAR(c.GetFovX(), 1.00919f, 1e-4f);

  // Row vectors in row-major memory are the same sixteen floats as GL's column-major matrices.
  const glm::mat4 view = glm::lookAtRH(glm::vec3(0, 0, 50), glm::vec3(0, 50, 0), glm::vec3(0, 0, 1));
  const glm::mat4 proj = glm::perspectiveRH_ZO(kPi / 4, 4.0f / 3.0f, 2.0f, 1000.0f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR((&c.GetViewMatrix()._11)[i], glm::value_ptr(view)[i], 1e-4f) << i;
    EXPECT_NEAR((&c.GetProjectionMatrix()._11)[i], glm::value_ptr(proj)[i], 1e-4f) << i;
  }
}

struct Move {
  const char* name;
  void (*apply)(CMapCamera&);
  D3DXVECTOR3 eye, target;
};

TEST(MapCamera, MovementsFromHome) {
  const float s = 7.0710678f;
  const Move moves[] = {
      {"forward", [](CMapCamera& c) { c.MoveForward(10); }, {0, s, 50}, {0, 50 + s, 0}},
      {"back", [](CMapCamera& c) { c.MoveForward(-10); }, {0, -s, 50}, {0, 50 - s, 0}},
      {"right", [](CMapCamera& c) { c.MoveSideways(10); }, {s, 0, 50}, {s, 50, 0}},
      {"left", [](CMapCamera& c) { c.MoveSideways(-10); }, {-s, 0, 50}, {-s, 50, 0}},
      {"dolly in", [](CMapCamera& c) { c.Dolly(2); }, {0, 1.41421f, 48.58579f}, {0, 50, 0}},
      {"dolly out", [](CMapCamera& c) { c.Dolly(-2); }, {0, -1.41421f, 51.41421f}, {0, 50, 0}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    CMapCamera c;
    Home(c);
    m.apply(c);
    ExpectVec(c.GetEye(), m.eye.x, m.eye.y, m.eye.z);
    ExpectVec(c.GetTarget(), m.target.x, m.target.y, m.target.z);
    ExpectVec(c.GetUp(), 0, 0, 1, 0);
  }
}

TEST(MapCamera, YawTurnsLeftAboutWorldZ) {
  CMapCamera c;
  Home(c);
  c.Yaw(0.05f);
  ExpectVec(c.GetEye(), 0, 0, 50);
  // The horizontal part of the direction turns counter-clockwise seen from above: towards -X.
  EXPECT_NEAR(c.GetDirection().x, -0.70711f * std::sin(0.05f), 1e-4f);
  EXPECT_NEAR(c.GetDirection().y, 0.70711f * std::cos(0.05f), 1e-4f);
  EXPECT_NEAR(c.GetDirection().z, -0.70711f, 1e-4f);
  ExpectVec(c.GetUp(), 0, 0, 1, 1e-6f);
  EXPECT_NEAR(c.GetTarget().z, 0, 1e-4f);
}

TEST(MapCamera, PitchTurnsUpAndTheUpVectorFollows) {
  CMapCamera c;
  Home(c);
  c.Pitch(0.05f);
  // Looking 45 degrees down, a positive pitch raises the direction by 0.05 radians.
  EXPECT_NEAR(std::asin(c.GetDirection().z), -kPi / 4 + 0.05f, 1e-4f);
  EXPECT_NEAR(c.GetDirection().x, 0, 1e-5f);
  // The stored up turns with the view, so its angle to the direction is kept.
  EXPECT_NEAR(Dot(c.GetUp(), c.GetDirection()), -0.70711f, 1e-4f);
  EXPECT_NEAR(c.GetUp().y, -std::sin(0.05f), 1e-5f);
  ExpectVec(c.GetEye(), 0, 0, 50);

  // Far past the vertical the image is upside down; any move levels it again, same heading.
  CMapCamera d;
  Home(d);
  for (int i = 0; i < 60; ++i) d.Pitch(-0.05f);  // 3 radians down: over the top
  EXPECT_LT(d.GetCameraUp().z, 0);
  const D3DXVECTOR3 before = d.GetDirection();
  d.MoveForward(0);
  ExpectVec(d.GetUp(), 0, 0, 1, 0);
  EXPECT_GT(d.GetCameraUp().z, 0);
  ExpectVec(d.GetDirection(), before.x, before.y, before.z, 1e-4f);
}

TEST(MapCamera, DollyPastTheTargetFacesTheOtherWay) {
  CMapCamera c;
  c.SetProjection(kPi / 4, 1, 2, 1000);
  c.SetView(0, 0, 0, 0, 10, 0, 0, 0, 1);
  c.Dolly(15);  // eye at y = 15, beyond the target
  ExpectVec(c.GetEye(), 0, 15, 0);
  ExpectVec(c.GetDirection(), 0, -1, 0);
  c.Dolly(2);  // the same sense now moves the eye back towards the target
  ExpectVec(c.GetEye(), 0, 13, 0);
}

TEST(MapCamera, FrustumCornersAndPlanes) {
  CMapCamera c;
  Home(c);
  c.BuildFrustum();
  ASSERT_TRUE(c.GetFrustum()->IsValid());
  const D3DXVECTOR3 eye = c.GetEye(), dir = c.GetDirection(), right = c.GetRight(),
                    up = c.GetCameraUp();
  // corner: (near or far, left or right, bottom or top)
  const struct {
    float ahead, side, height;
  } expected[8] = {{2, -1.1956f, -0.8284f},    {2, -1.1956f, 0.8284f},     {2, 1.1956f, 0.8284f},
                   {2, 1.1956f, -0.8284f},     {1000, -597.79f, -414.21f}, {1000, -597.79f, 414.21f},
                   {1000, 597.79f, 414.21f},   {1000, 597.79f, -414.21f}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const D3DXVECTOR3 d = c.GetCorners()[i] - eye;
    const float tol = i < 4 ? 1e-3f : 0.05f;
    EXPECT_NEAR(Dot(d, dir), expected[i].ahead, tol);
    EXPECT_NEAR(Dot(d, right), expected[i].side, tol);
    EXPECT_NEAR(Dot(d, up), expected[i].height, tol);
    EXPECT_EQ(c.GetFrustum()->GetCorners()[i], c.GetCorners()[i]);
  }

  const D3DXVECTOR3 ahead = eye + dir * 100.0f;
  const D3DXPLANE* p = c.GetPlanes();
  EXPECT_NEAR(PlaneAt(p[0], ahead), -98, 1e-2f);
  EXPECT_NEAR(PlaneAt(p[1], ahead), -900, 1e-1f);
  for (int k = 0; k < 6; ++k) EXPECT_LT(PlaneAt(p[k], ahead), 0) << k;
  EXPECT_GT(PlaneAt(p[0], eye - dir), 0);
  // Outward normals: right plane faces +right, top plane faces roughly +camera up.
  EXPECT_GT(Dot(D3DXVECTOR3(p[2].a, p[2].b, p[2].c), right), 0.5f);
  EXPECT_LT(Dot(D3DXVECTOR3(p[3].a, p[3].b, p[3].c), right), -0.5f);
  EXPECT_LT(Dot(D3DXVECTOR3(p[4].a, p[4].b, p[4].c), up), -0.5f);
  EXPECT_GT(Dot(D3DXVECTOR3(p[5].a, p[5].b, p[5].c), up), 0.5f);
}

}  // namespace
