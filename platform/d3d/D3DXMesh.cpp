/*
 * Turns a text string into a drawable Direct3D 9 mesh. D3DXCreateTextA checks its arguments, has
 * BuildTextMesh fill a TextMesh in system memory, validates that result, then hands it to
 * Mesh::Create, which copies it into a vertex and an index buffer. Create must succeed before the
 * mesh is given out, since DrawSubset and the getters rely on the buffers it stores. The mesh
 * holds a reference on the device until it is destroyed.
 */
#include <cstring>

#include "platform/d3d/D3DXText.h"
#include "platform/d3d/Resources.h"
#include "platform/d3d/TextMesh.h"

namespace {
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL;
// 12 bytes of position followed by 12 bytes of normal, the order kMeshFvf implies.
constexpr UINT kMeshStride = 24;

class Mesh final : public RefCounted<ID3DXMesh> {
 public:
  Mesh(IDirect3DDevice9* device, DWORD vertices, DWORD faces)
      : device_(device), vertices_(vertices), faces_(faces) {
    device_->AddRef();
  }
  HRESULT Create(const TextMesh& m) {
    // Text without triangles, such as blanks, is a valid mesh: both buffers stay null and
    // DrawSubset skips it.
    if (faces_ == 0) return S_OK;
    if (HRESULT hr = device_->CreateVertexBuffer(vertices_ * kMeshStride, D3DUSAGE_WRITEONLY,
                                                 kMeshFvf, D3DPOOL_MANAGED, &vb_, nullptr);
        FAILED(hr))
      return hr;
    // 65535 vertices have a highest index of 65534 and use 2-byte indices; 65536 vertices switch
    // to 4-byte ones.
    const bool wide = vertices_ > 0xFFFF;
    const UINT indexBytes = UINT(m.indices.size()) * (wide ? 4 : 2);
    if (HRESULT hr = device_->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY,
                                                wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                D3DPOOL_MANAGED, &ib_, nullptr);
        FAILED(hr))
      return hr;
    void* p = nullptr;
    if (HRESULT hr = vb_->Lock(0, 0, &p, 0); FAILED(hr)) return hr;
    auto* out = static_cast<BYTE*>(p);
    for (DWORD i = 0; i < vertices_; ++i) {
      std::memcpy(out + i * kMeshStride, &m.positions[i], 12);
      std::memcpy(out + i * kMeshStride + 12, &m.normals[i], 12);
    }
    vb_->Unlock();
    if (HRESULT hr = ib_->Lock(0, 0, &p, 0); FAILED(hr)) return hr;
    for (std::size_t i = 0; i < m.indices.size(); ++i) {
      if (wide) {
        static_cast<std::uint32_t*>(p)[i] = m.indices[i];
      } else {
        static_cast<std::uint16_t*>(p)[i] = std::uint16_t(m.indices[i]);
      }
    }
    ib_->Unlock();
    return S_OK;
  }

  HRESULT DrawSubset(DWORD attribute) override {
    // The whole mesh is subset 0; other subsets succeed without drawing. A draw leaves its FVF,
    // stream 0 and indices set on the device.
    if (attribute != 0 || faces_ == 0) return S_OK;
    if (HRESULT hr = device_->SetFVF(kMeshFvf); FAILED(hr)) return hr;
    if (HRESULT hr = device_->SetStreamSource(0, vb_, 0, kMeshStride); FAILED(hr)) return hr;
    if (HRESULT hr = device_->SetIndices(ib_); FAILED(hr)) return hr;
    return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices_, 0, faces_);
  }
  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  DWORD GetFVF() override { return kMeshFvf; }
  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return S_OK;
  }
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override {
    if (!buffer) return D3DERR_INVALIDCALL;
    // The caller owns the added reference. An empty mesh yields S_OK with a null buffer, so test
    // the pointer too.
    if ((*buffer = vb_) != nullptr) vb_->AddRef();
    return S_OK;
  }
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override {
    if (!buffer) return D3DERR_INVALIDCALL;
    if ((*buffer = ib_) != nullptr) ib_->AddRef();
    return S_OK;
  }

 private:
  ~Mesh() override {
    // Either buffer may be null here, if there were no faces or Create stopped early.
    SafeRelease(vb_);
    SafeRelease(ib_);
    device_->Release();
  }
  IDirect3DDevice9* device_;
  DWORD vertices_, faces_;
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DIndexBuffer9* ib_ = nullptr;
};
}  // namespace

HRESULT D3DXCreateTextA(IDirect3DDevice9* device, HDC dc, LPCSTR text, FLOAT deviation,
                        FLOAT extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency,
                        LPGLYPHMETRICSFLOAT glyphMetrics) {
  if (!mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (!device || !dc || !text) return D3DERR_INVALIDCALL;
  if (adjacency || glyphMetrics) return E_NOTIMPL;
  TextMesh built;
  if (HRESULT hr = BuildTextMesh(dc, text, deviation, extrusion, built); FAILED(hr)) return hr;
  // Create copies one normal per position, so unequal counts would read past the normals.
  if (built.normals.size() != built.positions.size() || built.indices.size() % 3 != 0)
    return E_FAIL;
  // Keeps every index inside the vertex buffer, which also makes the 16-bit narrowing in Create
  // lossless.
  for (std::uint32_t i : built.indices)
    if (i >= built.positions.size()) return E_FAIL;
  auto* m = new Mesh(device, DWORD(built.positions.size()), DWORD(built.indices.size() / 3));
  if (HRESULT hr = m->Create(built); FAILED(hr)) {
    // The destructor is private, so a half-built mesh is dropped through its reference count,
    // freeing any buffer already made.
    m->Release();
    return hr;
  }
  *mesh = m;
  return S_OK;
}
