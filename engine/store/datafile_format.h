// The bytes every datafile starts with, and the variable-length numbers of its structure area.
//
// A datafile is an 8-byte header, a structure area (the description and every table's row counts
// and column entries) and column data. The header names the byte order of the numbers inside
// column bytes and where the structure area starts: 0 for the sequential layout (straight after the
// header, column bytes inline, readable from a forward-only stream), any other offset for the
// random-access layout (column bytes anywhere, each read when first needed).
#pragma once

#include <cstdint>

namespace vek::datafile {

constexpr uint32_t kHeaderSize = 8;
// Marks of little-endian and big-endian column numbers.
constexpr uint8_t kMarkLittle[2] = {0x4A, 0x4C};
constexpr uint8_t kMarkBig[2] = {0x4C, 0x4A};
// Always written, never checked.
constexpr uint8_t kHeaderByte2 = 0x1A;
constexpr uint8_t kHeaderByte3 = 0x80;

// Row counts are read into 32-bit signed row numbers; the description keeps its 16-bit length.
constexpr uint32_t kMaxRowCount = INT32_MAX;
constexpr uint32_t kMaxDescriptionLength = 32767;
// A 32-bit number takes at most this many bytes.
constexpr int kMaxNumberBytes = 5;
// The first byte of a number that is really a jump to the next listed continuation position.
constexpr uint8_t kContinuationJump = 0x00;

struct Header {
  // 1 when the column numbers are in the other byte order than this machine's.
  uint16_t byteOrderFlag = 0;
  // 0 for the sequential layout, else the offset of the structure area.
  uint32_t structurePosition = 0;
};

void encodeHeader(const Header& header, uint8_t out[kHeaderSize]);
// False when the first two bytes are not a byte-order mark: the bytes are not a datafile.
bool decodeHeader(const uint8_t in[kHeaderSize], Header& out);

// Writes value as 7-bit groups, most significant first, the last byte marked by its top bit;
// returns the number of bytes (1 to 5).
int encodeNumber(uint32_t value, uint8_t out[kMaxNumberBytes]);
// The number of bytes encodeNumber writes for value.
int numberLength(uint32_t value);

}  // namespace vek::datafile
