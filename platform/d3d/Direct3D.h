#pragma once
// The IDirect3D9 object: reports the adapter and makes devices over a chosen backend.
#include <functional>
#include <memory>

#include "platform/d3d/Device.h"

using BackendFactory =
    std::function<std::unique_ptr<DeviceBackend>(const D3DPRESENT_PARAMETERS& params)>;

// A new IDirect3D9 (reference count 1) whose devices use backends from the factory (none for
// an empty one) and report every call to the observer, if any. A factory that gives null
// makes CreateDevice fail with D3DERR_NOTAVAILABLE.
IDirect3D9* CreateDirect3D9(BackendFactory backends, std::shared_ptr<DeviceObserver> observer);
