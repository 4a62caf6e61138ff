#pragma once
// The tile picker's pictures: a texture page's bitmap copy, stretched to 256 by 256 pixels, cut
// into its 8 by 8 tiles. Tile k is the cell in column k mod 8 of row k div 8 counted from the
// bottom of the picture, the order in which the map numbers the tiles of a page.
#include <QImage>
#include <QPixmap>
#include <optional>
#include <string>
#include <vector>

namespace tilepicker {

inline constexpr int kPictureSide = 256;
inline constexpr int kCellsPerSide = 8;
inline constexpr int kCells = kCellsPerSide * kCellsPerSide;

// The bitmap file at a host path, stretched to 256 by 256; nothing when it cannot be read.
std::optional<QImage> LoadPicture(const std::string& hostPath);

// The 64 cells in tile order; with numbers, each carries its tile number at its top-left corner.
std::vector<QPixmap> CutCells(const QImage& picture, bool numbered);

}  // namespace tilepicker
