#include "tools/tsv/tsv_import.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <system_error>
#include <type_traits>

#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/value_buffer.h"

namespace vek {
namespace {

constexpr std::string_view kColumnLetters = "IFDSBM";
// The datafile stores the description's length in 15 bits.
constexpr size_t kMaxDescription = 32767;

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

bool attached(const Field& f) {
  const Field* owner = f.owner();
  return owner != nullptr && f.columnIndex() < owner->columnCount() &&
         owner->columnAt(f.columnIndex()) == &f;
}

// Checks every field beneath the top-level views, without recursion (nesting is limited only
// by the text's length).
void checkFields(const Field& view) {
  std::vector<const Field*> pending{&view};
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
          throw StructureError("--structure: view " + fieldName(f) + " has property " +
                               fieldName(column) + " twice");
        }
      }
    } else if (f.isGroup()) {
      for (int i = f.subfieldCount() - 1; i >= 0; --i) pending.push_back(f.subfieldAt(i));
      continue;
    }
    if (!attached(f)) {
      throw StructureError("--structure: " + std::string(f.isView() ? "view " : "field ") +
                           fieldName(f) + " belongs to no view (its level number reaches too far)");
    }
    if (f.isView()) continue;
    if (f.bareName().empty()) {
      throw StructureError("--structure: a field " + whereIs(f) + " has no name");
    }
    // One type letter; more may follow only after another colon (name:S:x), as a datafile's
    // type texts may carry it.
    const std::string type = f.typeText();
    if (type.empty() || kColumnLetters.find(type[0]) == std::string_view::npos ||
        (type.size() > 1 && type[1] != ':')) {
      throw StructureError("--structure: field " + fieldName(f) + " " + whereIs(f) +
                           (type.empty() ? " has no type" : " has the type '" + shown(type) + "'") +
                           "; write it as name:I, name:F, name:D, name:S, name:B or name:M (a "
                           "subview as name[...])");
    }
  }
}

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
  if (cell[0] == '+') cell.remove_prefix(1);
  int32_t value = 0;
  const auto [stop, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// A decimal number (or nan, inf, -inf) with an optional sign. One too large or too small for T
// is rounded as the C library rounds it, to an infinity, a subnormal or zero.
template <typename T>
std::optional<T> parseReal(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  std::string_view text = cell;
  if (text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return std::nullopt;
  }
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range) {
    const std::string number(text);
    if constexpr (std::is_same_v<T, float>) {
      value = std::strtof(number.c_str(), nullptr);
    } else {
      value = std::strtod(number.c_str(), nullptr);
    }
  }
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Maps the header's columns to viewField's, each the index of its column in viewField's column
// list or -1 for a column that fills nothing, and adds the faults of the header; headerSound says
// whether there were none.
std::vector<int> mapHeader(const Field& viewField, const TsvTable& table,
                           std::vector<TsvError>& faults, bool& headerSound) {
  std::vector<int> mapping(table.header.size(), -1);
  const size_t faultsBefore = faults.size();
  auto fault = [&](FaultKind kind, size_t h, const std::string& problem) {
    faults.emplace_back(kind, table.file, 1, h + 1, problem, table.propertyOf(h + 1));
  };
  for (size_t h = 0; h < table.header.size(); ++h) {
    if (table.isBad(1, h + 1)) continue;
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
      fault(FaultKind::unknownProperty, h,
            "view " + fieldName(viewField) + " has no property " + quoteText(name) +
                (known.empty() ? "" : "; it has " + known));
      continue;
    }
    if (byBareName > 1) {
      std::string choices;
      for (int c = 0; c < viewField.columnCount(); ++c) {
        const Field& column = *viewField.columnAt(c);
        if (column.bareName() != name) continue;
        choices += (choices.empty() ? "" : " or ") + quoteText(name + ':' + columnType(column));
      }
      fault(FaultKind::ambiguousProperty, h,
            "view " + fieldName(viewField) + " has several properties named " + quoteText(name) +
                "; name the column with its type: " + choices);
      continue;
    }
    if (columnType(*viewField.columnAt(found)) == 'V') {
      fault(FaultKind::subviewColumn, h,
            quoteText(name) + " is a subview; a TSV file cannot fill it");
      continue;
    }
    const auto earlier = std::find(mapping.begin(), mapping.begin() + long(h), found);
    if (earlier != mapping.begin() + long(h)) {
      fault(FaultKind::repeatedColumn, h,
            quoteText(name) + " names the same property as column " +
                std::to_string(earlier - mapping.begin() + 1));
      continue;
    }
    mapping[h] = found;
  }
  headerSound = faults.size() == faultsBefore;
  return mapping;
}

// With everyColumn, the faults of the properties the header leaves out, told only of a sound
// header and a table without faults of its own: a misnamed column is that property.
std::vector<TsvError> missingColumns(const Field& viewField, const TsvTable& table,
                                     const std::vector<int>& mapping, bool headerSound) {
  std::vector<TsvError> faults;
  if (!table.faults.empty() || !headerSound) return faults;
  for (int c = 0; c < viewField.columnCount(); ++c) {
    const Field& column = *viewField.columnAt(c);
    if (columnType(column) == 'V' ||
        std::find(mapping.begin(), mapping.end(), c) != mapping.end()) {
      continue;
    }
    faults.emplace_back(FaultKind::missingColumn, table.file, 1, 0,
                        "the header has no column for property " + fieldName(column) + " of view " +
                            fieldName(viewField),
                        shown(column.bareName()));
  }
  return faults;
}

}  // namespace

// Reads the cells of a table as values of their columns' types.
class TsvCellReader {
 public:
  TsvCellReader(const TsvTable& table, const ImportLimits& limits, std::vector<TsvError>& faults)
      : table_(table), limits_(limits), faults_(faults) {}

  // Reads the cell at column of row as a value of type into value; false after adding a fault.
  bool read(char type, const TsvRow& row, size_t column, ValueBuffer& value) {
    const std::string& cell = row.cells[column - 1];
    switch (type) {
      case 'I': {
        const std::optional<int32_t> number = parseInteger(cell);
        if (!number) {
          return fault(
              isAllDigits(cell) ? FaultKind::integerOutOfRange : FaultKind::notAnInteger, row,
              column,
              std::string(isAllDigits(cell) ? "integer out of range: " : "not an integer: ") +
                  quoteIn(table_.charset, cell));
        }
        value.set(*number);
        return true;
      }
      case 'F': {
        const std::optional<float> number = parseReal<float>(cell);
        if (!number)
          return fault(FaultKind::notANumber, row, column,
                       "not a single-precision number: " + quoteIn(table_.charset, cell));
        value.set(*number);
        return true;
      }
      case 'D': {
        const std::optional<double> number = parseReal<double>(cell);
        if (!number)
          return fault(FaultKind::notANumber, row, column,
                       "not a number: " + quoteIn(table_.charset, cell));
        value.set(*number);
        return true;
      }
      case 'S':
        if (cell.size() > limits_.valueBytes) {
          return tooLong(row, column,
                         " is " + std::to_string(cell.size()) + " bytes long in " +
                             std::string(charsetName(table_.charset)));
        }
        value.copyFrom(cell);
        return true;
      default:  // B and M: the bytes in hex, as the dump writes them
        return readHex(row, column, cell, value);
    }
  }

 private:
  bool readHex(const TsvRow& row, size_t column, const std::string& cell, ValueBuffer& value) {
    if (cell.size() % 2 != 0) {
      return fault(FaultKind::notHex, row, column,
                   "odd number of hex digits: " + quoteIn(table_.charset, cell));
    }
    const size_t size = cell.size() / 2;
    if (size > limits_.valueBytes) {
      return tooLong(row, column, " holds " + std::to_string(size) + " bytes");
    }
    bytes_.resize(size);
    for (size_t i = 0; i < size; ++i) {
      const int high = hexDigit(cell[2 * i]);
      const int low = hexDigit(cell[2 * i + 1]);
      if (high < 0 || low < 0)
        return fault(FaultKind::notHex, row, column,
                     "not hex digits: " + quoteIn(table_.charset, cell));
      bytes_[i] = static_cast<char>(high << 4 | low);
    }
    value.copyFrom(bytes_);
    return true;
  }

  bool tooLong(const TsvRow& row, size_t column, const std::string& size) {
    faults_.emplace_back(FaultKind::tooLong, table_.file, row.line, column,
                         "cell" + table_.describeColumn(column) + size + "; at most " +
                             std::to_string(limits_.valueBytes) + " are allowed",
                         table_.propertyOf(column));
    return false;
  }

  bool fault(FaultKind kind, const TsvRow& row, size_t column, const std::string& problem) {
    faults_.push_back(table_.errorAt(kind, row, column, problem));
    return false;
  }

  const TsvTable& table_;
  const ImportLimits& limits_;
  std::vector<TsvError>& faults_;
  std::string bytes_;
};

char columnType(const Field& column) {
  if (column.isView()) return 'V';
  const std::string type = column.typeText();
  return type.empty() ? '\0' : type[0];
}

ImportStructure::ImportStructure(std::string text) : text_(std::move(text)) {
  if (text_.size() > kMaxDescription) {
    throw StructureError("--structure: the text is " + std::to_string(text_.size()) +
                         " bytes long; a datafile holds at most " +
                         std::to_string(kMaxDescription));
  }
  if (text_.find('\0') != std::string::npos) {
    throw StructureError("--structure: the text holds a zero character");
  }
  root_ = Field::parse(Field::rootText(text_));
  const std::string readBack = Field::storedText(root_->describe());
  if (readBack != text_) {
    throw StructureError("--structure: '" + shown(text_) +
                         "' does not read back as written; it reads as '" + shown(readBack) + "'");
  }
  // Subfield 0 is the root's implicit child and subfield 1 the root's own entry "_[_]".
  std::set<std::string> names;
  for (int i = 2; i < root_->subfieldCount(); ++i) {
    const Field& top = *root_->subfieldAt(i);
    if (!top.isView()) {
      throw StructureError("--structure: top-level field " + fieldName(top) +
                           " is not a view; write it as name[...]");
    }
    std::string name = top.bareName();
    if (name.empty()) throw StructureError("--structure: a top-level view has no name");
    upperAnsiInPlace(name);
    if (!names.insert(std::move(name)).second) {
      throw StructureError("--structure: two top-level views are named " + fieldName(top));
    }
    checkFields(top);
    views_.push_back(&top);
  }
}

const Field* ImportStructure::findView(std::string_view name) const {
  for (const Field* view : views_) {
    if (equalNoCase(view->bareName(), name)) return view;
  }
  return nullptr;
}

RowImporter::RowImporter(const View& target, const Field& viewField, std::vector<TsvError>& faults,
                         const ImportOptions& options)
    : target_(target),
      viewField_(viewField),
      faults_(faults),
      options_(options),
      first_(target.rowCount()) {
  // The view's properties, declared in column order so that a new view gets them in that order.
  properties_.reserve(size_t(viewField.columnCount()));
  for (int c = 0; c < viewField.columnCount(); ++c) {
    const Field& column = *viewField.columnAt(c);
    properties_.emplace_back(columnType(column), column.bareName());
    target.rowSet()->findHandler(properties_.back().id(), true);
  }
}

RowImporter::~RowImporter() = default;

void RowImporter::header(const TsvTable& table) {
  mapped_ = true;
  mapping_ = mapHeader(viewField_, table, faults_, headerSound_);
  headerFaultsEnd_ = faults_.size();
  reader_ = std::make_unique<TsvCellReader>(table, options_.limits, faults_);
}

void RowImporter::row(const TsvTable& table, const TsvRow& row) {
  // Rows past what the view holds are still read, so that their faults are told in the same run;
  // the view then keeps none of them (finish).
  const bool fits = int64_t(first_) + int64_t(lines_.size()) < options_.limits.rows;
  RowIndex at = -1;
  if (fits) {
    at = target_.rowCount();
    target_.rowSet()->insertRows(at, OwnedRow(), 1);
    lines_.push_back(row.line);
  }
  for (size_t h = 0; h < mapping_.size(); ++h) {
    if (mapping_[h] < 0 || table.isBad(row.line, h + 1)) continue;
    const Property& property = properties_[size_t(mapping_[h])];
    if (!reader_->read(property.type(), row, h + 1, value_) || !fits) continue;
    target_.rowSet()->setCell(at, property.id(), value_);
  }
}

std::vector<size_t> RowImporter::finish(const TsvTable& table) {
  if (!mapped_) header(table);
  // The faults of the file as a whole come before those of its cells.
  std::vector<TsvError> whole;
  if (options_.everyColumn) whole = missingColumns(viewField_, table, mapping_, headerSound_);
  if (int64_t(first_) + int64_t(table.lines) > options_.limits.rows) {
    whole.emplace_back(FaultKind::tooManyRows, table.file, 0, 0,
                       std::to_string(table.lines) + " rows, and view " + fieldName(viewField_) +
                           " can hold at most " + std::to_string(options_.limits.rows) +
                           (first_ > 0 ? " (it has " + std::to_string(first_) + " already)" : ""));
    target_.rowSet()->removeRows(first_, target_.rowCount() - first_);
    lines_.clear();
  }
  faults_.insert(faults_.begin() + ptrdiff_t(headerFaultsEnd_), whole.begin(), whole.end());

  std::vector<size_t> fileColumns(size_t(viewField_.columnCount()), 0);
  for (size_t h = 0; h < mapping_.size(); ++h) {
    if (mapping_[h] >= 0) fileColumns[size_t(mapping_[h])] = h + 1;
  }
  return fileColumns;
}

std::vector<size_t> importRows(const View& target, const Field& viewField, const TsvTable& table,
                               std::vector<TsvError>& faults, const ImportOptions& options) {
  RowImporter importer(target, viewField, faults, options);
  importer.header(table);
  for (const TsvRow& row : table.rows) importer.row(table, row);
  return importer.finish(table);
}

void importRows(const View& target, const Field& viewField, const TsvTable& table) {
  std::vector<TsvError> faults;
  importRows(target, viewField, table, faults);
  if (!faults.empty()) throw faults.front();
}

}  // namespace vek
