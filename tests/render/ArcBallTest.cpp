#include "render/ArcBall.h"

#include <gtest/gtest.h>

namespace {

TEST(ArcBall, MapsWindowPointsOntoTheSphere) {
  CArcBall ball;
  ball.SetWindowSize(800, 600, 0.9f);
  const struct {
    float x, y;
    D3DXVECTOR3 expected;
  } cases[] = {
      {400, 300, {0, 0, 1}},
      {760, 300, {1, 0, 0}},
      {790, 300, {1, 0, 0}},  // beyond the sphere: on its rim
      {400, 30, {0, 1, 0}},   // window rows grow downwards
      {40, 300, {-1, 0, 0}},
      {616, 300, {0.6f, 0, 0.8f}},
      {0, 0, {-0.70711f, 0.70711f, 0}},  // the corner: on the rim
  };
  for (const auto& c : cases) {
    const D3DXVECTOR3 v = ball.ScreenToVector(c.x, c.y);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(D3DXVec3Length(&v), 1.0f, 1e-5f);
  }
  ball.SetWindowSize(801, 600, 0.9f);  // the half width is truncated to 400
  const D3DXVECTOR3 centre = ball.ScreenToVector(400, 300);
  EXPECT_FLOAT_EQ(centre.x, 0);
  EXPECT_FLOAT_EQ(centre.z, 1);
}

TEST(ArcBall, DragComposesWithTheStartRotation) {
  CArcBall ball(800, 600);
  EXPECT_FLOAT_EQ(ball.GetRadius(), 0.9f);
  ball.OnBegin(400, 300);
  ASSERT_TRUE(ball.IsDragging());
  ball.OnMove(616, 300);
  D3DXQUATERNION q = ball.GetCurrentRotation();
  EXPECT_NEAR(q.x, 0, 1e-5f);
  EXPECT_NEAR(q.y, 0.6f, 1e-3f);
  EXPECT_NEAR(q.z, 0, 1e-5f);
  EXPECT_NEAR(q.w, 0.8f, 1e-3f);
  ball.OnMove(400, 300);  // back to the start point: the start rotation again
  q = ball.GetCurrentRotation();
  EXPECT_NEAR(q.y, 0, 1e-6f);
  EXPECT_NEAR(q.w, 1, 1e-6f);

  // A drag that starts from a seeded rotation follows it: start then drag.
  const D3DXQUATERNION seed(0, 0, 0.6f, 0.8f);  // about +z
  ball.OnEnd();
  ball.SetCurrentRotation(seed);
  ball.OnBegin(400, 300);
  ball.OnMove(616, 300);
  const D3DXQUATERNION drag(0, 0.6f, 0, 0.8f);
  D3DXQUATERNION expected;
  D3DXQuaternionMultiply(&expected, &seed, &drag);
  q = ball.GetCurrentRotation();
  EXPECT_NEAR(q.x, expected.x, 1e-3f);
  EXPECT_NEAR(q.y, expected.y, 1e-3f);
  EXPECT_NEAR(q.z, expected.z, 1e-3f);
  EXPECT_NEAR(q.w, expected.w, 1e-3f);
  // Seed about z, then drag about y: x = w2*x1 + x2*w1 + y2*z1 - z2*y1 = 0.36.
  EXPECT_NEAR(q.x, 0.36f, 1e-3f);
}

TEST(ArcBall, DragsStartOnlyInsideTheWindow) {
  const struct {
    int x, y;
  } outside[] = {{800, 300}, {400, 600}, {-1, 300}, {400, -1}};
  for (const auto& p : outside) {
    CArcBall ball(800, 600);
    ball.OnBegin(p.x, p.y);
    EXPECT_FALSE(ball.IsDragging()) << p.x << "," << p.y;
    ball.OnMove(616, 300);
    EXPECT_EQ(ball.GetCurrentRotation(), D3DXQUATERNION(0, 0, 0, 1));
  }
  // Until the view gives its size, no drag starts at all.
  CArcBall unsized;
  unsized.OnBegin(0, 0);
  EXPECT_FALSE(unsized.IsDragging());

  // A press outside during a drag keeps the drag; the end keeps the rotation.
  CArcBall ball(800, 600);
  ball.OnBegin(400, 300);
  ball.OnBegin(900, 300);
  EXPECT_TRUE(ball.IsDragging());
  ball.OnMove(616, 300);
  ball.OnEnd();
  EXPECT_FALSE(ball.IsDragging());
  ball.OnMove(400, 300);
  EXPECT_NEAR(ball.GetCurrentRotation().y, 0.6f, 1e-3f);
  ball.Reset();
  EXPECT_EQ(ball.GetCurrentRotation(), D3DXQUATERNION(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(ball.GetRadius(), 1.0f);
}

}  // namespace
