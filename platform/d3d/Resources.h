#pragma once
// The device's resources: textures, vertex and index buffers, all kept as CPU byte stores.
// The GL device uploads them at draw time, and keeps buffers that are drawn again unchanged in
// GL buffer objects.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/D3D9.h"

class Device;

// Reference counting shared by every object of the layer.
template <typename Interface>
class RefCounted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~RefCounted() override = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// A resource keeps its device alive until it is destroyed.
template <typename Interface>
class DeviceResource : public RefCounted<Interface> {
 public:
  explicit DeviceResource(Device& device);
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  Device& Owner() const { return device_; }

 protected:
  ~DeviceResource() override;

 private:
  Device& device_;
};

// What a backend keeps for a texture (the GL texture object).
class BackendTexture {
 public:
  virtual ~BackendTexture() = default;
};

class Texture final : public DeviceResource<IDirect3DTexture9> {
 public:
  struct Level {
    UINT width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
  };

  Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
          D3DPOOL pool);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return DWORD(levels_.size()); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  D3DFORMAT Format() const { return format_; }
  const std::vector<Level>& Levels() const { return levels_; }
  std::vector<Level>& MutableLevels() { return levels_; }
  // Level 0 decoded to ARGB words (0xAARRGGBB), top row first.
  std::vector<std::uint32_t> DecodedLevel0() const;
  // Changes with every unlock, so a backend knows when to upload again.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }
  std::unique_ptr<BackendTexture>& Backend() { return backend_; }

 private:
  ~Texture() override;
  D3DFORMAT format_;
  DWORD usage_;
  D3DPOOL pool_;
  std::vector<Level> levels_;
  std::uint64_t generation_ = 1;
  std::unique_ptr<BackendTexture> backend_;
};

// What a backend keeps for a buffer (its GL buffer object).
class BackendBuffer {
 public:
  virtual ~BackendBuffer() = default;
};

template <typename Interface>
class Buffer : public DeviceResource<Interface> {
 public:
  Buffer(Device& device, UINT length, DWORD usage, D3DPOOL pool)
      : DeviceResource<Interface>(device), usage_(usage), pool_(pool), bytes_(length) {}
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override { return S_OK; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // Changes with every lock that may write, so a backend knows when its copy is stale.
  std::uint64_t Generation() const { return generation_; }
  std::unique_ptr<BackendBuffer>& Backend() { return backend_; }

 protected:
  DWORD usage_;
  D3DPOOL pool_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t generation_ = 1;
  std::unique_ptr<BackendBuffer> backend_;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer9> {
 public:
  VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : Buffer(device, length, usage, pool), fvf_(fvf) {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

 private:
  DWORD fvf_;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer9> {
 public:
  IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : Buffer(device, length, usage, pool), format_(format) {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  D3DFORMAT Format() const { return format_; }

 private:
  D3DFORMAT format_;
};

// The layer's own objects behind the interfaces (every object handed out is one of these).
Texture* AsTexture(IDirect3DBaseTexture9* texture);
VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer);
IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer);
