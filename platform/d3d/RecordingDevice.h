#pragma once
// The recording device: every interface of the layer, no pixels. It logs each call with its
// arguments, keeps each draw with the vertices, indices and states it used, and fails chosen
// calls with chosen codes. For tests of drawing code.
//
//   ScopedRecordingDirect3D d3d;              // Direct3DCreate9 now hands out recorders
//   ... code under test creates its device and draws ...
//   EXPECT_EQ(d3d.recorder->Count("DrawPrimitive"), 2);
//   d3d.recorder->Fail("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/Device.h"

struct D3DCallRecord {
  std::string call;
  std::string args;  // comma separated: numbers in decimal, pointers as "null" or an address
  HRESULT failedWith = S_OK;  // the injected failure, if one was returned
};

struct D3DDrawRecord {
  std::string call;
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  DWORD fvf = 0;
  UINT stride = 0;
  // The vertices drawn: for indexed draws vertices 0 to the largest index, else the drawn
  // ones from the start vertex on; each `stride` bytes.
  std::vector<std::uint8_t> vertices;
  std::vector<std::uint32_t> indices;  // empty for draws without indices
  DeviceState state;                   // the states in force (resource pointers only compared)

  // The vertex's bytes reinterpreted as T (stride must hold a T).
  template <typename T>
  T Vertex(std::size_t i) const {
    T v;
    std::memcpy(&v, vertices.data() + i * stride, sizeof(T));
    return v;
  }
  std::size_t VertexCount() const { return stride ? vertices.size() / stride : 0; }
};

class D3DRecorder final : public DeviceObserver {
 public:
  HRESULT OnCall(const char* call, const std::string& args) override;
  void OnDraw(const DeviceState& state, const DrawCall& draw) override;
  void OnPresent(const DeviceState& state) override;

  // Fails the call with this name: its n-th occurrence from now (1 = the next one), or every
  // one from now with occurrence 0.
  void Fail(const std::string& call, HRESULT code, int occurrence = 0);
  void ClearFailures() { failures_.clear(); }
  void ClearLog();

  int Count(const std::string& call) const;
  // The argument texts of every call of that name, in order.
  std::vector<std::string> Args(const std::string& call) const;
  // One line per call: "Name(args)".
  std::string Log() const;

  std::vector<D3DCallRecord> calls;
  std::vector<D3DDrawRecord> draws;
  int presents = 0;

 private:
  struct Failure {
    std::string call;
    HRESULT code;
    int remaining;  // 0 = every time
  };
  std::vector<Failure> failures_;
};

// An IDirect3D9 (reference count 1) whose devices record into the recorder.
IDirect3D9* CreateRecordingDirect3D9(std::shared_ptr<D3DRecorder> recorder);
// A recording device with a back buffer of the given size (reference count 1).
IDirect3DDevice9* CreateRecordingDevice(std::shared_ptr<D3DRecorder> recorder, UINT width = 640,
                                        UINT height = 480);

// While it lives, Direct3DCreate9 hands out recording objects sharing `recorder` (or null
// after FailCreate()); the previous factory comes back when it ends.
class ScopedRecordingDirect3D {
 public:
  ScopedRecordingDirect3D();
  ~ScopedRecordingDirect3D();
  ScopedRecordingDirect3D(const ScopedRecordingDirect3D&) = delete;
  ScopedRecordingDirect3D& operator=(const ScopedRecordingDirect3D&) = delete;
  void FailCreate(bool fail = true) { *failCreate_ = fail; }

  std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();

 private:
  std::shared_ptr<bool> failCreate_ = std::make_shared<bool>(false);
  Direct3DFactory previous_;
};
