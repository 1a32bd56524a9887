/*
 * Exercises the column handlers that makeArrayHandler creates from a type letter, mostly through
 * the interface they share. Values go in and come out as ValueBuffers, so one test body can serve
 * several letters. The tests cover row positions after edits, conversion of short values, the
 * order each type compares in, and who owns the memory behind a value. For nested row sets,
 * ownership is followed through reference counts, so the order of the steps in those tests
 * matters.
 */
#include "engine/core/array_handlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "tests/support/values.h"

namespace vek {
namespace {

using test::bytesValue;
using test::scalarValue;

// Copies the bytes out, because getValue may only lend the row's own memory, which a later change
// to the row can free.
std::string read(PropHandler& handler, int16_t row) {
  ValueBuffer out;
  handler.getValue(row, out);
  return std::string(out.bytes());
}

TEST(ArrayHandlers, FactoryKnowsExactlyTheSevenLetters) {
  for (char type : std::string("IFDSBMV")) EXPECT_NE(makeArrayHandler(type), nullptr) << type;
  for (char type : std::string("XisA?")) EXPECT_EQ(makeArrayHandler(type), nullptr) << type;
  // Tested apart from the letters above, since a string built from a literal would end at the zero
  // byte.
  EXPECT_EQ(makeArrayHandler('\0'), nullptr);

  auto f = makeArrayHandler('F');
  auto s = makeArrayHandler('S');
  auto m = makeArrayHandler('M');
  EXPECT_NE(dynamic_cast<IntArrayHandler*>(f.get()), nullptr);
  EXPECT_NE(dynamic_cast<BytesArrayHandler*>(s.get()), nullptr);
  EXPECT_NE(dynamic_cast<MemoArrayHandler*>(m.get()), nullptr);
  EXPECT_EQ(m->memoColumn(0, true), nullptr);
}

// Insert, set and remove in the middle keep every other row in its place, for each letter.
TEST(ArrayHandlers, InsertSetAndRemoveKeepTheOtherRows) {
  // For the byte types the three values differ in length and include empty ones or a zero byte, so
  // a row that took over its neighbour's length would show.
  struct Case {
    char type;
    ValueBuffer a, b, c;
  } cases[] = {
      {'I', scalarValue<int32_t>(1), scalarValue<int32_t>(-2), scalarValue<int32_t>(3)},
      {'F', scalarValue<float>(1.5f), scalarValue<float>(-2.25f), scalarValue<float>(3e30f)},
      {'D', scalarValue<double>(1.5), scalarValue<double>(-2.25), scalarValue<double>(1e300)},
      {'S', bytesValue("alpha"), bytesValue(""), bytesValue(std::string(40, 'c'))},
      {'B', bytesValue(std::string("\0\1", 2)), bytesValue("b"), bytesValue(std::string(17, 'z'))},
      {'M', bytesValue(std::string(300, 'm')), bytesValue("b"), bytesValue("")},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto h = makeArrayHandler(c.type);
    h->insertValues(0, c.a, 3);  // a a a
    h->setValue(1, c.b);         // a b a
    h->insertValues(2, c.c, 2);  // a b c c a
    // Takes out the second c, which moves the last a from row 4 to row 3.
    h->removeValues(3, 1);       // a b c a
    std::vector<std::string> expected = {std::string(c.a.bytes()), std::string(c.b.bytes()),
                                         std::string(c.c.bytes()), std::string(c.a.bytes())};
    for (int16_t row = 0; row < 4; ++row) {
      EXPECT_EQ(read(*h, row), expected[row]) << row;
      ValueBuffer value = bytesValue(expected[row]);
      EXPECT_EQ(h->compareValue(row, value), 0) << row;
    }
  }
}

TEST(ArrayHandlers, DefaultsAndInsertedDoubles) {
  auto d = makeArrayHandler('D');
  ValueBuffer empty;
  d->defaultValue(empty);
  EXPECT_EQ(empty.length(), 8);
  d->insertValues(0, scalarValue<double>(1.5), 3);
  for (int16_t row = 0; row < 3; ++row) {
    ValueBuffer out;
    d->getValue(row, out);
    EXPECT_EQ(out.get<double>(), 1.5);
  }
}

// A value shorter than the number fills its low bytes and the rest become zero: the single byte 05
// reads back as 5, and an empty value as 0.
TEST(ArrayHandlers, NumbersTakeShortValuesZeroExtended) {
  auto i = makeArrayHandler('I');
  i->insertValues(0, bytesValue("\x05"), 1);
  ValueBuffer out;
  i->getValue(0, out);
  EXPECT_EQ(out.get<int32_t>(), 5);
  i->setValue(0, ValueBuffer());
  EXPECT_EQ(i->compareValue(0, scalarValue<int32_t>(0)), 0);
}

// S ignores case. B compares raw bytes, so a prefix sorts before the longer value and "abd" sorts
// after "ABD", 'a' being 61 and 'A' 41 in hexadecimal.
TEST(ArrayHandlers, ComparisonsFollowTheTypeRules) {
  auto s = makeArrayHandler('S');
  s->insertValues(0, bytesValue("A"), 1);
  EXPECT_EQ(s->compareValue(0, bytesValue("a")), 0);
  EXPECT_LT(s->compareValue(0, bytesValue("b")), 0);

  auto b = makeArrayHandler('B');
  b->insertValues(0, bytesValue("ab"), 1);
  EXPECT_LT(b->compareValue(0, bytesValue("abc")), 0);
  b->setValue(0, bytesValue("abd"));
  EXPECT_GT(b->compareValue(0, bytesValue("abc")), 0);
  EXPECT_GT(b->compareValue(0, bytesValue("ABD")), 0);

  auto f = makeArrayHandler('F');
  f->insertValues(0, scalarValue<float>(std::nanf("")), 1);
  // NaN is neither less nor greater than 1, so the result is 0; for floats, 0 therefore does not
  // prove that two values are equal.
  EXPECT_EQ(f->compareValue(0, scalarValue<float>(1.0f)), 0);
  f->setValue(0, scalarValue<float>(-1.0f));
  EXPECT_LT(f->compareValue(0, scalarValue<float>(1.0f)), 0);
  EXPECT_GT(f->compareValue(0, scalarValue<float>(-2.0f)), 0);
}

TEST(ArrayHandlers, ByteRowsLendTheirBytesAndEmptyValuesFreeThem) {
  for (char type : std::string("SBM")) {
    SCOPED_TRACE(type);
    auto h = makeArrayHandler(type);
    h->insertValues(0, bytesValue(std::string(50, 'q')), 2);
    ValueBuffer first, second, other;
    h->getValue(0, first);
    h->getValue(0, second);
    h->getValue(1, other);
    EXPECT_TRUE(first.borrowed());
    // Both reads point at the same memory, so a lent value is good only until its row changes.
    EXPECT_EQ(first.data(), second.data());
    EXPECT_NE(first.data(), other.data());  // each row owns its own copy

    // A row set to bytes it lent itself keeps them.
    h->setValue(0, first);
    // Here the new value pointed into the row's own memory, so freeing the old bytes before
    // copying the new ones would have lost them.
    EXPECT_EQ(read(*h, 0), std::string(50, 'q'));

    h->setValue(1, ValueBuffer());
    ValueBuffer empty;
    h->getValue(1, empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.data(), nullptr);
  }
}

// The view holds one reference to its row set, so every count in these tests starts at 1.
class SubviewHandlerTest : public ::testing::Test {
 protected:
  static ValueBuffer viewValue(RowSet* rowSet) {
    ValueBuffer b;
    setRowSetValue(b, rowSet);
    return b;
  }
  View nested_;
  // Borrowed from nested_, which must be declared first because this initializer uses it.
  RowSet* rs_ = nested_.rowSet();
};

TEST_F(SubviewHandlerTest, EachRowHoldsOneReference) {
  auto h = makeArrayHandler('V');
  h->insertValues(0, viewValue(rs_), 3);
  // One reference from the view and three from the rows.
  EXPECT_EQ(rs_->refCount(), 4);

  h->setValue(1, viewValue(rs_));  // the row set it already holds
  EXPECT_EQ(rs_->refCount(), 4);

  ValueBuffer out;
  h->getValue(1, out);
  EXPECT_EQ(rowSetFromValue(out), rs_);
  EXPECT_EQ(rs_->refCount(), 4);  // reads add no reference

  h->setValue(1, ValueBuffer());
  EXPECT_EQ(rs_->refCount(), 3);
  h->getValue(1, out);
  EXPECT_EQ(rowSetFromValue(out), nullptr);

  // Row 1 was already empty, so removing rows 0 and 1 gives back just one reference.
  h->removeValues(0, 2);
  EXPECT_EQ(rs_->refCount(), 2);
  // Destroying the handler releases what its remaining row held, leaving the view's own reference.
  h.reset();
  EXPECT_EQ(rs_->refCount(), 1);
}

TEST_F(SubviewHandlerTest, LastReferenceInACellKeepsTheNestedRowSetAlive) {
  auto h = makeArrayHandler('V');
  {
    View temporary;
    h->insertValues(0, viewValue(temporary.rowSet()), 1);
  }
  ValueBuffer out;
  h->getValue(0, out);
  // A borrowed pointer: it is valid only while the row exists and must not be used after the
  // removal below.
  RowSet* kept = rowSetFromValue(out);
  ASSERT_NE(kept, nullptr);
  // The view is gone by now, so the one reference left is the row's.
  EXPECT_EQ(kept->refCount(), 1);
  EXPECT_EQ(kept->rowCount(), 0);
  h->removeValues(0, 1);  // frees it; the sanitizers check that nothing else does
}

}  // namespace
}  // namespace vek
