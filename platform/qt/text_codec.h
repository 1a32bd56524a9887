// The program's texts <-> Unicode, the one place where the program's 8-bit text meets the
// toolkit. The program's texts are in one character set for the whole process, the directory's:
// Windows-1252 unless the program says UTF-8.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "common/charset.h"

namespace vek::qt {

void setTextCharset(Charset charset);
Charset textCharset();

QString toUnicode(std::string_view text);
QString toUnicode(std::string_view text, Charset charset);
// In Windows-1252, characters it cannot hold become '?'; UTF-8 holds every one.
std::string fromUnicode(const QString& text);
std::string fromUnicode(const QString& text, Charset charset);

// "\r\n" line ends to the toolkit's "\n" (a lone "\r" is dropped) and back.
QString toDisplay(std::string_view text);
std::string fromDisplay(const QString& text);

// A window title shows "[*]" as the mark of a changed document, or as nothing; the program's
// titles are plain text, their "[*]" doubled to show as it is, and back.
QString toWindowTitle(std::string_view text);
std::string fromWindowTitle(const QString& title);

}  // namespace vek::qt
