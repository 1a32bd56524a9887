#include "engine/core/value_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/error.h"

namespace vek {
namespace {

TEST(ValueBuffer, SixteenBytesStayInlineSeventeenGoToTheHeap) {
  std::string bytes(17, 'x');
  ValueBuffer small;
  small.copyFrom(bytes.data(), 16);
  EXPECT_FALSE(small.heapOwned());
  EXPECT_FALSE(small.borrowed());
  EXPECT_EQ(small.length(), 16);

  ValueBuffer large;
  large.copyFrom(bytes.data(), 17);
  EXPECT_TRUE(large.heapOwned());
  EXPECT_EQ(large.bytes(), bytes);
}

TEST(ValueBuffer, CopiesCopyOwnedBytesAndBorrowLentOnes) {
  std::string lent(40, 'l');
  for (size_t size : {size_t{4}, size_t{30}}) {
    ValueBuffer owned;
    owned.copyFrom(lent.data(), size);
    ValueBuffer copy(owned);
    EXPECT_NE(copy.data(), owned.data()) << size;
    EXPECT_EQ(copy.bytes(), owned.bytes()) << size;
    ValueBuffer moved(std::move(copy));
    EXPECT_EQ(moved.bytes(), owned.bytes()) << size;
    EXPECT_TRUE(copy.empty());
  }

  ValueBuffer borrowing;
  borrowing.borrow(lent.data(), lent.size());
  ValueBuffer copy;
  copy = borrowing;
  EXPECT_EQ(copy.data(), reinterpret_cast<const uint8_t*>(lent.data()));
  EXPECT_TRUE(copy.borrowed());

  copy.makeOwned();
  EXPECT_TRUE(copy.heapOwned());
  EXPECT_EQ(copy.bytes(), lent);
  lent.assign(40, 'z');
  EXPECT_EQ(copy.bytes(), std::string(40, 'l'));
}

TEST(ValueBuffer, SelfAssignmentAndCopyingItsOwnBytesKeepTheValue) {
  ValueBuffer heap;
  heap.copyFrom(std::string(20, 'h'));
  const ValueBuffer& same = heap;
  heap = same;
  EXPECT_EQ(heap.bytes(), std::string(20, 'h'));

  // The source lies inside the buffer's own block.
  heap.copyFrom(heap.data() + 2, 18);
  EXPECT_EQ(heap.bytes(), std::string(18, 'h'));
  heap.copyFrom(heap.data(), 5);
  EXPECT_EQ(heap.bytes(), "hhhhh");
  EXPECT_FALSE(heap.heapOwned());
}

TEST(ValueBuffer, AllocateZeroedFillsWithZeros) {
  ValueBuffer buffer;
  buffer.copyFrom(std::string(30, 'x'));
  buffer.allocateZeroed(24);
  EXPECT_EQ(buffer.bytes(), std::string(24, '\0'));
  buffer.allocateZeroed(8);
  EXPECT_EQ(buffer.bytes(), std::string(8, '\0'));
  EXPECT_FALSE(buffer.heapOwned());
}

// One buffer read into again and again, as a sort key or a scan does: long values reuse its heap
// block (also when the source lies in that block), short ones go inline, and copies and moves
// carry the right bytes whatever block the buffer holds.
TEST(ValueBuffer, AReusedBufferHoldsEachValueWhateverItHeldBefore) {
  ValueBuffer buffer;
  for (size_t length : {40, 10, 70, 20, 17, 200, 3, 64, 65, 0, 33}) {
    std::string value(length, char('a' + length % 26));
    buffer.copyFrom(value);
    ASSERT_EQ(buffer.bytes(), value) << length;
    EXPECT_EQ(buffer.heapOwned(), length > ValueBuffer::kInlineSize) << length;
    std::memset(buffer.allocate(length), 'z', length);
    ASSERT_EQ(buffer.bytes(), std::string(length, 'z')) << length;
  }
  buffer.copyFrom(std::string(50, 'q') + "tail");
  buffer.copyFrom(buffer.data() + 4, 50);  // from inside its own block
  EXPECT_EQ(buffer.bytes(), std::string(46, 'q') + "tail");

  ValueBuffer copy(buffer);
  EXPECT_NE(copy.data(), buffer.data());
  EXPECT_EQ(copy.bytes(), buffer.bytes());
  buffer.copyFrom("short");
  ValueBuffer moved(std::move(buffer));
  EXPECT_EQ(moved.bytes(), "short");
  moved.copyFrom(std::string(30, 'm'));
  EXPECT_EQ(moved.bytes(), std::string(30, 'm'));
  EXPECT_EQ(copy.bytes(), std::string(46, 'q') + "tail");
  buffer = copy;  // the moved-from buffer is usable again
  EXPECT_EQ(buffer.bytes(), copy.bytes());
}

// The length is checked before a byte is read or allocated, so a few bytes stand for a value of
// 2^31 bytes.
TEST(ValueBuffer, ValuesPastTheLengthLimitAreRefusedAndNothingChanges) {
  const char few[8] = {};
  const size_t tooLong = size_t{INT32_MAX} + 1;
  ValueBuffer buffer;
  buffer.copyFrom("keep", 4);
  EXPECT_THROW(buffer.copyFrom(few, tooLong), EngineError);
  EXPECT_THROW(buffer.borrow(few, tooLong), EngineError);
  EXPECT_THROW(buffer.allocate(tooLong), EngineError);
  EXPECT_EQ(buffer.bytes(), "keep");

  // Past the 16-bit lengths, every length and the bytes are kept whole.
  std::string big(70000, 'b');
  big[65536] = 'x';
  buffer.copyFrom(big);
  EXPECT_EQ(buffer.length(), 70000);
  EXPECT_EQ(buffer.bytes(), big);
  ValueBuffer copy = buffer;
  EXPECT_EQ(copy.bytes(), big);
  buffer.borrow(few, INT32_MAX);
  EXPECT_EQ(buffer.length(), INT32_MAX);
}

TEST(ValueBuffer, TypedReadsZeroExtendShortValues) {
  ValueBuffer two;
  two.copyFrom("\x01\x02", 2);
  EXPECT_EQ(two.get<int32_t>(), 0x0201);

  ValueBuffer none;
  EXPECT_EQ(none.get<int32_t>(), 0);
  EXPECT_EQ(none.get<double>(), 0.0);

  ValueBuffer four;
  four.set<float>(1.5f);
  double widened = four.get<double>();  // the four bytes of the float, then zeros
  uint8_t raw[8] = {};
  float f = 1.5f;
  std::memcpy(raw, &f, 4);
  double expected;
  std::memcpy(&expected, raw, 8);
  EXPECT_EQ(std::memcmp(&widened, &expected, 8), 0);
}

}  // namespace
}  // namespace vek
