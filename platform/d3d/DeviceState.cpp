/*
 * Builds a device's starting state and gives access to parts of it by Direct3D's own enumerations.
 * Defaults fills the render, stage and sampler tables, where floats are kept as raw DWORD bits;
 * RenderFloat and SamplerFloat turn those bits back into numbers. Transform hands out pointers
 * into the state itself, so a write through one changes the device's matrix directly.
 */
#include "platform/d3d/DeviceState.h"

namespace {
D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}
}  // namespace

// Entries not assigned here keep the zero from the arrays' initialisers, and dirty keeps
// kDirtyAll, which marks the whole state as not yet applied by a backend.
DeviceState DeviceState::Defaults(UINT width, UINT height, bool depth) {
  DeviceState s;
  auto& r = s.render;
  r[D3DRS_ZENABLE] = depth ? D3DZB_TRUE : D3DZB_FALSE;
  r[D3DRS_FILLMODE] = D3DFILL_SOLID;
  r[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  r[D3DRS_ZWRITEENABLE] = TRUE;
  r[D3DRS_ALPHATESTENABLE] = FALSE;
  r[D3DRS_LASTPIXEL] = TRUE;
  r[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  r[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  r[D3DRS_CULLMODE] = D3DCULL_CCW;
  r[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  r[D3DRS_ALPHAREF] = 0;
  r[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  r[D3DRS_ALPHABLENDENABLE] = FALSE;
  r[D3DRS_FOGENABLE] = FALSE;
  r[D3DRS_SPECULARENABLE] = FALSE;
  r[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
  r[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
  r[D3DRS_FOGSTART] = FloatBits(0.0f);
  r[D3DRS_FOGEND] = FloatBits(1.0f);
  r[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  r[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  r[D3DRS_CLIPPING] = TRUE;
  r[D3DRS_LIGHTING] = TRUE;
  r[D3DRS_AMBIENT] = 0;
  r[D3DRS_COLORVERTEX] = TRUE;
  r[D3DRS_LOCALVIEWER] = TRUE;
  r[D3DRS_NORMALIZENORMALS] = FALSE;
  r[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  r[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  r[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  r[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
  r[D3DRS_POINTSIZE] = FloatBits(1.0f);
  r[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  r[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  r[D3DRS_ANTIALIASEDLINEENABLE] = FALSE;
  for (DWORD i = 0; i < D3DSTAGE_COUNT; ++i) {
    auto& t = s.stage[i];
    // Only stage 0 starts enabled; a caller that wants a second texture must set the operations of
    // stage 1 as well.
    t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the texture coordinate set of its own number.
    t[D3DTSS_TEXCOORDINDEX] = i;
    t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    auto& p = s.sampler[i];
    p[D3DSAMP_ADDRESSU] = p[D3DSAMP_ADDRESSV] = p[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    p[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    p[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    p[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    p[D3DSAMP_MIPMAPLODBIAS] = FloatBits(0.0f);
    p[D3DSAMP_MAXANISOTROPY] = 1;
    s.textureTransform[i] = Identity();
  }
  s.world = s.view = s.projection = Identity();
  // The whole back buffer, with depth running from 0 to 1.
  s.viewport = {0, 0, width, height, 0.0f, 1.0f};
  return s;
}

D3DMATRIX* DeviceState::Transform(D3DTRANSFORMSTATETYPE type) {
  if (type == D3DTS_WORLD) return &world;
  if (type == D3DTS_VIEW) return &view;
  if (type == D3DTS_PROJECTION) return &projection;
  // The upper bound keeps the index inside textureTransform: D3DTS_TEXTURE0 + 2 gives slot 2,
  // while D3DTS_TEXTURE0 + D3DSTAGE_COUNT falls through to null.
  if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + D3DSTAGE_COUNT)
    return &textureTransform[type - D3DTS_TEXTURE0];
  return nullptr;
}

// The index is not checked, so s must lie below D3DRS_STATE_COUNT.
float DeviceState::RenderFloat(D3DRENDERSTATETYPE s) const { return BitsFloat(render[s]); }
float DeviceState::SamplerFloat(DWORD st, D3DSAMPLERSTATETYPE s) const {
  return BitsFloat(sampler[st][s]);
}

D3DLIGHT9 DefaultLight() {
  D3DLIGHT9 l{};
  l.Type = D3DLIGHT_DIRECTIONAL;
  l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  l.Direction = {0.0f, 0.0f, 1.0f};
  return l;
}
