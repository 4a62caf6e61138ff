#pragma once
// Decoding of flexible vertex formats into field offsets.
#include "platform/d3d/D3D9Enums.h"

struct FvfLayout {
  bool valid = false;
  bool pretransformed = false;  // XYZRHW: screen coordinates, no transform or lighting
  int position = 0;             // offset of the position (always 0)
  int normal = -1;              // offsets, -1 when absent
  int diffuse = -1;
  int specular = -1;
  int texCount = 0;
  int tex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  UINT size = 0;  // bytes per vertex
};

// Formats with a position (XYZ or XYZRHW) and 2D texture sets only; anything else is invalid.
FvfLayout DecodeFvf(DWORD fvf);
