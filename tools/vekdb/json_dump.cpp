#include "tools/vekdb/json_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ios>
#include <system_error>

#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/value_walk.h"

namespace vek::vekdb {
namespace {

// to_chars without a precision gives the fewest digits that read back as the same T, so the value
// must come in its own type: 0.1 as a float gives 0.1, but widened to double it gives
// 0.10000000149011612. JSON has no literal for nan or the infinities, hence the quoted words.
template <typename T>
std::string shortestNumber(T value) {
  if (std::isnan(value)) return "\"nan\"";
  if (std::isinf(value)) return value < 0 ? "\"-inf\"" : "\"inf\"";
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

void appendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  for (const char c : bytes) {
    // Unsigned before the shift: where char is signed, a byte such as 0xE9 would give a negative
    // index instead of the digits e and 9.
    const auto b = static_cast<uint8_t>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  out += '"';
}

// One column of a row set as the dump writes it.
struct DumpColumn {
  int16_t propId;
  char type;
  std::string key;  // Windows-1252
};

// The columns of a row set in column order, with their keys: the bare name, or name:T where a
// property of the same name (compared as the engine compares names) has another type letter.
std::vector<DumpColumn> dumpColumns(const View& view) {
  const PropertyRegistry& registry = PropertyRegistry::instance();
  std::vector<DumpColumn> columns;
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    const int16_t id = view.propertyAt(c);
    columns.push_back({id, registry.type(id), registry.name(id)});
  }
  std::vector<bool> shared(columns.size(), false);
  for (size_t i = 0; i < columns.size(); ++i) {
    for (size_t j = i + 1; j < columns.size(); ++j) {
      if (columns[i].type != columns[j].type && equalNoCase(columns[i].key, columns[j].key)) {
        shared[i] = shared[j] = true;
      }
    }
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (shared[i]) (columns[i].key += ':') += columns[i].type;
  }
  return columns;
}

void appendValue(std::string& out, const ValueRef& ref, char type) {
  switch (type) {
    case 'I':
      out += std::to_string(ref.asInt());
      return;
    case 'F':
      out += floatJson(static_cast<float>(ref.asFloat()));
      return;
    case 'D':
      out += doubleJson(ref.asDouble());
      return;
    case 'S': {
      const std::string text = ref.asString();
      // The text ends at its first zero character; without one, find gives npos and substr keeps
      // the whole.
      appendJsonString(out, std::string_view(text).substr(0, text.find('\0')));
      return;
    }
    default: {
      // B, M, and any letter without a handler of its own: the raw bytes.
      const ValueBuffer bytes = ref.asBytes();
      appendHex(out, bytes.bytes());
      return;
    }
  }
}

// A row of a view's columns holding their empty values.
std::string emptyRow(const std::vector<DumpColumn>& columns) {
  std::string row = "{";
  for (const DumpColumn& column : columns) {
    if (row.size() > 1) row += ',';
    appendJsonString(row, column.key);
    switch (column.type) {
      case 'I':
      case 'F':
      case 'D':
        row += ":0";
        break;
      case 'V':
        row += ":[]";
        break;
      default:
        row += ":\"\"";
    }
  }
  return row + "}";
}

}  // namespace

std::string floatJson(float value) {
  return shortestNumber(value);
}
std::string doubleJson(double value) {
  return shortestNumber(value);
}

void appendJsonString(std::string& out, std::string_view windows1252) {
  appendJsonUtf8(out, windows1252ToUtf8(windows1252));
}

void appendJsonUtf8(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<uint8_t>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

namespace {

// Writes the dump's JSON as the walk meets the values, through a buffer that goes to the stream
// whenever it passes kSpill bytes.
class JsonWriter : public ValueVisitor {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  std::string& text() { return buffer_; }
  void spill() {
    if (buffer_.size() >= kSpill) flush();
  }
  void flush() {
    write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  void beginView(const View& view) override {
    buffer_ += '[';
    views_.push_back({dumpColumns(view), false});
  }
  void beginRow(RowIndex row) override {
    if (row > 0) buffer_ += ',';
    buffer_ += '{';
    views_.back().anyRow = true;
  }
  void cell(const ValueRef& ref, int16_t column, char type) override {
    if (column > 0) buffer_ += ',';
    appendJsonString(buffer_, views_.back().columns[size_t(column)].key);
    buffer_ += ':';
    // A subview's rows follow as the nested array.
    if (type != 'V') appendValue(buffer_, ref, type);
    spill();
  }
  void emptyRows(RowIndex count) override {
    // One row of empty values, the rest from a block of many copies of it.
    const std::string row = emptyRow(views_.back().columns);
    if (views_.back().anyRow) buffer_ += ',';
    buffer_ += row;
    std::string block;
    while (count > 1 && block.size() < kSpill) block += ',' + row;
    const size_t each = row.size() + 1;
    const size_t perBlock = block.size() / each;
    for (uint64_t left = uint64_t(count) - 1; left > 0;) {
      const uint64_t rows = std::min<uint64_t>(left, perBlock);
      buffer_.append(block.data(), size_t(rows) * each);
      spill();
      left -= rows;
    }
  }
  void endRow() override { buffer_ += '}'; }
  void endView() override {
    buffer_ += ']';
    views_.pop_back();
  }

 private:
  static constexpr size_t kSpill = 64 * 1024;

  void write(const char* data, size_t size) {
    out_.write(data, std::streamsize(size));
    if (!out_) throw std::ios_base::failure("the dump cannot be written");
  }

  std::ostream& out_;
  std::string buffer_;
  // Each view being written, innermost last: its columns with their keys, and whether a row of
  // it has been written.
  struct OpenView {
    std::vector<DumpColumn> columns;
    bool anyRow;
  };
  std::vector<OpenView> views_;
};

}  // namespace

void writeRowsJson(std::ostream& out, const View& view) {
  JsonWriter writer(out);
  walkValues(view, writer);
  // Whatever is still below the spill size reaches the stream here.
  writer.flush();
}

void writeDumpJson(std::ostream& out, std::string_view description,
                   const std::vector<NamedView>& views) {
  JsonWriter writer(out);
  // The same buffer the callbacks append to, which keeps the text around the arrays in order with
  // them; a flush empties the string but leaves this reference valid.
  std::string& text = writer.text();
  text += "{\"description\":";
  appendJsonString(text, description);
  text += ",\"views\":{";
  for (size_t i = 0; i < views.size(); ++i) {
    if (i > 0) text += ',';
    appendJsonString(text, views[i].name);
    text += ':';
    walkValues(views[i].view, writer);
  }
  text += "}}";
  writer.flush();
}

}  // namespace vek::vekdb
