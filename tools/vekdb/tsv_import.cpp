/*
 * Checks a structure text, then fills one view from a table of text cells, reporting a fault
 * together with the place where it lies. Constructing an ImportStructure parses the text into a
 * Field tree it owns and refuses column types that storeCell has no conversion for, so a view
 * taken from it can go straight to importRows. importRows resolves the header to column indexes
 * once, declares the properties, appends empty rows in one step and then overwrites the cells the
 * header names. A bad cell therefore stops the import after the rows have been added.
 */
#include "tools/vekdb/tsv_import.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <system_error>

#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/value_buffer.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// V is absent because a subview is written as name[...] rather than with a letter. The test is
// case-sensitive, so name:i is refused.
constexpr std::string_view kColumnLetters = "IFDSBM";
// The datafile stores the description's length in 15 bits.
constexpr size_t kMaxDescription = 32767;

// Names and cells are kept in Windows-1252, so they pass through here before they go into a
// message.
std::string shown(std::string_view windows1252) {
  return windows1252ToUtf8(windows1252);
}

// How a field is named in messages: its bare name, or "(no name)".
std::string fieldName(const Field& f) {
  const std::string name = f.bareName();
  return name.empty() ? "(no name)" : "'" + shown(name) + "'";
}

// The view whose table holds f's column, for messages ("in view 'authors'").
std::string whereIs(const Field& f) {
  const Field* owner = f.owner();
  return owner == nullptr || owner->isRoot() ? "at the top" : "in view " + fieldName(*owner);
}

// True when the owner's column list holds this very field at its own index. The index is compared
// with the column count first because columnAt may only be asked for a column that exists.
bool attached(const Field& f) {
  const Field* owner = f.owner();
  return owner != nullptr && f.columnIndex() < owner->columnCount() &&
         owner->columnAt(f.columnIndex()) == &f;
}

// Checks every field beneath the top-level views, without recursion (nesting is limited only
// by the text's length).
void checkFields(const Field& view) {
  std::vector<const Field*> pending{&view};
  // Subfields are pushed last first, so the first of them is popped next and the fields are met in
  // text order.
  while (!pending.empty()) {
    const Field& f = *pending.back();
    pending.pop_back();
    if (f.isView()) {
      // The first subfield is the view's implicit child, which stands for the view's own column.
      for (int i = f.subfieldCount() - 1; i >= 1; --i) pending.push_back(f.subfieldAt(i));
      // Two columns of one name (as the engine compares names) and type would be one property.
      std::set<std::string> keys;
      for (int i = 0; i < f.columnCount(); ++i) {
        const Field& column = *f.columnAt(i);
        std::string key = columnType(column) + column.bareName();
        upperAnsiInPlace(key);
        if (!keys.insert(std::move(key)).second) {
          throw UsageError("--structure: view " + fieldName(f) + " has property " +
                           fieldName(column) + " twice");
        }
      }
    } else if (f.isGroup()) {
      // A group has no implicit child, so its subfields count from 0. It is not a column itself
      // and skips the checks below.
      for (int i = f.subfieldCount() - 1; i >= 0; --i) pending.push_back(f.subfieldAt(i));
      continue;
    }
    if (!attached(f)) {
      throw UsageError("--structure: " + std::string(f.isView() ? "view " : "field ") +
                       fieldName(f) + " belongs to no view (its level number reaches too far)");
    }
    // A view needs no type letter, and its subfields are already pending.
    if (f.isView()) continue;
    if (f.bareName().empty()) {
      throw UsageError("--structure: a field " + whereIs(f) + " has no name");
    }
    const std::string type = f.typeText();
    if (type.empty() || kColumnLetters.find(type[0]) == std::string_view::npos) {
      throw UsageError("--structure: field " + fieldName(f) + " " + whereIs(f) +
                       (type.empty() ? " has no type" : " has the type '" + shown(type) + "'") +
                       "; write it as name:I, name:F, name:D, name:S, name:B or name:M (a "
                       "subview as name[...])");
    }
  }
}

// The text of a cell for a message, cut short when long.
std::string quoteCell(std::string_view cell) {
  constexpr size_t kShown = 40;
  // The cut is made before the conversion, while one byte is still one character, so it cannot
  // split a UTF-8 sequence.
  std::string text = shown(cell.substr(0, kShown));
  if (cell.size() > kShown) text += "...";
  return "\"" + text + "\"";
}

// Tells whether the text has the form of an integer, whatever its size. storeCell asks again after
// a failure to choose its message: 99999999999 is out of range, 12x is not an integer.
bool isAllDigits(std::string_view text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal integer with an optional sign, in the 32-bit range.
std::optional<int32_t> parseInteger(std::string_view cell) {
  if (!isAllDigits(cell)) return std::nullopt;
  // from_chars takes a leading minus but no plus.
  if (cell[0] == '+') cell.remove_prefix(1);
  int32_t value = 0;
  const auto [stop, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // With the form already checked, what fails here is a value outside the 32 bits, such as
  // 2147483648.
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// A decimal number with an optional sign and exponent that fills the whole cell. Text left over
// (1.5x) gives null, and so does a value T cannot represent, such as 1e39 for a float.
template <typename T>
std::optional<T> parseReal(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  std::string_view text = cell;
  if (text[0] == '+') {
    text.remove_prefix(1);
    // Without this, +-1 would lose its plus and be read as -1.
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The columns of the header, each the index of its column in viewField's column list.
std::vector<int> mapHeader(const Field& viewField, const TsvTable& table) {
  std::vector<int> mapping;
  for (size_t h = 0; h < table.header.size(); ++h) {
    const std::string& name = table.header[h];
    int found = -1;
    int byBareName = 0;
    for (int c = 0; c < viewField.columnCount(); ++c) {
      const Field& column = *viewField.columnAt(c);
      const std::string bare = column.bareName();
      if (name == bare + ':' + columnType(column)) {
        found = c;
        byBareName = 1;
        break;
      }
      if (name == bare) {
        found = c;
        ++byBareName;
      }
    }
    if (found < 0) {
      std::string known;
      for (int c = 0; c < viewField.columnCount(); ++c) {
        known += (c == 0 ? "" : ", ") + shown(viewField.columnAt(c)->bareName());
      }
      throw TsvError(table.file, 1, h + 1,
                     "view " + fieldName(viewField) + " has no property " + quoteCell(name) +
                         (known.empty() ? "" : "; it has " + known));
    }
    if (byBareName > 1) {
      std::string choices;
      for (int c = 0; c < viewField.columnCount(); ++c) {
        const Field& column = *viewField.columnAt(c);
        if (column.bareName() != name) continue;
        choices += (choices.empty() ? "" : " or ") + quoteCell(name + ':' + columnType(column));
      }
      throw TsvError(table.file, 1, h + 1,
                     "view " + fieldName(viewField) + " has several properties named " +
                         quoteCell(name) + "; name the column with its type: " + choices);
    }
    if (columnType(*viewField.columnAt(found)) == 'V') {
      throw TsvError(table.file, 1, h + 1,
                     quoteCell(name) + " is a subview; a TSV file cannot fill it");
    }
    // Compares the resolved indexes, not the header texts, so "id" and "id:I" are caught as the
    // same property.
    for (size_t earlier = 0; earlier < h; ++earlier) {
      if (mapping[earlier] == found) {
        throw TsvError(
            table.file, 1, h + 1,
            quoteCell(name) + " names the same property as column " + std::to_string(earlier + 1));
      }
    }
    mapping.push_back(found);
  }
  return mapping;
}

// Converts one cell and stores it through ref; column counts from 1, for messages. An empty cell
// is refused for I, F and D, but gives an empty string for S and no bytes for B and M.
void storeCell(const ValueRef& ref, char type, const std::string& cell, const TsvTable& table,
               const TsvRow& row, size_t column) {
  switch (type) {
    case 'I': {
      const std::optional<int32_t> value = parseInteger(cell);
      if (!value) {
        throw table.errorAt(
            row, column,
            std::string(isAllDigits(cell) ? "integer out of range: " : "not an integer: ") +
                quoteCell(cell));
      }
      ref.setInt(*value);
      return;
    }
    case 'F': {
      const std::optional<float> value = parseReal<float>(cell);
      if (!value) {
        throw table.errorAt(row, column, "not a single-precision number: " + quoteCell(cell));
      }
      ref.setFloat(*value);
      return;
    }
    case 'D': {
      const std::optional<double> value = parseReal<double>(cell);
      if (!value) throw table.errorAt(row, column, "not a number: " + quoteCell(cell));
      ref.setDouble(*value);
      return;
    }
    case 'S':
      ref.setString(cell);
      return;
    default: {  // B and M: the bytes in hex, as the dump writes them
      if (cell.size() % 2 != 0) {
        throw table.errorAt(row, column, "odd number of hex digits: " + quoteCell(cell));
      }
      std::string bytes(cell.size() / 2, '\0');
      for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(cell[2 * i]);
        const int low = hexDigit(cell[2 * i + 1]);
        if (high < 0 || low < 0) {
          throw table.errorAt(row, column, "not hex digits: " + quoteCell(cell));
        }
        // The first digit of a pair is the high half: 4f gives 4 * 16 + 15 = 79.
        bytes[i] = static_cast<char>(high << 4 | low);
      }
      ValueBuffer value;
      value.copyFrom(bytes);
      ref.setBytes(value);
      return;
    }
  }
}

}  // namespace

// A type that is missing gives '\0'; checkFields can meet this, as it compares a view's columns
// before it has checked their types.
char columnType(const Field& column) {
  if (column.isView()) return 'V';
  const std::string type = column.typeText();
  return type.empty() ? '\0' : type[0];
}

ImportStructure::ImportStructure(std::string text) : text_(std::move(text)) {
  if (text_.size() > kMaxDescription) {
    throw UsageError("--structure: the text is " + std::to_string(text_.size()) +
                     " bytes long; a datafile holds at most " + std::to_string(kMaxDescription));
  }
  if (text_.find('\0') != std::string::npos) {
    throw UsageError("--structure: the text holds a zero character");
  }
  root_ = Field::parse(Field::rootText(text_));
  // Whatever the parser drops or reads differently shows up as a difference between the two texts,
  // so a structure is never silently altered.
  const std::string readBack = Field::storedText(root_->describe());
  if (readBack != text_) {
    throw UsageError("--structure: '" + shown(text_) +
                     "' does not read back as written; it reads as '" + shown(readBack) + "'");
  }
  // Subfield 0 is the root's implicit child and subfield 1 the root's own entry "_[_]".
  std::set<std::string> names;
  for (int i = 2; i < root_->subfieldCount(); ++i) {
    const Field& top = *root_->subfieldAt(i);
    if (!top.isView()) {
      throw UsageError("--structure: top-level field " + fieldName(top) +
                       " is not a view; write it as name[...]");
    }
    std::string name = top.bareName();
    if (name.empty()) throw UsageError("--structure: a top-level view has no name");
    upperAnsiInPlace(name);
    // The name is moved from here, so the message takes it from the field again.
    if (!names.insert(std::move(name)).second) {
      throw UsageError("--structure: two top-level views are named " + fieldName(top));
    }
    checkFields(top);
    // These pointers lead into the tree that root_ owns and are valid only as long as it is.
    views_.push_back(&top);
  }
}

const Field* ImportStructure::findView(std::string_view name) const {
  for (const Field* view : views_) {
    if (equalNoCase(view->bareName(), name)) return view;
  }
  return nullptr;
}

void importRows(const View& target, const Field& viewField, const TsvTable& table) {
  // Done before target is touched, so a bad header leaves it unchanged.
  const std::vector<int> mapping = mapHeader(viewField, table);

  // The view's properties, declared in column order so that a new view gets them in that order.
  std::vector<Property> properties;
  properties.reserve(size_t(viewField.columnCount()));
  // Covers the columns the header leaves out too, which keeps properties indexed like viewField's
  // columns, as mapping requires.
  for (int c = 0; c < viewField.columnCount(); ++c) {
    const Field& column = *viewField.columnAt(c);
    properties.emplace_back(columnType(column), column.bareName());
    target.rowSet()->findHandler(properties.back().id(), true);
  }

  const RowIndex first = target.rowCount();
  // Summed as size_t and checked before the count is narrowed to RowIndex, and before any row is
  // inserted.
  if (size_t(first) + table.rows.size() > size_t(kMaxRowCount)) {
    // The first row that does not fit. If the limit were 100 and target held 98 rows, this would
    // be index 2, reported as row 3.
    const TsvRow& row = table.rows[size_t(kMaxRowCount - first)];
    throw TsvError(table.file, row.line, 1,
                   "view " + fieldName(viewField) + " can hold at most " +
                       std::to_string(kMaxRowCount) + " rows; this is row " +
                       std::to_string(int64_t{kMaxRowCount} - first + 1));
  }
  // The rows go in empty, so the columns the header does not name need no further work.
  target.rowSet()->insertRows(first, OwnedRow(), RowIndex(table.rows.size()));
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const TsvRow& row = table.rows[r];
    const RowHandle handle = target.rowAt(RowIndex(first + r));
    // Header column h fills property mapping[h], so each row must have a cell for every header
    // column.
    for (size_t h = 0; h < mapping.size(); ++h) {
      const Property& property = properties[size_t(mapping[h])];
      storeCell(ValueRef(handle, property), property.type(), row.cells[h], table, row, h + 1);
    }
  }
}

}  // namespace vek::vekdb
