/*
 * Builds six-sided volumes from corners and sorts one against another. Both classify methods end
 * in ClassifyCorners, which tries corner positions first, then edges against faces, and last
 * whether one volume encloses the other. Corners, planes and the face tables share one numbering,
 * and a positive plane distance means outside, so a change to one table must be carried through
 * the others.
 */
#include "render/ConvexVolume.h"

#include <cmath>

// Each row walks around its face, as the edge test in SegmentHitsPolygon needs; row k belongs to
// plane k.
const int CConvexVolume::kFaceCorners[6][4] = {{3, 2, 1, 0}, {5, 6, 7, 4}, {3, 7, 6, 2},
                                               {1, 5, 4, 0}, {4, 7, 3, 0}, {2, 6, 5, 1}};
const int CConvexVolume::kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                          {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

namespace {

// The corners that define each face's plane, in the order given to PlaneFromPoints.
const int kPlaneCorners[6][3] = {{2, 1, 0}, {5, 6, 4}, {7, 6, 2}, {1, 5, 0}, {4, 3, 0}, {2, 5, 1}};

float PlaneAt(const D3DXPLANE& p, const D3DXVECTOR3& v) { return D3DXPlaneDotCoord(&p, &v); }

// Bit k is set when the point lies beyond plane k. A point on a plane counts as inside, and 0
// means inside all six.
unsigned Outcode(const D3DXPLANE planes[6], const D3DXVECTOR3& v) {
  unsigned code = 0;
  for (int k = 0; k < 6; ++k)
    if (PlaneAt(planes[k], v) > 0) code |= 1u << k;
  return code;
}

// Whether an edge of the first corner set passes through a face of the second volume.
bool EdgesCrossFaces(const D3DXVECTOR3 edgeCorners[8], const D3DXVECTOR3 faceCorners[8],
                     const D3DXPLANE facePlanes[6]) {
  for (const auto& edge : CConvexVolume::kEdges) {
    for (int k = 0; k < 6; ++k) {
      D3DXVECTOR3 face[4];
      for (int i = 0; i < 4; ++i) face[i] = faceCorners[CConvexVolume::kFaceCorners[k][i]];
      D3DXVECTOR3 hit;
      if (CConvexVolume::SegmentHitsPolygon(edgeCorners[edge[0]], edgeCorners[edge[1]], face, 4,
                                            facePlanes[k], &hit))
        return true;
    }
  }
  return false;
}

bool IsFinite(const D3DXMATRIX& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

CConvexVolume::~CConvexVolume() { m_valid = false; }

// The planes are taken as given: they must face outward and follow the face order, as those from
// PlanesFromCorners do.
void CConvexVolume::Set(const D3DXVECTOR3 corners[8], const D3DXPLANE planes[6]) {
  for (int i = 0; i < 8; ++i) m_corners[i] = corners[i];
  for (int i = 0; i < 6; ++i) m_planes[i] = planes[i];
  m_valid = true;
}

void CConvexVolume::PlanesFromCorners(const D3DXVECTOR3 corners[8], D3DXPLANE planes[6]) {
  for (int k = 0; k < 6; ++k)
    D3DXPlaneFromPoints(&planes[k], &corners[kPlaneCorners[k][0]], &corners[kPlaneCorners[k][1]],
                        &corners[kPlaneCorners[k][2]]);
}

// Each lower bound must come before its upper one, since swapping one pair mirrors the corners and
// turns the planes inward. A flat axis is widened so that its faces keep an area and their planes
// a normal: 5 to 5 becomes 4.9 to 5.1.
void CConvexVolume::SetBox(float x0, float y0, float z0, float x1, float y1, float z1) {
  auto widen = [](float& lower, float& upper) {
    if (std::fabs(upper - lower) < 0.01f) {
      lower -= 0.1f;
      upper += 0.1f;
    }
  };
  widen(x0, x1);
  widen(y0, y1);
  widen(z0, z1);
  m_corners[0] = D3DXVECTOR3(x1, y0, z0);
  m_corners[1] = D3DXVECTOR3(x1, y1, z0);
  m_corners[2] = D3DXVECTOR3(x0, y1, z0);
  m_corners[3] = D3DXVECTOR3(x0, y0, z0);
  m_corners[4] = D3DXVECTOR3(x1, y0, z1);
  m_corners[5] = D3DXVECTOR3(x1, y1, z1);
  m_corners[6] = D3DXVECTOR3(x0, y1, z1);
  m_corners[7] = D3DXVECTOR3(x0, y0, z1);
  PlanesFromCorners(m_corners, m_planes);
  m_valid = true;
}

void CConvexVolume::Extend(float x, float y, float z, D3DXVECTOR3& lower, D3DXVECTOR3& upper) {
  const float p[3] = {x, y, z};
  float* lo[3] = {&lower.x, &lower.y, &lower.z};
  float* hi[3] = {&upper.x, &upper.y, &upper.z};
  for (int a = 0; a < 3; ++a) {
    if (p[a] < *lo[a]) *lo[a] = p[a];
    if (p[a] > *hi[a]) *hi[a] = p[a];
  }
}

int CConvexVolume::ClassifyCorners(const CConvexVolume& a, const D3DXVECTOR3 corners[8],
                                   const D3DXPLANE planes[6]) {
  unsigned codes[8];
  bool anyInside = false;
  bool allInside = true;
  unsigned common = 0x3F;
  for (int i = 0; i < 8; ++i) {
    codes[i] = Outcode(a.m_planes, corners[i]);
    if (codes[i] == 0)
      anyInside = true;
    else
      allInside = false;
    // A bit that survives in all eight codes names one plane with every corner beyond it, which
    // proves the volumes apart. Codes 000001 and 000101 leave 000001.
    common &= codes[i];
  }
  // The volume is convex, so eight corners inside mean that everything between them is inside too.
  if (anyInside) return allInside ? 2 : 1;
  if (common != 0) return 0;
  // Volumes can overlap with no corner of the second one inside the first, as when a long bar runs
  // through a box. Both directions are needed because the edges that pierce may belong to either
  // volume.
  if (EdgesCrossFaces(corners, a.m_corners, a.m_planes)) return 1;
  if (EdgesCrossFaces(a.m_corners, corners, planes)) return 1;
  // Without a crossing, the first volume lies wholly inside the other or wholly apart, so one of
  // its corners decides.
  for (int k = 0; k < 6; ++k)
    if (PlaneAt(planes[k], a.m_corners[0]) > 0) return 0;
  return 3;
}

int CConvexVolume::Classify(const CConvexVolume* other) const {
  // A missing or unfilled volume gives the same answer as a disjoint one.
  if (other == nullptr || !m_valid || !other->m_valid) return 0;
  return ClassifyCorners(*this, other->m_corners, other->m_planes);
}

int CConvexVolume::ClassifyTransformed(const CConvexVolume* other, const D3DXMATRIX& m) const {
  if (other == nullptr || !m_valid || !other->m_valid) return 0;
  D3DXMATRIX inverse;
  if (!IsFinite(m) || D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr || !IsFinite(inverse))
    return 1;
  D3DXMATRIX n;
  // Planes need the inverse transpose to keep their distances to the moved corners. Scaling by 2
  // turns plane (1, 0, 0, -1) into (0.5, 0, 0, -1), which is zero at x = 2.
  D3DXMatrixTranspose(&n, &inverse);
  D3DXVECTOR3 corners[8];
  D3DXPLANE planes[6];
  for (int i = 0; i < 8; ++i) D3DXVec3TransformCoord(&corners[i], &other->m_corners[i], &m);
  for (int k = 0; k < 6; ++k) D3DXPlaneTransform(&planes[k], &other->m_planes[k], &n);
  return ClassifyCorners(*this, corners, planes);
}

double CConvexVolume::TriangleArea(const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                                   const D3DXVECTOR3& c) {
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
  const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

double CConvexVolume::PolygonArea(const D3DXVECTOR3* points, std::size_t count) {
  double area = 0;
  // A fan of triangles from point 0. Writing i + 2 < count keeps the unsigned arithmetic from
  // wrapping for fewer than three points, whose area is 0.
  for (std::size_t i = 0; i + 2 < count; ++i)
    area += TriangleArea(points[0], points[i + 1], points[i + 2]);
  return area;
}

bool CConvexVolume::SegmentHitsPolygon(const D3DXVECTOR3& start, const D3DXVECTOR3& end,
                                       const D3DXVECTOR3* points, std::size_t count,
                                       const D3DXPLANE& plane, D3DXVECTOR3* out) {
  // The projected points below have room for four.
  if (count > 4) return false;
  const double area = PolygonArea(points, count);
  if (area > -0.001 && area < 0.001) return false;
  const bool s = PlaneAt(plane, start) > 0;
  const bool e = PlaneAt(plane, end) > 0;
  // The intersection call works on the endless line, so this side test is what limits the hit to
  // the segment. An end on the plane counts as inside.
  if (s == e) return false;
  D3DXVECTOR3 crossing;
  if (D3DXPlaneIntersectLine(&crossing, &plane, &start, &end) == nullptr) return false;
  // Written before the outline test, so the point is a hit only when the answer is true.
  if (out != nullptr) *out = crossing;

  const float a = std::fabs(plane.a), b = std::fabs(plane.b), c = std::fabs(plane.c);
  auto project = [&](const D3DXVECTOR3& v, float& u, float& w) {
    // Dropping the axis with the largest normal component keeps the flattened polygon from
    // collapsing to a line.
    if (a >= b && a >= c) {
      u = v.y;
      w = v.z;
    } else if (b >= a && b >= c) {
      u = v.x;
      w = v.z;
    } else {
      u = v.x;
      w = v.y;
    }
  };
  float pu[4], pv[4], qu, qv;
  for (std::size_t i = 0; i < count; ++i) project(points[i], pu[i], pv[i]);
  project(crossing, qu, qv);
  bool positive = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    // The sign tells on which side of edge i the point lies. The first edge sets the expected
    // sign, so either winding works. In the unit square (0.5, 0.5) gives 0.5 at each edge, while
    // (2, 0.5) gives -1 at the second and is refused.
    const float d = (pu[j] - pu[i]) * (qv - pv[i]) - (pv[j] - pv[i]) * (qu - pu[i]);
    if (std::fabs(d) < 0.0001f) return true;
    if (i == 0)
      positive = d > 0;
    else if ((d > 0) != positive)
      return false;
  }
  return true;
}
