#pragma once
// A convex hexahedron of 8 corners and 6 outward face planes, with the one corner, face and edge
// numbering that the camera frustum defines (corners 0-3 the near face, 4-7 the far face, corner
// i + 4 behind corner i). It answers how another volume lies against it: 0 disjoint, 1 partly
// overlapping, 2 wholly inside this one, 3 this one wholly inside the other.
#include <cstddef>

#include "platform/d3d/D3DXMath.h"

class CFigure;

class CConvexVolume {
 public:
  CConvexVolume() = default;
  virtual ~CConvexVolume();

  void Set(const D3DXVECTOR3 corners[8], const D3DXPLANE planes[6]);
  void SetBox(float x0, float y0, float z0, float x1, float y1, float z1);
  // A box around every render vertex of the parts and around the origin. Parts is any range of
  // CFigure references, pointers or owning pointers (the object's own part list); the caller
  // includes render/Figure.h.
  template <class Parts>
  void SetFromParts(const Parts& parts) {
    D3DXVECTOR3 lower(0, 0, 0);
    D3DXVECTOR3 upper(0, 0, 0);
    for (const auto& part : parts)
      for (const auto& v : Deref(part).GetRenderVertices()) Extend(v.x, v.y, v.z, lower, upper);
    SetBox(lower.x, lower.y, lower.z, upper.x, upper.y, upper.z);
  }

  int Classify(const CConvexVolume* other) const;
  // Classifies the other volume moved by m. A matrix that cannot be inverted gives no usable
  // planes: such a volume is answered as partly overlapping, so it is drawn rather than lost.
  int ClassifyTransformed(const CConvexVolume* other, const D3DXMATRIX& m) const;

  static double TriangleArea(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c);
  static double PolygonArea(const D3DXVECTOR3* points, std::size_t count);
  static bool SegmentHitsPolygon(const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                 const D3DXVECTOR3* points, std::size_t count,
                                 const D3DXPLANE& plane, D3DXVECTOR3* out);
  // The six face planes of a volume from its corners, in face order.
  static void PlanesFromCorners(const D3DXVECTOR3 corners[8], D3DXPLANE planes[6]);

  bool IsValid() const { return m_valid; }
  const D3DXVECTOR3* GetCorners() const { return m_corners; }
  const D3DXPLANE* GetPlanes() const { return m_planes; }

  // The corners of each face in test order, and the twelve edges.
  static const int kFaceCorners[6][4];
  static const int kEdges[12][2];

 private:
  static const CFigure& Deref(const CFigure& f) { return f; }
  template <class P>
  static const CFigure& Deref(const P& p) {
    return *p;
  }
  static void Extend(float x, float y, float z, D3DXVECTOR3& lower, D3DXVECTOR3& upper);
  static int ClassifyCorners(const CConvexVolume& a, const D3DXVECTOR3 corners[8],
                             const D3DXPLANE planes[6]);

  bool m_valid = false;
  D3DXVECTOR3 m_corners[8] = {};
  D3DXPLANE m_planes[6] = {};
};
