#include "app/ViewStates.h"

#include <cstring>

void SetViewDeviceStates(IDirect3DDevice9* device, float mipLodBias) {
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE);
  device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  DWORD bias = 0;
  std::memcpy(&bias, &mipLodBias, sizeof bias);
  device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bias);
}

void SetViewFrameStates(IDirect3DDevice9* device, BOOL wireframe) {
  device->SetRenderState(D3DRS_FILLMODE, wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}
