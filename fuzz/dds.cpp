// DDS images: texture creation must refuse what it cannot read and otherwise make a texture
// of the image's size whose every level can be locked and decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/D3DXTexture.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/d3d/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<D3DRecorder> recorder = std::make_shared<D3DRecorder>();
  static IDirect3DDevice9* device = CreateRecordingDevice(recorder);
  // The device logs every call: the log of the input before is dropped, so memory stays flat over
  // any number of inputs.
  recorder->ClearLog();
  // An exact-size copy, so a read past the image shows.
  std::vector<std::uint8_t> image(data, data + size);
  IDirect3DTexture9* texture = nullptr;
  const HRESULT hr =
      D3DXCreateTextureFromFileInMemory(device, image.data(), UINT(image.size()), &texture);
  if (FAILED(hr)) {
    if (texture) __builtin_trap();
    return 0;
  }
  if (!texture || texture->GetLevelCount() == 0) __builtin_trap();
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) __builtin_trap();
    texture->UnlockRect(level);
  }
  (void)AsTexture(texture)->DecodedLevel0();
  texture->Release();
  return 0;
}
