/*
 * Provides the adapter object and the entry point that hands it out. CreateDevice checks the
 * presentation parameters, fills in those left at zero, asks the backend factory for a backend and
 * wraps it in a Device that shares the observer. Direct3DCreate9 prefers a factory installed
 * through SetDirect3DFactory and otherwise builds on the GL backend.
 */
#include "platform/d3d/Direct3D.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <mutex>

#include "platform/d3d/GlDevice.h"
#include "platform/d3d/Resources.h"

namespace {
class Direct3D9 final : public RefCounted<IDirect3D9> {
 public:
  Direct3D9(BackendFactory backends, std::shared_ptr<DeviceObserver> observer)
      : backends_(std::move(backends)), observer_(std::move(observer)) {}

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (observer_) {
      if (HRESULT hr = observer_->OnCall("GetAdapterDisplayMode", std::to_string(adapter));
          FAILED(hr))
        return hr;
    }
    if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
    *mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // The cast fails without an application object or with one that has no GUI; the fixed mode
    // above then stands.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Qt gives the size in device-independent pixels, so it is scaled to physical ones: 1280 x
        // 720 at a ratio of 1.5 becomes 1920 x 1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        mode->Width = UINT(std::max(1, size.width()));
        mode->Height = UINT(std::max(1, size.height()));
        mode->RefreshRate = UINT(std::max(1.0, screen->refreshRate()));
      }
    }
    return S_OK;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = params.BackBufferHeight = 1;
    IDirect3DDevice9* device = nullptr;
    if (HRESULT hr = CreateDevice(adapter, type, nullptr, 0, &params, &device); FAILED(hr))
      return hr;
    const HRESULT hr = device->GetDeviceCaps(caps);
    device->Release();
    return hr;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD flags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
    if (observer_) {
      if (HRESULT hr = observer_->OnCall(
              "CreateDevice", std::to_string(adapter) + ", " + std::to_string(type) + ", " +
                                  (focusWindow ? "window" : "null") + ", " + std::to_string(flags));
          FAILED(hr)) {
        // This runs before the null check on device, hence the test; the caller gets a null device
        // on this failure too.
        if (device) *device = nullptr;
        return hr;
      }
    }
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL || !params || !params->Windowed)
      return D3DERR_INVALIDCALL;
    if (params->EnableAutoDepthStencil && params->AutoDepthStencilFormat != D3DFMT_D16 &&
        params->AutoDepthStencilFormat != D3DFMT_D24S8)
      return D3DERR_INVALIDCALL;
    D3DPresentSink* sink =
        D3DPresentSinkOf(params->hDeviceWindow ? params->hDeviceWindow : focusWindow);
    // The parameters are also an output: the window, size, format and buffer count chosen here are
    // written back into the caller's structure.
    if (!params->hDeviceWindow) params->hDeviceWindow = focusWindow;
    // Each zero dimension is taken from the client area on its own: 0 x 480 in an 800 x 600 window
    // becomes 800 x 480. Without a sink the client size is zero and the dimension becomes 1.
    if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0) {
      const SIZE client = sink ? sink->ClientSize() : SIZE{};
      if (params->BackBufferWidth == 0)
        params->BackBufferWidth = UINT(std::max<LONG>(1, client.cx));
      if (params->BackBufferHeight == 0)
        params->BackBufferHeight = UINT(std::max<LONG>(1, client.cy));
    }
    if (params->BackBufferWidth > 16384 || params->BackBufferHeight > 16384)
      return D3DERR_INVALIDCALL;
    if (params->BackBufferFormat == D3DFMT_UNKNOWN) params->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (params->BackBufferCount == 0) params->BackBufferCount = 1;
    std::unique_ptr<DeviceBackend> backend;
    // With an empty factory the device is made with a null backend, which is allowed; a factory
    // that returns null is a failure.
    if (backends_) {
      backend = backends_(*params);
      if (!backend) return D3DERR_NOTAVAILABLE;
    }
    *device = new Device(*params, std::move(backend), observer_);
    return S_OK;
  }

 private:
  BackendFactory backends_;
  std::shared_ptr<DeviceObserver> observer_;
};

std::mutex factoryMutex;
// Built on first use, so it is ready even when called during static initialisation. Hold
// factoryMutex while using the reference.
Direct3DFactory& InstalledFactory() {
  static Direct3DFactory factory;
  return factory;
}
}  // namespace

IDirect3D9* CreateDirect3D9(BackendFactory backends, std::shared_ptr<DeviceObserver> observer) {
  return new Direct3D9(std::move(backends), std::move(observer));
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  Direct3DFactory factory;
  {
    // The factory is copied under the lock and called after it is released, so a factory may
    // itself call SetDirect3DFactory without deadlock.
    std::lock_guard lock(factoryMutex);
    factory = InstalledFactory();
  }
  // An installed factory gets the version unchecked; the tests below guard only the GL path.
  if (factory) return factory(sdkVersion);
  if (sdkVersion != D3D_SDK_VERSION || !GlAvailable()) return nullptr;
  return CreateDirect3D9([](const D3DPRESENT_PARAMETERS& p) { return CreateGlBackend(p); },
                         nullptr);
}

Direct3DFactory SetDirect3DFactory(Direct3DFactory factory) {
  std::lock_guard lock(factoryMutex);
  // After the swap the parameter holds the previous factory, which the caller can keep to restore
  // it. Installing an empty one brings back the GL path.
  std::swap(InstalledFactory(), factory);
  return factory;
}
