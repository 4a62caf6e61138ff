#pragma once
// Extruded text meshes from a GDI-shaped font.
#include "platform/d3d/D3DXMesh.h"
#include "platform/d3d/Gdi.h"

struct GLYPHMETRICSFLOAT;
using LPGLYPHMETRICSFLOAT = GLYPHMETRICSFLOAT*;

// A mesh (position and normal per vertex, one subset) of the text in the font selected into
// dc: glyphs from the origin along +x in em units, extruded by `extrusion` behind the front
// cap. Adjacency and glyph metrics are not offered: both must be null (E_NOTIMPL otherwise).
// Gives the text mesh builder's failure as it is.
HRESULT D3DXCreateTextA(IDirect3DDevice9* device, HDC dc, LPCSTR text, FLOAT deviation,
                        FLOAT extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency,
                        LPGLYPHMETRICSFLOAT glyphMetrics);
