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
  // What is wrong with the text, one message per fault ("FILE:LINE: PROBLEM"), in line order.
  std::vector<std::string> faults;
};

// Reads a table from its text; fileName names it in messages. The text is everything between
// the first and the last double quote of the line, taken as it stands.
StringTable parseStringTable(std::string_view text, const std::string& fileName);
// The same from a file; a file that cannot be read is one fault.
StringTable readStringTable(const std::filesystem::path& path);

// Sets the texts of overrides in base. overrides may set only ids that base has; each other id
// is a fault added to base's faults.
void overrideStrings(StringTable& base, const StringTable& overrides,
                     const std::string& overridesName);

}  // namespace vek
