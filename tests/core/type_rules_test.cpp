#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/owned_row.h"
#include "engine/core/prop_handler.h"
#include "engine/core/view.h"

namespace vek {
namespace {

int sign(int v) {
  return (v > 0) - (v < 0);
}

ValueBuffer bytes(const std::string& s) {
  ValueBuffer b;
  b.copyFrom(s);
  return b;
}

template <typename T>
ValueBuffer scalar(T v) {
  ValueBuffer b;
  b.set(v);
  return b;
}

TEST(TypeRules, DefaultValueOfEachLetter) {
  struct Case {
    char type;
    size_t length;
  } cases[] = {{'D', 8}, {'F', 4}, {'I', 4}, {'V', sizeof(RowSet*)}, {'S', 0}, {'B', 0},
               {'M', 0}, {'X', 0}, {'i', 0}};
  for (const Case& c : cases) {
    ValueBuffer out = bytes("previous contents");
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
      {'I', scalar<int32_t>(-5), scalar<int32_t>(3), -1},
      {'I', scalar<int32_t>(7), scalar<int32_t>(7), 0},
      {'I', scalar<int32_t>(INT32_MAX), scalar<int32_t>(INT32_MIN), 1},
      {'F', scalar<float>(1.5f), scalar<float>(2.5f), -1},
      {'F', scalar<float>(nan), scalar<float>(1.0f), 0},
      {'F', scalar<float>(1.0f), scalar<float>(nan), 0},
      {'D', scalar<double>(2.0), scalar<double>(1.0), 1},
      {'D', scalar<double>(std::nan("")), scalar<double>(1.0), 0},
      {'S', bytes("Smith"), bytes("SMITH"), 0},
      {'S', bytes("a"), bytes("B"), -1},
      {'S', bytes("\xE4rger"), bytes("\xC4RGER"), 0},  // ärger, ÄRGER
      {'S', bytes(""), bytes("a"), -1},
      {'B', bytes("ab"), bytes("abc"), -1},  // a prefix orders first
      {'B', bytes("abd"), bytes("abc"), 1},
      {'B', bytes("a"), bytes("A"), 1},        // bytes keep their case
      {'B', bytes("\x80"), bytes("\x7F"), 1},  // unsigned
      {'M', bytes("abc"), bytes("abc"), 0},
      {'X', bytes("a"), bytes("b"), 0},  // no rule: equal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareForType(c.type, c.a, c.b)), c.sign)
        << c.type << " " << std::string(c.a.bytes()) << " vs " << std::string(c.b.bytes());
  }
}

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
  EXPECT_EQ(compareForType('V', none, ValueBuffer()), 0);
}

}  // namespace
}  // namespace vek
