/*
 * Walks the fields of a vertex format in their fixed memory order, adding up offsets. The valid
 * flag is set last, so each early return yields an invalid layout.
 */
#include "platform/d3d/Fvf.h"

FvfLayout DecodeFvf(DWORD fvf) {
  FvfLayout layout;
  constexpr DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                          D3DFVF_TEXCOUNT_MASK;
  // Texture coordinate sizes other than 2D live in the upper 16 bits.
  if ((fvf & ~known) != 0) return layout;
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  UINT offset = 0;
  if (position == D3DFVF_XYZ) {
    offset = 12;
  } else if (position == D3DFVF_XYZRHW) {
    offset = 16;
    layout.pretransformed = true;
  } else {
    return layout;
  }
  if (fvf & D3DFVF_NORMAL) {
    if (layout.pretransformed) return layout;
    layout.normal = int(offset);
    offset += 12;
  }
  if (fvf & D3DFVF_DIFFUSE) {
    layout.diffuse = int(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    layout.specular = int(offset);
    offset += 4;
  }
  layout.texCount = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  // The count field can hold up to 15, but tex has eight slots.
  if (layout.texCount > 8) return layout;
  for (int i = 0; i < layout.texCount; ++i) {
    layout.tex[i] = int(offset);
    offset += 8;
  }
  // XYZ, normal and one texture set: normal at 12, coordinates at 24, size 32.
  layout.size = offset;
  layout.valid = true;
  return layout;
}
