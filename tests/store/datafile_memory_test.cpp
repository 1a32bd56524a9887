// What a hostile datafile can make the load allocate: never in proportion to what it claims, only
// to the bytes that actually arrive; and what edits that come and go leave allocated. The test
// executable counts every allocation through the replacement of tests/support/allocations.cpp.
#include <gtest/gtest.h>

#include "engine/io/column.h"
#include "engine/store/datafile_format.h"
#include "tests/store/datafile_test_util.h"
#include "tests/support/allocations.h"

namespace vek {
namespace {

using test::Bytes;

Bytes sequential(std::string_view description, const Bytes& body) {
  Bytes out(datafile::kHeaderSize);
  datafile::encodeHeader({0, 0}, out.data());
  out.push_back(0x80);
  uint8_t number[5];
  int n = datafile::encodeNumber(uint32_t(description.size()), number);
  out.insert(out.end(), number, number + n);
  out.insert(out.end(), description.begin(), description.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The most the load allocated at any one time beyond what was allocated before it.
size_t peakOfLoad(const Bytes& bytes, std::string* error) {
  Storage storage;
  test::ForwardStream in(bytes);
  test::HeapWatch heap;
  bool ok = storage.loadFrom(in);
  *error = ok ? "" : storage.loadError();
  return heap.peak();
}

TEST(DatafileMemory, ColumnClaimingFourGigabytesFailsWithoutAllocatingThem) {
  // A column of a type no handler knows keeps its bytes as they are, so no size is too large for
  // it; 100 bytes follow the claim of 0xFFFFFFFF.
  Bytes body = {0x81, 0x0F, 0x7F, 0x7F, 0x7F, 0xFF};
  body.resize(body.size() + 100, 0x55);
  std::string error;
  size_t peak = peakOfLoad(sequential("a[x:Q]", body), &error);
  EXPECT_NE(error.find("\"a.x\": the data ends"), std::string::npos) << error;
  EXPECT_LT(peak, size_t(1) << 20);
}

TEST(DatafileMemory, StringColumnClaimingAGigabyteFailsWithoutAllocatingIt) {
  // 32767 rows may hold a gigabyte of text, but only 100 bytes of it arrive.
  Bytes body = {0x01, 0x7F, 0xFF, 0x03, 0x5C, 0x6B, 0x14, 0x80};  // 32767 rows, 10^9 bytes
  body.resize(body.size() + 100, 'x');
  std::string error;
  size_t peak = peakOfLoad(sequential("a[s:S]", body), &error);
  EXPECT_NE(error.find("\"a.s\": the data ends"), std::string::npos) << error;
  EXPECT_LT(peak, size_t(1) << 20);
}

// Every level claims 32767 rows and gives the first one a nested table; the rest never come.
// The cells of a level grow with the rows read, not with the rows claimed.
TEST(DatafileMemory, NestedRowCountsCostOnlyTheRowsThatArrive) {
  const int depth = 1000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "a[";
  text += "x:I" + std::string(depth, ']');
  Bytes body;
  for (int i = 0; i < depth; ++i) body.insert(body.end(), {0x01, 0x7F, 0xFF});
  body.push_back(0x80);
  std::string error;
  size_t peak = peakOfLoad(sequential(text, body), &error);
  EXPECT_NE(error.find("the data ends"), std::string::npos) << error;
  // Claimed cells alone would be depth x 32767 x 16 bytes, half a gigabyte.
  EXPECT_LT(peak, size_t(32) << 20);
}

// Rows of 40 bytes inserted one by one at a place of a 1 MB Column and removed again, at places
// in turn far apart: the chunks that the rows took are freed each time, whichever slots of the
// chunk table they passed through.
TEST(DatafileMemory, EditsThatComeAndGoLeaveNoChunksBehind) {
  Column column(nullptr);
  const uint32_t size = 256 * Column::kChunkSize;
  column.resetZeroed(size);
  column.readAddress(0);
  const size_t before = test::bytesInUse();
  for (uint32_t place : {size / 2, size / 8, size - 5000, size / 2 + 3}) {
    for (uint32_t row = 0; row < 1000; ++row) column.insertBytes(place + row * 40, 40);
    for (uint32_t row = 0; row < 1000; ++row) column.removeBytes(place, 40);
    ASSERT_EQ(column.size(), size);
  }
  column.squeeze();
  // What may stay: the chunk table's spare slots, 16 bytes each.
  EXPECT_LT(test::bytesInUse() - before, size_t(2048));
}

}  // namespace
}  // namespace vek
