/*
 * Packs and unpacks the datafile header, and packs numbers into as few 7-bit groups as they need.
 */
#include "engine/store/datafile_format.h"

#include <bit>

namespace vek::datafile {
namespace {

constexpr bool kMachineIsLittle = std::endian::native == std::endian::little;

}  // namespace

void encodeHeader(const Header& header, uint8_t out[kHeaderSize]) {
  // The flag says whether the column numbers differ from this machine's order.
  bool little = kMachineIsLittle != (header.byteOrderFlag != 0);
  const uint8_t* mark = little ? kMarkLittle : kMarkBig;
  out[0] = mark[0];
  out[1] = mark[1];
  out[2] = kHeaderByte2;
  out[3] = kHeaderByte3;
  // The structure position is little-endian whatever the mark says.
  for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(header.structurePosition >> (8 * i));
}

// An unknown mark returns false and leaves out untouched.
bool decodeHeader(const uint8_t in[kHeaderSize], Header& out) {
  bool little;
  if (in[0] == kMarkLittle[0] && in[1] == kMarkLittle[1]) {
    little = true;
  } else if (in[0] == kMarkBig[0] && in[1] == kMarkBig[1]) {
    little = false;
  } else {
    return false;
  }
  // The flag is relative to the reading machine: a big-endian mark gives 1 on a little-endian
  // machine, 0 on a big-endian one.
  out.byteOrderFlag = little == kMachineIsLittle ? 0 : 1;
  out.structurePosition = 0;
  // Without the cast, a high top byte would shift into the sign bit of int.
  for (int i = 0; i < 4; ++i) out.structurePosition |= uint32_t(in[4 + i]) << (8 * i);
  return true;
}

// Zero still takes one byte, so encodeNumber has a last byte to mark.
int numberLength(uint32_t value) {
  int bytes = 1;
  while (bytes < kMaxNumberBytes && (value >> (7 * bytes)) != 0) ++bytes;
  return bytes;
}

int encodeNumber(uint32_t value, uint8_t out[kMaxNumberBytes]) {
  int bytes = numberLength(value);
  for (int i = 0; i < bytes; ++i) {
    int shift = 7 * (bytes - 1 - i);
    out[i] = uint8_t((value >> shift) & 0x7F);
  }
  // The high bit ends the number, highest group first: 300 becomes 0x02 0xAC.
  out[bytes - 1] |= 0x80;
  return bytes;
}

}  // namespace vek::datafile
