/*
 * Turns a model part's bytes into triangles in three steps that must run in order: Parse reads and
 * checks the data, Prepare expands it into render vertices, and Draw sends them to the device.
 * Parse works in local variables and stores them only once everything has passed. Prepare must
 * follow each successful Parse, because Draw pairs the indices of the one with the vertices of the
 * other.
 */
#include "render/Figure.h"

#include <algorithm>

#include <cstring>

#include "render/ByteReader.h"
#include "services/Error.h"

namespace {

// Three vectors of 12 bytes in 8 variants make 288 bytes, and 8 radii of 4 bytes make up the 320.
constexpr std::size_t kMorphBoundsSize = 320;
constexpr std::size_t kSingleBoundsSize = 40;
// Three axes of 8 variants of 4 floats. The single layout has one variant, hence 48.
constexpr std::size_t kMorphBlockSize = 384;
constexpr std::size_t kSingleBlockSize = 48;
// Must equal sizeof(FigureBlock), as normals are copied straight into that type.
constexpr std::size_t kNormalBlockSize = 64;
constexpr std::size_t kVectorVariantsSize = 96;

float FloatAt(const BYTE* p, std::size_t index) {
  float f;
  // Copied bytewise because the data may not be aligned for a float.
  std::memcpy(&f, p + index * 4, 4);
  return f;
}

// Blends 8 consecutive (x, y, z) triples.
D3DXVECTOR3 BlendVariants(const BYTE* p, float m1, float m2, float m3) {
  float out[3];
  for (int axis = 0; axis < 3; ++axis) {
    float v[8];
    // Variants follow each other as whole triples, so one axis recurs every third float. Position
    // blocks are laid out differently, with each axis in a run of its own.
    for (int k = 0; k < 8; ++k) v[k] = FloatAt(p, std::size_t(k) * 3 + std::size_t(axis));
    out[axis] = CFigure::Blend(v, m1, m2, m3);
  }
  return D3DXVECTOR3(out[0], out[1], out[2]);
}

template <class T>
void CopyArray(const BYTE* p, std::size_t count, std::vector<T>& out) {
  out.resize(count);
  // The size of T must match the element size in the data. The test keeps memcpy away from the
  // null pointer an empty vector may return.
  if (count != 0) std::memcpy(out.data(), p, count * sizeof(T));
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

CFigure::CFigure() = default;
CFigure::~CFigure() = default;

float CFigure::Blend(const float v[8], float m1, float m2, float m3) {
  // The factors act like the bits of the variant number: m1 = 1, m2 = 0, m3 = 1 gives v[5], and m1
  // = 0.5 with the others 0 gives the mean of v[0] and v[1]. Factors are not clamped, so values
  // outside 0 to 1 extrapolate.
  return Lerp(Lerp(Lerp(v[0], v[1], m1), Lerp(v[2], v[3], m1), m2),
              Lerp(Lerp(v[4], v[5], m1), Lerp(v[6], v[7], m1), m2), m3);
}

bool CFigure::Parse(const BYTE*& cursor, std::size_t size, float m1, float m2, float m3) {
  ByteReader in(cursor, size);
  FigureHeader h;
  const BYTE* headerBytes = in.Take(sizeof h);
  if (headerBytes == nullptr) return false;
  std::memcpy(&h, headerBytes, sizeof h);
  // Any other magic is read as the single layout, not refused.
  const bool morph = h.magic == kFigureMagic;

  // Every count is 32-bit, so the sum cannot overflow in 64 bits.
  const std::uint64_t total =
      std::uint64_t(sizeof h) + (morph ? kMorphBoundsSize : kSingleBoundsSize) +
      std::uint64_t(h.positionBlocks) * (morph ? kMorphBlockSize : kSingleBlockSize) +
      std::uint64_t(h.normalBlocks) * kNormalBlockSize + std::uint64_t(h.texCoords) * 8 +
      std::uint64_t(h.indices) * 2 + std::uint64_t(h.vertexRefs) * 6 +
      std::uint64_t(h.extraWords) * 4;
  // Checked before anything is allocated, so a huge count cannot ask for memory the data does not
  // back. It also keeps the size products below in range. A single-layout figure with one position
  // block and nothing else needs 40 + 40 + 48 = 128 bytes.
  if (total > size) return false;

  const BYTE* bounds = in.Take(morph ? kMorphBoundsSize : kSingleBoundsSize);
  D3DXVECTOR3 center, boxMin, boxMax;
  float radius;
  if (morph) {
    // Centre, lower corner and upper corner take 96 bytes each, which puts the radii at 288.
    center = BlendVariants(bounds, m1, m2, m3);
    boxMin = BlendVariants(bounds + 96, m1, m2, m3);
    boxMax = BlendVariants(bounds + 192, m1, m2, m3);
    float r[8];
    for (int k = 0; k < 8; ++k) r[k] = FloatAt(bounds + 288, std::size_t(k));
    radius = Blend(r, m1, m2, m3);
  } else {
    center = D3DXVECTOR3(FloatAt(bounds, 0), FloatAt(bounds, 1), FloatAt(bounds, 2));
    boxMin = D3DXVECTOR3(FloatAt(bounds, 3), FloatAt(bounds, 4), FloatAt(bounds, 5));
    boxMax = D3DXVECTOR3(FloatAt(bounds, 6), FloatAt(bounds, 7), FloatAt(bounds, 8));
    radius = FloatAt(bounds, 9);
  }

  std::vector<FigureBlock> positions(h.positionBlocks);
  for (FigureBlock& block : positions) {
    const BYTE* p = in.Take(morph ? kMorphBlockSize : kSingleBlockSize);
    for (int j = 0; j < 4; ++j) {
      if (morph) {
        float* axes[3] = {&block.x[j], &block.y[j], &block.z[j]};
        for (int axis = 0; axis < 3; ++axis) {
          float v[8];
          // Each axis takes 128 bytes, with the four vertices of a variant side by side. The y of
          // vertex 2 in variant 3 starts at byte 128 + (3 * 4 + 2) * 4 = 184.
          for (int k = 0; k < 8; ++k) v[k] = FloatAt(p + axis * 128, std::size_t(k) * 4 + j);
          *axes[axis] = Blend(v, m1, m2, m3);
        }
      } else {
        block.x[j] = FloatAt(p, std::size_t(j));
        block.y[j] = FloatAt(p, 4 + std::size_t(j));
        block.z[j] = FloatAt(p, 8 + std::size_t(j));
      }
      // Position blocks carry only three runs, so w is filled in here.
      block.w[j] = 1.0f;
    }
  }
  std::vector<FigureBlock> normals;
  std::vector<D3DXVECTOR2> texCoords;
  std::vector<WORD> indices;
  std::vector<FigureVertexRef> refs;
  std::vector<DWORD> extra;
  // The arrays have no offsets of their own: the order of these reads is the file layout.
  CopyArray(in.Take(h.normalBlocks * kNormalBlockSize), h.normalBlocks, normals);
  CopyArray(in.Take(std::size_t(h.texCoords) * 8), h.texCoords, texCoords);
  CopyArray(in.Take(std::size_t(h.indices) * 2), h.indices, indices);
  CopyArray(in.Take(std::size_t(h.vertexRefs) * 6), h.vertexRefs, refs);
  CopyArray(in.Take(std::size_t(h.extraWords) * 4), h.extraWords, extra);

  // Indices select vertex references, not positions. BuildVertices and MakeRenderVertices look up
  // without checks and rely on this test and the next.
  for (WORD index : indices)
    if (index >= h.vertexRefs) return false;
  // References count single vectors, four to a block, so position 7 needs two blocks.
  const std::uint64_t positionCount = std::uint64_t(h.positionBlocks) * 4;
  const std::uint64_t normalCount = std::uint64_t(h.normalBlocks) * 4;
  for (const FigureVertexRef& r : refs)
    if (r.position >= positionCount || r.normal >= normalCount || r.texCoord >= h.texCoords)
      return false;

  // Nothing below can refuse the data, so a failed Parse leaves the members untouched.
  m_word1 = h.word1;
  m_word2 = h.word2;
  m_center = center;
  m_radius = radius;
  m_boxMin = boxMin;
  m_boxMax = boxMax;
  m_boundsFlags = 3;
  m_positions = std::move(positions);
  m_normals = std::move(normals);
  m_texCoords = std::move(texCoords);
  m_indices = std::move(indices);
  m_refs = std::move(refs);
  m_extra = std::move(extra);
  m_morph = morph;
  m_parsed = true;
  cursor += in.Position();
  return true;
}

// Touches only the offset, so it does not depend on Parse.
bool CFigure::BlendVector(const BYTE*& cursor, std::size_t size, float m1, float m2, float m3) {
  if (size < kVectorVariantsSize) return false;
  m_offset = BlendVariants(cursor, m1, m2, m3);
  cursor += kVectorVariantsSize;
  return true;
}

// Uses the bounds read by Parse, not the render vertices, so it works before Prepare. Each call
// replaces the line list, and a pointer from an earlier GetBoundsBox is then no longer valid.
void CFigure::CreateBoundsBox() {
  const D3DXVECTOR3& a = m_boxMin;
  const D3DXVECTOR3& b = m_boxMax;
  // Four corners around the lower y side, then the four opposite them in the same order, as the
  // edge table in CLineList expects.
  const D3DXVECTOR3 corners[8] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z},
                                  {b.x, a.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z},
                                  {b.x, b.y, b.z}, {b.x, b.y, a.z}};
  m_boundsBox = std::make_unique<CLineList>();
  m_boundsBox->SetBox(corners);
}

void CFigure::BuildVertices() {
  std::vector<D3DXVECTOR4> positions(m_positions.size() * 4);
  for (std::size_t b = 0; b < m_positions.size(); ++b)
    for (int j = 0; j < 4; ++j) {
      const FigureBlock& s = m_positions[b];
      positions[b * 4 + j] = D3DXVECTOR4(s.x[j], s.y[j], s.z[j], s.w[j]);
    }
  // Every normal block is unpacked, however many position blocks there are; Parse refused
  // references past them.
  std::vector<D3DXVECTOR4> normals(m_normals.size() * 4);
  for (std::size_t b = 0; b < m_normals.size(); ++b)
    for (int j = 0; j < 4; ++j) {
      const FigureBlock& s = m_normals[b];
      normals[b * 4 + j] = D3DXVECTOR4(s.x[j], s.y[j], s.z[j], s.w[j]);
    }
  // Sized by the normals because MakeRenderVertices picks colours by normal index.
  m_diffuse.assign(normals.size(), m_diffuseFill);
  m_specular.assign(normals.size(), m_specularFill);
  m_vertices.resize(m_refs.size());
  MakeRenderVertices(m_vertices.data(), positions.data(), normals.data(), m_diffuse.data(),
                     m_specular.data(), m_texCoords.data(), m_refs.data(), m_refs.size());
  m_vertexMin = m_vertexMax = D3DXVECTOR3(0, 0, 0);
  for (std::size_t i = 0; i < m_vertices.size(); ++i) {
    const FigureVertex& v = m_vertices[i];
    // The first vertex starts the box, so that it does not stretch to the origin.
    if (i == 0) m_vertexMin = m_vertexMax = D3DXVECTOR3(v.x, v.y, v.z);
    m_vertexMin = D3DXVECTOR3(std::min(m_vertexMin.x, v.x), std::min(m_vertexMin.y, v.y),
                              std::min(m_vertexMin.z, v.z));
    m_vertexMax = D3DXVECTOR3(std::max(m_vertexMax.x, v.x), std::max(m_vertexMax.y, v.y),
                              std::max(m_vertexMax.z, v.z));
  }
}

void CFigure::MakeRenderVertices(FigureVertex* out, const D3DXVECTOR4* positions,
                                 const D3DXVECTOR4* normals, const DWORD* diffuse,
                                 const DWORD* specular, const D3DXVECTOR2* texCoords,
                                 const FigureVertexRef* refs, std::size_t count) {
  for (std::size_t r = 0; r < count; ++r) {
    const D3DXVECTOR4& p = positions[refs[r].position];
    const D3DXVECTOR4& n = normals[refs[r].normal];
    const D3DXVECTOR2& t = texCoords[refs[r].texCoord];
    // Each reference becomes one full vertex, and both texture coordinate sets receive the same
    // pair.
    out[r] = FigureVertex{p.x, p.y, p.z, n.x, n.y, n.z, diffuse[refs[r].normal],
                          specular[refs[r].normal], t.x, t.y, t.x, t.y};
  }
}

// The device is not needed, as the vertices stay in system memory.
HRESULT CFigure::Prepare(IDirect3DDevice9*) {
  if (!m_parsed) return E_FAIL;
  BuildVertices();
  m_ready = true;
  return S_OK;
}

HRESULT CFigure::Draw(IDirect3DDevice9* device, IDirect3DTexture9* texture) {
  if (!m_ready) return E_FAIL;
  // A part with fewer than three indices is whole but has no triangle to draw.
  if (m_indices.size() < 3) return S_OK;
  device->SetFVF(kFigureVertexFvf);
  device->SetIndices(nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  device->SetTexture(0, texture);
  // Clears what an earlier draw may have left in the second stage.
  device->SetTexture(1, nullptr);
  // The division drops leftover indices: 7 give two triangles.
  const HRESULT hr = device->DrawIndexedPrimitiveUP(
      D3DPT_TRIANGLELIST, 0, UINT(m_vertices.size()), UINT(m_indices.size() / 3), m_indices.data(),
      D3DFMT_INDEX16, m_vertices.data(), sizeof(FigureVertex));
  if (FAILED(hr)) throw Error("Failed DrawIndexedPrimitive", "Figure", 564, hr);
  return S_OK;
}
