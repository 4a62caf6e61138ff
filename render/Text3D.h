#pragma once
// A short text made once into an extruded 3D mesh from a font that exists only while the mesh
// is made, then drawn as a lit object in the scene (the player numbers above objects).
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DX9.h"

class CText3D {
 public:
  CText3D();
  virtual ~CText3D();
  CText3D(const CText3D&) = delete;
  CText3D& operator=(const CText3D&) = delete;

  HRESULT Create(IDirect3DDevice9* device, const char* text, int points, int bold, int italic,
                 const char* face);
  void SetColour(float r, float g, float b, float a);
  // Draws with the given world matrix, or with the device's when null. A label without a mesh
  // draws nothing.
  HRESULT Draw(const D3DXMATRIX* world);

  ID3DXMesh* GetMesh() const { return m_mesh; }
  const D3DMATERIAL9& GetMaterial() const { return m_material; }

 private:
  ID3DXMesh* m_mesh = nullptr;
  D3DMATERIAL9 m_material{};
};
