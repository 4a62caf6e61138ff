#pragma once
// Direct3D's vertex lighting done on the CPU, for the draws GL's fixed function cannot light
// alike: point and spot lights end at their Range, and a point light whose three attenuation
// factors are all 0 shines at constant intensity up to it.
#include <cstdint>
#include <vector>

#include "platform/d3d/Device.h"

// Whether a draw needs it: lighting on, transformed vertices, and an enabled point or spot
// light.
bool NeedsCpuLighting(const DeviceState& state, const DrawCall& draw);

// Lights vertices first .. first + count - 1 of the draw. Writes their colours (D3DCOLOR:
// B, G, R, A in memory) at the same indices of diffuse and, when specular is enabled, of
// specular; both are resized to first + count.
void LightVertices(const DeviceState& state, const DrawCall& draw, UINT first, UINT count,
                   std::vector<std::uint32_t>& diffuse, std::vector<std::uint32_t>& specular);
