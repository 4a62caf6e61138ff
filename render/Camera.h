#pragma once
// The 3D view's camera: a right-handed look-at view with Z up, a right-handed perspective
// projection, the movements the view's input asks for, and the view frustum as a convex volume.
// The camera never touches the device: whoever changes it copies its matrices into the device.
#include <memory>

#include "platform/d3d/D3DXMath.h"
#include "render/ConvexVolume.h"

class CMapCamera {
 public:
  CMapCamera();
  virtual ~CMapCamera();
  CMapCamera(const CMapCamera&) = delete;
  CMapCamera& operator=(const CMapCamera&) = delete;

  void SetView(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
               float upX, float upY, float upZ);
  void MoveForward(float distance);
  void MoveSideways(float distance);
  void Dolly(float distance);
  void Pitch(float angle);
  void Yaw(float angle);
  void SetProjection(float fovY, float aspect, float nearDistance, float farDistance);
  void BuildFrustum();

  const D3DXVECTOR3& GetEye() const { return m_eye; }
  const D3DXVECTOR3& GetTarget() const { return m_target; }
  const D3DXVECTOR3& GetUp() const { return m_up; }
  const D3DXVECTOR3& GetDirection() const { return m_direction; }
  const D3DXVECTOR3& GetRight() const { return m_right; }
  const D3DXVECTOR3& GetCameraUp() const { return m_cameraUp; }
  const D3DXMATRIX& GetViewMatrix() const { return m_view; }
  const D3DXMATRIX& GetProjectionMatrix() const { return m_projection; }
  float GetFovY() const { return m_fovY; }
  float GetFovX() const { return m_fovX; }
  float GetNear() const { return m_near; }
  float GetFar() const { return m_far; }
  const D3DXVECTOR3* GetCorners() const { return m_corners; }
  const D3DXPLANE* GetPlanes() const { return m_planes; }
  // Holds the frustum of the last BuildFrustum, not necessarily of the current eye.
  CConvexVolume* GetFrustum() const { return m_frustum.get(); }

 private:
  // Moves eye and target by (dx, dy) on the ground and levels the up vector again.
  void ShiftHorizontally(float dx, float dy);
  void Turn(const D3DXMATRIX& rotation);

  D3DXVECTOR3 m_eye{0, 0, 0};
  D3DXVECTOR3 m_target{0, 0, 0};
  std::unique_ptr<CConvexVolume> m_frustum;
  float m_fovY = 0;
  float m_fovX = 0;
  float m_near = 0;
  float m_far = 0;
  D3DXVECTOR3 m_corners[8] = {};
  D3DXPLANE m_planes[6] = {};
  D3DXVECTOR3 m_right{0, 0, 0};
  D3DXVECTOR3 m_cameraUp{0, 0, 0};
  D3DXVECTOR3 m_direction{0, 0, 0};
  D3DXMATRIX m_view;
  D3DXMATRIX m_projection;
  D3DXVECTOR3 m_up{0, 0, 1};
};
