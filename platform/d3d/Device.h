#pragma once
// The device: keeps every state with Direct3D's defaults, owns the reference counting of its
// resources, checks every call, and hands clears, draws and presents to a backend (the GL
// device, or nothing for the recording device). An optional observer sees every call first
// and may fail it.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/d3d/D3D9.h"
#include "platform/d3d/DeviceState.h"
#include "platform/d3d/Fvf.h"

class Texture;
class VertexBuffer;
class IndexBuffer;

// One draw, checked: every index lies inside the vertices it may address.
struct DrawCall {
  const char* call = "";
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  UINT elementCount = 0;  // vertices or indices the primitives take
  FvfLayout layout;
  const BYTE* vertices = nullptr;  // vertex 0 of the indices (or of startVertex)
  UINT stride = 0;
  UINT startVertex = 0;           // for draws without indices
  UINT vertexCount = 0;           // vertices addressable from `vertices`
  const void* indices = nullptr;  // null for draws without indices
  bool index32 = false;
  UINT maxIndex = 0;  // the largest index, for indexed draws
  // The buffers drawn from, null for draws from the caller's memory, and the byte offsets of
  // `vertices` and `indices` in them.
  VertexBuffer* vertexBuffer = nullptr;
  std::size_t vertexOffset = 0;
  IndexBuffer* indexBuffer = nullptr;
  std::size_t indexOffset = 0;
};

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual void FillCaps(D3DCAPS9& caps) = 0;
  virtual void Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                     D3DCOLOR colour, float z) = 0;
  // Reads the state's dirty bits and clears those it applied.
  virtual HRESULT Draw(DeviceState& state, const DrawCall& draw) = 0;
  virtual void Present(D3DPresentSink* sink) = 0;
};

class DeviceObserver {
 public:
  virtual ~DeviceObserver() = default;
  // Called before a call runs, with its name and its arguments as text; a failure code fails
  // the call without running it.
  virtual HRESULT OnCall(const char* call, const std::string& args) = 0;
  // Called for each draw that passed its checks, with the states in force.
  virtual void OnDraw(const DeviceState& state, const DrawCall& draw) = 0;
  virtual void OnPresent(const DeviceState& state) = 0;
};

class Device final : public IDirect3DDevice9 {
 public:
  Device(const D3DPRESENT_PARAMETERS& params, std::unique_ptr<DeviceBackend> backend,
         std::shared_ptr<DeviceObserver> observer);

  ULONG AddRef() override;
  ULONG Release() override;
  void ResourceCreated() { ++resources_; }
  void ResourceDestroyed();
  // Textures and buffers of this device that are still alive.
  ULONG ResourceCount() const { return resources_; }

  HRESULT TestCooperativeLevel() override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow,
                  const void* dirtyRegion) override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                DWORD stencil) override;
  void SetCursorPosition(int x, int y, DWORD flags) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                          UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                          UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                 UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                 const void* vertexData, UINT stride) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;

  const DeviceState& State() const { return state_; }
  DeviceBackend* Backend() const { return backend_.get(); }

 private:
  ~Device() override;
  D3DCAPS9 Caps() const;
  template <typename... Args>
  HRESULT Enter(const char* call, const Args&... args);
  HRESULT Submit(DrawCall& draw);
  void DropBindings();
  void MaybeDestroy();

  D3DPRESENT_PARAMETERS params_;
  std::unique_ptr<DeviceBackend> backend_;
  std::shared_ptr<DeviceObserver> observer_;
  DeviceState state_;
  std::atomic<ULONG> refs_{1};
  std::atomic<ULONG> resources_{0};
  bool releasing_ = false;
};

// Primitives to vertices (or indices): 3n for triangle lists, n + 2 for strips, ...
UINT PrimitiveElements(D3DPRIMITIVETYPE type, UINT primitiveCount);
