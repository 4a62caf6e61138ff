/*
 * Translates Direct3D stage and sampler states into OpenGL fixed-function settings.
 * ApplyStageCombine runs the colour and alpha operations separately through Map, then writes the
 * resulting mode, scale, sources and operands to the active texture unit. SamplerParams only
 * computes values, so a caller can compare two results before ApplySamplerParams writes one to the
 * bound texture. Both Apply functions act on current GL state, so the unit must be active, and for
 * the sampler the texture bound, beforehand.
 */
#include "platform/d3d/GlStages.h"

#include <algorithm>

namespace {
GLint Source(DWORD arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE:
      return GL_TEXTURE;
    case D3DTA_TFACTOR:
    case D3DTA_CONSTANT:
      return GL_CONSTANT;
    case D3DTA_SPECULAR:
      return GL_PRIMARY_COLOR;
    default:
      return GL_PREVIOUS;  // CURRENT (the diffuse colour at stage 0), TEMP
  }
}

// The source names a colour and the operand picks its channels. Alpha replication wins over
// colour: D3DTA_TEXTURE with both flags reads 1 - texture alpha in all three channels.
GLint ColourOperand(DWORD arg) {
  const bool complement = arg & D3DTA_COMPLEMENT, alpha = arg & D3DTA_ALPHAREPLICATE;
  if (alpha) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// GL's alpha combiner takes only alpha operands, so the replicate flag makes no difference here.
GLint AlphaOperand(DWORD arg) {
  return (arg & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

struct Combine {
  GLint mode;
  GLfloat scale;
  DWORD args[3];    // Direct3D arguments for GL sources 0..2
  bool blendAlpha;  // source 2 is an alpha to interpolate by
};

// Source 0 is the left operand, which matters for GL_SUBTRACT (source 0 - source 1). Modes that
// need fewer than three sources ignore the rest, and those slots repeat an argument so that the
// caller can set all three without a special case.
Combine Map(DWORD op, DWORD arg1, DWORD arg2) {
  switch (op) {
    case D3DTOP_SELECTARG2:
      return {GL_REPLACE, 1, {arg2, arg2, arg2}, false};
    case D3DTOP_MODULATE:
      return {GL_MODULATE, 1, {arg1, arg2, arg2}, false};
    case D3DTOP_MODULATE2X:
      return {GL_MODULATE, 2, {arg1, arg2, arg2}, false};
    case D3DTOP_MODULATE4X:
      return {GL_MODULATE, 4, {arg1, arg2, arg2}, false};
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
      return {GL_ADD, 1, {arg1, arg2, arg2}, false};
    case D3DTOP_ADDSIGNED:
      return {GL_ADD_SIGNED, 1, {arg1, arg2, arg2}, false};
    case D3DTOP_ADDSIGNED2X:
      return {GL_ADD_SIGNED, 2, {arg1, arg2, arg2}, false};
    case D3DTOP_SUBTRACT:
      return {GL_SUBTRACT, 1, {arg1, arg2, arg2}, false};
    case D3DTOP_BLENDDIFFUSEALPHA:
      // GL_INTERPOLATE gives source 0 * f + source 1 * (1 - f), with f from source 2. At f = 0.25
      // the result is a quarter of arg1 and three quarters of arg2.
      return {GL_INTERPOLATE, 1, {arg1, arg2, D3DTA_DIFFUSE}, true};
    case D3DTOP_BLENDTEXTUREALPHA:
      return {GL_INTERPOLATE, 1, {arg1, arg2, D3DTA_TEXTURE}, true};
    case D3DTOP_BLENDFACTORALPHA:
      return {GL_INTERPOLATE, 1, {arg1, arg2, D3DTA_TFACTOR}, true};
    case D3DTOP_BLENDCURRENTALPHA:
      return {GL_INTERPOLATE, 1, {arg1, arg2, D3DTA_CURRENT}, true};
    case D3DTOP_DISABLE:
      // Passes the previous stage's result through unchanged.
      return {GL_REPLACE, 1, {D3DTA_CURRENT, D3DTA_CURRENT, D3DTA_CURRENT}, false};
    default:
      return {GL_REPLACE, 1, {arg1, arg1, arg1}, false};  // SELECTARG1
  }
}

constexpr GLenum kSource[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
constexpr GLenum kOperand[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
constexpr GLenum kSourceAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
constexpr GLenum kOperandAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};

// Anisotropic filtering counts as linear here; its degree is set separately in SamplerParams.
GLint Filter(DWORD f) { return f == D3DTEXF_POINT || f == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR; }

GLint Wrap(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    default:
      return GL_REPEAT;
  }
}
}  // namespace

void ApplyStageCombine(const std::array<DWORD, D3DTSS_STATE_COUNT>& s) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  const Combine rgb = Map(s[D3DTSS_COLOROP], s[D3DTSS_COLORARG1], s[D3DTSS_COLORARG2]);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, rgb.mode);
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, rgb.scale);
  for (int i = 0; i < 3; ++i) {
    glTexEnvi(GL_TEXTURE_ENV, kSource[i], Source(rgb.args[i]));
    // The blend factor's argument carries no replicate flag, so ColourOperand would pick its
    // colour channels; the alpha has to be forced.
    glTexEnvi(GL_TEXTURE_ENV, kOperand[i],
              i == 2 && rgb.blendAlpha ? GL_SRC_ALPHA : ColourOperand(rgb.args[i]));
  }
  const Combine alpha = Map(s[D3DTSS_ALPHAOP], s[D3DTSS_ALPHAARG1], s[D3DTSS_ALPHAARG2]);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alpha.mode);
  glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, alpha.scale);
  for (int i = 0; i < 3; ++i) {
    glTexEnvi(GL_TEXTURE_ENV, kSourceAlpha[i], Source(alpha.args[i]));
    glTexEnvi(GL_TEXTURE_ENV, kOperandAlpha[i], AlphaOperand(alpha.args[i]));
  }
}

// maxAnisotropy must be at least 1, because std::clamp needs its lower bound not to exceed the
// upper one.
GlSamplerParams SamplerParams(const std::array<DWORD, D3DSAMP_STATE_COUNT>& s, DWORD levels,
                              float maxAnisotropy) {
  GlSamplerParams p;
  const GLint min = Filter(s[D3DSAMP_MINFILTER]);
  switch (s[D3DSAMP_MIPFILTER]) {
    case D3DTEXF_NONE:
      // A filter without a mipmap part makes GL sample the base level alone.
      p.minFilter = min;
      break;
    case D3DTEXF_POINT:
      p.minFilter = min == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
      break;
    default:
      p.minFilter = min == GL_NEAREST ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
      break;
  }
  p.magFilter = Filter(s[D3DSAMP_MAGFILTER]);
  p.wrapS = Wrap(s[D3DSAMP_ADDRESSU]);
  p.wrapT = Wrap(s[D3DSAMP_ADDRESSV]);
  // Keeps the base level within the chain: with 3 levels, a requested 5 becomes 2. The zero test
  // stops levels - 1 from wrapping round to a huge unsigned number.
  p.baseLevel = GLint(std::min<DWORD>(s[D3DSAMP_MAXMIPLEVEL], levels ? levels - 1 : 0));
  p.lodBias = BitsFloat(s[D3DSAMP_MIPMAPLODBIAS]);
  // A NaN would also make the parameters compare unequal to themselves, so they would look changed
  // on each comparison.
  if (!(p.lodBias == p.lodBias)) p.lodBias = 0;  // NaN
  // Direct3D applies the anisotropy only with the anisotropic filter.
  if (s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC)
    p.anisotropy = std::clamp(float(s[D3DSAMP_MAXANISOTROPY]), 1.0f, maxAnisotropy);
  return p;
}

void ApplySamplerParams(const GlSamplerParams& p, bool anisotropy) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p.minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p.magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, p.wrapS);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, p.wrapT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, p.baseLevel);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, p.lodBias);
  // The parameter belongs to an extension, and GL reports an error for the name where that is
  // absent.
  if (anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, p.anisotropy);
}
