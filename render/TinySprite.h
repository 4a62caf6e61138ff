#pragma once
// One small square of 3 by 3 vertices and 8 triangles, laid out like a terrain tile and drawn
// alpha-blended in one indexed call from system memory: the terrain's vertex marker and brush
// preview.
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"

struct TinySpriteVertex {
  float x, y, z;
  DWORD diffuse;
  DWORD specular;
  float u, v;
};
static_assert(sizeof(TinySpriteVertex) == 28);

constexpr DWORD kTinySpriteFvf = 0x1c2;  // XYZ | DIFFUSE | SPECULAR | TEX1

class CTinySprite {
 public:
  static constexpr int kVertexCount = 9;  // vertex k = row * 3 + col
  static constexpr int kIndexCount = 24;

  CTinySprite();
  virtual ~CTinySprite() = default;

  void Init(IDirect3DDevice9* device, float halfSize);
  void SetColour(float r, float g, float b, float a);
  void SetPosition(float x, float y, float z);
  // Draws when visible. A sprite with a texture of its own carries world positions in its
  // vertices and uses the device's world transform; one without uses its own translation.
  HRESULT Draw(IDirect3DTexture9* texture);

  // The terrain writes positions and texture coordinates slot by slot: index slot k of a tile
  // and of the sprite name the same corner of the 3 by 3 grid.
  TinySpriteVertex* GetVertices() { return m_vertices; }
  const TinySpriteVertex* GetVertices() const { return m_vertices; }
  const WORD* GetIndices() const { return m_indices; }
  IDirect3DTexture9* GetTexture() const { return m_texture; }
  void SetTexture(IDirect3DTexture9* texture) { m_texture = texture; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  const D3DXMATRIX& GetWorld() const { return m_world; }
  const D3DMATERIAL9& GetMaterial() const { return m_material; }

 private:
  IDirect3DDevice9* m_device = nullptr;
  TinySpriteVertex m_vertices[kVertexCount] = {};
  WORD m_indices[kIndexCount] = {};
  D3DXMATRIX m_world;
  D3DMATERIAL9 m_material{};
  IDirect3DTexture9* m_texture = nullptr;
  bool m_visible = false;
};
