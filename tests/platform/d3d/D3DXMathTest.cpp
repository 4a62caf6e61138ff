/*
 * Feeds small inputs to the D3DX vector, matrix, quaternion, plane and ray functions and compares
 * the results with GLM, with hand-worked numbers, or with a second D3DX route to the same answer.
 * The tests share no state, only the tolerance, the comparison helpers and the GLM conversion at
 * the top. Outputs are often preset to a marker such as 9, so that a function which writes nothing
 * is noticed. Several functions are also called with one object as both input and output, which
 * holds only if they finish reading before they overwrite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <numbers>

#include "platform/d3d/D3DXMath.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// An absolute tolerance, not a relative one. Checks on larger coordinates pass 1e-4f instead,
// because float rounding grows with the size of the values.
constexpr float kTol = 1e-5f;

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// A D3DX matrix (row vectors) has the memory layout of the equivalent GLM matrix (column
// vectors, column-major), so the two compare element by element in memory order.
void ExpectSameMemory(const D3DXMATRIX& d, const glm::mat4& g, float tol = kTol) {
  // Walks sixteen floats on from _11, so it relies on the matrix elements lying contiguously, row
  // after row.
  const float* a = &d._11;
  const float* b = glm::value_ptr(g);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float tol = kTol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

// The call returns the pointer it was given. Dereferencing it copies the matrix into the return
// value before the local goes away.
D3DXMATRIX Identity() {
  D3DXMATRIX m;
  return *D3DXMatrixIdentity(&m);
}

glm::vec3 G(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

TEST(D3DXMathVector, NormalizeAndTransforms) {
  D3DXVECTOR3 out(9, 9, 9);
  const D3DXVECTOR3 zero;
  // A zero vector has no direction, so the expected answer is zero and not the NaN that dividing
  // by a length of 0 would give.
  ExpectNear(*D3DXVec3Normalize(&out, &zero), D3DXVECTOR3(0, 0, 0));
  EXPECT_FALSE(std::isnan(out.x));
  // The square of 1e-30 is 1e-60, far below the smallest float. A squared length kept in float
  // would become 0 and this vector would be mistaken for the zero vector.
  const D3DXVECTOR3 tiny(1e-30f, 0, 0);
  ExpectNear(*D3DXVec3Normalize(&out, &tiny), D3DXVECTOR3(1, 0, 0));
  D3DXVECTOR3 v(3, 0, 4);
  D3DXVec3Normalize(&v, &v);  // in place
  ExpectNear(v, D3DXVECTOR3(0.6f, 0, 0.8f));

  // Coord takes the translation and divides by w; Normal ignores the fourth row.
  D3DXMATRIX m = Identity();
  // With w = 2 the point (1, 2, 3) becomes (11, 22, 33, 2), and the division gives (5.5, 11,
  // 16.5). The plain four-component transform below must return the undivided values.
  m._41 = 10;
  m._42 = 20;
  m._43 = 30;
  m._44 = 2;
  const D3DXVECTOR3 p(1, 2, 3);
  ExpectNear(*D3DXVec3TransformCoord(&out, &p, &m), D3DXVECTOR3(5.5f, 11, 16.5f));
  ExpectNear(*D3DXVec3TransformNormal(&out, &p, &m), D3DXVECTOR3(1, 2, 3));
  D3DXVECTOR4 w;
  D3DXVec3Transform(&w, &p, &m);
  EXPECT_EQ(w, D3DXVECTOR4(11, 22, 33, 2));

  const D3DXVECTOR3 a(0, 0, 0), b(2, 0, 0), c(0, 4, 0);
  // The weights belong to b and c: a + 0.25 (b - a) + 0.5 (c - a) = (0.5, 2, 0).
  ExpectNear(*D3DXVec3BaryCentric(&out, &a, &b, &c, 0.25f, 0.5f), D3DXVECTOR3(0.5f, 2, 0));
  ExpectNear(*D3DXVec3Lerp(&out, &b, &c, 0.25f), D3DXVECTOR3(1.5f, 1, 0));
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  ExpectNear(*D3DXVec3Cross(&out, &x, &y), D3DXVECTOR3(0, 0, 1));

  // The operators.
  EXPECT_EQ(D3DXVECTOR3(1, 2, 3) + D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(2, 3, 4));
  EXPECT_EQ(-D3DXVECTOR3(1, 2, 3) * 2.0f, D3DXVECTOR3(-2, -4, -6));
  EXPECT_EQ(2.0f * D3DXVECTOR3(1, 2, 3) / 2.0f, D3DXVECTOR3(1, 2, 3));
  EXPECT_NE(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(1, 2, 4));
  EXPECT_EQ(D3DXVECTOR3(), D3DXVECTOR3(0, 0, 0));
}

TEST(D3DXMathMatrix, ViewAndProjectionAgreeWithGlm) {
  struct Case {
    D3DXVECTOR3 eye, at, up;
  };
  // The up vector need not be perpendicular to the view direction, as the second and third cases
  // show, nor of unit length, as the third shows.
  const Case cases[] = {
      {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
      {{100, -50, 80}, {120, 10, 0}, {0, 0, 1}},
      {{-3, 7, 2}, {5, 5, 5}, {0.2f, 0.3f, 0.9f}},
  };
  for (const Case& c : cases) {
    D3DXMATRIX m;
    D3DXMatrixLookAtRH(&m, &c.eye, &c.at, &c.up);
    ExpectSameMemory(m, glm::lookAtRH(G(c.eye), G(c.at), G(c.up)), 1e-4f);
    // The eye maps to the origin, the target onto the negative z axis.
    D3DXVECTOR3 e, t;
    ExpectNear(*D3DXVec3TransformCoord(&e, &c.eye, &m), D3DXVECTOR3(0, 0, 0), 1e-4f);
    D3DXVec3TransformCoord(&t, &c.at, &m);
    const D3DXVECTOR3 gap = c.at - c.eye;
    // A view matrix only rotates and moves, so the distance from eye to target survives as the
    // depth of the target.
    ExpectNear(t, D3DXVECTOR3(0, 0, -D3DXVec3Length(&gap)), 1e-4f);
  }

  // Worked numbers: 90 degrees, aspect 2, near 1, far 101.
  D3DXMATRIX p;
  D3DXMatrixPerspectiveFovRH(&p, kPi / 2, 2.0f, 1.0f, 101.0f);
  // The y scale is 1 / tan(45 degrees) = 1 and the x scale is that over the aspect, 0.5. Both
  // depth terms are -1.01: 101 / (1 - 101) and 1 * 101 / (1 - 101). The -1 in the third row copies
  // -z into w.
  ExpectNear(p, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.01f, -1, 0, 0, -1.01f, 0));
  const float fovs[][4] = {{kPi / 4, 4.0f / 3, 1, 1000}, {1.0f, 1.0f, 0.1f, 50}};
  for (const auto& f : fovs) {
    D3DXMatrixPerspectiveFovRH(&p, f[0], f[1], f[2], f[3]);
    // The RH_ZO variant is needed for the match: it is right-handed with depth from 0 to 1,
    // whereas GLM's OpenGL convention runs from -1 to 1.
    ExpectSameMemory(p, glm::perspectiveRH_ZO(f[0], f[1], f[2], f[3]));
    // Clip depth runs from 0 at near to 1 at far.
    D3DXVECTOR3 n(0, 0, -f[2]), fa(0, 0, -f[3]), out;
    EXPECT_NEAR(D3DXVec3TransformCoord(&out, &n, &p)->z, 0.0f, kTol);
    EXPECT_NEAR(D3DXVec3TransformCoord(&out, &fa, &p)->z, 1.0f, kTol);
  }
}

TEST(D3DXMathMatrix, InverseTransposeMultiply) {
  // The last column is (0, 0, 0, 1), so the determinant is that of the upper 3 x 3 part: 2 * 3 -
  // 0.5 * (-1.125) = 6.5625.
  const D3DXMATRIX m(2, 0.5f, 0, 0, -1, 3, 0.25f, 0, 0.5f, 0, 1, 0, 7, -4, 2, 1);
  D3DXMATRIX inv;
  float det = 0;
  ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
  // GLM takes the rows as columns and so holds the transpose. That does no harm here: a transpose
  // has the same determinant, and its inverse is the transposed inverse, which has the same memory
  // order.
  glm::mat4 g = glm::make_mat4(&m._11);
  EXPECT_NEAR(det, glm::determinant(g), 1e-4f);
  ExpectSameMemory(inv, glm::inverse(g));
  ExpectNear(m * inv, Identity());
  D3DXMATRIX self = m;
  // The determinant pointer is optional, and source and destination may be the same matrix.
  D3DXMatrixInverse(&self, nullptr, &self);  // in place
  ExpectNear(self, inv);

  // Singular: null, out unchanged, determinant 0.
  const D3DXMATRIX singulars[] = {
      D3DXMATRIX(), D3DXMATRIX(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 5, 5, 1),  // flattened y
      D3DXMATRIX(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1),  // two equal rows, scaled
  };
  for (const D3DXMATRIX& s : singulars) {
    // The result is preset to m and the determinant to 1, so the checks can tell an untouched
    // matrix from a written one and prove that the 0 was stored.
    D3DXMATRIX out = m;
    det = 1;
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &s), nullptr);
    EXPECT_EQ(out, m);
    EXPECT_EQ(det, 0.0f);
  }

  D3DXMATRIX t;
  D3DXMatrixTranspose(&t, &m);
  EXPECT_EQ(t(3, 0), m(0, 3));
  // The 7 is the x translation in m(3, 0), which the transpose moves to the top right corner.
  EXPECT_EQ(t(0, 3), 7.0f);
  t = m;
  D3DXMatrixTranspose(&t, &t);  // in place
  EXPECT_EQ(t(0, 3), 7.0f);

  // a x b applies a first: translate then scale moves the translation too.
  D3DXMATRIX tr, sc, both;
  D3DXMatrixTranslation(&tr, 1, 2, 3);
  D3DXMatrixScaling(&sc, 2, 2, 2);
  D3DXMatrixMultiply(&both, &tr, &sc);
  const D3DXVECTOR3 o;
  D3DXVECTOR3 out;
  // The origin moves to (1, 2, 3) and is then doubled to (2, 4, 6). The other order would scale
  // the origin first and end at (1, 2, 3).
  ExpectNear(*D3DXVec3TransformCoord(&out, &o, &both), D3DXVECTOR3(2, 4, 6));
  EXPECT_EQ(tr * sc, both);
  D3DXMATRIX acc = tr;
  acc *= sc;
  EXPECT_EQ(acc, both);
  // Indices are row then column, counted from 0, so (3, 2) is the z translation, _43.
  EXPECT_EQ(tr(3, 2), 3.0f);
}

TEST(D3DXMathMatrix, Rotations) {
  D3DXMATRIX m;
  const float a = 0.3f, c = std::cos(a), s = std::sin(a);
  D3DXMatrixRotationZ(&m, a);
  // With row vectors the first row is the image of the x axis, (cos, sin, 0). The positive sine
  // therefore stands above the diagonal.
  ExpectNear(m, D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));

  // Counter-clockwise seen from the tip of the axis, for every axis routine.
  struct Case {
    D3DXVECTOR3 axis, from, to;
  };
  // A positive quarter turn follows the right-hand cycle: about x it takes y to z, about y it
  // takes z to x, about z it takes x to y.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}},  // the axis is normalised
  };
  for (const Case& k : cases) {
    D3DXVECTOR3 out;
    D3DXMatrixRotationAxis(&m, &k.axis, kPi / 2);
    ExpectNear(*D3DXVec3TransformCoord(&out, &k.from, &m), k.to);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &k.axis, kPi / 2);
    D3DXMATRIX mq;
    D3DXMatrixRotationQuaternion(&mq, &q);
    // The direct matrix and the route through a quaternion must agree, including for the axis of
    // length 5.
    ExpectNear(mq, m);
    ExpectSameMemory(m, glm::rotate(glm::mat4(1), kPi / 2, glm::normalize(G(k.axis))));
  }
  D3DXMATRIX fixed;
  // The fixed-axis routines are compared with the general one, which the loop above has already
  // checked against GLM.
  D3DXMatrixRotationX(&fixed, kPi / 2);
  D3DXMatrixRotationAxis(&m, &cases[0].axis, kPi / 2);
  ExpectNear(fixed, m);
  D3DXMatrixRotationY(&fixed, kPi / 2);
  D3DXMatrixRotationAxis(&m, &cases[1].axis, kPi / 2);
  ExpectNear(fixed, m);

  // A zero axis is no error: it gives cos(a) times the identity.
  const D3DXVECTOR3 zero;
  D3DXMatrixRotationAxis(&m, &zero, a);
  // With a zero axis the terms built from axis components and from the sine vanish, leaving
  // cos(0.3), about 0.955, on the first three diagonal places.
  ExpectNear(m, D3DXMATRIX(c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1));
}

TEST(D3DXMathQuaternion, RotationMatrixTakesQuaternionAsGiven) {
  D3DXMATRIX m;
  const D3DXQUATERNION zero;
  D3DXMatrixRotationQuaternion(&m, &zero);
  // The diagonal terms have the form 1 - 2(yy + zz) and the others are sums of products, so all
  // zeros give exactly the identity.
  EXPECT_EQ(m, Identity());
  // Not normalised: (1, 0, 0, 1) is a 90 degree turn about x scaled by 2 in y and z.
  const D3DXQUATERNION big(1, 0, 0, 1);
  D3DXMatrixRotationQuaternion(&m, &big);
  // With x = w = 1 the y and z diagonal terms are 1 - 2xx = -1 and the off-diagonal pair is 2xw =
  // 2 and -2. A routine that normalised first would give 0 and 1.
  ExpectNear(m, D3DXMATRIX(1, 0, 0, 0, 0, -1, 2, 0, 0, -2, -1, 0, 0, 0, 0, 1));
  // The value of w is the square root of 1 - 0.01 - 0.04 - 0.09 = 0.86, which makes this a unit
  // quaternion. GLM's constructor takes w first, hence the changed order below.
  const D3DXQUATERNION u(0.1f, 0.2f, 0.3f, 0.927361849f);
  D3DXMatrixRotationQuaternion(&m, &u);
  ExpectSameMemory(m, glm::mat4_cast(glm::quat(u.w, u.x, u.y, u.z)));
}

TEST(D3DXMathQuaternion, MultiplyIsFirstFollowedBySecond) {
  const D3DXVECTOR3 ax(1, 0, 0), az(0, 0, 1);
  D3DXQUATERNION q1, q2, q;
  D3DXQuaternionRotationAxis(&q1, &ax, kPi / 2);
  D3DXQuaternionRotationAxis(&q2, &az, kPi / 2);
  D3DXQuaternionMultiply(&q, &q1, &q2);

  D3DXMATRIX m1, m2, mq;
  D3DXMatrixRotationQuaternion(&m1, &q1);
  D3DXMatrixRotationQuaternion(&m2, &q2);
  D3DXMatrixRotationQuaternion(&mq, &q);
  // The quaternion product reads left to right like the matrix product, so code can switch between
  // the two forms without swapping operands.
  ExpectNear(mq, m1 * m2);
  // y turns to z about x, then z stays about z.
  const D3DXVECTOR3 y(0, 1, 0);
  D3DXVECTOR3 out;
  ExpectNear(*D3DXVec3TransformCoord(&out, &y, &mq), D3DXVECTOR3(0, 0, 1));

  // Component formula with arbitrary values, against GLM's q2 * q1.
  const D3DXQUATERNION a(0.1f, -0.7f, 0.3f, 0.5f), b(-0.4f, 0.2f, 0.9f, -0.1f);
  D3DXQuaternionMultiply(&q, &a, &b);
  // GLM applies the right operand first, so the operands stand in the opposite order to the D3DX
  // call.
  const glm::quat g = glm::quat(b.w, b.x, b.y, b.z) * glm::quat(a.w, a.x, a.y, a.z);
  EXPECT_NEAR(q.x, g.x, kTol);
  EXPECT_NEAR(q.y, g.y, kTol);
  EXPECT_NEAR(q.z, g.z, kTol);
  EXPECT_NEAR(q.w, g.w, kTol);
  D3DXQUATERNION op = a;
  op *= b;
  EXPECT_EQ(op, q);
  EXPECT_EQ(a * b, q);
  q = a;
  // The output is also the first operand. Each component of the product needs all four old ones,
  // so none may be stored before the last is computed.
  D3DXQuaternionMultiply(&q, &q, &b);  // in place
  EXPECT_EQ(op, q);
}

TEST(D3DXMathQuaternion, NormalizeAndAxisAngle) {
  D3DXQUATERNION q(1, 2, 3, 4);
  const D3DXQUATERNION zero;
  EXPECT_EQ(*D3DXQuaternionNormalize(&q, &zero), D3DXQUATERNION(0, 0, 0, 0));
  const D3DXQUATERNION big(0, 0, 3, 4);
  D3DXQuaternionNormalize(&q, &big);
  EXPECT_NEAR(q.z, 0.6f, kTol);
  EXPECT_NEAR(q.w, 0.8f, kTol);

  struct Case {
    D3DXQUATERNION q;
    D3DXVECTOR3 axis;
    float angle;
  };
  const float h = std::sin(kPi / 4);
  // The angle is twice the arc cosine of w: w = h gives 2 * 45 = 90 degrees, w = 0 gives 180, and
  // w clamped to -1 gives 360. The axis is the x, y, z part copied as it is.
  const Case cases[] = {
      {{0, 0, h, h}, {0, 0, h}, kPi / 2},  // axis stays unnormalised
      {{0, 0, 0, 1}, {0, 0, 0}, 0},
      {{0, 0, 0, 1.0000001f}, {0, 0, 0}, 0},  // clamped, not NaN
      {{1, 0, 0, -1.0000001f}, {1, 0, 0}, 2 * kPi},
      {{2, 0, 0, 0}, {2, 0, 0}, kPi},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 axis(9, 9, 9);
    float angle = 9;
    D3DXQuaternionToAxisAngle(&c.q, &axis, &angle);
    ExpectNear(axis, c.axis);
    EXPECT_NEAR(angle, c.angle, kTol);
  }
  D3DXQuaternionIdentity(&q);
  EXPECT_EQ(q, D3DXQUATERNION(0, 0, 0, 1));
  const D3DXVECTOR3 axis(0, 0, 2);
  D3DXQuaternionRotationAxis(&q, &axis, kPi);
  // The axis of length 2 is normalised first, so z is sin(90 degrees) = 1 and not 2.
  EXPECT_NEAR(q.z, 1.0f, kTol);
  EXPECT_NEAR(q.w, 0.0f, kTol);
}

TEST(D3DXMathPlane, FromPointsTransformIntersect) {
  // Counter-clockwise seen from +z gives the normal +z.
  const D3DXVECTOR3 p1(0, 0, 5), p2(2, 0, 5), p3(0, 3, 5);
  D3DXPLANE pl;
  D3DXPlaneFromPoints(&pl, &p1, &p2, &p3);
  EXPECT_NEAR(pl.a, 0, kTol);
  EXPECT_NEAR(pl.b, 0, kTol);
  EXPECT_NEAR(pl.c, 1, kTol);
  EXPECT_NEAR(pl.d, -5, kTol);
  const D3DXVECTOR3 above(7, 7, 8);
  // With a unit normal the result is the signed distance: z = 8 lies 3 above the plane z = 5.
  EXPECT_NEAR(D3DXPlaneDotCoord(&pl, &above), 3, kTol);
  // Swapping two points reverses the winding, which flips the normal and the sign of d. It is the
  // same plane facing the other way.
  D3DXPlaneFromPoints(&pl, &p1, &p3, &p2);
  EXPECT_NEAR(pl.c, -1, kTol);
  EXPECT_NEAR(pl.d, 5, kTol);

  // Transformed by the inverse transpose, the plane holds the transformed points, and it is
  // not renormalised.
  const D3DXVECTOR3 q1(1, 2, 3), q2(4, -1, 0), q3(-2, 5, 1);
  D3DXPlaneFromPoints(&pl, &q1, &q2, &q3);
  D3DXMATRIX rot, sc, tr, m, inv, n;
  const D3DXVECTOR3 axis(1, 1, 0);
  D3DXMatrixRotationAxis(&rot, &axis, 0.7f);
  D3DXMatrixScaling(&sc, 3, 3, 3);
  D3DXMatrixTranslation(&tr, 10, -20, 5);
  // Rotation comes first, then the scale by 3, then the translation. Points go through m itself,
  // but the plane needs the transpose of its inverse.
  m = rot * sc * tr;
  D3DXMatrixInverse(&inv, nullptr, &m);
  D3DXMatrixTranspose(&n, &inv);
  D3DXPLANE tp;
  D3DXPlaneTransform(&tp, &pl, &n);
  for (const D3DXVECTOR3* q : {&q1, &q2, &q3}) {
    D3DXVECTOR3 t;
    D3DXVec3TransformCoord(&t, q, &m);
    EXPECT_NEAR(D3DXPlaneDotCoord(&tp, &t), 0, 1e-4f);
  }
  const D3DXVECTOR3 tn(tp.a, tp.b, tp.c);
  // The unit normal passes through the inverse of a scale by 3, so its length becomes 1/3.
  // Distances measured with this plane are wrong by that factor until it is normalised.
  EXPECT_NEAR(D3DXVec3Length(&tn), 1.0f / 3, 1e-5f);
  D3DXPLANE np;
  D3DXPlaneNormalize(&np, &tp);
  const D3DXVECTOR3 nn(np.a, np.b, np.c);
  EXPECT_NEAR(D3DXVec3Length(&nn), 1.0f, 1e-5f);

  // The infinite line: the crossing may lie outside the segment; parallel answers null.
  D3DXPlaneFromPoints(&pl, &p1, &p2, &p3);
  // Both a and b lie below the plane z = 5, so the crossing at (1, 1, 5) is beyond the segment.
  // The line from a to c stays at z = 0 and never meets it.
  const D3DXVECTOR3 a(1, 1, 0), b(1, 1, 1), c(4, 4, 0);
  D3DXVECTOR3 hit(9, 9, 9);
  ASSERT_EQ(D3DXPlaneIntersectLine(&hit, &pl, &a, &b), &hit);
  ExpectNear(hit, D3DXVECTOR3(1, 1, 5));
  ASSERT_EQ(D3DXPlaneIntersectLine(&hit, &pl, &b, &a), &hit);
  ExpectNear(hit, D3DXVECTOR3(1, 1, 5));
  hit = D3DXVECTOR3(9, 9, 9);
  EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &pl, &a, &c), nullptr);
  EXPECT_EQ(hit, D3DXVECTOR3(9, 9, 9));
  // Two equal points give no direction, which is answered like a parallel line.
  EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &pl, &a, &a), nullptr);

  D3DXPLANE q(1, 2, 3, 4);
  // Negation and scaling act on d as well as on the normal, so the result describes the same set
  // of points.
  EXPECT_EQ(-q * 2.0f, D3DXPLANE(-2, -4, -6, -8));
}

TEST(D3DXMathRay, IntersectTriangle) {
  const D3DXVECTOR3 p0(0, 0, 0), p1(4, 0, 0), p2(0, 4, 0);
  struct Case {
    const char* what;
    D3DXVECTOR3 pos, dir;
    bool hit;
    float u, v, dist;
  };
  // Here u is the weight of p1 and v that of p2: the point (1, 2) gives 1/4 and 2/4. The distance
  // counts direction vectors, so 10 units with a direction of length 4 give 2.5. Points on an edge
  // or corner count as hits; "just outside" fails because u + v = 1.0025 exceeds 1.
  const Case cases[] = {
      {"from above", {1, 2, 10}, {0, 0, -1}, true, 0.25f, 0.5f, 10},
      {"from below: two-sided", {1, 2, -10}, {0, 0, 1}, true, 0.25f, 0.5f, 10},
      {"dist in direction lengths", {1, 2, 10}, {0, 0, -4}, true, 0.25f, 0.5f, 2.5f},
      {"slanted", {0, 0, 4}, {1, 1, -2}, true, 0.5f, 0.5f, 2},
      {"behind the start", {1, 2, 10}, {0, 0, 1}, false, 0, 0, 0},
      {"start on the plane", {1, 1, 0}, {0, 0, 1}, true, 0.25f, 0.25f, 0},
      {"edge u = 0", {0, 2, 1}, {0, 0, -1}, true, 0, 0.5f, 1},
      {"edge v = 0", {2, 0, 1}, {0, 0, -1}, true, 0.5f, 0, 1},
      {"hypotenuse", {2, 2, 1}, {0, 0, -1}, true, 0.5f, 0.5f, 1},
      {"corner p2", {0, 4, 1}, {0, 0, -1}, true, 0, 1, 1},
      {"just outside", {2.01f, 2, 1}, {0, 0, -1}, false, 0, 0, 0},
      {"outside u < 0", {-0.01f, 1, 1}, {0, 0, -1}, false, 0, 0, 0},
      {"parallel in plane", {-1, 1, 0}, {1, 0, 0}, false, 0, 0, 0},
      {"parallel above", {-1, 1, 1}, {1, 0, 0}, false, 0, 0, 0},
      {"zero direction", {1, 1, 1}, {0, 0, 0}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float u = -9, v = -9, dist = -9;
    const BOOL hit = D3DXIntersectTri(&p0, &p1, &p2, &c.pos, &c.dir, &u, &v, &dist);
    EXPECT_EQ(hit, c.hit ? TRUE : FALSE);
    if (hit && c.hit) {
      EXPECT_NEAR(u, c.u, kTol);
      EXPECT_NEAR(v, c.v, kTol);
      EXPECT_NEAR(dist, c.dist, kTol);
      D3DXVECTOR3 bary;
      D3DXVec3BaryCentric(&bary, &p0, &p1, &p2, u, v);
      // Ties the outputs together: the weights u and v and the distance along the ray must name
      // the same point.
      ExpectNear(bary, c.pos + c.dir * dist, 1e-4f);
    }
  }
  // Outputs may be null.
  const D3DXVECTOR3 pos(1, 2, 10), dir(0, 0, -1);
  EXPECT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &pos, &dir, nullptr, nullptr, nullptr));
  // A degenerate triangle never hits.
  const D3DXVECTOR3 q2(8, 0, 0);
  // The three points lie on one line, so the triangle has no area. In the next call they coincide.
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &q2, &pos, &dir, nullptr, nullptr, nullptr));
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p0, &p0, &pos, &dir, nullptr, nullptr, nullptr));
}

TEST(D3DXMathRay, SharedEdgeIsNeverMissed) {
  // A terrain-like quad at awkward coordinates split along its diagonal: every vertical ray
  // through the diagonal must hit at least one of the two triangles.
  const D3DXVECTOR3 a(1024.3f, 2047.7f, 13.1f), b(1088.3f, 2047.7f, 17.9f),
      c(1088.3f, 2111.7f, 11.3f), d(1024.3f, 2111.7f, 15.2f);
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.0f;
    // Rounding moves this point slightly off the true diagonal, to either side. One triangle may
    // therefore miss, but the two tests must not both reject it, or a ray would slip through the
    // seam.
    const D3DXVECTOR3 onDiag = a + (c - a) * t;
    const D3DXVECTOR3 pos(onDiag.x, onDiag.y, 500), dir(0, 0, -3);
    const bool first = D3DXIntersectTri(&a, &b, &c, &pos, &dir, nullptr, nullptr, nullptr);
    const bool second = D3DXIntersectTri(&a, &c, &d, &pos, &dir, nullptr, nullptr, nullptr);
    EXPECT_TRUE(first || second) << "t = " << t;
  }
}

TEST(D3DXMathRay, BoxBoundProbe) {
  struct Case {
    const char* what;
    D3DXVECTOR3 min, max, pos, dir;
    bool hit;
  };
  const D3DXVECTOR3 lo(0, 0, 0), hi(10, 10, 10);
  // Touching a face or an edge counts as a hit. On an axis where the direction is 0, only the
  // start position decides, so a zero direction hits exactly when the start is inside. The two
  // corners may come in any order, separately for each axis.
  const Case cases[] = {
      {"straight in", lo, hi, {5, 5, 20}, {0, 0, -1}, true},
      {"pointing away", lo, hi, {5, 5, 20}, {0, 0, 1}, false},
      {"vertical ray outside in x", lo, hi, {11, 5, 20}, {0, 0, -1}, false},
      {"vertical ray on the x face", lo, hi, {10, 5, 20}, {0, 0, -1}, true},
      {"vertical ray on an edge", lo, hi, {10, 0, 20}, {0, 0, -1}, true},
      {"origin inside, any direction", lo, hi, {5, 5, 5}, {0, 0, 1}, true},
      {"origin inside, zero direction", lo, hi, {5, 5, 5}, {0, 0, 0}, true},
      {"origin outside, zero direction", lo, hi, {5, 5, 15}, {0, 0, 0}, false},
      {"diagonal through a corner", lo, hi, {-1, -1, -1}, {1, 1, 1}, true},
      {"diagonal past a corner", lo, hi, {-1, -1, 11.5f}, {1, 1, 0}, false},
      {"grazing the top face", lo, hi, {-5, 5, 10}, {1, 0, 0}, true},
      {"flat box from above", {0, 0, 3}, {10, 10, 3}, {5, 5, 20}, {0, 0, -1}, true},
      {"flat box from the side", {0, 0, 3}, {10, 10, 3}, {-5, 5, 3}, {1, 0, 0}, true},
      {"flat box missed", {0, 0, 3}, {10, 10, 3}, {-5, 5, 4}, {1, 0, 0}, false},
      {"corners swapped", hi, lo, {5, 5, 20}, {0, 0, -1}, true},
      {"mixed corners", {10, 0, 10}, {0, 10, 0}, {5, 5, 20}, {0, 0, -1}, true},
      {"slanted miss", lo, hi, {20, 5, 20}, {1, 0, -1}, false},
      {"slanted hit", lo, hi, {20, 5, 20}, {-1, 0, -1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D3DXBoxBoundProbe(&c.min, &c.max, &c.pos, &c.dir), c.hit ? TRUE : FALSE) << c.what;
  }
  // Comparisons with NaN are false, so a probe that only looks for reasons to reject would let
  // this position through. The expected answer is a miss.
  const D3DXVECTOR3 nan(std::nanf(""), 0, 0), down(0, 0, -1);
  EXPECT_FALSE(D3DXBoxBoundProbe(&lo, &hi, &nan, &down));
}

}  // namespace
