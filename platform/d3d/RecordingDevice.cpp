/*
 * Observes a device, logging its calls, copying its draws and injecting failures. OnCall records
 * each call and returns the code that it should fail with, or S_OK; OnDraw copies the geometry and
 * state so that they can be inspected after the caller's buffers change. Injected failures are
 * kept apart from the logs, so ClearLog leaves them pending.
 */
#include "platform/d3d/RecordingDevice.h"

#include <algorithm>

#include "platform/d3d/Direct3D.h"

HRESULT D3DRecorder::OnCall(const char* call, const std::string& args) {
  D3DCallRecord record{call, args, S_OK};
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->call != call) continue;
    // Zero means fail every time, and the entry stays. A count of 3 lets two calls pass (3 to 2 to
    // 1); the third reaches 0, fails and erases the entry, which would otherwise turn into a
    // permanent failure.
    if (it->remaining == 0) {
      record.failedWith = it->code;
    } else if (--it->remaining == 0) {
      record.failedWith = it->code;
      failures_.erase(it);
    }
    // Only the first entry for a name is considered, so a second one starts counting after the
    // first is used up.
    break;
  }
  calls.push_back(std::move(record));
  return calls.back().failedWith;
}

void D3DRecorder::OnDraw(const DeviceState& state, const DrawCall& draw) {
  D3DDrawRecord r;
  r.call = draw.call;
  r.type = draw.type;
  r.primitiveCount = draw.primitiveCount;
  r.fvf = state.fvf;
  r.stride = draw.stride;
  r.state = state;
  std::size_t first = 0, count = 0;
  if (draw.indices) {
    r.indices.resize(draw.elementCount);
    for (UINT i = 0; i < draw.elementCount; ++i)
      r.indices[i] = draw.index32 ? static_cast<const std::uint32_t*>(draw.indices)[i]
                                  : static_cast<const std::uint16_t*>(draw.indices)[i];
    // Indices 0, 2, 5 need 6 vertices. The draw must have at least one index, as the maximum is
    // dereferenced. Adding in size_t keeps the largest 32-bit index from wrapping where size_t is
    // wider.
    count = *std::max_element(r.indices.begin(), r.indices.end()) + std::size_t(1);
  } else {
    first = draw.startVertex;
    count = draw.elementCount;
  }
  // The last vertex may end before a full stride.
  const std::size_t bytes = (count - 1) * draw.stride + draw.layout.size;
  r.vertices.assign(draw.vertices + first * draw.stride,
                    draw.vertices + first * draw.stride + bytes);
  // Pads the last vertex with zeros to a full stride. Three vertices of stride 32 and layout size
  // 24 copy 88 bytes and grow to 96, so VertexCount gives 3.
  r.vertices.resize(count * draw.stride);
  draws.push_back(std::move(r));
}

void D3DRecorder::OnPresent(const DeviceState&) { ++presents; }

void D3DRecorder::Fail(const std::string& call, HRESULT code, int occurrence) {
  failures_.push_back({call, code, std::max(0, occurrence)});
}

void D3DRecorder::ClearLog() {
  calls.clear();
  draws.clear();
  presents = 0;
}

int D3DRecorder::Count(const std::string& call) const {
  return int(std::count_if(calls.begin(), calls.end(),
                           [&](const D3DCallRecord& r) { return r.call == call; }));
}

std::vector<std::string> D3DRecorder::Args(const std::string& call) const {
  std::vector<std::string> out;
  for (const auto& r : calls)
    if (r.call == call) out.push_back(r.args);
  return out;
}

std::string D3DRecorder::Log() const {
  std::string out;
  for (const auto& r : calls) out += r.call + "(" + r.args + ")\n";
  return out;
}

IDirect3D9* CreateRecordingDirect3D9(std::shared_ptr<D3DRecorder> recorder) {
  return CreateDirect3D9({}, std::move(recorder));
}

IDirect3DDevice9* CreateRecordingDevice(std::shared_ptr<D3DRecorder> recorder, UINT width,
                                        UINT height) {
  IDirect3D9* d3d = CreateRecordingDirect3D9(std::move(recorder));
  D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.Windowed = TRUE;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  IDirect3DDevice9* device = nullptr;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params, &device);
  d3d->Release();
  return device;
}

ScopedRecordingDirect3D::ScopedRecordingDirect3D() {
  // The lambda shares ownership of the flag and reads it on each creation, so FailCreate takes
  // effect after the factory is installed.
  previous_ = SetDirect3DFactory([recorder = recorder, fail = failCreate_](UINT) -> IDirect3D9* {
    return *fail ? nullptr : CreateRecordingDirect3D9(recorder);
  });
}

// Puts back the factory found at construction, so nested scopes must end in reverse order.
ScopedRecordingDirect3D::~ScopedRecordingDirect3D() { SetDirect3DFactory(std::move(previous_)); }
