/*
 * Turns specs into the bytes of map header entries, sector entries and texture images, and packs a
 * header with its sectors into one archive. Each writer appends to a ByteBuilder in file order, so
 * the order of the calls is the layout itself. Sizes and counts are not checked against each
 * other, so a test can describe an inconsistent map and get exactly that.
 */
#include "tests/support/MapBuilder.h"

#include <cstdio>

namespace lwtest {

LayerSpec LayerSpec::Flat(std::uint16_t height) {
  LayerSpec layer;
  layer.dx.assign(1089, 0);
  layer.dy.assign(1089, 0);
  layer.heights.assign(1089, height);
  layer.normals.assign(1089, kUpNormalWord);
  layer.tileWords.assign(256, 0);
  return layer;
}

std::vector<std::uint8_t> MapHeaderEntry(const MapSpec& spec) {
  ByteBuilder b;
  // An override of 0 counts as set; only a negative one falls back to the table's size. The tables
  // below are written whole either way: an override of 5 with two materials announces five and
  // stores two.
  const auto materials = spec.materialCountOverride >= 0
                             ? static_cast<std::uint16_t>(spec.materialCountOverride)
                             : static_cast<std::uint16_t>(spec.materials.size());
  const auto ranges = spec.rangeCountOverride >= 0
                          ? static_cast<std::uint32_t>(spec.rangeCountOverride)
                          : static_cast<std::uint32_t>(spec.ranges.size());
  b.U32(spec.magic).F32(spec.maxHeight).U32(spec.sectorsX).U32(spec.sectorsY);
  b.U32(spec.pageCount).U32(spec.pageSize).U32(spec.tileCount).U32(spec.tileSize);
  b.U16(materials).U32(ranges);
  for (const MapMaterialSpec& m : spec.materials) {
    b.U32(m.type).F32(m.red).F32(m.green).F32(m.blue).F32(m.alpha);
    for (std::uint32_t w : m.carried) b.U32(w);
  }
  // No count goes with the tile types, and tileCount in the header is a separate field, so the
  // caller keeps the two in step.
  for (std::uint32_t t : spec.tileTypes) b.U32(t);
  for (std::uint32_t r : spec.ranges) b.U32(r);
  return b.bytes();
}

namespace {
// Reads indices 0 to 1088 of all four vectors, so each needs at least 1089 elements. A vertex
// takes 8 bytes, a layer 8712.
void Vertices(ByteBuilder& b, const LayerSpec& layer) {
  for (std::size_t i = 0; i < 1089; ++i) {
    b.U8(static_cast<std::uint8_t>(layer.dx[i])).U8(static_cast<std::uint8_t>(layer.dy[i]));
    b.U16(layer.heights[i]).U32(layer.normals[i]);
  }
}
void Words(ByteBuilder& b, const std::vector<std::uint16_t>& words) {
  for (std::uint16_t w : words) b.U16(w);
}
}  // namespace

std::vector<std::uint8_t> SectorEntry(const SectorSpec& spec) {
  ByteBuilder b;
  b.U32(spec.magic).U8(spec.water ? 3 : 0);
  // Both vertex layers come before any tile words, so the water flag moves the land's tile words
  // 8712 bytes further on.
  Vertices(b, spec.land);
  if (spec.water) Vertices(b, spec.waterLayer);
  Words(b, spec.land.tileWords);
  if (spec.water) {
    Words(b, spec.waterLayer.tileWords);
    Words(b, spec.waterMaterials);
  }
  return b.bytes();
}

std::string SectorEntryName(const std::string& map, int column, int row) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%03d%03d.sec", column, row);
  return map + buffer;
}

std::string PageName(const std::string& map, int page) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%03d.mmp", page);
  return map + buffer;
}

std::vector<std::uint8_t> MapArchive(const std::string& map, const MapSpec& spec,
                                     const std::vector<SectorSpec>& sectors) {
  std::vector<ArchiveMember> members;
  members.push_back({map + ".mp", MapHeaderEntry(spec)});
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    // With sectorsX = 2, sector 3 gets column 1, row 1. A width of 0 would divide by zero, so then
    // every sector is named column 0, row 0.
    const int x = spec.sectorsX ? static_cast<int>(i % spec.sectorsX) : 0;
    const int y = spec.sectorsX ? static_cast<int>(i / spec.sectorsX) : 0;
    members.push_back({SectorEntryName(map, x, y), SectorEntry(sectors[i])});
  }
  return BuildArchive(members);
}

std::vector<std::uint8_t> MmpPage(std::uint32_t side, std::uint32_t argb) {
  return MmpPage(side, std::vector<std::uint32_t>(std::size_t(side) * side, argb));
}

std::vector<std::uint8_t> MmpPage(std::uint32_t side, const std::vector<std::uint32_t>& argb) {
  ByteBuilder b;
  // The header comes to 76 bytes, with each colour mask after the first set off by 8 zero bytes.
  b.U32(0x4D4D5000).U32(side).U32(side).U32(1).U32(0x8888).U32(32).U32(0xFF000000);
  b.Zeros(8).U32(0x00FF0000).Zeros(8).U32(0x0000FF00).Zeros(8).U32(0x000000FF).Zeros(12);
  for (std::uint32_t pixel : argb) b.U32(pixel);
  return b.bytes();
}

std::vector<std::uint8_t> DdsImage(std::uint32_t side, const std::vector<std::uint32_t>& argb) {
  ByteBuilder b;
  // The 124 counts the header after the four magic bytes, so pixels start at byte 128.
  b.Text("DDS ").U32(124).U32(0x1007).U32(side).U32(side).U32(0).U32(0).U32(0).Zeros(44);
  b.U32(32).U32(0x41).U32(0).U32(32).U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF);
  b.U32(0xFF000000).U32(0x1000 | 0x2).Zeros(16);
  for (std::uint32_t pixel : argb) b.U32(pixel);
  return b.bytes();
}

}  // namespace lwtest
