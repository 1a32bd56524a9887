#include "tools/tsv/tsv.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace vek {
namespace {

// Code points of the bytes 0x80 to 0x9F; every other byte is the Latin-1 character of its value.
// The five bytes the code page leaves undefined map to the C1 control of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t codePointOf(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// The byte for a code point, or -1 when the code page has none.
int byteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string hexByte(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

std::string codePointName(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; throws EncodingError for anything
// that is not the shortest form of a Unicode scalar value.
char32_t decodeOne(std::string_view text, size_t& pos) {
  const size_t start = pos;
  const uint8_t lead = static_cast<uint8_t>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length;
  char32_t cp;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates U+D800 to U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    throw EncodingError(start, "invalid UTF-8: byte " + hexByte(lead) +
                                   (lead >= 0x80 && lead <= 0xBF ? " does not start a character"
                                                                 : " is never used in UTF-8"));
  }
  for (size_t i = 1; i < length; ++i) {
    if (start + i >= text.size()) {
      throw EncodingError(start, "invalid UTF-8: character cut short after byte " + hexByte(lead));
    }
    const uint8_t next = static_cast<uint8_t>(text[start + i]);
    const uint8_t lo = i == 1 ? low : 0x80;
    const uint8_t hi = i == 1 ? high : 0xBF;
    if (next < lo || next > hi) {
      if (next >= 0x80 && next <= 0xBF) {
        throw EncodingError(start, "invalid UTF-8: overlong form or surrogate starting with " +
                                       hexByte(lead) + " " + hexByte(next));
      }
      throw EncodingError(start, "invalid UTF-8: character cut short after byte " + hexByte(lead));
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  pos = start + length;
  return cp;
}

// Number of the character that starts at byte offset in a UTF-8 text, counting from 1.
size_t characterNumber(std::string_view text, size_t offset) {
  size_t n = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string describeColumn(const std::vector<std::string>& header, size_t column) {
  if (column >= 1 && column <= header.size() && !header[column - 1].empty()) {
    return " (" + windows1252ToUtf8(header[column - 1]) + ")";
  }
  return "";
}

std::string convertCell(std::string_view cell, const std::string& file, long line, size_t column,
                        const std::vector<std::string>& header) {
  std::string out;
  try {
    out = utf8ToWindows1252(cell);
  } catch (const EncodingError& e) {
    throw TsvError(file, line, column,
                   std::string(e.what()) + " at character " +
                       std::to_string(characterNumber(cell, e.offset())) + " of the cell" +
                       describeColumn(header, column));
  }
  if (const size_t zero = out.find('\0'); zero != std::string::npos) {
    throw TsvError(file, line, column,
                   "zero character at character " +
                       std::to_string(characterNumber(cell, cell.find('\0'))) + " of the cell" +
                       describeColumn(header, column) + "; a stored text cannot hold it");
  }
  if (out.size() > kMaxCellBytes) {
    throw TsvError(file, line, column,
                   "cell" + describeColumn(header, column) + " is " + std::to_string(out.size()) +
                       " bytes long in Windows-1252; at most " + std::to_string(kMaxCellBytes) +
                       " are allowed");
  }
  return out;
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

std::string utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    const char32_t cp = decodeOne(utf8, pos);
    const int byte = byteOf(cp);
    if (byte < 0) {
      throw EncodingError(start, "character " + codePointName(cp) + " \"" +
                                     std::string(utf8.substr(start, pos - start)) +
                                     "\" has no Windows-1252 form");
    }
    out += static_cast<char>(byte);
  }
  return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) appendUtf8(out, codePointOf(static_cast<uint8_t>(c)));
  return out;
}

TsvError::TsvError(std::string file, long line, size_t column, std::string problem)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ":" +
                                        std::to_string(column) + ": " + problem
                                  : file + ": " + problem),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(std::move(problem)) {}

TsvError TsvTable::errorAt(const TsvRow& row, size_t column, const std::string& problem) const {
  return TsvError(file, row.line, column, problem + describeColumn(header, column));
}

TsvTable parseTsv(std::string_view text, const std::string& fileName) {
  TsvTable table;
  table.file = fileName;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.empty()) throw TsvError(fileName, 1, 0, "no header row");

  long line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    size_t end = text.find('\n', pos);
    std::string_view content =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);

    const std::vector<std::string_view> raw = splitTabs(content);
    if (line == 1) {
      for (size_t c = 0; c < raw.size(); ++c) {
        table.header.push_back(convertCell(raw[c], fileName, line, c + 1, table.header));
      }
      continue;
    }
    const size_t expected = table.header.size();
    if (raw.size() != expected) {
      // Point at the first missing cell, or at the first one too many.
      const size_t column = raw.size() < expected ? raw.size() + 1 : expected + 1;
      throw TsvError(fileName, line, column,
                     std::to_string(raw.size()) + (raw.size() == 1 ? " cell" : " cells") +
                         " where the header has " + std::to_string(expected));
    }
    TsvRow row{line, {}};
    row.cells.reserve(expected);
    for (size_t c = 0; c < raw.size(); ++c) {
      row.cells.push_back(convertCell(raw[c], fileName, line, c + 1, table.header));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

TsvTable readTsvFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TsvError(name, 0, 0, std::string("cannot open: ") + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw TsvError(name, 0, 0, std::string("cannot read: ") + std::strerror(errno));
  return parseTsv(content.str(), name);
}

}  // namespace vek
