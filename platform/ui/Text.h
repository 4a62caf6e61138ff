#pragma once
// Control and window texts are byte strings shown through one fixed 8-bit code page (Latin-1),
// so names read from files survive a round trip through a control byte for byte.
#include <QString>
#include <string>

namespace winui {
inline QString FromBytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
inline std::string ToBytes(const QString& text) { return text.toLatin1().toStdString(); }
}  // namespace winui
