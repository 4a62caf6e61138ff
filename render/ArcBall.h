#pragma once
// Turns mouse drags into a rotation: window points are mapped onto a virtual unit sphere that
// fills a fraction of the half-window, and the rotation between the drag's start point and the
// current one follows the rotation held when the drag began. Its frame: x right, y up, z out of
// the screen. The size is that of the view it serves, given by the view, never looked up.
#include "platform/d3d/D3DXMath.h"

class CArcBall {
 public:
  // The view passes its client size; until then a zero size starts no drag.
  CArcBall(int width = 0, int height = 0);

  void Reset();
  void SetWindowSize(int width, int height, float radius);
  void SetCurrentRotation(const D3DXQUATERNION& q) { m_current = q; }
  D3DXQUATERNION GetCurrentRotation() const { return m_current; }
  void OnBegin(int x, int y);
  void OnMove(int x, int y);
  void OnEnd() { m_dragging = false; }
  D3DXVECTOR3 ScreenToVector(float x, float y) const;
  static D3DXQUATERNION QuatFromBallPoints(const D3DXVECTOR3& from, const D3DXVECTOR3& to);

  bool IsDragging() const { return m_dragging; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  float GetRadius() const { return m_radius; }

 private:
  int m_width = 0;
  int m_height = 0;
  float m_radius = 1.0f;
  D3DXQUATERNION m_dragStart{0, 0, 0, 1};
  D3DXQUATERNION m_current{0, 0, 0, 1};
  bool m_dragging = false;
  D3DXVECTOR3 m_startPoint{0, 0, 0};
  D3DXVECTOR3 m_currentPoint{0, 0, 0};
};
