/*
 * Collects pairs of points as lines and draws them in one call from system memory. The lines share
 * one material, which alone carries the colour, since the vertices are written with colour 0.
 */
#include "render/LineList.h"

namespace {

ColorVertex LineVertex(const D3DXVECTOR3& p) { return ColorVertex{p.x, p.y, p.z, 0, 0, 0}; }

}  // namespace

CLineList::CLineList() : m_material{} {
  m_material.Diffuse = m_material.Ambient = m_material.Specular = D3DCOLORVALUE{1, 1, 1, 1};
}

void CLineList::SetColour(float r, float g, float b, float a) {
  m_material.Diffuse = m_material.Ambient = m_material.Specular = D3DCOLORVALUE{r, g, b, a};
}

void CLineList::Clear() {
  m_valid = false;
  m_vertices.clear();
}

void CLineList::AddLine(D3DXVECTOR3 a, D3DXVECTOR3 b) {
  m_vertices.push_back(LineVertex(a));
  m_vertices.push_back(LineVertex(b));
  m_valid = true;
}

// Replaces the lines held so far, while AddBox appends 12 lines, or 24 vertices.
void CLineList::SetBox(const D3DXVECTOR3 corners[8]) {
  m_vertices.clear();
  AddBox(corners);
}

void CLineList::AddBox(const D3DXVECTOR3 corners[8]) {
  // Corners 0-3 and 4-7 must each run around one side, with corner i + 4 opposite corner i.
  static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) AddLine(corners[e[0]], corners[e[1]]);
}

HRESULT CLineList::Draw(IDirect3DDevice9* device) {
  // These device settings are not restored, so the next draw must set its own.
  device->SetMaterial(&m_material);
  device->SetPixelShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetFVF(kColorVertexFvf);
  device->SetStreamSource(0, nullptr, 0, 0);
  // A refused draw is not reported: the outline simply stays away for this frame.
  device->DrawPrimitiveUP(D3DPT_LINELIST, UINT(m_vertices.size() / 2), m_vertices.data(),
                          sizeof(ColorVertex));
  return S_OK;
}
