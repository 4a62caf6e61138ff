/*
 * Turns a string into a mesh through a temporary GDI font and draws it with its own material.
 * Create can be called again to replace the text; after a failure no mesh is left and Draw does
 * nothing.
 */
#include "render/Text3D.h"

#include "platform/d3d/Gdi.h"

CText3D::CText3D() {
  m_material.Diffuse = m_material.Ambient = m_material.Specular = D3DCOLORVALUE{1, 1, 1, 1};
  m_material.Power = 20;
}

CText3D::~CText3D() {
  if (m_mesh != nullptr) m_mesh->Release();
}

HRESULT CText3D::Create(IDirect3DDevice9* device, const char* text, int points, int bold,
                        int italic, const char* face) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A point is 1/72 inch: 12 points at 96 dots per inch give 16 pixels.
  const int h = MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  HFONT font = CreateFontA(-h, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(dc, font);
  if (m_mesh != nullptr) {
    m_mesh->Release();
    m_mesh = nullptr;
  }
  const HRESULT hr = D3DXCreateTextA(device, dc, text, 0.0f, 0.05f, &m_mesh, nullptr, nullptr);
  // The font must leave the device context first, since GDI does not delete a selected object
  // properly.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  if (FAILED(hr)) {
    m_mesh = nullptr;
    return hr;
  }
  return S_OK;
}

void CText3D::SetColour(float r, float g, float b, float a) {
  m_material = D3DMATERIAL9{};
  m_material.Diffuse = m_material.Ambient = m_material.Specular = D3DCOLORVALUE{r, g, b, a};
  m_material.Power = 20;
}

HRESULT CText3D::Draw(const D3DXMATRIX* world) {
  if (m_mesh == nullptr) return S_OK;
  IDirect3DDevice9* device = nullptr;
  // GetDevice adds a reference, which the Release below gives back.
  m_mesh->GetDevice(&device);
  if (device == nullptr) return S_OK;
  device->SetTexture(0, nullptr);
  device->SetMaterial(&m_material);
  if (world != nullptr) device->SetTransform(D3DTS_WORLD, world);
  const HRESULT hr = m_mesh->DrawSubset(0);
  device->Release();
  return FAILED(hr) ? hr : S_OK;
}
