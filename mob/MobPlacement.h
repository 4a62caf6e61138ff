#pragma once
// Where an object with a model stands: turned by its quaternion and raised by its ground height
// and, for units, its leg height. Each figure part adds its offset turned by the same rotation.
// Drawing, picking and the bounding boxes place objects this one way.
#include <cmath>

#include "mob/WorldObject.h"
#include "platform/d3d/D3DXMath.h"
#include "render/Figure.h"

namespace mobplace {

// The rotation of the object's quaternion, without translation.
inline D3DXMATRIX Rotation(const WorldObject& object) {
  D3DXMATRIX rotation;
  D3DXMatrixRotationQuaternion(&rotation, &object.rotation);
  return rotation;
}

// The rotation a turn starts from: the object's quaternion, or none (the identity) when one of
// its components is not finite, so that an object read with a broken rotation can be turned
// back into place by the wheel or the arcball.
inline D3DXQUATERNION TurnStart(const WorldObject& object) {
  const D3DXQUATERNION& q = object.rotation;
  if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
    return q;
  return D3DXQUATERNION(0, 0, 0, 1);
}

// Position raised by the ground height and the leg height.
inline D3DXVECTOR3 Origin(const WorldObject& object) {
  return D3DXVECTOR3(object.position.x, object.position.y,
                     object.position.z + object.groundHeight + object.legHeight);
}

inline D3DXMATRIX WithTranslation(const D3DXMATRIX& rotation, const D3DXVECTOR3& at) {
  D3DXMATRIX m = rotation;
  m._41 = at.x;
  m._42 = at.y;
  m._43 = at.z;
  return m;
}

// The object's matrix: its rotation and its raised position.
inline D3DXMATRIX ObjectMatrix(const WorldObject& object) {
  return WithTranslation(Rotation(object), Origin(object));
}

// A part's matrix: the object's rotation, its raised position plus the part's turned offset.
inline D3DXMATRIX PartMatrix(const WorldObject& object, const D3DXMATRIX& rotation,
                             const CFigure& part) {
  D3DXVECTOR3 turned;
  D3DXVec3TransformNormal(&turned, &part.GetOffset(), &rotation);
  return WithTranslation(rotation, Origin(object) + turned);
}

// A marker's matrix: a translation to its position.
inline D3DXMATRIX MarkerMatrix(const D3DXVECTOR3& position) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, position.x, position.y, position.z);
  return m;
}

}  // namespace mobplace
