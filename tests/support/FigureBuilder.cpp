/*
 * Turns a FigureSpec into figure bytes, and also writes variant offsets and part tables.
 * BuildFigure pads copies of the positions and normals first, because the header counts them in
 * blocks of four, then writes header, bounds, vertex blocks, normal blocks and the remaining
 * arrays in that order. The morph flag decides whether eight variants or only variant 0 are
 * written. Indices and refs go out unchecked.
 */
#include "tests/support/FigureBuilder.h"

#include "tests/support/ArchiveBuilder.h"

namespace lwtest {
namespace {

void PutVariants(ByteBuilder& b, const FigVariants& v, bool morph) {
  for (int k = 0; k < (morph ? 8 : 1); ++k) b.F32(v[k].x).F32(v[k].y).F32(v[k].z);
}

}  // namespace

FigVariants SameVariants(FigVec3 v) {
  FigVariants out;
  out.fill(v);
  return out;
}

std::vector<std::uint8_t> BuildFigure(const FigureSpec& s) {
  // Five positions, for example, grow to eight here and are counted as two blocks; the caller's
  // spec is left alone.
  std::vector<FigVariants> positions = s.positions;
  while (positions.size() % 4 != 0) positions.push_back(FigVariants{});
  std::vector<std::array<float, 4>> normals = s.normals;
  while (normals.size() % 4 != 0) normals.push_back({0, 0, 0, 0});

  ByteBuilder b;
  b.U32(s.morph ? 0x38474946u : 0x31474946u)
      .U32(std::uint32_t(positions.size() / 4))
      .U32(std::uint32_t(normals.size() / 4))
      .U32(std::uint32_t(s.texCoords.size()))
      .U32(std::uint32_t(s.indices.size()))
      .U32(std::uint32_t(s.refs.size()))
      .U32(std::uint32_t(s.extra.size()))
      .U32(s.reserved)
      .U32(s.word1)
      .U32(s.word2);

  PutVariants(b, s.centre, s.morph);
  PutVariants(b, s.boxMin, s.morph);
  PutVariants(b, s.boxMax, s.morph);
  for (int k = 0; k < (s.morph ? 8 : 1); ++k) b.F32(s.radius[k]);

  // Values are grouped by axis, then variant, then vertex: a block opens with the x of its four
  // vertices in variant 0, followed by their x in variant 1. A morph block is 96 floats, a single
  // one 12.
  for (std::size_t block = 0; block < positions.size(); block += 4) {
    for (int axis = 0; axis < 3; ++axis)
      for (int k = 0; k < (s.morph ? 8 : 1); ++k)
        for (int j = 0; j < 4; ++j) {
          const FigVec3& v = positions[block + j][k];
          b.F32(axis == 0 ? v.x : axis == 1 ? v.y : v.z);
        }
  }
  // Normals have no variants: each block is four x values, then four y, four z and four of the
  // fourth component.
  for (std::size_t block = 0; block < normals.size(); block += 4)
    for (int c = 0; c < 4; ++c)
      for (int j = 0; j < 4; ++j) b.F32(normals[block + j][c]);
  for (const auto& t : s.texCoords) b.F32(t.first).F32(t.second);
  for (std::uint16_t i : s.indices) b.U16(i);
  for (const auto& r : s.refs) b.U16(r[0]).U16(r[1]).U16(r[2]);
  for (std::uint32_t w : s.extra) b.U32(w);
  return b.bytes();
}

FigureSpec QuadFigure(bool morph) {
  FigureSpec s;
  s.morph = morph;
  s.word1 = 0x11111111;
  s.word2 = 0x22222222;
  const FigVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  for (const FigVec3& c : corners) {
    FigVariants v;
    // The corner at x = 1 thus lies at x = 8 in variant 7.
    for (int k = 0; k < 8; ++k) v[k] = FigVec3{c.x + float(k), c.y, c.z};
    s.positions.push_back(v);
  }
  for (int k = 0; k < 8; ++k) {
    s.centre[k] = {0.5f, 0.5f, float(k)};
    s.boxMin[k] = {0, 0, 0};
    s.boxMax[k] = {1, 1, 1 + float(k)};
    s.radius[k] = 1 + float(k);
  }
  s.normals = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}};
  s.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Refs 0 and 1 share normal 0, so from ref 1 on the normal's number differs from the position's.
  s.refs = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 2, 3}};
  s.indices = {0, 1, 2, 0, 2, 3};
  s.extra = {0xDEADBEEF};
  return s;
}

std::vector<std::uint8_t> BuildOffsetVariants(const FigVariants& v) {
  ByteBuilder b;
  PutVariants(b, v, true);
  return b.bytes();
}

std::vector<std::uint8_t> BuildPartTable(
    const std::vector<std::pair<std::string, std::string>>& parts) {
  ByteBuilder b;
  // Lengths count bytes without a terminator; an empty parent is a zero length followed by no
  // characters.
  b.U32(std::uint32_t(parts.size()));
  for (const auto& [name, parent] : parts)
    b.U32(std::uint32_t(name.size())).Text(name).U32(std::uint32_t(parent.size())).Text(parent);
  return b.bytes();
}

}  // namespace lwtest
