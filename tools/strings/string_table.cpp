#include "tools/strings/string_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/tsv/unicode_text.h"
#include "tools/tsv/windows1252.h"

namespace vek {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The text itself, once every character of it is known to be valid UTF-8 (EncodingError if not).
std::string_view checkedUtf8(std::string_view utf8) {
  for (size_t pos = 0; pos < utf8.size();) decodeUtf8(utf8, pos);
  return utf8;
}

}  // namespace

StringTable parseStringTable(std::string_view text, const std::string& fileName,
                             const StringTable* base, Charset charset) {
  StringTable table;
  std::string known;
  if (base != nullptr) {
    for (const auto& [id, text] : base->texts)
      known += (known.empty() ? "" : ", ") + std::to_string(id);
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  long line = 0;
  for (size_t pos = 0; pos < text.size();) {
    ++line;
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view row = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (row.empty() || row.front() == '#') continue;
    const std::string where = fileName + ":" + std::to_string(line) + ": ";

    uint32_t id = 0;
    const auto [stop, ec] = std::from_chars(row.data(), row.data() + row.size(), id);
    std::string_view rest = row.substr(size_t(stop - row.data()));
    const bool spaced = !rest.empty() && (rest.front() == ' ' || rest.front() == '\t');
    rest = trimmed(rest);
    if (ec == std::errc::invalid_argument || !spaced || rest.size() < 2 || rest.front() != '"' ||
        rest.back() != '"') {
      table.faults.push_back(where + "not a line <id> \"<text>\"");
      continue;
    }
    if (ec != std::errc() || id > 65535) {
      table.faults.push_back(where + "string id " +
                             std::string(row.substr(0, size_t(stop - row.data()))) +
                             " does not fit 16 bits");
      continue;
    }
    const std::string_view utf8 = rest.substr(1, rest.size() - 2);
    std::string converted;
    try {
      converted = charset == Charset::utf8 ? composed(checkedUtf8(utf8)) : utf8ToWindows1252(utf8);
    } catch (const EncodingError& e) {
      table.faults.push_back(where + e.what() + " at character " +
                             std::to_string(characterNumber(utf8, e.offset())) + " of the text");
      continue;
    }
    const auto key = static_cast<uint16_t>(id);
    if (base != nullptr && base->texts.count(key) == 0) {
      table.faults.push_back(where + "string " + std::to_string(id) +
                             " is not one of the texts a directory sets (" + known + ")");
      continue;
    }
    if (base != nullptr && converted.empty()) {
      table.faults.push_back(where + "string " + std::to_string(id) +
                             " is empty; leave it out to keep the program's text");
      continue;
    }
    if (const auto earlier = table.lines.find(key); earlier != table.lines.end()) {
      table.faults.push_back(where + "string " + std::to_string(id) + " is set on line " +
                             std::to_string(earlier->second) + " already");
      continue;
    }
    table.texts[key] = std::move(converted);
    table.lines[key] = line;
  }
  return table;
}

StringTable readStringTable(const std::filesystem::path& path, const StringTable* base,
                            Charset charset) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    StringTable table;
    table.faults.push_back(path.string() + ": cannot open: " + std::strerror(errno));
    return table;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return parseStringTable(content.str(), path.string(), base, charset);
}

void overrideStrings(StringTable& base, const StringTable& overrides) {
  base.faults.insert(base.faults.end(), overrides.faults.begin(), overrides.faults.end());
  for (const auto& [id, text] : overrides.texts) base.texts[id] = text;
}

}  // namespace vek
