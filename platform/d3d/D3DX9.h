#pragma once
// The D3DX utility layer: math, textures, meshes and text meshes.
#include "platform/d3d/D3D9.h"
#include "platform/d3d/D3DXMath.h"
#include "platform/d3d/D3DXMesh.h"
#include "platform/d3d/D3DXText.h"
#include "platform/d3d/D3DXTexture.h"
