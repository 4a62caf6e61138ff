/*
 * Keeps pictures in a vector and hands them out by the index that Add returned.
 */
#include "platform/ui/ImageList.h"

BOOL CImageList::Create(int cx, int cy, UINT, int initial, int) {
  m_size = QSize(cx, cy);
  m_images.clear();
  // A negative count is raised to zero, since the cast would make it huge.
  m_images.reserve(static_cast<size_t>(std::max(initial, 0)));
  return cx > 0 && cy > 0;
}

int CImageList::Add(const QPixmap& image) {
  m_images.push_back(image);
  return static_cast<int>(m_images.size()) - 1;
}

const QPixmap& CImageList::GetImage(int index) const {
  // Gives bad indexes a lasting empty picture to refer to.
  static const QPixmap none;
  if (index < 0 || index >= GetImageCount()) return none;
  return m_images[static_cast<size_t>(index)];
}

BOOL CImageList::DeleteImageList() {
  m_images.clear();
  m_size = QSize();
  return TRUE;
}
