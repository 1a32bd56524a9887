// The browser's string table as text: lines `<id> "<text>"` in UTF-8 (blank lines and lines
// starting with # aside), each text converted to Windows-1252, the browser's character set. A
// directory may bring a table of its own that sets some of the texts again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct StringTable {
  std::map<uint16_t, std::string> texts;  // Windows-1252, by id
  std::map<uint16_t, long> lines;         // the line that set each id
  // What is wrong with the text, one message per fault ("FILE:LINE:COLUMN: PROBLEM", the column
  // counting characters from 1), in line order.
  std::vector<std::string> faults;
};

// Reads a table from its text; fileName names it in messages. The text is everything between
// the first and the last double quote of the line, taken as it stands, except that a quote,
// blanks and another quote inside it are a second text after the first (a fault, as is anything
// after the last quote). Every line ends as the first does (\n or \r\n; \r alone is a fault,
// which ends the reading), and no line holds a NUL byte. With base, the table is a directory's,
// which sets texts of base again: only ids that base has, each to a text that is not empty.
StringTable parseStringTable(std::string_view text, const std::string& fileName,
                             const StringTable* base = nullptr);
// The same from a file; a file that cannot be read is one fault.
StringTable readStringTable(const std::filesystem::path& path, const StringTable* base = nullptr);

// Sets the texts of overrides, read with base, in base, and adds its faults to base's.
void overrideStrings(StringTable& base, const StringTable& overrides);

}  // namespace vek
