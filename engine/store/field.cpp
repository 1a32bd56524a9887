#include "engine/store/field.h"

#include <algorithm>

#include "engine/core/collation.h"

namespace vek {
namespace {

constexpr size_t kMaxTypeText = 255;
// Column indices and counts are 16-bit: a table takes at most this many columns.
constexpr size_t kMaxColumns = INT16_MAX;
constexpr std::string_view kRootPrefix = "[_[_],";
constexpr std::string_view kEmptyRoot = "[_[_]]";

bool isDelimiter(char c) {
  return c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where a decimal number starts at text[at], the way the C library reads one: leading white
// space and a sign, then at least one digit. Returns the index of the first digit or npos.
size_t numberDigits(std::string_view text, size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  return at < text.size() && isDigit(text[at]) ? at : std::string_view::npos;
}

// Reads a level number at the cursor and moves past it; without digits it is 0 and the cursor
// stays. Values beyond the 16-bit range saturate.
int16_t readLevel(std::string_view text, size_t& at) {
  size_t digit = numberDigits(text, at);
  if (digit == std::string_view::npos) return 0;
  const bool negative = digit > at && text[digit - 1] == '-';
  int64_t value = 0;
  for (; digit < text.size() && isDigit(text[digit]); ++digit) {
    value = std::min<int64_t>(value * 10 + (text[digit] - '0'), int64_t(INT16_MAX) + 1);
  }
  at = digit;
  value = negative ? -value : value;
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

// Reads a whole tree without recursion: the fields whose lists are being read stay on a stack,
// so nesting depth costs heap, not call stack.
class Field::Parser {
 public:
  explicit Parser(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  std::unique_ptr<Field> run(size_t* consumed) {
    bool opened;
    std::unique_ptr<Field> root = head(nullptr, text_, at_, &opened);
    if (opened && openList(root.get())) readLists();
    if (consumed != nullptr) *consumed = at_;
    return root;
  }

 private:
  void readLists() {
    while (!open_.empty()) {
      Field* parent = open_.back();
      bool opened;
      std::unique_ptr<Field> child = head(parent, text_, at_, &opened);
      Field* field = child.get();
      parent->subfields_.push_back(std::move(child));
      if (opened && openList(field)) continue;
      // The field is complete: the character after it continues or closes the list; the end of
      // the text closes every list without being passed.
      while (!open_.empty()) {
        if (at_ >= text_.size()) {
          close();
          continue;
        }
        if (text_[at_++] == ',') break;
        close();
      }
    }
  }

  // Reads the level number, the name and an opening bracket; attaches a field without brackets.
  std::unique_ptr<Field> head(Field* parent, std::string_view text, size_t& at, bool* opened) {
    std::unique_ptr<Field> made(new Field);
    Field* field = made.get();
    field->parent_ = parent != nullptr ? parent : field;
    field->level_ = readLevel(text, at);
    field->owner_ = parent != nullptr ? ownerFor(field->level_) : field;
    field->columnIndex_ = static_cast<int16_t>(field->owner_->columns_.size());
    field->siblingIndex_ = parent != nullptr ? static_cast<int>(parent->subfields_.size()) : 0;

    const size_t start = at;
    while (at < text.size() && !isDelimiter(text[at])) ++at;
    field->name_ = std::string(text.substr(start, at - start));
    field->typeSeparator_ = std::min(field->name_.find(':'), field->name_.size());

    *opened = at < text.size() && (text[at] == '[' || text[at] == '{');
    if (*opened) {
      field->isView_ = text[at] == '[';
      field->isGroup_ = !field->isView_;
      ++at;
    }
    if (parent != nullptr)
      field->depth_ = parent->depth_ + (field->isView_ ? 1 : 0) - field->level_;

    if (!*opened) {
      const int64_t depth = parent == nullptr ? 1 : field->depth_;
      if (field->level_ <= depth) attach(field);
      field->columnSpan_ = 1;
    }
    return made;
  }

  // The owner is found by walking up from the new field: each enclosing view takes one from a
  // counter that starts at the level number, and the view where it falls below zero is the
  // owner; the walk ends at the root. The views on the way are the open views, nearest last.
  Field* ownerFor(int16_t level) const {
    const size_t skip = level > 0 ? size_t(level) : 0;
    if (skip < views_.size()) return views_[views_.size() - 1 - skip];
    return open_.front();
  }

  void attach(Field* field) {
    if (field->owner_->columns_.size() < kMaxColumns) field->owner_->columns_.push_back(field);
  }

  // Starts the list of a view or group: a view first gets its implicit child, which puts the
  // view itself into a column of the enclosing table. False when the list was empty and is
  // already closed.
  bool openList(Field* field) {
    open_.push_back(field);
    if (field->isView_) {
      views_.push_back(field);
      Field* owner = field->owner_;
      const size_t k = owner->columns_.size();
      size_t at = 0;
      bool opened;
      std::unique_ptr<Field> implicit = head(field, "1", at, &opened);
      Field* child = implicit.get();
      field->subfields_.push_back(std::move(implicit));
      if (!field->isRoot() && k < owner->columns_.size() && owner->columns_[k] == child) {
        owner->columns_[k] = field;
      }
    }
    if (at_ < text_.size() && (text_[at_] == ']' || text_[at_] == '}')) {
      ++at_;
      close();
      return false;
    }
    return true;
  }

  void close() {
    Field* field = open_.back();
    field->columnSpan_ =
        static_cast<int16_t>(field->owner_->columns_.size() - size_t(field->columnIndex_));
    open_.pop_back();
    if (field->isView_) views_.pop_back();
  }

  std::string_view text_;
  size_t at_ = 0;
  std::vector<Field*> open_;   // fields whose lists are being read, root first
  std::vector<Field*> views_;  // the views among them
};

std::unique_ptr<Field> Field::parse(std::string_view text, size_t* consumed) {
  return Parser(text).run(consumed);
}

std::string Field::rootText(std::string_view storedText) {
  if (storedText.empty()) return std::string(kEmptyRoot);
  std::string text(kRootPrefix);
  text += storedText;
  text += ']';
  return text;
}

std::string Field::storedText(std::string_view rootText) {
  if (rootText == kEmptyRoot || rootText.size() <= kRootPrefix.size()) return std::string();
  return std::string(rootText.substr(kRootPrefix.size(), rootText.size() - kRootPrefix.size() - 1));
}

Field::~Field() {
  // Leaves first, walking down to the last child and back up by the parent pointers: destroying a
  // deep tree neither recurses nor allocates (a destructor must not run out of memory).
  Field* field = this;
  while (true) {
    if (!field->subfields_.empty()) {
      field = field->subfields_.back().get();
      continue;
    }
    if (field == this) break;
    Field* parent = field->parent_;
    parent->subfields_.pop_back();  // a leaf now: its own destructor has nothing to walk
    field = parent;
  }
}

std::string Field::bareName() const {
  return name_.substr(0, typeSeparator_);
}

std::string Field::typeText() const {
  if (typeSeparator_ >= name_.size()) return std::string();
  return name_.substr(typeSeparator_ + 1, kMaxTypeText);
}

bool Field::correspondsTo(const Field& other) const {
  return compareExact(bareName(), other.bareName()) == 0 &&
         compareExact(typeText(), other.typeText()) == 0;
}

bool Field::printsLevel(bool onlyEntry) const {
  if (level_ != 0) return true;
  // A name that begins like a number would be read back as a level number.
  if (numberDigits(name_, 0) != std::string_view::npos) return true;
  // A lone nameless column would print as nothing, which reads back as an empty list.
  return onlyEntry && name_.empty() && !isView_ && !isGroup_;
}

std::string Field::describe() const {
  std::string out;
  struct Frame {
    const Field* field;
    size_t next;
    bool printed;
  };
  std::vector<Frame> stack;

  auto emit = [&](const Field* field, bool onlyEntry) {
    if (field->printsLevel(onlyEntry)) out += std::to_string(field->level_);
    out += field->name_;
    if (field->isView_ || field->isGroup_)
      stack.push_back({field, field->isView_ ? 1u : 0u, false});
  };

  emit(this, false);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const Field* field = frame.field;
    if (frame.next < field->subfields_.size()) {
      out += frame.printed ? ',' : (field->isView_ ? '[' : '{');
      frame.printed = true;
      const Field* child = field->subfields_[frame.next++].get();
      const size_t entries = field->subfields_.size() - (field->isView_ ? 1 : 0);
      emit(child, entries == 1);  // may grow the stack; frame is not used after this
      continue;
    }
    // An empty group keeps its braces: printed as a bare name it would read back as a column.
    if (!frame.printed) out += field->isView_ ? '[' : '{';
    out += field->isView_ ? ']' : '}';
    stack.pop_back();
  }
  return out;
}

}  // namespace vek
