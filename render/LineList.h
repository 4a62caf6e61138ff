#pragma once
// Coloured line segments drawn in one line-list call from system memory. The lines show in the
// colour of the list's material; the vertices carry colour 0.
#include <vector>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "render/ColorVertex.h"

class CLineList {
 public:
  CLineList();
  virtual ~CLineList() = default;

  void SetColour(float r, float g, float b, float a);
  void Clear();
  void AddLine(D3DXVECTOR3 a, D3DXVECTOR3 b);
  // The 12 edges of a box whose corners 0-3 are one face and 4-7 the opposite one, corner i
  // joined to corner i + 4.
  void SetBox(const D3DXVECTOR3 corners[8]);
  void AddBox(const D3DXVECTOR3 corners[8]);
  HRESULT Draw(IDirect3DDevice9* device);

  // Owners test the flag before drawing and clear it to hide the lines until they are rebuilt.
  bool IsValid() const { return m_valid; }
  void SetValid(bool valid) { m_valid = valid; }
  const std::vector<ColorVertex>& GetVertices() const { return m_vertices; }
  const D3DMATERIAL9& GetMaterial() const { return m_material; }

 private:
  std::vector<ColorVertex> m_vertices;
  bool m_valid = false;
  D3DMATERIAL9 m_material;
};
