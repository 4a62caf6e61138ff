/*
 * Turns a mouse drag into a quaternion. OnBegin saves the current rotation and the start point on
 * the sphere, and each OnMove combines that saved rotation with the turn to the new point; moves
 * without a begun drag are ignored.
 */
#include "render/ArcBall.h"

#include <cmath>

CArcBall::CArcBall(int width, int height) : m_width(width), m_height(height) {
  Reset();
  // Has to follow Reset, which sets the radius to 1.
  m_radius = 0.9f;
}

void CArcBall::Reset() {
  m_dragStart = D3DXQUATERNION(0, 0, 0, 1);
  m_current = D3DXQUATERNION(0, 0, 0, 1);
  m_radius = 1.0f;
  m_dragging = false;
}

void CArcBall::SetWindowSize(int width, int height, float radius) {
  m_width = width;
  m_height = height;
  m_radius = radius;
}

D3DXVECTOR3 CArcBall::ScreenToVector(float x, float y) const {
  const int hw = m_width / 2;
  const int hh = m_height / 2;
  // With width 200 and radius 0.9, x = 190 gives 90 / 90 = 1, the rim.
  const float sx = (x - float(hw)) / (m_radius * float(m_width) * 0.5f);
  const float sy = -(y - float(hh)) / (m_radius * float(m_height) * 0.5f);
  const float m = sx * sx + sy * sy;
  // Points outside the ball are pulled to its rim, which also keeps the square root below from
  // going negative.
  if (m > 1.0f) {
    const float s = std::sqrt(m);
    return D3DXVECTOR3(sx / s, sy / s, 0.0f);
  }
  return D3DXVECTOR3(sx, sy, std::sqrt(1.0f - m));
}

D3DXQUATERNION CArcBall::QuatFromBallPoints(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
  D3DXVECTOR3 axis;
  D3DXVec3Cross(&axis, &from, &to);
  // For unit vectors at angle t this is (axis sin t, cos t), a turn of 2t.
  return D3DXQUATERNION(axis.x, axis.y, axis.z, D3DXVec3Dot(&from, &to));
}

void CArcBall::OnBegin(int x, int y) {
  if (x < 0 || x >= m_width || y < 0 || y >= m_height) return;
  m_dragStart = m_current;
  m_dragging = true;
  m_startPoint = ScreenToVector(float(x), float(y));
}

void CArcBall::OnMove(int x, int y) {
  if (!m_dragging) return;
  m_currentPoint = ScreenToVector(float(x), float(y));
  const D3DXQUATERNION q = QuatFromBallPoints(m_startPoint, m_currentPoint);
  D3DXQuaternionMultiply(&m_current, &m_dragStart, &q);
}
