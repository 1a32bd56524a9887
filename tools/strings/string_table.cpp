/*
 * Parses string tables and collects faults as messages, so that one run can report many of them.
 * readStringTable loads a whole file and hands it to parseStringTable, which draws lines from a
 * TableReader and checks each for form, id range, character set, override rules and repeats.
 * Reader and parser add faults to the same table, which keeps them in line order. A line with a
 * fault sets no text, so callers must look at faults before using texts. overrideStrings merges a
 * second table into the first.
 */
#include "tools/strings/string_table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/io/posix_file.h"
#include "tools/tsv/windows1252.h"

namespace vek {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The lines of a table with where each starts; a fault of the file as a whole (its line ends)
// ends the reading there.
class TableReader {
 public:
  // Copies nothing: the text, the file name and the table must outlive the reader.
  TableReader(std::string_view text, const std::string& fileName, StringTable& table)
      : text_(text), fileName_(fileName), table_(table) {}

  // The next line without its line end, or false at the end of the text or after a fault of
  // the line ends.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size() || stopped_) return false;
    // Counted before the line is cut, so that a fault in its line end carries this line's number.
    ++number_;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    const size_t start = pos_;
    // The last line may lack a line end; there is then nothing to compare with the first.
    if (end == text_.size()) {
      pos_ = end;
    } else if (text_[end] == '\n') {
      lineEnd(start, end, "\\n");
      pos_ = end + 1;
    } else if (end + 1 < text_.size() && text_[end + 1] == '\n') {
      lineEnd(start, end, "\\r\\n");
      pos_ = end + 2;
    } else {
      // A \r that is the last byte of the text lands here too.
      fault(line, line.size(),
            "the line ends in \\r alone; save the file with \\n or \\r\\n line ends");
      stopped_ = true;
      return false;
    }
    // lineEnd may just have stopped the reading; the line that ends differently is then not handed
    // out.
    if (stopped_) return false;
    return true;
  }

  // A fault at byte offset of line.
  void fault(std::string_view line, size_t offset, const std::string& problem) {
    table_.faults.push_back(fileName_ + ":" + std::to_string(number_) + ":" +
                            std::to_string(characterNumber(line, offset)) + ": " + problem);
  }

  long number() const { return number_; }

 private:
  // Every line ends as the first one does.
  void lineEnd(size_t start, size_t end, const char* kind) {
    // kind is a string literal from next, so keeping the bare pointer is enough.
    if (firstEnd_ == nullptr) {
      firstEnd_ = kind;
      return;
    }
    if (std::strcmp(firstEnd_, kind) == 0) return;
    fault(text_.substr(start, end - start), end - start,
          std::string("the line ends in ") + kind + " where the lines before end in " + firstEnd_ +
              "; save the file with one kind of line end");
    stopped_ = true;
  }

  std::string_view text_;
  const std::string& fileName_;
  StringTable& table_;
  size_t pos_ = 0;
  long number_ = 0;
  const char* firstEnd_ = nullptr;
  bool stopped_ = false;
};

// Returns s.size() when only blanks remain, so callers compare before they index.
size_t firstNotBlank(std::string_view s, size_t from) {
  while (from < s.size() && isBlank(s[from])) ++from;
  return from;
}

}  // namespace

StringTable parseStringTable(std::string_view text, const std::string& fileName,
                             const StringTable* base) {
  StringTable table;
  std::string known;
  if (base != nullptr) {
    for (const auto& [id, text] : base->texts)
      known += (known.empty() ? "" : ", ") + std::to_string(id);
  }
  // The byte order mark is no blank and would spoil the first line's id; columns count from after
  // it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TableReader reader(text, fileName, table);
  for (std::string_view line; reader.next(line);) {
    // Tested before comments are skipped, so a NUL in a comment is a fault too.
    if (const size_t zero = line.find('\0'); zero != std::string_view::npos) {
      reader.fault(line, zero, "a NUL byte");
      continue;
    }
    const size_t idAt = firstNotBlank(line, 0);
    if (idAt == line.size() || line[idAt] == '#') continue;
    size_t last = line.size();
    while (last > idAt && isBlank(line[last - 1])) --last;

    uint32_t id = 0;
    // A number too large for id still moves stop past its digits, so the form can be checked first
    // and the range fault can quote the number.
    const auto [stop, ec] = std::from_chars(line.data() + idAt, line.data() + last, id);
    const size_t idEnd = size_t(stop - line.data());
    const size_t open = firstNotBlank(line, idEnd);
    // The text runs from the quote after the id to the line's last quote.
    const size_t close = line.rfind('"');
    // The order guards the indexing: open is compared with last before line[open] is read, and a
    // line without quotes fails there before close, then npos, is used. open == idEnd refuses
    // 12"a", which has no blank after the id; close == open is a lone quote.
    if (ec == std::errc::invalid_argument || open == idEnd || open >= last || line[open] != '"' ||
        close == open) {
      reader.fault(line, idAt, "not a line <id> \"<text>\"");
      continue;
    }
    if (close + 1 < last) {
      reader.fault(line, firstNotBlank(line, close + 1), "text after the closing quote");
      continue;
    }
    // A quote, blanks and a quote inside the text: a second text after the first one's end.
    const std::string_view utf8 = line.substr(open + 1, close - open - 1);
    bool second = false;
    for (size_t q = utf8.find('"'); q != std::string_view::npos && !second;
         q = utf8.find('"', q + 1)) {
      // For 12 "a" "b" the text is a" "b: q is 1, after is 3, and the fault lands at offset 3 + 1
      // + 3 = 7, the third quote. Doubled quotes without a blank between them stay in the text.
      const size_t after = firstNotBlank(utf8, q + 1);
      if (after > q + 1 && after < utf8.size() && utf8[after] == '"') {
        reader.fault(line, open + 1 + after, "text after the closing quote");
        second = true;
      }
    }
    if (second) continue;
    // Must precede the cast to 16 bits, which would turn 65537 into 1.
    if (ec != std::errc() || id > 65535) {
      reader.fault(
          line, idAt,
          "string id " + std::string(line.substr(idAt, idEnd - idAt)) + " does not fit 16 bits");
      continue;
    }
    std::string converted;
    try {
      converted = utf8ToWindows1252(utf8);
    } catch (const EncodingError& e) {
      reader.fault(line, open + 1 + e.offset(), e.what());
      continue;
    }
    const auto key = static_cast<uint16_t>(id);
    if (base != nullptr && base->texts.count(key) == 0) {
      reader.fault(line, idAt,
                   "string " + std::to_string(id) + " is not one of the texts a directory sets (" +
                       known + ")");
      continue;
    }
    // Without base an empty text is accepted.
    if (base != nullptr && converted.empty()) {
      reader.fault(
          line, open,
          "string " + std::to_string(id) + " is empty; leave it out to keep the program's text");
      continue;
    }
    // Only stored lines count as earlier ones; the first setting stays.
    if (const auto earlier = table.lines.find(key); earlier != table.lines.end()) {
      reader.fault(line, idAt,
                   "string " + std::to_string(id) + " is set on line " +
                       std::to_string(earlier->second) + " already");
      continue;
    }
    table.texts[key] = std::move(converted);
    table.lines[key] = reader.number();
  }
  return table;
}

StringTable readStringTable(const std::filesystem::path& path, const StringTable* base) {
  StringTable table;
  if (const char* kind = nonRegularKind(path.string())) {
    table.faults.push_back(path.string() + ": is " + kind + ", not a file");
    return table;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno is read at once, before another call can change it.
    table.faults.push_back(path.string() + ": cannot open: " + std::strerror(errno));
    return table;
  }
  std::ostringstream content;
  // An empty file leaves content empty and gives a table with neither texts nor faults.
  content << in.rdbuf();
  return parseStringTable(content.str(), path.string(), base);
}

// Replaces texts only; base.lines keeps the line numbers of the base file.
void overrideStrings(StringTable& base, const StringTable& overrides) {
  base.faults.insert(base.faults.end(), overrides.faults.begin(), overrides.faults.end());
  for (const auto& [id, text] : overrides.texts) base.texts[id] = text;
}

}  // namespace vek
