/*
 * Turns tab-separated text into a table of rows, or hands the rows one by one to a sink, and
 * records what is wrong with the text as faults instead of stopping at the first. Bytes arrive in
 * pieces of any size; the scanner holds back the start until it can rule out UTF-16, cuts the rest
 * into lines, splits each at its tabs and passes the cells to the line reader, which decodes,
 * checks and converts them. The reader writes faults, warnings and fits straight into the
 * scanner's table, so both share one state. A scan runs as construction, any number of feeds, then
 * one finish, which gives the table away. Around this sit wrappers that read files or throw the
 * earliest fault, and a function that writes a text back with its cells as they were read.
 */
#include "tools/tsv/tsv.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "engine/io/posix_file.h"
#include "tools/tsv/char_names.h"
#include "tools/tsv/unicode_text.h"

namespace vek {
namespace {

// Columns count from 1, and 0 stands for no column. While the header itself is being read, its
// current cell is not in header yet, so a fault there gets no name: at column 3 the header holds
// two names and the range test fails. A header cell stored empty gets none either.
std::string describeColumn(const std::vector<std::string>& header, size_t column) {
  if (column >= 1 && column <= header.size() && !header[column - 1].empty()) {
    return " (" + windows1252ToUtf8(header[column - 1]) + ")";
  }
  return "";
}

// The most characters of one kind that a cell's fault lists.
constexpr size_t kListed = 10;

// Whether a cell is quoted as a spreadsheet quotes one when it writes tab-separated text: it
// begins and ends with a double quote, every quote between them is doubled, and the quotes were
// needed or meant nothing else (a doubled quote or a comma inside, or nothing at all).
bool looksQuotedBySpreadsheet(std::string_view cell) {
  // The size test keeps a cell that is a single quote from counting as both its opening and its
  // closing quote.
  if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"') return false;
  const std::string_view inside = cell.substr(1, cell.size() - 2);
  bool doubled = false;
  for (size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] != '"') continue;
    // A lone quote inside means the outer ones are plain text: in "a" and "b" the quote after a is
    // followed by a space, so the cell stays as it is.
    if (i + 1 == inside.size() || inside[i + 1] != '"') return false;
    doubled = true;
    ++i;
  }
  // So "5"" pipe" counts for its doubled quote, "a,b" for its comma and "" for being empty, while
  // "abc" does not, as its quotes may be meant.
  return doubled || inside.empty() || inside.find(',') != std::string_view::npos;
}

// The text a spreadsheet meant by a quoted cell.
std::string unquoted(std::string_view cell) {
  // Expects a cell that looksQuotedBySpreadsheet accepted: there each inner quote has its twin
  // right behind it, which the loop skips after copying the first. "5"" pipe" gives 5" pipe.
  std::string text;
  const std::string_view inside = cell.substr(1, cell.size() - 2);
  for (size_t i = 0; i < inside.size(); ++i) {
    text += inside[i];
    if (inside[i] == '"') ++i;
  }
  return text;
}

}  // namespace

// Reads the cells of one line into a table.
class TsvLineReader {
 public:
  // Keeps references, so the table and the options must outlive the reader and stay where they
  // are.
  TsvLineReader(TsvTable& table, const TsvOptions& options) : table_(table), options_(options) {}

  // The cell at column of line, in charset; a fault marks it bad.
  std::string cell(std::string_view raw, long line, size_t column, Charset charset) {
    // Declared at this level because text may become a view of it and is read until the end of the
    // method.
    std::string unquotedText;
    std::string_view text = raw;
    if (looksQuotedBySpreadsheet(raw)) {
      if (options_.unquote) {
        unquotedText = unquoted(raw);
        text = unquotedText;
        ++table_.unquoted;
      } else {
        // Without the option the cell is kept with its quotes; the warning does not mark it bad.
        const std::string meant = unquoted(raw);
        table_.warnings.emplace_back(
            FaultKind::spreadsheetQuoting, table_.file, line, column,
            "looks quoted by a spreadsheet" + describeColumn(table_.header, column) +
                "; --unquote reads it as " + (meant.empty() ? "an empty cell" : quoteUtf8(meant)),
            table_.propertyOf(column));
      }
    }
    const std::string ofTheCell = " of the cell" + describeColumn(table_.header, column);

    // One walk finds every character a fault names; the cell's faults follow it in a fixed order.
    const bool utf8 = charset == Charset::utf8;
    std::string out;
    out.reserve(text.size());
    std::vector<CharacterAt> outside, digits, controls;
    // Positions count characters from 1, so 0 can mean that none was found.
    size_t returnAt = 0, zeroAt = 0, characters = 0;
    for (size_t pos = 0; pos < text.size();) {
      const size_t start = pos;
      ++characters;
      char32_t cp;
      try {
        cp = decodeUtf8(text, pos);
      } catch (const EncodingError& e) {
        // Decoding cannot go on past broken bytes, so this is the one fault that ends the walk;
        // whatever the walk had noted in the cell before it goes unreported.
        return fault(FaultKind::invalidUtf8, line, column,
                     std::string(e.what()) + " at character " +
                         std::to_string(characterNumber(text, start)) + ofTheCell);
      }
      // The order of these tests matters. Carriage return and zero are taken first, so that they
      // get their own faults and not the general one for control characters. The UTF-8 branch
      // comes before the code page is asked, so outside and digits stay empty for UTF-8 cells and
      // these are never fitted.
      if (cp == '\r') {
        if (returnAt == 0) returnAt = characters;
      } else if (cp == 0) {
        if (zeroAt == 0) zeroAt = characters;
      } else if (options_.refuseControls && isControlCharacter(cp)) {
        controls.push_back({characters, cp});
      } else if (utf8) {
        out.append(text, start, pos - start);
      } else if (const int byte = windows1252ByteOf(cp); byte >= 0) {
        out += static_cast<char>(byte);
      } else if (decimalDigitValue(cp) >= 0) {
        digits.push_back({characters, cp});
      } else {
        outside.push_back({characters, cp});
      }
    }
    // Characters that fitting gives a form are no fault with it; control characters never have
    // one.
    const bool fitting = options_.fit != nullptr;
    // A control character gets into outside when the options do not refuse controls and the code
    // page has no byte for it.
    const bool unfittable = std::any_of(outside.begin(), outside.end(), [](const CharacterAt& c) {
      return isControlCharacter(c.cp);
    });
    bool bad = false;
    if (returnAt != 0) {
      bad = addFault(FaultKind::lineEndInCell, line, column,
                     "carriage return (\\r) at character " + std::to_string(returnAt) + ofTheCell +
                         "; a cell cannot hold a line end");
    }
    if (zeroAt != 0) {
      bad = addFault(FaultKind::zeroCharacter, line, column,
                     "zero character at character " + std::to_string(zeroAt) + ofTheCell +
                         "; a stored text cannot hold it");
    }
    if (!controls.empty()) {
      bad = addFault(
          FaultKind::controlCharacter, line, column,
          (controls.size() == 1 ? "control character "
                                : std::to_string(controls.size()) + " control characters: ") +
              listCharacters(controls, true, kListed) + ofTheCell +
              "; the directory's texts cannot hold control characters");
    }
    if (!outside.empty() && (!fitting || unfittable)) {
      if (outside.size() == 1) {
        bad = addFault(FaultKind::outsideCharset, line, column,
                       "character " + describeCharacter(outside[0].cp) +
                           " has no Windows-1252 form at character " +
                           std::to_string(outside[0].at) + ofTheCell);
      } else {
        bad = addFault(FaultKind::outsideCharset, line, column,
                       std::to_string(outside.size()) + " characters have no Windows-1252 form: " +
                           listCharacters(outside, false, kListed) + ofTheCell);
      }
    }
    if (!digits.empty() && !fitting) {
      // The same digits in ASCII, to suggest in the message: U+0663 U+0664 gives "34". When there
      // are more than the message lists, it says "0 to 9" instead.
      std::string ascii;
      for (const CharacterAt& d : digits) ascii += static_cast<char>('0' + decimalDigitValue(d.cp));
      bad = addFault(FaultKind::nonAsciiDigit, line, column,
                     (digits.size() == 1 ? "a digit" : std::to_string(digits.size()) + " digits") +
                         " other than 0 to 9: " + listCharacters(digits, false, kListed) +
                         ofTheCell + "; write " + (digits.size() == 1 ? "it" : "them") + " as " +
                         (digits.size() > kListed ? "0 to 9" : ascii));
    }
    // A bad cell is returned empty, yet it still takes its place in the row, so the columns after
    // it do not shift.
    if (bad) return {};
    // Fitting starts again from text, because out lacks the characters that went into outside and
    // digits.
    if (fitting && (!outside.empty() || !digits.empty())) return fit(text, line, column);
    return utf8 ? composed(out) : out;
  }

 private:
  // Needs options_.fit to be set. Dropped characters are counted in the tally and the table's fits
  // but make no fault here, so a cell may come back shorter, or empty, without being bad. The
  // fitted text is copied into the record first and moved out last.
  std::string fit(std::string_view text, long line, size_t column) {
    FitResult fitted = fitToWindows1252(text);
    options_.fit->add(fitted);
    table_.fits.push_back(
        {line, column, std::string(text), fitted.text, fitted.characters, fitted.dropped.size()});
    return std::move(fitted.text);
  }

  // Adds a fault at the cell and returns true.
  bool addFault(FaultKind kind, long line, size_t column, const std::string& problem) {
    // The fault carries the message, while badCells lets others ask about a place without
    // searching the faults; a cell with several faults is in it once.
    table_.faults.emplace_back(kind, table_.file, line, column, problem, table_.propertyOf(column));
    table_.badCells.insert({line, column});
    return true;
  }

  std::string fault(FaultKind kind, long line, size_t column, const std::string& problem) {
    addFault(kind, line, column, problem);
    return {};
  }

  TsvTable& table_;
  const TsvOptions& options_;
};

namespace {

// Gives one cell more than there are tabs: an empty line gives one empty cell, and "a" with a tab
// after it gives two. The cells are views into line and last no longer than its text.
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

// Whether text is UTF-16: it begins with a UTF-16 byte order mark, or in its first bytes those
// at every other place are mostly zero, as in UTF-16 text of the Latin alphabet.
bool isUtf16(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return true;
  // An even count, so that both halves of the sample are the same size: 7 bytes are read as 6.
  // Under 4 bytes there is too little to judge by.
  const size_t sample = std::min<size_t>(text.size(), 512) / 2 * 2;
  if (sample < 4) return false;
  size_t zeros[2] = {0, 0};
  for (size_t i = 0; i < sample; ++i) zeros[i % 2] += text[i] == '\0';
  const size_t half = sample / 2;
  // One half must be mostly zero and the other free of zeros, so stray zero characters in UTF-8
  // text do not count as UTF-16. The bytes a 0 b 0 give zeros of 0 and 2 with half 2: 2 * 2 > 2
  // holds and the other count is 0.
  return (zeros[0] * 2 > half && zeros[1] == 0) || (zeros[1] * 2 > half && zeros[0] == 0);
}

// The lines of a TSV text, without their line ends, as scanTsv splits them.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }

  // The next line, or false at the end.
  bool next(std::string_view& line) {
    // A line feed at the very end starts no further line, just as the scanner sees it. The two
    // must number lines alike, because tsvAsRead finds its rows by line number.
    if (pos_ >= text_.size()) return false;
    const size_t end = text_.find('\n', pos_);
    line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

void throwFirstFault(const TsvTable& table) {
  if (table.faults.empty()) return;
  throw *std::min_element(
      table.faults.begin(), table.faults.end(), [](const TsvError& a, const TsvError& b) {
        return std::pair(a.line(), a.column()) < std::pair(b.line(), b.column());
      });
}

// "FILE:LINE:COLUMN", "FILE:LINE" or "FILE".
std::string placeText(const std::string& file, long line, size_t column) {
  if (line <= 0) return file;
  std::string place = file + ":" + std::to_string(line);
  if (column != 0) place += ":" + std::to_string(column);
  return place;
}

}  // namespace

// The base class is built before the members, so the message is made from file and problem before
// they are moved from.
TsvError::TsvError(FaultKind kind, std::string file, long line, size_t column, std::string problem,
                   std::string property)
    : std::runtime_error(placeText(file, line, column) + ": " + problem),
      kind_(kind),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(std::move(problem)),
      property_(std::move(property)) {}

std::string TsvError::place() const {
  return placeText(file_, line_, column_);
}

std::string TsvTable::describeColumn(size_t column) const {
  return vek::describeColumn(header, column);
}

// Gives an empty name for a column outside the header, such as the first cell too many in a row.
// The header is kept in Windows-1252 whatever the charset of the rows, hence the conversion.
std::string TsvTable::propertyOf(size_t column) const {
  if (column < 1 || column > header.size()) return "";
  return windows1252ToUtf8(header[column - 1]);
}

// Builds the error without adding it to the table; the caller decides whether to record or throw
// it.
TsvError TsvTable::errorAt(FaultKind kind, const TsvRow& row, size_t column,
                           const std::string& problem) const {
  return TsvError(kind, file, row.line, column, problem + describeColumn(column),
                  propertyOf(column));
}

std::string quoteIn(Charset charset, std::string_view text, size_t limit) {
  return charset == Charset::utf8 ? quoteUtf8(text, limit) : quoteText(text, limit);
}

std::string describeFit(const FitChange& change) {
  // Characters shown before the first change, and in all.
  constexpr size_t kBefore = 20;
  constexpr size_t kShown = 60;
  auto codePoints = [](std::string_view utf8) {
    std::u32string text;
    for (size_t pos = 0; pos < utf8.size();) text += decodeUtf8(utf8, pos);
    return text;
  };
  // Both texts are compared as code points, since the original is UTF-8 and the fitted text
  // Windows-1252, and so that a cut never splits a character.
  const std::u32string before = codePoints(change.original);
  const std::u32string after = codePoints(windows1252ToUtf8(change.fitted));
  size_t same = 0;
  while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
  // Both sides are cut at the same place. If the first 50 characters are the same, from is 30, and
  // characters 31 to 90 are shown with dots before them; if the first 20 or fewer are, the text is
  // shown from its start.
  const size_t from = same > kBefore ? same - kBefore : 0;
  // A character that fitting changed and that a reader would not see for what it is shows as its
  // code point, so that the line says what changed.
  auto shown = [&](const std::u32string& text) {
    std::string out = from > 0 ? "\"..." : "\"";
    const size_t to = std::min(text.size(), from + kShown);
    for (size_t i = from; i < to; ++i) {
      char escape[16];
      if (isControlCharacter(text[i])) {
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(text[i]));
        out += escape;
      } else if (windows1252ByteOf(text[i]) < 0 && isBestShownByCodePoint(text[i])) {
        std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(text[i]));
        out += escape;
      } else {
        appendUtf8(out, text[i]);
      }
    }
    return out + (to < text.size() ? "...\"" : "\"");
  };
  return shown(before) + " \u2192 " + shown(after);
}

// The reader is bound to this object's own table_, so the scanner must not change its address
// while it is in use.
TsvScanner::TsvScanner(const std::string& fileName, const TsvOptions& options)
    : options_(options), reader_(std::make_unique<TsvLineReader>(table_, options_)) {
  table_.file = fileName;
  table_.charset = options.charset;
}

// Defined here, where TsvLineReader is complete, as unique_ptr needs the whole type to delete it.
TsvScanner::~TsvScanner() = default;

// Pieces may end anywhere, even inside a character or between \r and \n, because a line is decoded
// once it is complete. After a fault of the whole file further bytes are ignored.
void TsvScanner::feed(std::string_view bytes) {
  if (done_) return;
  if (!started_) {
    // Until the start, held_ gathers the beginning of the file; from then on it holds the
    // unfinished last line.
    held_.append(bytes);
    // The check for UTF-16 looks at the first 512 bytes.
    if (held_.size() >= 512) start();
    return;
  }
  takeLines(bytes);
}

TsvTable TsvScanner::finish() {
  // A text under 512 bytes has not been started yet. If it proves to be UTF-16, start sets done_
  // and the steps below are skipped.
  if (!started_) start();
  if (!done_) {
    if (!sawLineFeed_) {
      // The whole text is the unfinished line.
      const std::string_view text = held_;
      if (text.empty()) {
        fileFault(FaultKind::noHeader, 1, "no header row");
      } else if (const size_t cr = text.find('\r');
                 cr != std::string_view::npos && cr + 1 < text.size()) {
        fileFault(FaultKind::carriageReturnLines, 0,
                  "its lines end in \\r alone; save it with \\n or \\r\\n line ends");
      } else {
        line(withoutReturn(text));
      }
    } else if (!held_.empty()) {
      line(withoutReturn(held_));
    }
  }
  done_ = true;
  // The table is moved out, so finish may be called once; a later feed does nothing.
  return std::move(table_);
}

// Ends the scan as well as recording the fault.
void TsvScanner::fileFault(FaultKind kind, long line, const std::string& problem) {
  table_.faults.emplace_back(kind, table_.file, line, 0, problem);
  done_ = true;
}

void TsvScanner::start() {
  started_ = true;
  if (isUtf16(held_)) {
    fileFault(FaultKind::utf16, 0, "it is UTF-16 text; save it as UTF-8");
    return;
  }
  // takeLines appends to held_ and assigns to it, so the bytes it is given must not lie there; the
  // exchange moves them to a string of their own and leaves held_ empty.
  std::string first = std::exchange(held_, std::string());
  std::string_view bytes = first;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  takeLines(bytes);
}

std::string_view TsvScanner::withoutReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Completes the held line with the first part of bytes, reads the full lines after it and holds
// the rest. With "ab" held, the bytes "c\nde\nf" give the lines "abc" and "de" and leave "f" held.
void TsvScanner::takeLines(std::string_view bytes) {
  size_t end = bytes.find('\n');
  if (end == std::string_view::npos) {
    held_.append(bytes);
    return;
  }
  sawLineFeed_ = true;
  if (!held_.empty()) {
    held_.append(bytes.substr(0, end));
    // The return is taken off after joining, so a \r that ended the last piece goes when the \n
    // opens this one.
    line(withoutReturn(held_));
    held_.clear();
  } else {
    // Lines that lie whole within a piece are read in place, without a copy.
    line(withoutReturn(bytes.substr(0, end)));
  }
  bytes.remove_prefix(end + 1);
  for (end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
    line(withoutReturn(bytes.substr(0, end)));
    bytes.remove_prefix(end + 1);
  }
  held_.assign(bytes);
}

void TsvScanner::line(std::string_view content) {
  ++line_;
  const std::vector<std::string_view> raw = splitTabs(content);
  if (line_ == 1) {
    for (size_t c = 0; c < raw.size(); ++c) {
      // Header names are read as Windows-1252 even when the rows stay UTF-8; propertyOf,
      // describeColumn and tsvAsRead count on that. A bad name is stored empty, which keeps the
      // column count right for the rows.
      table_.header.push_back(reader_->cell(raw[c], line_, c + 1, Charset::windows1252));
    }
    if (options_.sink != nullptr) options_.sink->header(table_);
    return;
  }
  // Counts the lines after the header, including those that give no row below.
  ++table_.lines;
  const size_t expected = table_.header.size();
  // In a table of one column an empty line is a row with one empty cell, so it is no fault there.
  if (content.empty() && expected > 1) {
    table_.faults.emplace_back(FaultKind::blankLine, table_.file, line_, 0, "a blank line");
    return;
  }
  if (raw.size() != expected) {
    // Point at the first missing cell, or at the first one too many.
    const size_t column = raw.size() < expected ? raw.size() + 1 : expected + 1;
    table_.faults.emplace_back(FaultKind::cellCount, table_.file, line_, column,
                               std::to_string(raw.size()) + (raw.size() == 1 ? " cell" : " cells") +
                                   " where the header has " + std::to_string(expected));
    return;
  }
  // Refused lines leave gaps, so a row's index does not tell its line and the number is stored
  // with it.
  row_.line = line_;
  // row_ is used again for the next line, and may have been moved from below; clear puts its cells
  // in a known state.
  row_.cells.clear();
  for (size_t c = 0; c < raw.size(); ++c) {
    row_.cells.push_back(reader_->cell(raw[c], line_, c + 1, options_.charset));
  }
  // A row with bad cells is passed on too, those cells being empty; who reads it must look at the
  // table's bad cells to tell them from cells that were empty in the file. With a sink,
  // table_.rows stays empty.
  if (options_.sink != nullptr) {
    options_.sink->row(table_, row_);
  } else {
    table_.rows.push_back(std::move(row_));
  }
}

TsvTable scanTsv(std::string_view text, const std::string& fileName, const TsvOptions& options) {
  TsvScanner scanner(fileName, options);
  scanner.feed(text);
  return scanner.finish();
}

namespace {

// A TSV file opened for reading, refused before the open when it is no regular file (a FIFO would
// wait for a writer).
std::ifstream openTsvFile(const std::string& name) {
  if (const char* kind = nonRegularKind(name)) {
    throw TsvError(FaultKind::unreadableFile, name, 0, 0,
                   std::string("is ") + kind + ", not a file");
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    throw TsvError(FaultKind::unreadableFile, name, 0, 0,
                   std::string("cannot open: ") + std::strerror(errno));
  }
  return in;
}

void checkRead(const std::ifstream& in, const std::string& name) {
  // Tests bad() and not the stream as a whole, since reaching the end of a file in scanTsvFile
  // sets failbit and eofbit in the normal course.
  if (in.bad()) {
    throw TsvError(FaultKind::unreadableFile, name, 0, 0,
                   std::string("cannot read: ") + std::strerror(errno));
  }
}

}  // namespace

std::string readTsvText(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::ifstream in = openTsvFile(name);
  std::ostringstream content;
  content << in.rdbuf();
  checkRead(in, name);
  return content.str();
}

TsvTable scanTsvFile(const std::filesystem::path& path, const TsvOptions& options) {
  const std::string name = path.string();
  std::ifstream in = openTsvFile(name);
  // Read in pieces: with a sink, the file is never held whole.
  TsvScanner scanner(name, options);
  std::vector<char> piece(1 << 20);
  // The last read usually comes up short and fails, but its bytes still count, hence gcount. A
  // file of 2.5 MiB gives two full pieces and one of half a MiB; the read after that gets nothing
  // and ends the loop.
  while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0) {
    scanner.feed(std::string_view(piece.data(), size_t(in.gcount())));
  }
  checkRead(in, name);
  return scanner.finish();
}

// For callers that want a table without faults or an exception. Warnings do not throw and stay in
// the table.
TsvTable parseTsv(std::string_view text, const std::string& fileName) {
  TsvTable table = scanTsv(text, fileName);
  throwFirstFault(table);
  return table;
}

TsvTable readTsvFile(const std::filesystem::path& path) {
  TsvTable table = scanTsvFile(path);
  throwFirstFault(table);
  return table;
}

// Needs the very text the table was scanned from, and a scan without a sink, as the cells come
// from table.rows. Lines without a row, such as those with a wrong cell count, are copied as they
// stand. A byte order mark is left out, and each line ends in \n whatever it had before.
std::string tsvAsRead(const TsvTable& table, std::string_view text) {
  const bool wholeFileFault = std::any_of(
      table.faults.begin(), table.faults.end(),
      [](const TsvError& e) { return e.line() == 0 || e.kind() == FaultKind::noHeader; });
  // After such a fault no line was read, so there is nothing to put in and the text goes back
  // unchanged.
  if (wholeFileFault) return std::string(text);
  std::string out;
  out.reserve(text.size());
  Lines lines(text);
  auto row = table.rows.begin();
  long line = 0;
  for (std::string_view content; lines.next(content);) {
    ++line;
    const std::vector<std::string>* cells = nullptr;
    bool utf8 = false;
    if (line == 1) {
      cells = &table.header;
    } else if (row != table.rows.end() && row->line == line) {
      cells = &row->cells;
      utf8 = table.charset == Charset::utf8;
      ++row;
    }
    if (cells == nullptr) {
      out += content;
    } else {
      const std::vector<std::string_view> raw = splitTabs(content);
      // raw and cells have the same size here, since line() stores a row only when its count
      // matches the header's, and the header has one entry for each of its own cells.
      for (size_t c = 0; c < raw.size(); ++c) {
        if (c > 0) out += '\t';
        const std::string& cell = (*cells)[c];
        // The table holds a bad cell as empty, so its raw bytes are shown instead.
        out += table.isBad(line, c + 1) ? std::string(raw[c])
               : utf8                   ? cell
                                        : windows1252ToUtf8(cell);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace vek
