#pragma once
// The render states that the view draws in, for the view and for whatever must draw as it does.
#include "platform/d3d/D3D9.h"
#include "platform/win/Types.h"

// The colour that every frame starts from, and the mip LOD bias that sampler 0 starts with.
constexpr D3DCOLOR kViewClearColour = 0xFF00BEBE;
constexpr float kViewStartMipLodBias = -2.0f;

// The device's fixed states, set once when the view makes its device: the diffuse colour from
// the material, blending and antialiased lines on, and sampler 0 filtering linearly with the
// given mip LOD bias.
void SetViewDeviceStates(IDirect3DDevice9* device, float mipLodBias);

// The states each frame sets before it draws the scene: the fill mode, and no culling. The text
// drawn at the end of a frame turns culling off too, but the first frame after the device was
// made must not rely on it: the device starts culling counter-clockwise triangles, and the
// terrain seen from above is counter-clockwise.
void SetViewFrameStates(IDirect3DDevice9* device, BOOL wireframe);
