/*
 * Checks the datafile header on plain byte vectors, without a Storage: one test encodes headers
 * and decodes the last one back, the other decodes hand-made bytes.
 */
#include "engine/store/datafile_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace vek {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes headerBytes(const datafile::Header& header) {
  Bytes out(datafile::kHeaderSize);
  // The encoder writes through a bare pointer, so the vector must already have its full size.
  datafile::encodeHeader(header, out.data());
  return out;
}

TEST(DatafileHeader, MarkFollowsTheByteOrderFlagAndPositionIsLittleEndian) {
  const bool little = std::endian::native == std::endian::little;
  const Bytes native = little ? Bytes{0x4A, 0x4C} : Bytes{0x4C, 0x4A};
  const Bytes other = little ? Bytes{0x4C, 0x4A} : Bytes{0x4A, 0x4C};

  Bytes h = headerBytes({0, 0x0D});
  EXPECT_EQ(h, (Bytes{native[0], native[1], 0x1A, 0x80, 0x0D, 0, 0, 0}));
  // Flag 1 swaps the mark but not the position: 0x12345678 is stored as 78 56 34 12 on either kind
  // of host.
  h = headerBytes({1, 0x12345678});
  EXPECT_EQ(h, (Bytes{other[0], other[1], 0x1A, 0x80, 0x78, 0x56, 0x34, 0x12}));

  datafile::Header read;
  ASSERT_TRUE(datafile::decodeHeader(h.data(), read));
  EXPECT_EQ(read.byteOrderFlag, 1);
  EXPECT_EQ(read.structurePosition, 0x12345678u);
}

TEST(DatafileHeader, OnlyTheMarkIsChecked) {
  datafile::Header read;
  Bytes h = {0x4A, 0x4C, 0, 0, 8, 0, 0, 0};  // bytes 2 and 3 are not checked
  EXPECT_TRUE(datafile::decodeHeader(h.data(), read));
  EXPECT_EQ(read.structurePosition, 8u);
  // Two of these pairs repeat one valid byte, so both bytes and their order count; the rest of h
  // stays acceptable.
  for (Bytes bad : {Bytes{0x4A, 0x4A}, Bytes{0x4C, 0x4C}, Bytes{0, 0}, Bytes{0x4C, 0x4B}}) {
    h[0] = bad[0];
    h[1] = bad[1];
    EXPECT_FALSE(datafile::decodeHeader(h.data(), read));
  }
}

}  // namespace
}  // namespace vek
