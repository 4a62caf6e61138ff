/*
 * Keeps eye, target and up vector in step with the values derived from them: direction, camera
 * axes and view matrix. Moves and turns change eye or target and then go through SetView, which
 * derives the rest again. BuildFrustum uses the axes of the last SetView and the angles of the
 * last SetProjection, so both must run before it.
 */
#include "render/Camera.h"

#include <cmath>

namespace {

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, &v);
  return n;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 c;
  D3DXVec3Cross(&c, &a, &b);
  return c;
}

D3DXVECTOR3 Transformed(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  return out;
}

D3DXMATRIX QuaternionRotation(const D3DXVECTOR3& axis, float angle) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationAxis(&q, &axis, angle);
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &q);
  return m;
}

}  // namespace

CMapCamera::CMapCamera() : m_frustum(std::make_unique<CConvexVolume>()) {
  D3DXMatrixIdentity(&m_view);
  D3DXMatrixIdentity(&m_projection);
}

CMapCamera::~CMapCamera() = default;

void CMapCamera::SetView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY,
                         float targetZ, float upX, float upY, float upZ) {
  m_eye = D3DXVECTOR3(eyeX, eyeY, eyeZ);
  m_target = D3DXVECTOR3(targetX, targetY, targetZ);
  m_up = D3DXVECTOR3(upX, upY, upZ);
  m_direction = Normalized(m_target - m_eye);
  const D3DXVECTOR3 side = Normalized(Cross(m_up, m_direction));  // points to the left
  // Direction and side are perpendicular unit vectors, so this is a unit vector too: the given up
  // without its part along the view. An up vector parallel to the view would leave side without
  // length.
  m_cameraUp = Cross(m_direction, side);
  D3DXMatrixLookAtRH(&m_view, &m_eye, &m_target, &m_up);
  m_right = Cross(m_direction, m_cameraUp);
}

void CMapCamera::ShiftHorizontally(float dx, float dy) {
  m_eye.x += dx;
  m_eye.y += dy;
  m_target.x += dx;
  m_target.y += dy;
  SetView(m_eye.x, m_eye.y, m_eye.z, m_target.x, m_target.y, m_target.z, 0, 0, 1);
}

void CMapCamera::MoveForward(float distance) {
  // The horizontal part is not stretched back to length 1, so a steep view moves less: direction
  // (0.6, 0, -0.8) and distance 10 shift x by 6.
  const D3DXVECTOR3 n = Normalized(m_target - m_eye);
  ShiftHorizontally(n.x * distance, n.y * distance);
}

void CMapCamera::MoveSideways(float distance) {
  const D3DXVECTOR3 s = Cross(Normalized(m_target - m_eye), m_up);
  ShiftHorizontally(s.x * distance, s.y * distance);
}

void CMapCamera::Dolly(float distance) {
  const D3DXVECTOR3 n = Normalized(m_target - m_eye);
  // Only the eye moves, so the distance must stay below the eye-target length, where no direction
  // would be left.
  m_eye += n * distance;
  SetView(m_eye.x, m_eye.y, m_eye.z, m_target.x, m_target.y, m_target.z, 0, 0, 1);
}

void CMapCamera::Turn(const D3DXMATRIX& rotation) {
  const D3DXVECTOR3 v = Transformed(m_target - m_eye, rotation);
  const D3DXVECTOR3 up = Transformed(m_up, rotation);
  m_target = m_eye + v;
  SetView(m_eye.x, m_eye.y, m_eye.z, m_target.x, m_target.y, m_target.z, up.x, up.y, up.z);
}

void CMapCamera::Pitch(float angle) {
  // The axis points right, so a positive angle tilts the view up.
  const D3DXVECTOR3 axis = Cross(Normalized(m_target - m_eye), m_up);
  D3DXMATRIX r;
  D3DXMatrixRotationAxis(&r, &axis, angle);
  Turn(r);
}

void CMapCamera::Yaw(float angle) {
  D3DXMATRIX r;
  D3DXMatrixRotationZ(&r, angle);
  Turn(r);
}

void CMapCamera::SetProjection(float fovY, float aspect, float nearDistance, float farDistance) {
  D3DXMatrixPerspectiveFovRH(&m_projection, fovY, aspect, nearDistance, farDistance);
  m_fovY = fovY;
  m_near = nearDistance;
  m_far = farDistance;
  m_fovX = 2.0f * std::atan(std::tan(fovY * 0.5f) * aspect);
}

void CMapCamera::BuildFrustum() {
  const float h = m_fovX;
  const float v = m_fovY;
  const D3DXMATRIX left = QuaternionRotation(m_cameraUp, h / 2);
  const D3DXMATRIX up = QuaternionRotation(m_right, v / 2);
  const D3DXMATRIX right = QuaternionRotation(m_cameraUp, -h / 2);
  const D3DXMATRIX down = QuaternionRotation(m_right, -v / 2);
  // A ray turned by both half angles reaches only cos(v/2) * cos(h/2) of its length in depth,
  // which k makes up for. With both angles at 90 degrees k is 2: for a near distance of 1 the
  // corner lies 2 from the eye and 1 deep.
  const float k = 1.0f / (std::cos(v / 2) * std::cos(h / 2));
  const D3DXMATRIX* pairs[4][2] = {{&left, &down}, {&left, &up}, {&right, &up}, {&right, &down}};
  for (int i = 0; i < 8; ++i) {
    const D3DXMATRIX& first = *pairs[i % 4][0];
    const D3DXMATRIX& second = *pairs[i % 4][1];
    const float distance = k * (i < 4 ? m_near : m_far);
    m_corners[i] = Transformed(Transformed(m_direction, first), second) * distance + m_eye;
  }
  CConvexVolume::PlanesFromCorners(m_corners, m_planes);
  m_frustum->Set(m_corners, m_planes);
}
