/*
 * Pins down two per-letter rules: the value a property starts from and the order two of its values
 * take. Both are driven by case tables, with comparison results reduced to their sign so that only
 * direction counts. Subview values have a separate test because they refer to row sets, which are
 * first built through views.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/owned_row.h"
#include "engine/core/prop_handler.h"
#include "engine/core/view.h"
#include "tests/support/values.h"

namespace vek {
namespace {

using test::bytesValue;
using test::scalarValue;

// Subtracting the two bools gives -1, 0 or 1: for -7 it is 0 - 1 = -1. The size of a nonzero
// result thus never matters.
int sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(TypeRules, DefaultValueOfEachLetter) {
  struct Case {
    char type;
    size_t length;
  } cases[] = {{'D', 8}, {'F', 4}, {'I', 4}, {'V', sizeof(RowSet*)}, {'S', 0}, {'B', 0},
               {'M', 0}, {'X', 0}, {'i', 0}};
  for (const Case& c : cases) {
    // Starts out filled with 17 bytes, so a default that kept the old bytes or the old length
    // would show up.
    ValueBuffer out = bytesValue("previous contents");
    defaultForType(c.type, out);
    EXPECT_EQ(out.bytes(), std::string(c.length, '\0')) << c.type;
  }
}

TEST(TypeRules, ComparisonRuleOfEachLetter) {
  float nan = std::nanf("");
  struct Case {
    char type;
    ValueBuffer a, b;
    int sign;
  } cases[] = {
      {'I', scalarValue<int32_t>(-5), scalarValue<int32_t>(3), -1},
      {'I', scalarValue<int32_t>(7), scalarValue<int32_t>(7), 0},
      {'I', scalarValue<int32_t>(INT32_MAX), scalarValue<int32_t>(INT32_MIN), 1},
      {'F', scalarValue<float>(1.5f), scalarValue<float>(2.5f), -1},
      {'F', scalarValue<float>(nan), scalarValue<float>(1.0f), 0},
      {'F', scalarValue<float>(1.0f), scalarValue<float>(nan), 0},
      {'D', scalarValue<double>(2.0), scalarValue<double>(1.0), 1},
      {'D', scalarValue<double>(std::nan("")), scalarValue<double>(1.0), 0},
      {'S', bytesValue("Smith"), bytesValue("SMITH"), 0},
      {'S', bytesValue("a"), bytesValue("B"), -1},
      {'S', bytesValue("\xE4rger"), bytesValue("\xC4RGER"), 0},  // ärger, ÄRGER
      {'S', bytesValue(""), bytesValue("a"), -1},
      {'B', bytesValue("ab"), bytesValue("abc"), -1},  // a prefix orders first
      {'B', bytesValue("abd"), bytesValue("abc"), 1},
      {'B', bytesValue("a"), bytesValue("A"), 1},        // bytes keep their case
      {'B', bytesValue("\x80"), bytesValue("\x7F"), 1},  // unsigned
      {'M', bytesValue("abc"), bytesValue("abc"), 0},
      {'X', bytesValue("a"), bytesValue("b"), 0},  // no rule: equal
  };
  for (const Case& c : cases) {
    // The INT32_MAX against INT32_MIN case would overflow if the rule subtracted the two. A NaN on
    // either side ties with 1.0.
    EXPECT_EQ(sign(compareForType(c.type, c.a, c.b)), c.sign)
        << c.type << " " << std::string(c.a.bytes()) << " vs " << std::string(c.b.bytes());
  }
}

// The first rows tie at 1, so the second row of two decides and the shorter view orders first.
TEST(TypeRules, SubviewValuesCompareAsViews) {
  IntProperty n("rules_n");
  View one, two;
  one.rowSet()->insertRows(0, intKeyRow(n, 1), 1);
  two.rowSet()->insertRows(0, intKeyRow(n, 1), 1);
  two.rowSet()->insertRows(1, intKeyRow(n, 2), 1);

  ValueBuffer a, b, none;
  setRowSetValue(a, one.rowSet());
  setRowSetValue(b, two.rowSet());
  setRowSetValue(none, nullptr);
  EXPECT_EQ(sign(compareForType('V', a, b)), -1);
  EXPECT_EQ(sign(compareForType('V', b, a)), 1);
  EXPECT_EQ(compareForType('V', a, a), 0);
  EXPECT_EQ(sign(compareForType('V', none, a)), -1);  // no view is an empty view
  // A buffer of length zero, with no pointer in it at all, ranks the same as one holding a null
  // row set.
  EXPECT_EQ(compareForType('V', none, ValueBuffer()), 0);
}

}  // namespace
}  // namespace vek
