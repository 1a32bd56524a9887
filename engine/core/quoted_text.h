// How every message of the browser, the tools and the engine cites a text taken from a file (a
// name, a value): quoteText. A datafile's texts are Windows-1252; messages are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

// The most characters of a text a message shows; a longer one is cut there and ends in "…".
constexpr size_t kQuotedCharacters = 80;

// The code point of a Windows-1252 byte. The five bytes the code page leaves undefined (81, 8D,
// 8F, 90, 9D) stand for the C1 controls of the same number, so that any byte string survives a
// trip through UTF-8 and back.
char32_t windows1252CodePoint(uint8_t byte);

// Appends a code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// The text in double quotes, as UTF-8, with every control character (C0, DEL and C1) written as
// \r, \n, \t or \xNN, so that no byte of a file reaches a terminal as a control code, and cut
// after limit characters with "…".
std::string quoteText(std::string_view windows1252, size_t limit = kQuotedCharacters);

// The same for a text in UTF-8 (a TSV cell or a setting as written): C1 controls as \u0080 to
// \u009F, and a byte that begins no UTF-8 character as \xNN.
std::string quoteUtf8(std::string_view utf8, size_t limit = kQuotedCharacters);

}  // namespace vek
