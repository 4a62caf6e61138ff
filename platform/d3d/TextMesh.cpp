#include "platform/d3d/TextMesh.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>

namespace {

// Curves are never cut into more pieces than this, whatever the deviation asked for.
constexpr int kMaxCurveSegments = 64;

struct Point {
  double x, y;
};
using Contour = std::vector<Point>;

// Collects an outline as closed polylines in font units, curves flattened to the tolerance.
struct Flattener {
  double tolerance;
  std::vector<Contour> contours;
  Point pen{0, 0};

  void Add(Point p) {
    Contour& c = contours.back();
    if (c.empty() || c.back().x != p.x || c.back().y != p.y) c.push_back(p);
  }
  // n segments keep a curve with second difference d within the tolerance:
  // the chordal error of a piece of parameter length h is at most |B''| h^2 / 8.
  int Segments(double maxSecondDerivative) const {
    const double n = std::ceil(std::sqrt(maxSecondDerivative / (8 * tolerance)));
    // Clamped while still a double: converting a huge or NaN double to int is undefined.
    if (!(n >= 1)) return 1;
    return static_cast<int>(std::min<double>(n, kMaxCurveSegments));
  }

  static Point P(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

  static int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->contours.emplace_back();
    f->pen = P(to);
    f->Add(f->pen);
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->pen = P(to);
    f->Add(f->pen);
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    const Point a = f->pen, b = P(control), c = P(to);
    const double dd = std::hypot(a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y);
    const int n = f->Segments(2 * dd);
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, s = 1 - t;
      f->Add({s * s * a.x + 2 * s * t * b.x + t * t * c.x,
              s * s * a.y + 2 * s * t * b.y + t * t * c.y});
    }
    f->pen = c;
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    const Point a = f->pen, b = P(c1), c = P(c2), d = P(to);
    const double d1 = std::hypot(a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y);
    const double d2 = std::hypot(b.x - 2 * c.x + d.x, b.y - 2 * c.y + d.y);
    const int n = f->Segments(6 * std::max(d1, d2));
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, s = 1 - t;
      const double k0 = s * s * s, k1 = 3 * s * s * t, k2 = 3 * s * t * t, k3 = t * t * t;
      f->Add(
          {k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y});
    }
    f->pen = d;
    return 0;
  }
};

// Closed contours without a repeated closing point, degenerate ones dropped.
std::vector<Contour> Tidy(std::vector<Contour> in) {
  std::vector<Contour> out;
  for (Contour& c : in) {
    while (c.size() > 1 && c.front().x == c.back().x && c.front().y == c.back().y) c.pop_back();
    if (c.size() >= 3) out.push_back(std::move(c));
  }
  return out;
}

// The nonzero winding number of the contours around p.
int Winding(const std::vector<Contour>& contours, Point p) {
  int w = 0;
  for (const Contour& c : contours) {
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Point a = c[i], b = c[(i + 1) % c.size()];
      const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
      if (a.y <= p.y) {
        if (b.y > p.y && side > 0) ++w;
      } else if (b.y <= p.y && side < 0) {
        --w;
      }
    }
  }
  return w;
}

// Appends to the mesh. Triangle orders a triangle clockwise seen from the side outward faces.
struct MeshWriter {
  TextMesh& mesh;

  std::uint32_t Vertex(const D3DXVECTOR3& p, const D3DXVECTOR3& n) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const D3DXVECTOR3& outward) {
    const D3DXVECTOR3 e1 = mesh.positions[b] - mesh.positions[a];
    const D3DXVECTOR3 e2 = mesh.positions[c] - mesh.positions[a];
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    if (D3DXVec3Dot(&n, &outward) > 0) std::swap(b, c);
    Add(a, b, c);
  }
  void Add(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
};

// Triangulates the filled area (nonzero winding) of the contours with GLU.
class CapTessellator {
 public:
  // Triangles as triples of points; false when GLU reports an error.
  bool Run(const std::vector<Contour>& contours, std::vector<Point>& triangles) {
    std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tess(gluNewTess(), gluDeleteTess);
    if (!tess) return false;
    out_ = &triangles;
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&Begin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&VertexCb));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&Combine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&Error));
    // With an edge-flag callback GLU gives plain triangles only, never fans or strips.
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&EdgeFlag));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess.get(), 0, 0, 1);
    gluTessBeginPolygon(tess.get(), this);
    for (const Contour& c : contours) {
      gluTessBeginContour(tess.get());
      for (const Point& p : c) {
        std::array<double, 3>& v = store_.emplace_back(std::array<double, 3>{p.x, p.y, 0});
        gluTessVertex(tess.get(), v.data(), v.data());
      }
      gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    return !failed_ && triangles.size() % 3 == 0;
  }

 private:
  static void Begin(GLenum, void*) {}
  static void EdgeFlag(GLboolean, void*) {}
  static void VertexCb(void* vertex, void* self) {
    const auto* v = static_cast<const double*>(vertex);
    static_cast<CapTessellator*>(self)->out_->push_back({v[0], v[1]});
  }
  static void Combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* self) {
    auto* t = static_cast<CapTessellator*>(self);
    *out = t->store_.emplace_back(std::array<double, 3>{coords[0], coords[1], 0}).data();
  }
  static void Error(GLenum, void* self) { static_cast<CapTessellator*>(self)->failed_ = true; }

  std::deque<std::array<double, 3>> store_;  // stable addresses for GLU
  std::vector<Point>* out_ = nullptr;
  bool failed_ = false;
};

// Adds one glyph, its outline in font units at pen offset xOffset, scaled by scale.
bool AddGlyph(const std::vector<Contour>& contours, double xOffset, double scale, float depth,
              MeshWriter& w) {
  std::vector<Point> tris;
  if (!CapTessellator().Run(contours, tris)) return false;
  auto at = [&](Point p, float z) {
    return D3DXVECTOR3(static_cast<float>((p.x + xOffset) * scale), static_cast<float>(p.y * scale),
                       z);
  };
  // GLU winds all its triangles one way; take that way from the total area, not triangle by
  // triangle, because collinear outline points give triangles of no area and no direction.
  double area = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Point a = tris[i], b = tris[i + 1], c = tris[i + 2];
    area += (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  }
  const bool counterClockwise = area > 0;
  const D3DXVECTOR3 front(0, 0, 1), back(0, 0, -1);
  // The caps share their vertices: one front and one back vertex per outline point.
  std::map<std::pair<double, double>, std::pair<std::uint32_t, std::uint32_t>> shared;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    std::uint32_t f[3], b[3];
    for (int k = 0; k < 3; ++k) {
      const Point p = tris[i + k];
      auto [it, added] = shared.try_emplace({p.x, p.y});
      if (added) it->second = {w.Vertex(at(p, 0), front), w.Vertex(at(p, -depth), back)};
      f[k] = it->second.first;
      b[k] = it->second.second;
    }
    // Clockwise seen from +z for the front, from -z for the back.
    if (counterClockwise)
      std::swap(f[1], f[2]);
    else
      std::swap(b[1], b[2]);
    w.Add(f[0], f[1], f[2]);
    w.Add(b[0], b[1], b[2]);
  }
  if (depth <= 0) return true;
  // A wall wherever exactly one side of an edge is filled, facing the empty side.
  for (const Contour& c : contours) {
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Point a = c[i], b = c[(i + 1) % c.size()];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      if (len == 0) continue;
      const Point left{-(b.y - a.y) / len, (b.x - a.x) / len};
      const Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
      const double probe = std::min(1e-3, len / 4);
      const bool leftFilled = Winding(contours, {mid.x + left.x * probe, mid.y + left.y * probe});
      const bool rightFilled = Winding(contours, {mid.x - left.x * probe, mid.y - left.y * probe});
      if (leftFilled == rightFilled) continue;
      const double s = leftFilled ? -1 : 1;
      const D3DXVECTOR3 n(static_cast<float>(left.x * s), static_cast<float>(left.y * s), 0);
      const std::uint32_t a0 = w.Vertex(at(a, 0), n), b0 = w.Vertex(at(b, 0), n);
      const std::uint32_t a1 = w.Vertex(at(a, -depth), n), b1 = w.Vertex(at(b, -depth), n);
      w.Triangle(a0, b0, b1, n);
      w.Triangle(a0, b1, a1, n);
    }
  }
  return true;
}

}  // namespace

bool AppendExtrudedContours(const std::vector<std::vector<D3DXVECTOR2>>& contours, float extrusion,
                            TextMesh& out) {
  if (!std::isfinite(extrusion) || extrusion < 0) return false;
  std::vector<Contour> polygons;
  for (const auto& c : contours) {
    Contour& p = polygons.emplace_back();
    for (const D3DXVECTOR2& v : c) {
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
      if (p.empty() || p.back().x != v.x || p.back().y != v.y) p.push_back({v.x, v.y});
    }
  }
  MeshWriter writer{out};
  return AddGlyph(Tidy(std::move(polygons)), 0, 1, extrusion, writer);
}

HRESULT BuildTextMesh(HDC dc, const char* text, float deviation, float extrusion, TextMesh& out) {
  out = TextMesh();
  if (!text || !std::isfinite(deviation) || !std::isfinite(extrusion) || deviation < 0 ||
      extrusion < 0)
    return E_INVALIDARG;
  auto lock = GdiLock();
  FT_Face face = GdiSelectedFace(dc);
  if (!face || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) return E_FAIL;
  const double units = face->units_per_EM;
  const double tolerance = deviation > 0 ? deviation * units : 1.0;

  FT_Outline_Funcs funcs{};
  funcs.move_to = &Flattener::MoveTo;
  funcs.line_to = &Flattener::LineTo;
  funcs.conic_to = &Flattener::ConicTo;
  funcs.cubic_to = &Flattener::CubicTo;

  MeshWriter writer{out};
  double pen = 0;
  for (const char* p = text; *p; ++p) {
    // Latin-1: the byte is the code point. Unhinted and unscaled: font units.
    if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_NO_SCALE) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    if (g->format == FT_GLYPH_FORMAT_OUTLINE && g->outline.n_contours > 0) {
      Flattener flat{tolerance, {}, {}};
      if (FT_Outline_Decompose(&g->outline, &funcs, &flat) != 0) {
        out = TextMesh();
        return E_FAIL;
      }
      if (!AddGlyph(Tidy(std::move(flat.contours)), pen, 1.0 / units, extrusion, writer)) {
        out = TextMesh();
        return E_FAIL;
      }
    }
    pen += static_cast<double>(g->advance.x);
  }
  return S_OK;
}
