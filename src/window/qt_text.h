#pragma once
// Text handed between the system's UTF-8 strings and Qt's widgets.

#include <QString>
#include <string>
#include <string_view>

// A UTF-8 text as a QString.
inline QString qs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
