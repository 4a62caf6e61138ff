#pragma once
// Everything a device keeps between calls, with Direct3D's defaults.
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/d3d/D3D9.h"

// Bits of DeviceState that changed since the backend last applied them.
enum DirtyBits : std::uint32_t {
  kDirtyRender = 1u << 0,
  kDirtyStage = 1u << 1,
  kDirtySampler = 1u << 2,
  kDirtyTransform = 1u << 3,
  kDirtyLights = 1u << 4,
  kDirtyMaterial = 1u << 5,
  kDirtyTextures = 1u << 6,
  kDirtyViewport = 1u << 7,
  kDirtyAll = 0xFFFFFFFFu,
};

struct DeviceLight {
  D3DLIGHT9 light{};
  bool enabled = false;
};

struct DeviceState {
  std::array<DWORD, D3DRS_STATE_COUNT> render{};
  std::array<std::array<DWORD, D3DTSS_STATE_COUNT>, D3DSTAGE_COUNT> stage{};
  std::array<std::array<DWORD, D3DSAMP_STATE_COUNT>, D3DSTAGE_COUNT> sampler{};
  D3DMATRIX world{}, view{}, projection{};
  std::array<D3DMATRIX, D3DSTAGE_COUNT> textureTransform{};
  D3DVIEWPORT9 viewport{};
  D3DMATERIAL9 material{};
  std::map<DWORD, DeviceLight> lights;
  DWORD fvf = 0;
  std::array<IDirect3DBaseTexture9*, D3DSTAGE_COUNT> textures{};  // borrowed views of refs
  IDirect3DVertexBuffer9* stream = nullptr;
  UINT streamOffset = 0;
  UINT streamStride = 0;
  IDirect3DIndexBuffer9* indices = nullptr;
  bool inScene = false;
  std::uint32_t dirty = kDirtyAll;

  // Direct3D's state for a back buffer of this size, with a depth buffer when depth is true.
  static DeviceState Defaults(UINT width, UINT height, bool depth);

  // The matrix slot for a transform type, null for one the device does not keep.
  D3DMATRIX* Transform(D3DTRANSFORMSTATETYPE type);
  float RenderFloat(D3DRENDERSTATETYPE s) const;
  float SamplerFloat(DWORD stage, D3DSAMPLERSTATETYPE s) const;
};

inline DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}
inline float BitsFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}

// Direct3D's light for a slot that is enabled before it was ever set: white, directional,
// travelling along +z.
D3DLIGHT9 DefaultLight();
