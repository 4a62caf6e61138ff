/*
 * Implements the D3DX math on vectors, matrices, quaternions and planes, plus two ray tests for
 * picking. Vectors are rows multiplied from the left, so translation sits in the fourth row and
 * products of matrices or quaternions apply their left operand first. Functions compute their
 * result before assigning *out, so out may be one of the inputs, and the in-place operators depend
 * on that. Lengths, normalising, the inverse and the ray tests work in double to survive very
 * large or small values. Operations that can have no answer report it with nullptr or FALSE.
 */
#include "platform/d3d/D3DXMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Operators ----

D3DXVECTOR4& D3DXVECTOR4::operator+=(const D3DXVECTOR4& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  w += v.w;
  return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator-=(const D3DXVECTOR4& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  w -= v.w;
  return *this;
}
D3DXVECTOR4& D3DXVECTOR4::operator*=(float f) {
  x *= f;
  y *= f;
  z *= f;
  w *= f;
  return *this;
}
// There is no test for zero, here or in the other divisions by a scalar: f = 0 gives infinities,
// or NaN for a component that is 0.
D3DXVECTOR4& D3DXVECTOR4::operator/=(float f) {
  x /= f;
  y /= f;
  z /= f;
  w /= f;
  return *this;
}
// Comparison is exact, with no tolerance, as in the other equality operators here. A value holding
// NaN is not even equal to itself.
bool D3DXVECTOR4::operator==(const D3DXVECTOR4& v) const {
  return x == v.x && y == v.y && z == v.z && w == v.w;
}

// The default matrix is all zeros, not the identity. Use D3DXMatrixIdentity for a neutral starting
// point.
D3DXMATRIX::D3DXMATRIX() : D3DMATRIX{} {}
// Reads 16 floats row by row, so f[12], f[13] and f[14] are the translation. The pointer must have
// all 16 behind it.
D3DXMATRIX::D3DXMATRIX(const float* f) : D3DMATRIX{} {
  for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = f[i];
}
D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23,
                       float f24, float f31, float f32, float f33, float f34, float f41, float f42,
                       float f43, float f44)
    : D3DMATRIX{} {
  const float f[16] = {f11, f12, f13, f14, f21, f22, f23, f24,
                       f31, f32, f33, f34, f41, f42, f43, f44};
  for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = f[i];
}
// Appends b: the result applies the old transform first and b second. Passing this as both input
// and output works because D3DXMatrixMultiply fills a local matrix.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& b) {
  D3DXMatrixMultiply(this, this, &b);
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] += b.m[r][c];
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] -= b.m[r][c];
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator*=(float f) {
  for (auto& row : m)
    for (float& e : row) e *= f;
  return *this;
}
D3DXMATRIX& D3DXMATRIX::operator/=(float f) {
  for (auto& row : m)
    for (float& e : row) e /= f;
  return *this;
}
bool D3DXMATRIX::operator==(const D3DXMATRIX& b) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != b.m[r][c]) return false;
  return true;
}

D3DXQUATERNION& D3DXQUATERNION::operator+=(const D3DXQUATERNION& q) {
  x += q.x;
  y += q.y;
  z += q.z;
  w += q.w;
  return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator-=(const D3DXQUATERNION& q) {
  x -= q.x;
  y -= q.y;
  z -= q.z;
  w -= q.w;
  return *this;
}
// Appends the rotation q after the current one, in the same order as the matrix operator.
D3DXQUATERNION& D3DXQUATERNION::operator*=(const D3DXQUATERNION& q) {
  D3DXQuaternionMultiply(this, this, &q);
  return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator*=(float f) {
  x *= f;
  y *= f;
  z *= f;
  w *= f;
  return *this;
}
D3DXQUATERNION& D3DXQUATERNION::operator/=(float f) {
  x /= f;
  y /= f;
  z /= f;
  w /= f;
  return *this;
}
bool D3DXQUATERNION::operator==(const D3DXQUATERNION& q) const {
  return x == q.x && y == q.y && z == q.z && w == q.w;
}

// Scaling all four coefficients by a non-zero f keeps the same set of points, but
// D3DXPlaneDotCoord then answers f times as much, and a negative f swaps the sides.
D3DXPLANE& D3DXPLANE::operator*=(float f) {
  a *= f;
  b *= f;
  c *= f;
  d *= f;
  return *this;
}
D3DXPLANE& D3DXPLANE::operator/=(float f) {
  a /= f;
  b /= f;
  c /= f;
  d /= f;
  return *this;
}
bool D3DXPLANE::operator==(const D3DXPLANE& p) const {
  return a == p.a && b == p.b && c == p.c && d == p.d;
}

// ---- Vectors ----

float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float D3DXVec3Length(const D3DXVECTOR3* v) {
  // Double keeps the squares in range: a component of 1e20 squares to 1e40, which is beyond the
  // largest float.
  const double x = v->x, y = v->y, z = v->z;
  return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}
// Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping a and b flips the sign.
// Parallel inputs give zero.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out =
      D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a - *b;
  return out;
}
// Works on each axis separately, so the result may be neither input. Together with
// D3DXVec3Maximize it finds the corners of a box around points.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z));
  return out;
}
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = D3DXVECTOR3(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z));
  return out;
}
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
  *out = *v * s;
  return out;
}
// s is not limited to 0 .. 1. Between 10 and 20, s = 0.25 gives 12.5 and s = 2 runs on to 30.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  // In double so that a tiny but non-zero vector still normalises instead of underflowing.
  const double x = v->x, y = v->y, z = v->z;
  const double len = std::sqrt(x * x + y * y + z * z);
  // A zero vector has no direction, and dividing by its length would give NaN, so it gets the
  // default vector instead.
  if (len == 0) {
    *out = D3DXVECTOR3();
  } else {
    *out = D3DXVECTOR3(static_cast<float>(x / len), static_cast<float>(y / len),
                       static_cast<float>(z / len));
  }
  return out;
}

namespace {
// The row 4-vector (x, y, z, w) times m.
D3DXVECTOR4 RowTimes(float x, float y, float z, float w, const D3DXMATRIX& m) {
  // w weights the fourth row: 1 adds the translation, 0 leaves it out, and the callers below
  // differ mainly in that choice.
  return D3DXVECTOR4(
      x * m._11 + y * m._21 + z * m._31 + w * m._41, x * m._12 + y * m._22 + z * m._32 + w * m._42,
      x * m._13 + y * m._23 + z * m._33 + w * m._43, x * m._14 + y * m._24 + z * m._34 + w * m._44);
}
}  // namespace

// The divide by w is what makes a perspective matrix work; for an affine matrix w is 1 and changes
// nothing. A point that lands on w = 0 gives infinities or NaN, as nothing checks for it.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const D3DXVECTOR4 r = RowTimes(v->x, v->y, v->z, 1.0f, *m);
  *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
  return out;
}
// The length is not restored, so a scaled matrix gives a scaled result. For surface normals under
// uneven scale, pass the inverse transpose.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const D3DXVECTOR4 r = RowTimes(v->x, v->y, v->z, 0.0f, *m);
  *out = D3DXVECTOR3(r.x, r.y, r.z);
  return out;
}
// Keeps w without dividing, for callers that need the homogeneous result.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  *out = RowTimes(v->x, v->y, v->z, 1.0f, *m);
  return out;
}
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  *out = RowTimes(v->x, v->y, v->z, v->w, *m);
  return out;
}
// p0 carries the remaining weight 1 - u - v. The u and v that D3DXIntersectTri writes have the
// same meaning, so they give the hit point when passed here with the same corners.
D3DXVECTOR3* D3DXVec3BaryCentric(D3DXVECTOR3* out, const D3DXVECTOR3* p0, const D3DXVECTOR3* p1,
                                 const D3DXVECTOR3* p2, float u, float v) {
  *out = *p0 + (*p1 - *p0) * u + (*p2 - *p0) * v;
  return out;
}

// ---- Matrices ----

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}
// The match is exact, so a matrix multiplied by its own inverse can answer FALSE through rounding.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
  D3DXMATRIX i;
  D3DXMatrixIdentity(&i);
  return *m == i ? TRUE : FALSE;
}

namespace {
// The cofactor expansion of the inverse, in double: returns the determinant and writes the
// adjugate (transposed cofactors) to adj.
double Adjugate(const D3DXMATRIX& mat, double adj[4][4]) {
  // Flattened row by row: a[4 * r + c] is row r, column c.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = mat.m[i / 4][i % 4];
  double inv[16];
  // Each entry is a signed 3 x 3 minor, stored transposed: inv[4] is the cofactor of a[1]. For a
  // diagonal matrix of 2, 3, 4, 1, inv[0] is 3 * 4 * 1 = 12.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  for (int i = 0; i < 16; ++i) adj[i / 4][i % 4] = inv[i];
  // Expands along the first row, whose cofactors lie in the first column of the adjugate. For the
  // diagonal 2, 3, 4, 1 this is 2 * 12 = 24, and 12 / 24 gives the inverse entry 1 / 2.
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}
}  // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
  double adj[4][4];
  return static_cast<float>(Adjugate(*m, adj));
}

// Order matters: scaling by 2 and then moving by 10 takes x = 1 to 12, while the reverse gives 22.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Filled separately because out may be a or b; writing into it directly would overwrite entries
  // later sums still read.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                  a->m[i][3] * b->m[3][j];
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* det, const D3DXMATRIX* m) {
  double adj[4][4];
  const double d = Adjugate(*m, adj);
  // Written before the singularity test, so the caller gets the determinant even when there is no
  // inverse.
  if (det) *det = static_cast<float>(d);
  // On failure out is untouched, so callers must check the returned pointer. NaN does not compare
  // equal to 0, hence the finite test. Only an exact 0 counts as singular; a nearly singular
  // matrix gives very large entries.
  if (d == 0 || !std::isfinite(d)) return nullptr;
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(adj[i][j] / d);
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  // A separate result lets a matrix be transposed onto itself.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->_41 = x;
  out->_42 = y;
  out->_43 = z;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return out;
}

// Angles are in radians. A positive quarter turn takes +y to +z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}
// A positive quarter turn takes +z to +x, which is why the minus sign sits in the first row here
// rather than in the lower one.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}
// A positive quarter turn takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// The axis may have any non-zero length, since it is normalised first. With axis (0, 0, 1), t * z
// * z + c is 1 and the result equals D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, axis);
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  const float x = n.x, y = n.y, z = n.z;
  *out = D3DXMATRIX(c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0,  //
                    t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0,  //
                    t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0,  //
                    0, 0, 0, 1);
  return out;
}

// q must have length 1, otherwise the matrix also distorts; normalise it first. For a quarter turn
// about z, z and w are both about 0.707, so the first row becomes (0, 1, 0) and +x goes to +y.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                    0, 0, 0, 1);
  return out;
}

// Builds a camera whose +z points from the target back to the eye, so visible things have negative
// z. With the eye at (0, 0, 5) looking at the origin and up +y, the axes are unchanged and _43 is
// -5, which puts the target at z = -5. eye and at must differ, and up must not be parallel to the
// line between them, or no sideways axis exists.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  D3DXVECTOR3 z, x, y;
  const D3DXVECTOR3 back = *eye - *at;
  D3DXVec3Normalize(&z, &back);
  D3DXVec3Cross(&x, up, &z);
  // up need not be perpendicular to the view direction, so this cross product can be shorter than
  // 1. y needs no such step, being the product of two perpendicular unit vectors.
  D3DXVec3Normalize(&x, &x);
  D3DXVec3Cross(&y, &z, &x);
  *out = D3DXMATRIX(x.x, y.x, z.x, 0,  //
                    x.y, y.y, z.y, 0,  //
                    x.z, y.z, z.z, 0,  //
                    -D3DXVec3Dot(&x, eye), -D3DXVec3Dot(&y, eye), -D3DXVec3Dot(&z, eye), 1);
  return out;
}

// fovy is the full vertical angle in radians and aspect is width over height. Depth runs from 0 at
// the near plane to 1 at the far one: with zn = 1 and zf = 3, z = -1 gives 0 / 1 and z = -3 gives
// 3 / 3. The -1 puts -z into w for the later divide. zn and zf must differ, and aspect must not be
// 0.
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf) {
  const float ys = 1.0f / std::tan(fovy / 2);
  const float xs = ys / aspect;
  *out = D3DXMATRIX(xs, 0, 0, 0,               //
                    0, ys, 0, 0,               //
                    0, 0, zf / (zn - zf), -1,  //
                    0, 0, zn * zf / (zn - zf), 0);
  return out;
}

// ---- Quaternions ----

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
  *out = D3DXQUATERNION(0, 0, 0, 1);
  return out;
}
float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}
float D3DXQuaternionLengthSq(const D3DXQUATERNION* q) { return D3DXQuaternionDot(q, q); }
float D3DXQuaternionLength(const D3DXQUATERNION* q) {
  const double x = q->x, y = q->y, z = q->z, w = q->w;
  return static_cast<float>(std::sqrt(x * x + y * y + z * z + w * w));
}
// This undoes the rotation only for a unit quaternion; at other lengths it is not the inverse.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis,
                                           float angle) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, axis);
  // Quaternions hold half the angle: a half turn about z gives (0, 0, 1, 0) up to rounding. The
  // axis is normalised first, so its length does not affect the result.
  const float s = std::sin(angle / 2);
  *out = D3DXQUATERNION(n.x * s, n.y * s, n.z * s, std::cos(angle / 2));
  return out;
}

// The result rotates by q1 first and then by q2, matching D3DXMatrixMultiply; in the usual
// Hamilton notation it is q2 times q1.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                       const D3DXQUATERNION* q2) {
  const float x1 = q1->x, y1 = q1->y, z1 = q1->z, w1 = q1->w;
  const float x2 = q2->x, y2 = q2->y, z2 = q2->z, w2 = q2->w;
  *out = D3DXQUATERNION(w2 * x1 + x2 * w1 + y2 * z1 - z2 * y1,  //
                        w2 * y1 - x2 * z1 + y2 * w1 + z2 * x1,  //
                        w2 * z1 + x2 * y1 - y2 * x1 + z2 * w1,  //
                        w2 * w1 - x2 * x1 - y2 * y1 - z2 * z1);
  return out;
}

// Scales all four components alike, which keeps the rotation. Useful after long chains of
// products, where rounding lets the length drift.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  const double x = q->x, y = q->y, z = q->z, w = q->w;
  const double len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len == 0) {
    *out = D3DXQUATERNION();
  } else {
    *out = D3DXQUATERNION(static_cast<float>(x / len), static_cast<float>(y / len),
                          static_cast<float>(z / len), static_cast<float>(w / len));
  }
  return out;
}

void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
  // The axis is copied as stored, not normalised: for a unit quaternion its length is the sine of
  // half the angle, and zero for no rotation. Either output pointer may be null.
  if (axis) *axis = D3DXVECTOR3(q->x, q->y, q->z);
  // A w just outside [-1, 1] from rounding must not make acos answer NaN.
  if (angle) *angle = 2.0f * std::acos(std::clamp(q->w, -1.0f, 1.0f));
}

// ---- Planes ----

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
  // Zero on the plane and positive on the side the normal points to. It is a true distance only
  // when (a, b, c) has length 1.
  return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z;
}
float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

// d is chosen so that the point itself evaluates to 0. Normal (0, 1, 0) through y = 3 gives (0, 1,
// 0, -3), and a point at y = 5 then evaluates to 2.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point,
                                    const D3DXVECTOR3* normal) {
  *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
  return out;
}

// The order of the points sets the facing: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives a normal of +z,
// and swapping two points reverses it. Points on one line define no plane, and their cross product
// is zero.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
  const D3DXVECTOR3 e1 = *p2 - *p1, e2 = *p3 - *p1;
  D3DXVECTOR3 n;
  D3DXVec3Cross(&n, &e1, &e2);
  D3DXVec3Normalize(&n, &n);
  return D3DXPlaneFromPointNormal(out, p1, &n);
}

// Only the normal's length counts, but d is divided as well so that the plane stays in place: (0,
// 0, 2, -6) becomes (0, 0, 1, -3).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
  const double a = p->a, b = p->b, c = p->c;
  const double len = std::sqrt(a * a + b * b + c * c);
  if (len == 0) {
    *out = D3DXPLANE();
  } else {
    *out = D3DXPLANE(static_cast<float>(a / len), static_cast<float>(b / len),
                     static_cast<float>(c / len), static_cast<float>(p->d / len));
  }
  return out;
}

// To move a plane along with points, pass the inverse transpose of the points' matrix. Moving (0,
// 1, 0, -3) up by 10 this way puts -10 in _24 and gives d = -13.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
  const D3DXVECTOR4 r = RowTimes(p->a, p->b, p->c, p->d, *m);
  *out = D3DXPLANE(r.x, r.y, r.z, r.w);
  return out;
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2) {
  const D3DXVECTOR3 dir = *v2 - *v1;
  const float along = D3DXPlaneDotNormal(p, &dir);
  // A parallel line has no single crossing, even when it lies in the plane; out then stays
  // untouched.
  if (along == 0) return nullptr;
  // t is 0 at v1 and 1 at v2 but is not limited to that range, so the line is treated as endless.
  // For the plane y = 3 and points at y = 5 and y = 1, t is -2 / -4 = 0.5.
  const float t = -D3DXPlaneDotCoord(p, v1) / along;
  *out = *v1 + dir * t;
  return out;
}

// ---- Ray tests ----

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, float* u, float* v,
                      float* dist) {
  // Moller-Trumbore in double, so that a ray along an edge shared by two triangles gives
  // exactly 0 (or u + v exactly 1) on both sides rather than missing both by rounding.
  struct V {
    double x, y, z;
  };
  auto sub = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    // Widens before subtracting, so the difference is not first rounded to float.
    return V{double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  };
  auto cross = [](const V& a, const V& b) {
    return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  auto dot = [](const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };

  const V e1 = sub(*p1, *p0), e2 = sub(*p2, *p0);
  const V d{dir->x, dir->y, dir->z};
  const V pv = cross(d, e2);
  // The sign depends on which face the ray meets. It is not tested, so triangles are hit from both
  // sides.
  const double det = dot(e1, pv);
  // Parallel ray or degenerate triangle: only a tiny tolerance, relative to the sizes involved.
  const double scale = std::sqrt(dot(e1, e1) * dot(e2, e2) * dot(d, d));
  // Writing the test as a negated comparison also rejects NaN, which fails every ordering test;
  // the checks below do the same.
  if (!(std::fabs(det) > 1e-12 * scale) || !std::isfinite(det)) return FALSE;
  // Edges are inclusive; the slack absorbs the rounding of the double arithmetic only.
  constexpr double kSlack = 1e-9;
  const V tv = sub(*pos, *p0);
  // bu is the weight of p1 and bv that of p2. For corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and a
  // ray from (0.25, 0.25, -6) along (0, 0, 2), det is -2, both weights are 0.25 and t is 3.
  const double bu = dot(tv, pv) / det;
  if (!(bu >= -kSlack && bu <= 1 + kSlack)) return FALSE;
  const V qv = cross(tv, e1);
  const double bv = dot(d, qv) / det;
  // bv needs no upper limit of its own, since bu + bv covers it.
  if (!(bv >= -kSlack && bu + bv <= 1 + kSlack)) return FALSE;
  const double t = dot(e2, qv) / det;
  // A triangle behind the origin is a miss. t counts multiples of dir, so it is a distance only
  // when dir has length 1.
  if (!(t >= -kSlack)) return FALSE;
  // The slack can let through values such as -1e-10, so they are pulled back into range. Outputs
  // are written only on a hit, and each pointer may be null.
  if (u) *u = static_cast<float>(std::clamp(bu, 0.0, 1.0));
  if (v) *v = static_cast<float>(std::clamp(bv, 0.0, 1.0));
  if (dist) *dist = static_cast<float>(std::max(t, 0.0));
  return TRUE;
}

BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* min, const D3DXVECTOR3* max, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir) {
  // Sorts the corners on each axis, so the two may be passed in either order.
  const float lo[3] = {std::min(min->x, max->x), std::min(min->y, max->y),
                       std::min(min->z, max->z)};
  const float hi[3] = {std::max(min->x, max->x), std::max(min->y, max->y),
                       std::max(min->z, max->z)};
  const float o[3] = {pos->x, pos->y, pos->z};
  const float d[3] = {dir->x, dir->y, dir->z};
  // The ray is inside the box for parameters from enter to leave. Starting at 0 excludes boxes
  // behind the origin and lets an origin inside the box count as a hit.
  double enter = 0;
  double leave = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    // NaN makes every comparison below false, so without this check it could pass as a hit.
    if (std::isnan(lo[i]) || std::isnan(hi[i]) || std::isnan(o[i]) || std::isnan(d[i]))
      return FALSE;
    // Handled apart because dividing by 0 would give NaN for an origin lying exactly on a face.
    if (d[i] == 0) {
      // Parallel to this slab: the origin must lie within it, faces included.
      if (o[i] < lo[i] || o[i] > hi[i]) return FALSE;
      continue;
    }
    double t1 = (double(lo[i]) - o[i]) / d[i];
    double t2 = (double(hi[i]) - o[i]) / d[i];
    // A negative direction meets the high face first, so the two crossings trade places.
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    // From (-1, 0.5, 0.5) along (1, 1, 0) towards the unit box, x gives 1 .. 2 and y gives -0.5 ..
    // 0.5; enter 1 exceeds leave 0.5, so it misses. Equal values touch an edge or corner and count
    // as a hit.
    if (enter > leave) return FALSE;
  }
  return TRUE;
}
