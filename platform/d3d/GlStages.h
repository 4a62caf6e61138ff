#pragma once
// Texture stages on GL's combiner: Direct3D's colour and alpha operations and arguments as
// GL_COMBINE settings of one texture unit, and sampler states as texture parameters.
#include "platform/d3d/DeviceState.h"
#include "platform/d3d/GlContext.h"

// Sets the texture environment of the active unit for the stage's operations.
void ApplyStageCombine(const std::array<DWORD, D3DTSS_STATE_COUNT>& stage);

// Texture parameters that Direct3D keeps per sampler and GL per texture object.
struct GlSamplerParams {
  GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, baseLevel = 0;
  GLfloat lodBias = 0, anisotropy = 1;
  bool operator==(const GlSamplerParams&) const = default;
};
GlSamplerParams SamplerParams(const std::array<DWORD, D3DSAMP_STATE_COUNT>& sampler, DWORD levels,
                              float maxAnisotropy);
// Sets the parameters on the texture bound to the active unit.
void ApplySamplerParams(const GlSamplerParams& p, bool anisotropy);
