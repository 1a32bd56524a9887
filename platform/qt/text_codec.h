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

// A window title shows "[*]" as the mark of a changed document, or as nothing; the program's
// titles are plain text, their "[*]" doubled to show as it is, and back.
QString toWindowTitle(std::string_view text);
std::string fromWindowTitle(const QString& title);

}  // namespace vek::qt
