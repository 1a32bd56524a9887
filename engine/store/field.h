// One node of a parsed structure description, the one-line text that gives a datafile's shape:
//   field = [level number] name [ "[" list "]" | "{" list "}" ],  list = [ field { "," field } ]
// A field with "[...]" is a view (a nested table), one with "{...}" a group (its fields belong to
// the enclosing view); any other field is a column of the nearest enclosing view unless its level
// number sends it further out. A name may carry a type after its first colon ("age:I").
// Each Field owns its subfields; the column lists only refer to Fields of the same tree.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class Field {
 public:
  // Parses one field from the start of text into a new tree whose root is that field. Any text
  // gives a tree: a character other than a comma after a field closes the enclosing list, and the
  // end of the text (or a zero byte) closes every open one. Nesting depth is not limited by the
  // stack. consumed, when given, receives the number of characters read.
  static std::unique_ptr<Field> parse(std::string_view text, size_t* consumed = nullptr);

  // The datafile keeps the root's description without its wrapping: the root text is
  // "[_[_]," + stored text + "]", or "[_[_]]" for the empty stored text.
  static std::string rootText(std::string_view storedText);
  static std::string storedText(std::string_view rootText);

  ~Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // The field printed in the grammar above; parsing the result gives the same tree.
  std::string describe() const;

  // The full name, including any colon and type.
  const std::string& name() const { return name_; }
  // The name up to its first colon, and the part after it (at most 255 characters).
  std::string bareName() const;
  std::string typeText() const;
  // Same bare name and same type text, both compared case-sensitively: the test for keeping a
  // column's data when a datafile is given a new shape.
  bool correspondsTo(const Field& other) const;

  bool isView() const { return isView_; }
  bool isGroup() const { return isGroup_; }
  bool isRoot() const { return parent_ == this; }
  Field* parent() const { return parent_; }
  // The view whose table holds this field's column (also computed for fields that are columns of
  // no table); the root is its own owner.
  Field* owner() const { return owner_; }
  int16_t levelNumber() const { return level_; }

  // Index in the owner's column list (where it is, or would have been, attached).
  int16_t columnIndex() const { return columnIndex_; }
  // For a view or group the number of columns it and its descendants added to its owner; 1 for
  // any other field.
  int16_t columnSpan() const { return columnSpan_; }
  int siblingIndex() const { return siblingIndex_; }

  // The columns of the table this view describes, in column order; empty for other fields.
  int16_t columnCount() const { return static_cast<int16_t>(columns_.size()); }
  Field* columnAt(int index) const {
    assert(index >= 0 && size_t(index) < columns_.size());
    return columns_[index];
  }
  // The children in text order; a view's first child is its implicit child, the field whose
  // column index tells where the view's nested tables lie in the enclosing table.
  int subfieldCount() const { return static_cast<int>(subfields_.size()); }
  Field* subfieldAt(int index) const {
    assert(index >= 0 && size_t(index) < subfields_.size());
    return subfields_[index].get();
  }

 private:
  class Parser;

  Field() = default;

  // True when describe must print the level number so that the text reads back the same.
  bool printsLevel(bool onlyEntry) const;

  std::vector<std::unique_ptr<Field>> subfields_;
  std::vector<Field*> columns_;
  Field* parent_ = nullptr;
  Field* owner_ = nullptr;
  std::string name_;
  size_t typeSeparator_ = 0;
  // Nesting depth as the level numbers shift it; decides whether a leaf is attached.
  int64_t depth_ = 1;
  int siblingIndex_ = 0;
  int16_t columnIndex_ = 0;
  int16_t columnSpan_ = 0;
  int16_t level_ = 0;
  bool isView_ = false;
  bool isGroup_ = false;
};

}  // namespace vek
