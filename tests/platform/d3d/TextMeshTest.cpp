#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/d3d/TextMesh.h"

namespace {

constexpr float kExtrusion = 0.05f;

// A memory context with "Arial" selected, as the labels make it.
struct LabelDC {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(nullptr, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL,
                           FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  ~LabelDC() {
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
  }
  TextMesh Build(const char* text, float deviation = 0, float extrusion = kExtrusion) const {
    TextMesh m;
    EXPECT_EQ(BuildTextMesh(dc, text, deviation, extrusion, m), S_OK) << text;
    return m;
  }
};

struct Bounds {
  D3DXVECTOR3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};
Bounds BoundsOf(const TextMesh& m) {
  Bounds b;
  for (const D3DXVECTOR3& p : m.positions) {
    D3DXVec3Minimize(&b.lo, &b.lo, &p);
    D3DXVec3Maximize(&b.hi, &b.hi, &p);
  }
  return b;
}

// Closed and consistently wound: seen by position, every directed edge occurs exactly once and
// its reverse exactly once. Every vertex normal is a unit vector on the side from which its
// triangle is clockwise, caps lie at z = 0 and z = -extrusion, and the signed volume (negative
// for clockwise-from-outside) equals the front area times the extrusion, so the normals point
// out of the solid rather than into it.
void ExpectClosedAndOutward(const TextMesh& m, float extrusion) {
  ASSERT_EQ(m.positions.size(), m.normals.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_FALSE(m.indices.empty());
  using Key = std::array<float, 3>;
  auto key = [&](std::uint32_t i) {
    return Key{m.positions[i].x, m.positions[i].y, m.positions[i].z};
  };
  std::map<std::pair<Key, Key>, int> edges;
  double volume = 0, frontArea = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const std::uint32_t idx[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
    for (std::uint32_t i : idx) ASSERT_LT(i, m.positions.size());
    for (int k = 0; k < 3; ++k) ++edges[{key(idx[k]), key(idx[(k + 1) % 3])}];
    const D3DXVECTOR3 &p0 = m.positions[idx[0]], &p1 = m.positions[idx[1]],
                      &p2 = m.positions[idx[2]];
    D3DXVECTOR3 g, c;
    const D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0;
    D3DXVec3Cross(&g, &e1, &e2);
    D3DXVec3Cross(&c, &p1, &p2);
    volume += D3DXVec3Dot(&p0, &c) / 6.0;
    const float twiceArea = D3DXVec3Length(&g);
    for (std::uint32_t i : idx) {
      const D3DXVECTOR3& n = m.normals[i];
      EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-5f);
      if (twiceArea > 1e-9f) {
        EXPECT_LT(D3DXVec3Dot(&n, &g), 0) << "triangle " << t / 3;
      }
      if (n.z > 0.5f) {
        EXPECT_EQ(m.positions[i].z, 0.0f);
      } else if (n.z < -0.5f) {
        EXPECT_EQ(m.positions[i].z, -extrusion);
      } else {
        EXPECT_EQ(n.z, 0.0f);
      }
    }
    if (m.normals[idx[0]].z > 0.5f) frontArea += twiceArea / 2.0;
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1);
    const auto back = edges.find({edge.second, edge.first});
    ASSERT_NE(back, edges.end()) << "open edge at " << edge.first[0] << "," << edge.first[1] << ","
                                 << edge.first[2];
    EXPECT_EQ(back->second, 1);
  }
  EXPECT_GT(frontArea, 0);
  EXPECT_NEAR(-volume, frontArea * extrusion, frontArea * extrusion * 1e-3);
}

TEST(TextMesh, LabelsAreClosedWithOutwardNormals) {
  LabelDC f;
  // Every printable character alone, and runs of several glyphs.
  for (const char* text : {"31", "B@", "0123456789"}) {
    SCOPED_TRACE(text);
    ExpectClosedAndOutward(f.Build(text), kExtrusion);
  }
  for (char c = 33; c < 127; ++c) {
    const char text[2] = {c, 0};
    SCOPED_TRACE(text);
    ExpectClosedAndOutward(f.Build(text), kExtrusion);
  }
  ExpectClosedAndOutward(f.Build("0", 0, 1.5f), 1.5f);
  ExpectClosedAndOutward(f.Build("0", 0.01f), kExtrusion);
}

TEST(TextMesh, EmSquareAndLayout) {
  LabelDC f;
  // A digit stands on the baseline about 0.7 em tall, from the pen origin along +x.
  const Bounds zero = BoundsOf(f.Build("0"));
  EXPECT_NEAR(zero.lo.y, 0.0f, 0.02f);
  EXPECT_GT(zero.hi.y, 0.6f);
  EXPECT_LT(zero.hi.y, 0.8f);
  EXPECT_GT(zero.lo.x, 0.0f);
  EXPECT_LT(zero.hi.x, 0.6f);
  EXPECT_EQ(zero.hi.z, 0.0f);
  EXPECT_EQ(zero.lo.z, -kExtrusion);

  // The second character starts one advance of the first further on; a space only advances.
  const Bounds one = BoundsOf(f.Build("1"));
  const Bounds spaced = BoundsOf(f.Build(" 1"));
  const Bounds pair = BoundsOf(f.Build("11"));
  const float space = spaced.lo.x - one.lo.x;
  EXPECT_GT(space, 0.2f);
  EXPECT_LT(space, 0.35f);
  const float digit = pair.hi.x - one.hi.x;  // digits share one advance, about 0.56 em
  EXPECT_GT(digit, 0.45f);
  EXPECT_LT(digit, 0.65f);
  EXPECT_TRUE(f.Build(" ").indices.empty());
  EXPECT_TRUE(f.Build("").positions.empty());

  // The mesh is in em units whatever the pixel size of the font.
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT big = CreateFontA(-100, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                          0, "Arial");
  HGDIOBJ old = SelectObject(dc, big);
  TextMesh m;
  ASSERT_EQ(BuildTextMesh(dc, "0", 0, kExtrusion, m), S_OK);
  EXPECT_EQ(m.positions, f.Build("0").positions);
  SelectObject(dc, old);
  DeleteObject(big);
  DeleteDC(dc);
}

TEST(TextMesh, DeviationSetsTheDetail) {
  LabelDC f;
  // 0 means one font design unit: finer than any sensible explicit deviation.
  const std::size_t fine = f.Build("0", 0).positions.size();
  const std::size_t medium = f.Build("0", 0.002f).positions.size();
  const std::size_t coarse = f.Build("0", 0.05f).positions.size();
  EXPECT_GT(fine, medium);
  EXPECT_GT(medium, coarse);
  // Every flattened point of the coarse outline still lies on the true curve's hull, so the
  // glyph keeps its size.
  const Bounds a = BoundsOf(f.Build("0", 0)), b = BoundsOf(f.Build("0", 0.05f));
  EXPECT_NEAR(a.hi.y, b.hi.y, 0.05f);
  EXPECT_NEAR(a.hi.x, b.hi.x, 0.05f);
}

double FrontArea(const TextMesh& m) {
  double area = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const D3DXVECTOR3 &p0 = m.positions[m.indices[t]], &p1 = m.positions[m.indices[t + 1]],
                      &p2 = m.positions[m.indices[t + 2]];
    if (m.normals[m.indices[t]].z < 0.5f) continue;
    const D3DXVECTOR3 e1 = p1 - p0, e2 = p2 - p0;
    D3DXVECTOR3 g;
    area += D3DXVec3Length(D3DXVec3Cross(&g, &e1, &e2)) / 2.0;
  }
  return area;
}

TEST(TextMesh, OverlapsFillByNonzeroWinding) {
  // Two 2 x 2 squares overlapping in a 1 x 1 square. Wound the same way, the overlap has
  // winding 2: filled under the nonzero rule (area 7), where GLU's default odd rule would
  // leave a hole (area 6). Wound against each other, the overlap has winding 0.
  const std::vector<D3DXVECTOR2> a = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  const std::vector<D3DXVECTOR2> b = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  const std::vector<D3DXVECTOR2> bReversed(b.rbegin(), b.rend());
  struct Case {
    std::vector<std::vector<D3DXVECTOR2>> contours;
    double area;
  };
  const Case cases[] = {{{a}, 4}, {{a, b}, 7}, {{a, bReversed}, 6}};
  for (const Case& c : cases) {
    TextMesh m;
    ASSERT_TRUE(AppendExtrudedContours(c.contours, 0.5f, m));
    EXPECT_NEAR(FrontArea(m), c.area, 1e-5);
  }
  // A single square (either winding) is a closed box with outward normals.
  for (const auto& square : {a, bReversed}) {
    TextMesh m;
    ASSERT_TRUE(AppendExtrudedContours({square}, 0.5f, m));
    ExpectClosedAndOutward(m, 0.5f);
  }
  TextMesh m;
  EXPECT_FALSE(AppendExtrudedContours({{{0, 0}, {std::nanf(""), 1}, {1, 0}}}, 0.5f, m));
  EXPECT_FALSE(AppendExtrudedContours({a}, -1, m));
}

TEST(TextMesh, Failures) {
  LabelDC f;
  TextMesh m;
  m.positions.resize(3);
  struct Case {
    HDC dc;
    const char* text;
    float deviation, extrusion;
    HRESULT want;
  };
  const Case cases[] = {
      {f.dc, nullptr, 0, kExtrusion, E_INVALIDARG},
      {f.dc, "0", -1, kExtrusion, E_INVALIDARG},
      {f.dc, "0", 0, -kExtrusion, E_INVALIDARG},
      {f.dc, "0", std::nanf(""), kExtrusion, E_INVALIDARG},
      {f.dc, "0", 0, INFINITY, E_INVALIDARG},
      {nullptr, "0", 0, kExtrusion, E_FAIL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildTextMesh(c.dc, c.text, c.deviation, c.extrusion, m), c.want);
    EXPECT_TRUE(m.positions.empty() && m.indices.empty());
  }
  // Bytes above 127 are Latin-1 characters; control bytes have no outline and do not fail.
  EXPECT_FALSE(f.Build("\xC9").indices.empty());
  EXPECT_EQ(BuildTextMesh(f.dc, "\x01\x7F", 0, kExtrusion, m), S_OK);
}

}  // namespace
