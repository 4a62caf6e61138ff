/*
 * Keeps the fixed-function state a caller sets and turns draw calls into checked DrawCall records
 * for an optional backend. A call that goes through Enter is first reported to an optional
 * observer, and a failure from it ends the call before any state changes. Setters store into
 * state_ and many mark a dirty group there; draws gather the bound buffers and pass through
 * Submit, which validates them before the observer and backend see the draw. Bindings hold
 * references, and the device object stays alive after its last reference until its last resource
 * is gone.
 */
#include "platform/d3d/Device.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/d3d/Resources.h"
#include "platform/d3d/TextureFormat.h"

namespace {
// Null is spelled out because what %p prints for it differs between C libraries.
void AppendArg(std::string& out, const void* p) {
  if (!p) {
    out += "null";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  out += text;
}
void AppendArg(std::string& out, float f) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(f));
  out += text;
}
// The constraint leaves pointers and floats to the overloads above. Enums are written as their
// underlying number.
template <typename T>
void AppendArg(std::string& out, T value) requires std::is_integral_v<T> || std::is_enum_v<T> {
  if constexpr (std::is_enum_v<T>) {
    out += std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    out += std::to_string(value);
  }
}

template <typename T>
void Bind(T*& slot, T* object) {
  // The new object gains its reference before the old one loses its own, so binding the same
  // object again cannot drop its count to zero. The slot is updated before Release, which may
  // destroy the old object and call back into the device; by then no binding points at it.
  if (object) object->AddRef();
  T* old = slot;
  slot = object;
  if (old) old->Release();
}

// Finds the highest of the first count indices, or 0 when count is 0. Submit compares it with the
// number of vertices that can be reached.
UINT MaxIndex(const void* indices, bool index32, UINT count) {
  UINT top = 0;
  if (index32) {
    const auto* p = static_cast<const std::uint32_t*>(indices);
    for (UINT i = 0; i < count; ++i) top = std::max<UINT>(top, p[i]);
  } else {
    const auto* p = static_cast<const std::uint16_t*>(indices);
    std::uint16_t m = 0;
    for (UINT i = 0; i < count; ++i) m = std::max(m, p[i]);
    top = m;
  }
  return top;
}
}  // namespace

// Gives the vertices or indices that n primitives consume. Four triangles take 12 as a list but 6
// as a strip or fan, where each one after the first adds a single element. The draw methods turn
// away unknown types and a zero n beforehand, so neither the final 0 nor a strip of no primitives
// reaches a DrawCall.
UINT PrimitiveElements(D3DPRIMITIVETYPE type, UINT n) {
  switch (type) {
    case D3DPT_POINTLIST:
      return n;
    case D3DPT_LINELIST:
      return 2 * n;
    case D3DPT_LINESTRIP:
      return n + 1;
    case D3DPT_TRIANGLELIST:
      return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return n + 2;
  }
  return 0;
}

Device::Device(const D3DPRESENT_PARAMETERS& params, std::unique_ptr<DeviceBackend> backend,
               std::shared_ptr<DeviceObserver> observer)
    : params_(params), backend_(std::move(backend)), observer_(std::move(observer)) {
  state_ = DeviceState::Defaults(params.BackBufferWidth, params.BackBufferHeight,
                                 params.EnableAutoDepthStencil != FALSE);
}

Device::~Device() = default;

ULONG Device::AddRef() { return ++refs_; }

ULONG Device::Release() {
  // Held in a local because MaybeDestroy may delete this object, after which no member can be
  // read.
  const ULONG left = --refs_;
  if (left == 0) {
    // Bound objects are released now; the device itself lives on until its last resource
    // is gone, so the GL context stays valid for their destruction.
    DropBindings();
    MaybeDestroy();
  }
  return left;
}

// Takes one resource off the count. When the last reference is already gone, the last resource to
// go deletes the device here, so nothing may touch it after this returns.
void Device::ResourceDestroyed() {
  --resources_;
  MaybeDestroy();
}

void Device::MaybeDestroy() {
  // Releasing a binding can destroy its resource and lead back here with refs_ already 0. The
  // releasing_ flag stops the delete while DropBindings is still walking state_; Release asks
  // again once the walk is over.
  if (releasing_ || refs_ != 0 || resources_ != 0) return;
  delete this;
}

void Device::DropBindings() {
  releasing_ = true;
  // The type is named because it cannot be deduced from a plain nullptr.
  for (auto& t : state_.textures) Bind<IDirect3DBaseTexture9>(t, nullptr);
  Bind<IDirect3DVertexBuffer9>(state_.stream, nullptr);
  Bind<IDirect3DIndexBuffer9>(state_.indices, nullptr);
  releasing_ = false;
}

// Reports a call and its arguments to the observer and gives back the observer's result. The
// arguments are joined in order, so a call with 2 and 1 arrives as "2, 1". Without an observer no
// text is built and the call goes ahead.
template <typename... Args>
HRESULT Device::Enter(const char* call, const Args&... args) {
  if (!observer_) return S_OK;
  std::string text;
  bool first = true;
  ((text += first ? "" : ", ", first = false, AppendArg(text, args)), ...);
  return observer_->OnCall(call, text);
}

// The answer is wholly the observer's; without one the device is reported as ready.
HRESULT Device::TestCooperativeLevel() { return Enter("TestCooperativeLevel"); }

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
  if (HRESULT hr = Enter("GetDeviceCaps"); FAILED(hr)) return hr;
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = Caps();
  return S_OK;
}

// Starts from zeroed caps and fixed limits, then lets the backend overwrite them, so its values
// win. CreateTexture checks sizes against the same result, which keeps it in step with what
// GetDeviceCaps tells the caller.
D3DCAPS9 Device::Caps() const {
  D3DCAPS9 c{};
  D3DCAPS9* caps = &c;
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->MaxTextureWidth = caps->MaxTextureHeight = 4096;
  caps->MaxAnisotropy = 16;
  caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = D3DSTAGE_COUNT;
  caps->MaxActiveLights = D3DMAX_ACTIVE_LIGHTS;
  caps->MaxPrimitiveCount = 0xFFFFFF;
  caps->MaxVertexIndex = 0xFFFFFF;
  caps->MaxStreams = 1;
  if (backend_) backend_->FillCaps(*caps);
  return c;
}

// Not reported to the observer, like the state getters below, so reading state back leaves no
// trace in its record of calls.
HRESULT Device::GetPresentParameters(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  *params = params_;
  return S_OK;
}

// A scene left open by an exception is simply begun again; an end without a begin is harmless.
HRESULT Device::BeginScene() {
  if (HRESULT hr = Enter("BeginScene"); FAILED(hr)) return hr;
  state_.inScene = true;
  return S_OK;
}

HRESULT Device::EndScene() {
  if (HRESULT hr = Enter("EndScene"); FAILED(hr)) return hr;
  state_.inScene = false;
  return S_OK;
}

HRESULT Device::Present(const RECT* source, const RECT* dest, HWND destWindow,
                        const void* dirtyRegion) {
  if (HRESULT hr = Enter("Present", source, dest, destWindow, dirtyRegion); FAILED(hr)) return hr;
  if (observer_) observer_->OnPresent(state_);
  // A null destWindow means the window given when the device was made. The rectangles and the
  // dirty region are only reported to the observer; the backend gets just the sink.
  D3DPresentSink* sink = D3DPresentSinkOf(destWindow ? destWindow : params_.hDeviceWindow);
  if (backend_) backend_->Present(sink);
  return S_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                      DWORD stencil) {
  if (HRESULT hr = Enter("Clear", count, rects, flags, colour, z, stencil); FAILED(hr)) return hr;
  // Count and rectangles come together or not at all: a count without an array is refused, and so
  // is an array with a count of 0.
  if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
  // A depth clear needs the automatic depth buffer. Stencil clears are refused in every case.
  if ((flags & D3DCLEAR_ZBUFFER) && !params_.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  if (flags & D3DCLEAR_STENCIL) return D3DERR_INVALIDCALL;
  if (z < 0.0f || z > 1.0f) return D3DERR_INVALIDCALL;
  if (backend_) backend_->Clear(state_, count, rects, flags, colour, z);
  return S_OK;
}

void Device::SetCursorPosition(int x, int y, DWORD flags) {
  // The call has no other effect here, and with no return value the observer's result is dropped.
  Enter("SetCursorPosition", x, y, flags);
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  if (HRESULT hr = Enter("SetTransform", type, matrix); FAILED(hr)) return hr;
  D3DMATRIX* slot = state_.Transform(type);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  *slot = *matrix;
  // Lights are given in world space, so a new view matrix also changes where they lie relative to
  // the camera. The world, projection and texture matrices leave them alone.
  state_.dirty |= type == D3DTS_VIEW ? (kDirtyTransform | kDirtyLights) : kDirtyTransform;
  return S_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
  D3DMATRIX* slot = state_.Transform(type);
  if (!slot || !matrix) return D3DERR_INVALIDCALL;
  *matrix = *slot;
  return S_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* v) {
  if (HRESULT hr = Enter("SetViewport", v); FAILED(hr)) return hr;
  // The sums are made in 64 bits because X = 0xFFFFFFFF with Width = 2 would wrap to 1 in 32 and
  // pass. The negated depth comparisons also refuse NaN, for which a plain "less than" test would
  // be false.
  if (!v || v->Width == 0 || v->Height == 0 ||
      std::uint64_t(v->X) + v->Width > params_.BackBufferWidth ||
      std::uint64_t(v->Y) + v->Height > params_.BackBufferHeight || !(v->MinZ >= 0.0f) ||
      !(v->MaxZ <= 1.0f) || v->MinZ > v->MaxZ)
    return D3DERR_INVALIDCALL;
  state_.viewport = *v;
  state_.dirty |= kDirtyViewport;
  return S_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* v) {
  if (!v) return D3DERR_INVALIDCALL;
  *v = state_.viewport;
  return S_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
  if (HRESULT hr = Enter("SetMaterial", material); FAILED(hr)) return hr;
  if (!material) return D3DERR_INVALIDCALL;
  state_.material = *material;
  state_.dirty |= kDirtyMaterial;
  return S_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = state_.material;
  return S_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (HRESULT hr = Enter("SetLight", index, light); FAILED(hr)) return hr;
  if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
    return D3DERR_INVALIDCALL;
  // Only the light's data is replaced, so a light that is already on stays on with its new values.
  state_.lights[index].light = *light;
  state_.dirty |= kDirtyLights;
  return S_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) {
  auto it = state_.lights.find(index);
  if (!light || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *light = it->second.light;
  return S_OK;
}

// Turning off an index that was never set does nothing and adds no entry. Turning one on creates
// it with the default light, so GetLight finds it afterwards.
HRESULT Device::LightEnable(DWORD index, BOOL enable) {
  if (HRESULT hr = Enter("LightEnable", index, enable); FAILED(hr)) return hr;
  auto it = state_.lights.find(index);
  if (it == state_.lights.end()) {
    if (!enable) return S_OK;
    it = state_.lights.emplace(index, DeviceLight{DefaultLight(), false}).first;
  }
  // The limit is checked only when a light goes from off to on. Enabling one that is already on
  // succeeds even with every slot taken.
  if (enable && !it->second.enabled) {
    DWORD active = 0;
    for (const auto& [i, l] : state_.lights) active += l.enabled ? 1 : 0;
    if (active >= D3DMAX_ACTIVE_LIGHTS) return D3DERR_INVALIDCALL;
  }
  it->second.enabled = enable != FALSE;
  state_.dirty |= kDirtyLights;
  return S_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) {
  auto it = state_.lights.find(index);
  if (!enable || it == state_.lights.end()) return D3DERR_INVALIDCALL;
  *enable = it->second.enabled ? TRUE : FALSE;
  return S_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE s, DWORD value) {
  if (HRESULT hr = Enter("SetRenderState", s, value); FAILED(hr)) return hr;
  if (s >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
  // Setting the value already held marks nothing dirty. Ambient colour also enters the lighting
  // and the specular switch the material, so these two mark a second group as well.
  if (state_.render[s] != value) {
    state_.render[s] = value;
    state_.dirty |= kDirtyRender;
    if (s == D3DRS_AMBIENT) state_.dirty |= kDirtyLights;
    if (s == D3DRS_SPECULARENABLE) state_.dirty |= kDirtyMaterial;
  }
  return S_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE s, DWORD* value) {
  if (!value || s >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.render[s];
  return S_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (HRESULT hr = Enter("SetTextureStageState", stage, type, value); FAILED(hr)) return hr;
  if (stage >= D3DSTAGE_COUNT || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
  // As with render states, only a real change marks the group dirty.
  if (state_.stage[stage][type] != value) {
    state_.stage[stage][type] = value;
    state_.dirty |= kDirtyStage;
  }
  return S_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= D3DSTAGE_COUNT || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.stage[stage][type];
  return S_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (HRESULT hr = Enter("SetSamplerState", sampler, type, value); FAILED(hr)) return hr;
  if (sampler >= D3DSTAGE_COUNT || type >= D3DSAMP_STATE_COUNT) return D3DERR_INVALIDCALL;
  if (state_.sampler[sampler][type] != value) {
    state_.sampler[sampler][type] = value;
    state_.dirty |= kDirtySampler;
  }
  return S_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  if (!value || sampler >= D3DSTAGE_COUNT || type >= D3DSAMP_STATE_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.sampler[sampler][type];
  return S_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  if (HRESULT hr = Enter("SetTexture", stage, texture); FAILED(hr)) return hr;
  if (stage >= D3DSTAGE_COUNT) return D3DERR_INVALIDCALL;
  // Binding the texture already in place changes neither its count nor the dirty flags. A null
  // texture empties the stage and drops the reference held for it.
  if (state_.textures[stage] != texture) {
    Bind(state_.textures[stage], texture);
    state_.dirty |= kDirtyTextures;
  }
  return S_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (!texture || stage >= D3DSTAGE_COUNT) return D3DERR_INVALIDCALL;
  *texture = state_.textures[stage];
  // The caller gets a reference of its own and has to release it. An empty stage gives null and
  // still succeeds.
  if (*texture) (*texture)->AddRef();
  return S_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  if (HRESULT hr = Enter("SetPixelShader", shader); FAILED(hr)) return hr;
  // Only the fixed pipeline is offered, so clearing the shader succeeds and setting one fails.
  return shader ? D3DERR_INVALIDCALL : S_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
  if (HRESULT hr = Enter("SetFVF", fvf); FAILED(hr)) return hr;
  // Stored unchecked: Submit decodes it at each draw, and an unsupported format fails there. No
  // dirty flag is needed, since the decoded layout travels in the DrawCall.
  state_.fvf = fvf;
  return S_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = state_.fvf;
  return S_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                UINT stride) {
  if (HRESULT hr = Enter("SetStreamSource", stream, buffer, offset, stride); FAILED(hr)) return hr;
  if (stream != 0) return D3DERR_INVALIDCALL;
  // Offset and stride are not checked against the buffer here but at each draw, which reads all
  // three afresh. That is also why no dirty flag is set.
  Bind(state_.stream, buffer);
  state_.streamOffset = offset;
  state_.streamStride = stride;
  return S_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                UINT* stride) {
  if (stream != 0 || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
  *buffer = state_.stream;
  // As in GetTexture, the caller has to release what it gets.
  if (*buffer) (*buffer)->AddRef();
  *offset = state_.streamOffset;
  *stride = state_.streamStride;
  return S_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
  if (HRESULT hr = Enter("SetIndices", buffer); FAILED(hr)) return hr;
  Bind(state_.indices, buffer);
  return S_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = state_.indices;
  if (*buffer) (*buffer)->AddRef();
  return S_OK;
}

// The last step of all four draw methods. It expects vertices, stride, vertexCount and
// elementCount to be filled in, and adds the layout and, for indexed draws, the highest index.
HRESULT Device::Submit(DrawCall& draw) {
  draw.layout = DecodeFvf(state_.fvf);
  // A stride shorter than the format's fields would make vertices overlap and let the last one run
  // past the room counted for it.
  if (!draw.layout.valid || draw.stride < draw.layout.size) return D3DERR_INVALIDCALL;
  if (draw.indices) {
    draw.maxIndex = MaxIndex(draw.indices, draw.index32, draw.elementCount);
    // With 4 vertices, the indices 0 1 2 2 1 3 pass and a 4 among them fails the whole draw.
    if (draw.maxIndex >= draw.vertexCount) return D3DERR_INVALIDCALL;
  } else if (std::uint64_t(draw.startVertex) + draw.elementCount > draw.vertexCount) {
    return D3DERR_INVALIDCALL;
  }
  // The observer sees only draws that passed the checks, before the backend runs them. Without a
  // backend such a draw still succeeds.
  if (observer_) observer_->OnDraw(state_, draw);
  return backend_ ? backend_->Draw(state_, draw) : S_OK;
}

namespace {
bool ValidType(D3DPRIMITIVETYPE type) {
  // Relies on the six types having consecutive values, the same six that PrimitiveElements
  // handles.
  return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

// Vertices that fit in `room` bytes: the last one may be shorter than the stride, but must
// hold the format's fields.
UINT Addressable(std::size_t room, UINT stride, DWORD fvf) {
  const UINT size = DecodeFvf(fvf).size;
  // Keeps the subtraction below from wrapping and the division from a zero stride. With 88 bytes
  // of room, fields of 24 and a stride of 32, the result is 64 / 32 + 1 = 3, where 88 / 32 would
  // lose the last vertex, which ends exactly at 88.
  if (room < size || stride == 0) return 0;
  return UINT(std::min<std::size_t>((room - size) / stride + 1, std::numeric_limits<UINT>::max()));
}
}  // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) {
  if (HRESULT hr = Enter("DrawPrimitive", type, startVertex, count); FAILED(hr)) return hr;
  if (!ValidType(type)) return D3DERR_INVALIDCALL;
  // Drawing nothing succeeds even with no stream bound.
  if (count == 0) return S_OK;
  VertexBuffer* vb = AsVertexBuffer(state_.stream);
  if (!vb || state_.streamStride == 0) return D3DERR_INVALIDCALL;
  const auto& bytes = vb->Bytes();
  // Keeps the room computed below from wrapping. An offset equal to the size passes here but
  // leaves no room for vertices.
  if (state_.streamOffset > bytes.size()) return D3DERR_INVALIDCALL;
  DrawCall draw;
  draw.call = "DrawPrimitive";
  draw.type = type;
  draw.primitiveCount = count;
  draw.elementCount = PrimitiveElements(type, count);
  draw.vertices = bytes.data() + state_.streamOffset;
  draw.vertexBuffer = vb;
  draw.vertexOffset = state_.streamOffset;
  draw.stride = state_.streamStride;
  // The start is not added to the vertex pointer. vertexCount is counted from the stream offset
  // too, so Submit can compare the two directly.
  draw.startVertex = startVertex;
  draw.vertexCount = Addressable(bytes.size() - state_.streamOffset, draw.stride, state_.fvf);
  return Submit(draw);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex,
                                     UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                     UINT count) {
  if (HRESULT hr = Enter("DrawIndexedPrimitive", type, baseVertexIndex, minVertexIndex, numVertices,
                         startIndex, count);
      FAILED(hr))
    return hr;
  // A negative base is refused because the offset of the first vertex is computed unsigned below.
  if (!ValidType(type) || baseVertexIndex < 0) return D3DERR_INVALIDCALL;
  if (count == 0) return S_OK;
  VertexBuffer* vb = AsVertexBuffer(state_.stream);
  IndexBuffer* ib = AsIndexBuffer(state_.indices);
  if (!vb || !ib || state_.streamStride == 0) return D3DERR_INVALIDCALL;
  DrawCall draw;
  draw.call = "DrawIndexedPrimitive";
  draw.type = type;
  draw.primitiveCount = count;
  draw.elementCount = PrimitiveElements(type, count);
  draw.index32 = ib->Format() == D3DFMT_INDEX32;
  const std::size_t indexSize = draw.index32 ? 4 : 2;
  // Two listed triangles from startIndex 6 with 16-bit indices need (6 + 6) * 2 = 24 bytes. Since
  // the whole range is known to fit, MaxIndex can read it without a bound of its own.
  if ((std::uint64_t(startIndex) + draw.elementCount) * indexSize > ib->Bytes().size())
    return D3DERR_INVALIDCALL;
  draw.indices = ib->Bytes().data() + std::size_t(startIndex) * indexSize;
  draw.indexBuffer = ib;
  draw.indexOffset = std::size_t(startIndex) * indexSize;
  const auto& bytes = vb->Bytes();
  // The base vertex is folded into the vertex pointer, so the indices stay as they are and count
  // from there. Offset 64, base 10 and stride 32 start at byte 384. minVertexIndex and numVertices
  // are only reported; the check in Submit uses the real indices.
  const std::uint64_t first =
      state_.streamOffset + std::uint64_t(baseVertexIndex) * state_.streamStride;
  if (first > bytes.size()) return D3DERR_INVALIDCALL;
  draw.vertices = bytes.data() + first;
  draw.vertexBuffer = vb;
  draw.vertexOffset = std::size_t(first);
  draw.stride = state_.streamStride;
  draw.vertexCount = Addressable(bytes.size() - std::size_t(first), draw.stride, state_.fvf);
  return Submit(draw);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertexData,
                                UINT stride) {
  if (HRESULT hr = Enter("DrawPrimitiveUP", type, count, vertexData, stride); FAILED(hr)) return hr;
  if (!ValidType(type) || (count && !vertexData)) return D3DERR_INVALIDCALL;
  // Direct3D leaves stream 0 unset after a draw from user memory. This happens for a zero count
  // too, but not when the arguments are refused, so the next buffered draw needs a new
  // SetStreamSource.
  Bind<IDirect3DVertexBuffer9>(state_.stream, nullptr);
  state_.streamOffset = state_.streamStride = 0;
  if (count == 0) return S_OK;
  DrawCall draw;
  draw.call = "DrawPrimitiveUP";
  draw.type = type;
  draw.primitiveCount = count;
  draw.elementCount = PrimitiveElements(type, count);
  draw.vertices = static_cast<const BYTE*>(vertexData);
  draw.stride = stride;
  // The caller's array carries no length, so it has to hold this many vertices of stride bytes.
  draw.vertexCount = draw.elementCount;
  return Submit(draw);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT count, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT stride) {
  if (HRESULT hr = Enter("DrawIndexedPrimitiveUP", type, minVertexIndex, numVertices, count,
                         indexData, indexFormat, vertexData, stride);
      FAILED(hr))
    return hr;
  if (!ValidType(type) || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
      (count && (!indexData || !vertexData)))
    return D3DERR_INVALIDCALL;
  // Here the index buffer is unbound as well, so a later DrawIndexedPrimitive needs both set
  // again.
  Bind<IDirect3DVertexBuffer9>(state_.stream, nullptr);
  Bind<IDirect3DIndexBuffer9>(state_.indices, nullptr);
  state_.streamOffset = state_.streamStride = 0;
  if (count == 0) return S_OK;
  DrawCall draw;
  draw.call = "DrawIndexedPrimitiveUP";
  draw.type = type;
  draw.primitiveCount = count;
  draw.elementCount = PrimitiveElements(type, count);
  draw.vertices = static_cast<const BYTE*>(vertexData);
  draw.stride = stride;
  // Indices count from the start of vertexData, not from minVertexIndex: a minimum of 4 with 8
  // vertices allows indices up to 11. The sum is made in 64 bits and capped, so it cannot wrap to
  // a small count.
  draw.vertexCount = UINT(std::min<std::uint64_t>(std::uint64_t(minVertexIndex) + numVertices,
                                                  std::numeric_limits<UINT>::max()));
  draw.indices = indexData;
  draw.index32 = indexFormat == D3DFMT_INDEX32;
  return Submit(draw);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) {
  if (HRESULT hr =
          Enter("CreateTexture", width, height, levels, usage, format, pool, texture, shared);
      FAILED(hr)) {
    // The output is cleared even when the observer refuses the call, so the caller never keeps a
    // stale pointer.
    if (texture) *texture = nullptr;
    return hr;
  }
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const D3DCAPS9 caps = Caps();
  if (shared || width == 0 || height == 0 || width > caps.MaxTextureWidth ||
      height > caps.MaxTextureHeight)
    return D3DERR_INVALIDCALL;
  if (!IsTextureFormat(format)) return D3DERR_INVALIDCALL;
  const UINT full = FullMipCount(width, height);
  // Zero asks for the full chain, and a longer request is cut to it instead of failing.
  if (levels == 0 || levels > full) levels = full;
  try {
    *texture = new Texture(*this, width, height, levels, usage, format, pool);
  } catch (const std::bad_alloc&) {
    // The output was cleared above and is assigned only once construction succeeds, so it is still
    // null here. Both buffer methods below work the same way.
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateVertexBuffer", length, usage, fvf, pool, buffer, shared);
      FAILED(hr)) {
    if (buffer) *buffer = nullptr;
    return hr;
  }
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (shared || length == 0) return D3DERR_INVALIDCALL;
  try {
    *buffer = new VertexBuffer(*this, length, usage, fvf, pool);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
  if (HRESULT hr = Enter("CreateIndexBuffer", length, usage, format, pool, buffer, shared);
      FAILED(hr)) {
    if (buffer) *buffer = nullptr;
    return hr;
  }
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // Only these two formats are let in, which is why DrawIndexedPrimitive can take any index that
  // is not 32-bit as 2 bytes wide.
  if (shared || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  try {
    *buffer = new IndexBuffer(*this, length, usage, format, pool);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
