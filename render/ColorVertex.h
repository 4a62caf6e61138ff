#pragma once
// The 24-byte vertex of line lists and marker sprites: position, colour, texture coordinates.
#include <cstdint>

#include "platform/win/Types.h"

struct ColorVertex {
  float x, y, z;
  DWORD colour;
  float u, v;
};
static_assert(sizeof(ColorVertex) == 24);

constexpr DWORD kColorVertexFvf = 0x142;  // XYZ | DIFFUSE | TEX1
