#include "platform/d3d/GlDevice.h"

bool GlAvailable() { return false; }
std::unique_ptr<DeviceBackend> CreateGlBackend(const D3DPRESENT_PARAMETERS&) { return nullptr; }
