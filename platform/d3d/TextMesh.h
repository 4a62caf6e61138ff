#pragma once
// Extruded 3D text from the outlines of the font selected into a GDI-shaped context.
#include <cstdint>
#include <vector>

#include "platform/d3d/D3DXMath.h"
#include "platform/d3d/Gdi.h"

struct TextMesh {
  std::vector<D3DXVECTOR3> positions;
  std::vector<D3DXVECTOR3> normals;
  std::vector<std::uint32_t> indices;  // triangle list, clockwise seen from outside
};

// The glyphs lie in the xy plane from the pen origin on the baseline, advancing along +x, in
// units of the em (the em square maps to 1.0). The front cap is at z = 0 facing +z, the back
// cap at z = -extrusion facing -z, joined by side walls with outward normals. Curves are
// flattened to within deviation (in em units; 0 means one font design unit). Characters
// without an outline (spaces) only advance. Fails with E_FAIL without a selected font and with
// E_INVALIDARG for a null text or a negative or non-finite deviation or extrusion.
HRESULT BuildTextMesh(HDC dc, const char* text, float deviation, float extrusion, TextMesh& out);

// Appends the solid that the closed polygons (filled by the nonzero winding rule, in the xy
// plane, unscaled) sweep from z = 0 to z = -extrusion, with the same caps, walls and winding as
// the text. False for a non-finite point or a negative extrusion.
bool AppendExtrudedContours(const std::vector<std::vector<D3DXVECTOR2>>& contours, float extrusion,
                            TextMesh& out);
