/*
 * Draws a small flat marker, a grid of nine vertices and eight triangles, placed by a translation
 * matrix. Init must come first, since it supplies the device and the geometry; SetColour and
 * SetPosition can then change the marker between draws without rebuilding its vertices.
 */
#include "render/TinySprite.h"

#include "services/Error.h"

CTinySprite::CTinySprite() { D3DXMatrixIdentity(&m_world); }

void CTinySprite::Init(IDirect3DDevice9* device, float halfSize) {
  static const WORD kIndices[kIndexCount] = {3, 0, 1, 3, 1, 4, 4, 1, 2, 4, 2, 5,
                                             6, 3, 4, 6, 4, 7, 7, 4, 5, 7, 5, 8};
  m_device = device;
  // Vertices are numbered row by row, so the first two triangles, 3-0-1 and 3-1-4, cover the cell
  // with corners 0, 1, 3 and 4.
  for (int i = 0; i < kIndexCount; ++i) m_indices[i] = kIndices[i];
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      TinySpriteVertex& v = m_vertices[row * 3 + col];
      // A halfSize of 2 gives coordinates -2, 0 and 2, a square of side 4 around the origin.
      v.x = float(col - 1) * halfSize;
      v.y = float(row - 1) * halfSize;
      v.z = 0;
    }
  }
  // This resets the colour to white, so SetColour has to follow Init to have an effect.
  m_material.Diffuse = m_material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
  m_visible = true;
}

void CTinySprite::SetColour(float r, float g, float b, float a) {
  // Ambient keeps its value from Init.
  m_material.Diffuse = D3DCOLORVALUE{r, g, b, a};
}

void CTinySprite::SetPosition(float x, float y, float z) {
  D3DXMatrixTranslation(&m_world, x, y, z);
  m_visible = true;
}

HRESULT CTinySprite::Draw(IDirect3DTexture9* texture) {
  if (!m_visible || m_device == nullptr) return S_OK;
  IDirect3DDevice9* d = m_device;
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetMaterial(&m_material);
  // The marker's own matrix is applied only while m_texture is null; otherwise the world matrix
  // already on the device stays in force.
  if (m_texture == nullptr) d->SetTransform(D3DTS_WORLD, &m_world);
  if (texture != nullptr) {
    d->SetTexture(0, texture);
  } else {
    d->SetTexture(0, m_texture);
    // With neither texture present the marker is drawn opaque, without alpha test or blending.
    if (m_texture == nullptr) {
      d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
      d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
  }
  d->SetFVF(kTinySpriteFvf);
  // These failures are only shown: the marker is cosmetic and the frame goes on.
  HRESULT hr = d->SetStreamSource(0, nullptr, 0, 0);
  if (FAILED(hr)) static_cast<void>(Error("Failed SetStreamSource", "TinySprite", 130, hr));
  hr = d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, kVertexCount, 8, m_indices, D3DFMT_INDEX16,
                                 m_vertices, sizeof(TinySpriteVertex));
  if (FAILED(hr)) static_cast<void>(Error("Failed DrawPrimitiveUP", "TinySprite", 135, hr));
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Later draws that set no world matrix of their own would otherwise inherit the marker's
  // position.
  d->SetTransform(D3DTS_WORLD, &identity);
  return S_OK;
}
