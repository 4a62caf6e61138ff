#pragma once
// The GL device: OpenGL 2.1 compatibility profile, fixed function, in an EGL context of its
// own (no display needed), rendering into a framebuffer object of the back buffer size with a
// 16-bit depth buffer. Present reads the frame back and hands it to the sink.
#include <memory>

#include "platform/d3d/Device.h"

// Whether an OpenGL 2.1 compatibility context can be made (tried once).
bool GlAvailable();
// A backend with its own context and framebuffer; null when GL is not available.
std::unique_ptr<DeviceBackend> CreateGlBackend(const D3DPRESENT_PARAMETERS& params);
