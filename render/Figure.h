#pragma once
// One part of a 3D model, read from .fig data. The morph layout ("FIG8") stores every position
// and bound in 8 variants that are blended by three factors as the data is read; the single
// layout stores one. The figure keeps the parsed blocks, builds 48-byte render vertices, keeps
// its bounding box with a line list that shows it, and draws with one indexed call from system
// memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "render/LineList.h"

constexpr std::uint32_t kFigureMagic = 0x38474946;  // "FIG8"
constexpr DWORD kFigureVertexFvf = 0x2d2;           // XYZ | NORMAL | DIFFUSE | SPECULAR | TEX2

struct FigureHeader {
  std::uint32_t magic;
  std::uint32_t positionBlocks;  // A, 4 vertices each
  std::uint32_t normalBlocks;    // B, 4 normals each
  std::uint32_t texCoords;       // C
  std::uint32_t indices;         // D
  std::uint32_t vertexRefs;      // E
  std::uint32_t extraWords;      // F
  std::uint32_t reserved;
  std::uint32_t word1;
  std::uint32_t word2;
};
static_assert(sizeof(FigureHeader) == 40);

struct FigureVertexRef {
  WORD position;
  WORD normal;
  WORD texCoord;
};

// Four vectors in structure-of-arrays form; for normals the fourth run is the file's fourth
// component, for positions it is 1.
struct FigureBlock {
  float x[4], y[4], z[4], w[4];
};

struct FigureVertex {
  float x, y, z;
  float nx, ny, nz;
  DWORD diffuse;
  DWORD specular;
  float u1, v1;
  float u2, v2;
};
static_assert(sizeof(FigureVertex) == 48);

class CFigure {
 public:
  CFigure();
  virtual ~CFigure();
  CFigure(const CFigure&) = delete;
  CFigure& operator=(const CFigure&) = delete;

  // Reads the .fig data of at most size bytes at cursor and leaves the cursor behind its extra
  // words. Data that is shorter than its counts say, or whose indices or vertex references point
  // past their arrays, is refused: the answer is false, the cursor and the figure stay as they
  // were, and the figure never becomes ready. Fewer than three indices make a figure that draws
  // nothing.
  bool Parse(const BYTE*& cursor, std::size_t size, float m1, float m2, float m3);
  // Blends the 8 offset variants (96 bytes) at cursor into the offset; false when fewer bytes.
  bool BlendVector(const BYTE*& cursor, std::size_t size, float m1, float m2, float m3);
  void CreateBoundsBox();
  // Builds the render vertices; E_FAIL for a figure that never parsed.
  HRESULT Prepare(IDirect3DDevice9* device);
  // The caller has set the world transform and the material. Throws on a failed draw.
  HRESULT Draw(IDirect3DDevice9* device, IDirect3DTexture9* texture);

  static void MakeRenderVertices(FigureVertex* out, const D3DXVECTOR4* positions,
                                 const D3DXVECTOR4* normals, const DWORD* diffuse,
                                 const DWORD* specular, const D3DXVECTOR2* texCoords,
                                 const FigureVertexRef* refs, std::size_t count);
  // The nested blend of 8 variants: m1 within each pair, m2 between pairs, m3 between halves.
  static float Blend(const float variants[8], float m1, float m2, float m3);

  std::string GetPartName() const { return m_partName; }
  void SetPartName(const std::string& name) { m_partName = name; }
  const D3DXVECTOR3& GetOffset() const { return m_offset; }
  void SetOffset(const D3DXVECTOR3& offset) { m_offset = offset; }
  const D3DXVECTOR3& GetBoxMin() const { return m_boxMin; }
  const D3DXVECTOR3& GetBoxMax() const { return m_boxMax; }
  const D3DXVECTOR3& GetCenter() const { return m_center; }
  float GetRadius() const { return m_radius; }
  DWORD GetBoundsFlags() const { return m_boundsFlags; }
  CLineList* GetBoundsBox() const { return m_boundsBox.get(); }
  const std::vector<FigureVertex>& GetRenderVertices() const { return m_vertices; }
  // The box around the render vertices, in the part's own space; (0, 0, 0) twice without any.
  const D3DXVECTOR3& GetVertexMin() const { return m_vertexMin; }
  const D3DXVECTOR3& GetVertexMax() const { return m_vertexMax; }
  const std::vector<WORD>& GetIndices() const { return m_indices; }
  const std::vector<FigureBlock>& GetPositionBlocks() const { return m_positions; }
  DWORD GetHeaderWord1() const { return m_word1; }
  DWORD GetHeaderWord2() const { return m_word2; }
  bool IsMorph() const { return m_morph; }
  bool IsReady() const { return m_ready; }

 private:
  void BuildVertices();

  D3DXVECTOR3 m_offset{0, 0, 0};
  std::unique_ptr<CLineList> m_boundsBox;
  std::vector<WORD> m_indices;
  std::vector<FigureVertex> m_vertices;
  std::vector<FigureBlock> m_positions;
  std::vector<FigureBlock> m_normals;
  std::vector<D3DXVECTOR2> m_texCoords;
  std::vector<FigureVertexRef> m_refs;
  std::vector<DWORD> m_extra;
  DWORD m_diffuseFill = 0xFFFFFFFF;
  DWORD m_specularFill = 0xFFFFFFFF;
  std::string m_partName;
  std::vector<DWORD> m_diffuse;
  std::vector<DWORD> m_specular;
  DWORD m_word1 = 0;
  DWORD m_word2 = 0;
  D3DXVECTOR3 m_center{0, 0, 0};
  D3DXVECTOR3 m_boxMin{0, 0, 0};
  D3DXVECTOR3 m_boxMax{0, 0, 0};
  D3DXVECTOR3 m_vertexMin{0, 0, 0};
  D3DXVECTOR3 m_vertexMax{0, 0, 0};
  float m_radius = 0;
  DWORD m_boundsFlags = 0;
  bool m_morph = false;
  bool m_parsed = false;
  bool m_ready = false;
};
