#pragma once
// An image list: a vector of equally sized pictures.
#include <QPixmap>
#include <vector>

#include "platform/win/Types.h"

constexpr UINT ILC_COLORDDB = 0xFE;
constexpr int LVSIL_SMALL = 1;

class CImageList {
 public:
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  int Add(const QPixmap& image);  // index of the new image
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  const QPixmap& GetImage(int index) const;
  QSize GetImageSize() const { return m_size; }
  BOOL DeleteImageList();

 private:
  QSize m_size;
  std::vector<QPixmap> m_images;
};
