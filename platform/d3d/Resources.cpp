/*
 * Keeps the contents of textures and buffers in ordinary memory, and locks hand out pointers
 * straight into it. Changes are noted on the way: a texture calls Touch when unlocked, while a
 * buffer raises its generation when locked for writing. The common base tells the device when a
 * resource is created and destroyed, so the device must outlive its resources.
 */
#include "platform/d3d/Resources.h"

#include <cstring>

#include "platform/d3d/Device.h"
#include "platform/d3d/TextureFormat.h"

template <typename Interface>
DeviceResource<Interface>::DeviceResource(Device& device) : device_(device) {
  device_.ResourceCreated();
}

template <typename Interface>
DeviceResource<Interface>::~DeviceResource() {
  device_.ResourceDestroyed();
}

template <typename Interface>
HRESULT DeviceResource<Interface>::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and has to release it.
  device_.AddRef();
  *device = &device_;
  return S_OK;
}

// The member templates are defined in this source file, so each interface in use has to be
// instantiated here to link.
template class DeviceResource<IDirect3DTexture9>;
template class DeviceResource<IDirect3DVertexBuffer9>;
template class DeviceResource<IDirect3DIndexBuffer9>;

Texture::Texture(Device& device, UINT width, UINT height, UINT levels, DWORD usage,
                 D3DFORMAT format, D3DPOOL pool)
    : DeviceResource(device), format_(format), usage_(usage), pool_(pool) {
  for (UINT i = 0; i < levels; ++i) {
    Level level;
    // Each level halves the size but never drops below 1: level 5 of a 64 by 16 texture is 2 by 1.
    level.width = std::max(1u, width >> i);
    level.height = std::max(1u, height >> i);
    level.bytes.assign(LevelBytes(format, level.width, level.height), 0);
    levels_.push_back(std::move(level));
  }
}

// The backend's texture goes first: it may need the device.
Texture::~Texture() { backend_.reset(); }

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
  *desc = {};
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = pool_;
  desc->Width = levels_[level].width;
  desc->Height = levels_[level].height;
  return S_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
  Level& l = levels_[level];
  const UINT pitch = LevelPitch(format_, l.width);
  std::size_t offset = 0;
  if (rect) {
    const bool block = IsBlockFormat(format_);
    // Block formats are addressed in units of 4 by 4 pixels, so left and top must be multiples of
    // 4. A rectangle at left 8, top 4 starts one pitch plus two units into the level. Right and
    // bottom are only checked against the level's size.
    const LONG align = block ? 4 : 1;
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > LONG(l.width) || rect->bottom > LONG(l.height) || rect->left % align ||
        rect->top % align)
      return D3DERR_INVALIDCALL;
    offset = std::size_t(rect->top / align) * pitch +
             std::size_t(rect->left / align) * FormatUnitBytes(format_);
  }
  locked->Pitch = INT(pitch);
  locked->pBits = l.bytes.data() + offset;
  return S_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  // LockRect ignores its flags, so an unlock counts as a change even if the caller only read.
  Touch();
  return S_OK;
}

// Needs at least one level, since front() on an empty list is undefined.
std::vector<std::uint32_t> Texture::DecodedLevel0() const {
  const Level& l = levels_.front();
  std::vector<std::uint32_t> argb(std::size_t(l.width) * l.height);
  DecodeLevel(format_, l.bytes.data(), l.width, l.height, argb.data());
  return argb;
}

template <typename Interface>
HRESULT Buffer<Interface>::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  // Counted before the range check, so a rejected write lock advances the generation too.
  if (!(flags & D3DLOCK_READONLY)) ++generation_;
  if (offset == 0 && size == 0) {
    *data = bytes_.data();
    return S_OK;
  }
  // Size 0 with a nonzero offset means up to the end: in 100 bytes, offset 40 gives 40 + 60 = 100.
  // The min keeps the subtraction from wrapping when the offset lies past the end; the next check
  // then rejects it.
  const std::size_t end =
      std::size_t(offset) +
      (size ? size : bytes_.size() - std::min<std::size_t>(offset, bytes_.size()));
  if (offset > bytes_.size() || end > bytes_.size()) return D3DERR_INVALIDCALL;
  *data = bytes_.data() + offset;
  return S_OK;
}

template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage_, pool_, UINT(bytes_.size()), fvf_};
  return S_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, UINT(bytes_.size())};
  return S_OK;
}

// These casts check nothing at run time, so the pointer must be null or an object of this layer's
// own class.
Texture* AsTexture(IDirect3DBaseTexture9* texture) { return static_cast<Texture*>(texture); }
VertexBuffer* AsVertexBuffer(IDirect3DVertexBuffer9* buffer) {
  return static_cast<VertexBuffer*>(buffer);
}
IndexBuffer* AsIndexBuffer(IDirect3DIndexBuffer9* buffer) {
  return static_cast<IndexBuffer*>(buffer);
}
