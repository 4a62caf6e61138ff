#pragma once
// What the route markers read of a unit's behaviour record: the guard position, the selected
// route point (high 16 bits the patrol point's index + 1, low 16 bits the look point's index + 1,
// 0xFFFFFFFF none) and the patrol points with their look points, in order. The objects' record
// implements it.
#include <cstddef>

#include "platform/d3d/D3DXMath.h"

class PatrolRoute {
 public:
  virtual ~PatrolRoute() = default;
  virtual D3DXVECTOR3 GetGuardPosition() const = 0;
  virtual DWORD GetSelectionTag() const = 0;
  virtual std::size_t GetPatrolPointCount() const = 0;
  virtual D3DXVECTOR3 GetPatrolPoint(std::size_t point) const = 0;
  virtual std::size_t GetLookPointCount(std::size_t point) const = 0;
  virtual D3DXVECTOR3 GetLookPoint(std::size_t point, std::size_t look) const = 0;
};
