/*
 * Arbitrary text is parsed into a field tree, which is then flattened into a shape string while
 * its links are checked. The tree's print is parsed again and has to yield the same shape and the
 * same print. Last, the text goes through the root form and back, and the tree of that form gets
 * the same link checks. Nothing is kept between calls.
 */
#include "fuzz/checks/structure_text_check.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/field.h"
#include "fuzz/checks/fuzz_input.h"

namespace vek::fuzz {
namespace {

// Checks the links of every node and returns a text that two trees share exactly when they
// have the same shape: per node in text order its name, level, kind, column index and span, and
// the column list of every view by the sibling path of each entry.
std::string shapeOf(const Field& root) {
  std::string shape;
  struct Item {
    const Field* field;
    std::string path;
  };
  // Pending nodes lie on an explicit stack, so deep nesting in the input does not use up the call
  // stack here. Paths are sibling indices from the root: "/0/1" is the second subfield of the
  // first.
  std::vector<Item> pending{{&root, ""}};
  while (!pending.empty()) {
    Item item = std::move(pending.back());
    pending.pop_back();
    const Field& f = *item.field;
    FUZZ_CHECK(&f == &root ? f.isRoot() : !f.isRoot(),
               "a field other than the root is its own parent");
    FUZZ_CHECK(!(f.isView() && f.isGroup()), "a field is both a view and a group");
    FUZZ_CHECK(f.owner() != nullptr && (f.owner()->isView() || f.owner()->isRoot()),
               "a field's owner is neither a view nor the root");
    shape += item.path + " " + std::to_string(f.levelNumber()) + " " +
             (f.isView()    ? "v"
              : f.isGroup() ? "g"
                            : "c") +
             " " + std::to_string(f.columnIndex()) + " " + std::to_string(f.columnSpan()) + " " +
             f.name() + "\n";
    const std::string bare = f.bareName();
    const size_t colon = f.name().find(':');
    // For "age:I" the bare name is "age" and the type text "I"; without a colon the type text must
    // be empty. Only the first colon splits, and the type text is compared with at most 255
    // characters.
    FUZZ_CHECK(colon == std::string::npos ? bare == f.name() && f.typeText().empty()
                                          : bare == f.name().substr(0, colon) &&
                                                f.typeText() == f.name().substr(colon + 1, 255),
               "bare name and type text do not make up the name");
    for (int16_t c = 0; c < f.columnCount(); ++c) {
      const Field* column = f.columnAt(c);
      // A view may also be listed when its first subfield, rather than the view itself, is owned
      // by f.
      FUZZ_CHECK(column->owner() == &f || (column->isView() && column->subfieldCount() > 0 &&
                                           column->subfieldAt(0)->owner() == &f),
                 "a column list holds a field that another view owns");
      FUZZ_CHECK(column->columnIndex() == c, "a column's index differs from its place in the list");
      shape += "  column " + std::to_string(c) + " " + column->name() + "\n";
    }
    // Subfields are pushed last to first so that they are popped in text order, which the shape's
    // lines rely on.
    for (int i = f.subfieldCount() - 1; i >= 0; --i) {
      const Field* child = f.subfieldAt(i);
      FUZZ_CHECK(child->parent() == &f, "a subfield's parent is another field");
      FUZZ_CHECK(child->siblingIndex() == i, "a subfield's sibling index differs from its place");
      pending.push_back({child, item.path + "/" + std::to_string(i)});
    }
    if (f.isView()) {
      FUZZ_CHECK(f.subfieldCount() > 0 && f.subfieldAt(0)->name().empty() &&
                     f.subfieldAt(0)->levelNumber() == 1,
                 "a view lacks its implicit child");
    }
  }
  return shape;
}

}  // namespace

void checkStructureText(std::span<const uint8_t> input) {
  // The view carries the length, so zero bytes in the input are part of the text and no terminator
  // is needed.
  std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());

  size_t consumed = 0;
  std::unique_ptr<Field> tree = Field::parse(text, &consumed);
  // Arbitrary text may be left partly unread, so only the upper bound is checked; a print, below,
  // must be consumed to its last character.
  FUZZ_CHECK(consumed <= text.size(), "parse read past the end of the text");
  std::string shape = shapeOf(*tree);

  std::string first = tree->describe();
  size_t reread = 0;
  std::unique_ptr<Field> again = Field::parse(first, &reread);
  FUZZ_CHECK(reread == first.size(), "parsing a print stopped before its end: " + first);
  // Comparing shapes as well as prints matters: a print that dropped a detail could still
  // reproduce itself exactly, but its tree would differ from the first one.
  FUZZ_CHECK(shapeOf(*again) == shape, "the print parses into another tree: " + first);
  std::string second = again->describe();
  FUZZ_CHECK(second == first, "the print printed again differs: " + first + " then " + second);

  FUZZ_CHECK(Field::storedText(Field::rootText(text)) == text,
             "the stored text does not survive a trip through the root text");
  std::unique_ptr<Field> root = Field::parse(Field::rootText(text));
  FUZZ_CHECK(root->isView() && root->columnCount() >= 1 && root->columnAt(0)->bareName() == "_",
             "a root text's first column is not the root's own entry");
  // Called for the checks it makes on the way; the returned shape has nothing to be compared with.
  shapeOf(*root);
}

}  // namespace vek::fuzz
