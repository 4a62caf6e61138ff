/*
 * Works out vertex colours for a draw on the CPU with the Direct3D 9 fixed-function lighting
 * formula. NeedsCpuLighting is the test for whether a draw takes this path, and LightVertices does
 * the work. LightVertices first brings the enabled lights into camera space once, then takes each
 * vertex through position, normal and material colours and sums the lights over it. The small
 * vector, matrix and colour helpers serve that loop and use row vectors, so a matrix product
 * applies its left factor first. Nothing is kept between calls; the results go only to the
 * caller's two arrays.
 */
#include "platform/d3d/CpuLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// LightVertices copies 12 raw bytes of vertex data straight into this type, so it must stay
// exactly three floats in x, y, z order.
struct V3 {
  float x = 0, y = 0, z = 0;
};
struct C4 {
  float r = 0, g = 0, b = 0, a = 0;
};

V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(V3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero instead of becoming NaN. A vertex without a normal, or one exactly at a
// light's position, relies on this.
V3 Normalize(V3 a) {
  const float l = Length(a);
  return l > 0 ? a * (1.0f / l) : V3{};
}

// The product a * b transforms by a first and then by b. The sums build up in m, so it has to
// start at zero.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) m.m[r][c] += a.m[r][k] * b.m[k][c];
  return m;
}

// Treats p as having w = 1, which adds the fourth row as the translation. The fourth column is
// ignored, so a projective matrix would give wrong points.
V3 Point(const D3DMATRIX& m, V3 p) {
  return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
          p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
          p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// Leaves out the fourth row, so moving the camera or the object does not change a direction. The
// length changes with any scale in m.
V3 Direction(const D3DMATRIX& m, V3 d) {
  return {d.x * m._11 + d.y * m._21 + d.z * m._31, d.x * m._12 + d.y * m._22 + d.z * m._32,
          d.x * m._13 + d.y * m._23 + d.z * m._33};
}

// The inverse transpose of the upper 3 x 3, which carries normals; the matrix itself when it
// is singular.
D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
  const float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31,
              h = m._32, i = m._33;
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // The determinant is cubic in scale: a uniform scale of 1e-7 gives about 1e-21 and already
  // counts as singular.
  if (std::fabs(det) < 1e-20f) return m;
  const float k = 1.0f / det;
  D3DMATRIX n{};
  // Inverse transpose = cofactor matrix / det.
  n._11 = A * k, n._12 = B * k, n._13 = C * k;
  // The signs follow the checkerboard of cofactors. For a scale of (2, 1, 1), det is 2 and _11
  // becomes 1 / 2, so a normal leans away from the stretched axis as the surface does.
  n._21 = -(b * i - c * h) * k, n._22 = (a * i - c * g) * k, n._23 = -(a * h - b * g) * k;
  n._31 = (b * f - c * e) * k, n._32 = -(a * f - c * d) * k, n._33 = (a * e - b * d) * k;
  n._44 = 1;
  return n;
}

C4 FromColour(D3DCOLOR c) {
  return {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f,
          float(c >> 24) / 255.0f};
}
C4 FromValue(const D3DCOLORVALUE& c) { return {c.r, c.g, c.b, c.a}; }

std::uint32_t ToColour(C4 c) {
  auto byte = [](float v) {
    // The v == v test turns NaN into 0, because clamp would pass NaN on to lround. Halves round
    // away from zero: 0.5 gives 127.5 and is stored as 128.
    return std::uint32_t(std::lround(std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
  };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// One enabled light, prepared once per call so that the vertex loop does no matrix work or cosines
// for it. cosTheta and cosPhi are cosines of half the cone angles, so the inner cone has the
// larger value.
struct Light {
  D3DLIGHTTYPE type;
  C4 diffuse, specular, ambient;
  V3 position, direction;  // camera space; direction normalised, the way the light travels
  float range, a0, a1, a2, cosTheta, cosPhi, falloff;
};
}  // namespace

// One enabled light that is not directional is enough to send the whole draw here; LightVertices
// then adds the directional lights as well.
bool NeedsCpuLighting(const DeviceState& s, const DrawCall& d) {
  if (d.layout.pretransformed || !s.render[D3DRS_LIGHTING]) return false;
  for (const auto& [index, l] : s.lights)
    if (l.enabled && l.light.Type != D3DLIGHT_DIRECTIONAL) return true;
  return false;
}

void LightVertices(const DeviceState& s, const DrawCall& d, UINT first, UINT count,
                   std::vector<std::uint32_t>& diffuseOut,
                   std::vector<std::uint32_t>& specularOut) {
  const bool specularOn = s.render[D3DRS_SPECULARENABLE] != FALSE;
  // Indices match the vertex buffer, so entries below first exist but are not computed here. The
  // specular array is left as it was when specular is off.
  diffuseOut.resize(std::size_t(first) + count);
  if (specularOn) specularOut.resize(std::size_t(first) + count);
  // Lighting runs in camera space, as Direct3D's does.
  const D3DMATRIX worldView = Multiply(s.world, s.view);
  const D3DMATRIX normals = NormalMatrix(worldView);
  std::vector<Light> lights;
  for (const auto& [index, entry] : s.lights) {
    // Enabled lights past the limit are dropped in the iteration order of s.lights; disabled ones
    // do not use up a place.
    if (!entry.enabled || lights.size() >= D3DMAX_ACTIVE_LIGHTS) continue;
    const D3DLIGHT9& l = entry.light;
    Light c;
    c.type = l.Type;
    c.diffuse = FromValue(l.Diffuse);
    c.specular = FromValue(l.Specular);
    c.ambient = FromValue(l.Ambient);
    // Lights are given in world space, so only the view matrix applies to them, while vertices
    // need world and view together.
    c.position = Point(s.view, {l.Position.x, l.Position.y, l.Position.z});
    c.direction = Normalize(Direction(s.view, {l.Direction.x, l.Direction.y, l.Direction.z}));
    c.range = l.Range;
    const bool none = l.Attenuation0 == 0 && l.Attenuation1 == 0 && l.Attenuation2 == 0;
    c.a0 = none ? 1.0f : l.Attenuation0;
    c.a1 = none ? 0.0f : l.Attenuation1;
    c.a2 = none ? 0.0f : l.Attenuation2;
    c.cosTheta = std::cos(l.Theta * 0.5f);
    c.cosPhi = std::cos(l.Phi * 0.5f);
    c.falloff = l.Falloff;
    lights.push_back(c);
  }
  const auto& r = s.render;
  const bool colourVertex = r[D3DRS_COLORVERTEX] != FALSE;
  const C4 globalAmbient = FromColour(r[D3DRS_AMBIENT]);
  const D3DMATERIAL9& m = s.material;
  const bool localViewer = r[D3DRS_LOCALVIEWER] != FALSE;
  const FvfLayout& f = d.layout;

  for (UINT i = first; i < first + count; ++i) {
    const BYTE* v = d.vertices + std::size_t(i) * d.stride;
    V3 p, n;
    std::memcpy(&p, v, 12);
    // A negative offset means the vertex has no such element. The normal then stays zero, which
    // leaves only the emissive and ambient terms.
    if (f.normal >= 0) std::memcpy(&n, v + f.normal, 12);
    C4 vertexDiffuse{1, 1, 1, 1}, vertexSpecular{0, 0, 0, 0};
    if (f.diffuse >= 0) {
      D3DCOLOR c;
      std::memcpy(&c, v + f.diffuse, 4);
      vertexDiffuse = FromColour(c);
    }
    if (f.specular >= 0) {
      D3DCOLOR c;
      std::memcpy(&c, v + f.specular, 4);
      vertexSpecular = FromColour(c);
    }
    // Picks where a material colour comes from. With D3DRS_COLORVERTEX off, or when the vertex
    // lacks the chosen colour, the material's own value is used.
    auto source = [&](D3DRENDERSTATETYPE state, const D3DCOLORVALUE& material) {
      const DWORD src = colourVertex ? r[state] : D3DMCS_MATERIAL;
      if (src == D3DMCS_COLOR1 && f.diffuse >= 0) return vertexDiffuse;
      if (src == D3DMCS_COLOR2 && f.specular >= 0) return vertexSpecular;
      return FromValue(material);
    };
    const C4 md = source(D3DRS_DIFFUSEMATERIALSOURCE, m.Diffuse);
    const C4 ma = source(D3DRS_AMBIENTMATERIALSOURCE, m.Ambient);
    const C4 me = source(D3DRS_EMISSIVEMATERIALSOURCE, m.Emissive);
    const C4 ms = source(D3DRS_SPECULARMATERIALSOURCE, m.Specular);

    const V3 pc = Point(worldView, p);
    V3 nc = Direction(normals, n);
    if (r[D3DRS_NORMALIZENORMALS]) nc = Normalize(nc);
    // The eye is the origin of camera space, so -pc points at it. Otherwise a fixed +z is used,
    // which points back towards the viewer in a view made by D3DXMatrixLookAtRH.
    const V3 toEye = localViewer ? Normalize(pc * -1.0f) : V3{0, 0, 1};
    C4 ambient = globalAmbient, diffuse, specular;
    for (const Light& l : lights) {
      V3 toLight;
      float atten = 1, spot = 1;
      if (l.type == D3DLIGHT_DIRECTIONAL) {
        toLight = l.direction * -1.0f;
      } else {
        const V3 delta = l.position - pc;
        const float dist = Length(delta);
        // Past its range a light adds nothing, not even its ambient part; a vertex exactly at the
        // range is still lit.
        if (dist > l.range) continue;
        toLight = dist > 0 ? delta * (1.0f / dist) : V3{};
        const float den = l.a0 + l.a1 * dist + l.a2 * dist * dist;
        // With only a1 = 0.5 set, a distance of 4 gives 1 / 2, while distance 0 gives a zero
        // denominator and falls back to full strength.
        atten = den > 0 ? 1.0f / den : 1.0f;
        if (l.type == D3DLIGHT_SPOT) {
          // Cosine of the angle between the spot's axis and the ray from light to vertex, so a
          // larger value is nearer the axis. With cosPhi 0.5, cosTheta 1 and rho 0.75, t is 0.5,
          // and a falloff of 2 makes it 0.25.
          const float rho = Dot(l.direction, toLight * -1.0f);
          if (rho <= l.cosPhi) {
            spot = 0;
          } else if (rho < l.cosTheta) {
            const float t = (rho - l.cosPhi) / std::max(1e-6f, l.cosTheta - l.cosPhi);
            spot = l.falloff == 1.0f ? t : std::pow(t, l.falloff);
          }
        }
      }
      const float k = atten * spot;
      ambient.r += l.ambient.r * k, ambient.g += l.ambient.g * k, ambient.b += l.ambient.b * k;
      // Clamping stops a light behind the surface from subtracting light that others added.
      const float nl = std::max(0.0f, Dot(nc, toLight)) * k;
      diffuse.r += l.diffuse.r * nl, diffuse.g += l.diffuse.g * nl, diffuse.b += l.diffuse.b * nl;
      if (specularOn) {
        const float nh = Dot(nc, Normalize(toEye + toLight));
        if (nh > 0) {
          const float sp = std::pow(nh, m.Power) * k;
          specular.r += l.specular.r * sp, specular.g += l.specular.g * sp,
              specular.b += l.specular.b * sp;
        }
      }
    }
    // Sums stay unclamped until ToColour, so several bright lights saturate together at the end.
    // Alpha comes from the diffuse source alone; lights do not change it.
    const C4 out{me.r + ma.r * ambient.r + md.r * diffuse.r,
                 me.g + ma.g * ambient.g + md.g * diffuse.g,
                 me.b + ma.b * ambient.b + md.b * diffuse.b, md.a};
    diffuseOut[i] = ToColour(out);
    if (specularOn)
      specularOut[i] = ToColour({ms.r * specular.r, ms.g * specular.g, ms.b * specular.b, 1});
  }
}
