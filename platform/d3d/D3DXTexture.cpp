#include "platform/d3d/D3DXTexture.h"

#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <cstring>
#include <new>
#include <vector>

#include "platform/d3d/Dds.h"
#include "platform/d3d/Resources.h"
#include "platform/d3d/TextureFormat.h"
#include "platform/win/Paths.h"

namespace {
// Texture files bigger than this are not DDS images the editor makes.
constexpr qint64 kMaxFileBytes = 512ll << 20;
}  // namespace

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                          IDirect3DTexture9** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !data) return D3DERR_INVALIDCALL;
  DdsImage image;
  if (HRESULT hr = ParseDds(data, size, image); FAILED(hr)) return hr;
  // Without a chain in the file, the texture gets a full generated one.
  const UINT levels = image.levels > 1 ? image.levels : FullMipCount(image.width, image.height);
  IDirect3DTexture9* t = nullptr;
  if (HRESULT hr = device->CreateTexture(image.width, image.height, levels, 0, image.format,
                                         D3DPOOL_MANAGED, &t, nullptr);
      FAILED(hr))
    return hr;
  // The generated chain needs working memory of its own (four bytes a texel of the top level):
  // when it cannot be had, the texture made for it is given back and the caller hears so.
  try {
    auto& out = AsTexture(t)->MutableLevels();
    const std::uint8_t* src = image.data;
    for (UINT i = 0; i < image.levels; ++i) {
      std::memcpy(out[i].bytes.data(), src, out[i].bytes.size());
      src += out[i].bytes.size();
    }
    if (image.levels == 1 && levels > 1) {
      std::vector<std::uint32_t> argb(std::size_t(image.width) * image.height), smaller;
      DecodeLevel(image.format, out[0].bytes.data(), image.width, image.height, argb.data());
      for (UINT i = 1; i < levels; ++i) {
        const auto& prev = out[i - 1];
        smaller.resize(std::size_t(out[i].width) * out[i].height);
        HalveLevel(argb.data(), prev.width, prev.height, smaller.data());
        EncodeLevel(image.format, smaller.data(), out[i].width, out[i].height, out[i].bytes.data());
        argb.swap(smaller);
      }
    }
    AsTexture(t)->Touch();
  } catch (const std::bad_alloc&) {
    t->Release();
    return E_OUTOFMEMORY;
  }
  *texture = t;
  return S_OK;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR file,
                                   IDirect3DTexture9** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !file) return D3DERR_INVALIDCALL;
  const std::string path = win::HostPath(file);
  QFile f(QString::fromStdString(path));
  if (path.empty() || !f.open(QIODevice::ReadOnly)) return D3DERR_NOTFOUND;
  // Checked before reading, so an oversized file is never loaded, and the cast of the byte count
  // to UINT below cannot cut it: the limit is 536870912.
  if (f.size() > kMaxFileBytes) return D3DXERR_INVALIDDATA;
  const QByteArray bytes = f.readAll();
  return D3DXCreateTextureFromFileInMemory(device, bytes.constData(), UINT(bytes.size()), texture);
}

HRESULT D3DXSaveTextureToFileA(LPCSTR file, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DBaseTexture9* texture, const PALETTEENTRY*) {
  if (!file || !texture || format != D3DXIFF_BMP) return D3DERR_INVALIDCALL;
  Texture* t = AsTexture(texture);
  const auto& level = t->Levels().front();
  // QImage wraps these pixels without copying them, so the vector has to live until the save is
  // done.
  const std::vector<std::uint32_t> argb = t->DecodedLevel0();
  // Row 0 (v = 0) is the top row of the picture; the BMP writer stores rows bottom up.
  QImage image(reinterpret_cast<const uchar*>(argb.data()), int(level.width), int(level.height),
               int(level.width * 4), QImage::Format_ARGB32);
  const std::string path = win::HostPath(file);
  if (path.empty()) return D3DERR_INVALIDCALL;
  // Written beside the old file and renamed over it, so a failed save leaves it whole.
  QSaveFile out(QString::fromStdString(path));
  if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "BMP") || !out.commit()) return E_FAIL;
  return S_OK;
}
