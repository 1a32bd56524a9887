// Windows-1252 <-> Unicode, the one place where the program's 8-bit text meets the toolkit.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vek::qt {

QString toUnicode(std::string_view text);
// Characters Windows-1252 cannot hold become '?'.
std::string fromUnicode(const QString& text);

// "\r\n" line ends to the toolkit's "\n" (a lone "\r" is dropped) and back.
QString toDisplay(std::string_view text);
std::string fromDisplay(const QString& text);

}  // namespace vek::qt
