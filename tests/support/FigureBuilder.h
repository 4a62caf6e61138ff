#pragma once
// The tests' own writer of figure (.fig) data, model part tables and .bon offsets, laid out
// byte by byte from the format, independent of the reader under test.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lwtest {

struct FigVec3 {
  float x = 0, y = 0, z = 0;
};

// Eight variants of a vector; a single-layout figure uses variant 0 only.
using FigVariants = std::array<FigVec3, 8>;

FigVariants SameVariants(FigVec3 v);

struct FigureSpec {
  bool morph = true;
  std::uint32_t word1 = 0, word2 = 0, reserved = 0;
  FigVariants centre{}, boxMin{}, boxMax{};
  std::array<float, 8> radius{};
  // One entry per vertex; padded with zero vertices to a multiple of 4.
  std::vector<FigVariants> positions;
  // One entry per normal (x, y, z, fourth); padded to a multiple of 4.
  std::vector<std::array<float, 4>> normals;
  std::vector<std::pair<float, float>> texCoords;
  std::vector<std::uint16_t> indices;
  std::vector<std::array<std::uint16_t, 3>> refs;  // position, normal, texture coordinate
  std::vector<std::uint32_t> extra;
};

// Header field offsets, for tests that corrupt a count (with PatchU32At).
enum FigureField : std::size_t {
  kFigMagic = 0,
  kFigPositionBlocks = 4,
  kFigNormalBlocks = 8,
  kFigTexCoords = 12,
  kFigIndices = 16,
  kFigRefs = 20,
  kFigExtra = 24,
};

std::vector<std::uint8_t> BuildFigure(const FigureSpec& spec);

// A small valid figure: one quad of two triangles over four vertices, each vertex's variant k
// displaced by k along x so that every blend is visible.
FigureSpec QuadFigure(bool morph = true);

// 96 bytes: eight (x, y, z) variants.
std::vector<std::uint8_t> BuildOffsetVariants(const FigVariants& v);

// A part table: count, then (name length, name, parent length, parent) records.
std::vector<std::uint8_t> BuildPartTable(
    const std::vector<std::pair<std::string, std::string>>& parts);

}  // namespace lwtest
