/*
 * Reads a BMP file into a square picture of fixed size and slices such a picture into tile
 * pixmaps, optionally numbered.
 */
#include "ui/TilePicker.h"

#include <QFont>
#include <QPainter>

namespace tilepicker {

std::optional<QImage> LoadPicture(const std::string& hostPath) {
  QImage image;
  if (hostPath.empty() || !image.load(QString::fromStdString(hostPath), "BMP") || image.isNull())
    return std::nullopt;
  return image.scaled(kPictureSide, kPictureSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

std::vector<QPixmap> CutCells(const QImage& picture, bool numbered) {
  const int cellWidth = picture.width() / kCellsPerSide;
  const int cellHeight = picture.height() / kCellsPerSide;
  std::vector<QPixmap> cells;
  cells.reserve(kCells);
  for (int k = 0; k < kCells; ++k) {
    const int column = k % kCellsPerSide;
    const int rowFromBottom = k / kCellsPerSide;
    // Tile rows count from the bottom but image y runs from the top: in a 256 pixel picture tile 0
    // is cut at y 224, and tile 63, in column 7, at y 0.
    const int y = (kCellsPerSide - 1 - rowFromBottom) * cellHeight;
    QImage cell = picture.copy(column * cellWidth, y, cellWidth, cellHeight);
    // The cell is a copy with its own pixels, so the number does not mark the picture. The painter
    // ends with this block, before the cell becomes a pixmap.
    if (numbered) {
      QPainter painter(&cell);
      QFont font("Small Fonts");
      font.setPixelSize(10);
      font.setWeight(QFont::Normal);
      painter.setFont(font);
      // A device context's defaults: black text on an opaque white background.
      painter.setPen(Qt::black);
      painter.setBackgroundMode(Qt::OpaqueMode);
      painter.setBackground(Qt::white);
      painter.drawText(QRect(0, 0, 16, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                       QString::number(k));
    }
    cells.push_back(QPixmap::fromImage(cell));
  }
  return cells;
}

}  // namespace tilepicker
