#pragma once
// D3DX meshes: an indexed triangle list in one subset, drawn through its device.
#include "platform/d3d/D3D9.h"

// A block of bytes handed out by D3DX routines.
class ID3DXBuffer : public IUnknown {
 public:
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};

class ID3DXBaseMesh : public IUnknown {
 public:
  // Sets the mesh's format, stream and indices on the device and draws the subset's
  // triangles. The states it sets stay set.
  virtual HRESULT DrawSubset(DWORD attribute) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  // Adds a reference to the device.
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  // Add a reference to the buffer.
  virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
  virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
};

class ID3DXMesh : public ID3DXBaseMesh {};
