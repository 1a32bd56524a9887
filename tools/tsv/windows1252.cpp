/*
 * Converts between UTF-8 and Windows-1252 one character at a time. Towards Windows-1252,
 * decodeUtf8 yields a checked code point and windows1252ByteOf its byte; the first character that
 * fails either step ends the conversion with an EncodingError at its starting offset. The other
 * way maps each byte to a code point and appends its UTF-8 form.
 */
#include "tools/tsv/windows1252.h"

#include <cstdint>
#include <cstdio>

#include "tools/tsv/char_names.h"

namespace vek {
namespace {

std::string hexByte(uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

}  // namespace

// Needs pos below text.size(); pos keeps its value when this throws.
char32_t decodeUtf8(std::string_view text, size_t& pos) {
  const size_t start = pos;
  const uint8_t lead = static_cast<uint8_t>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  size_t length;
  char32_t cp;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms: C1 BF would be 0x7F.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates U+D800 to U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    throw EncodingError(start, "invalid UTF-8: byte " + hexByte(lead) +
                                   (lead >= 0x80 && lead <= 0xBF ? " does not start a character"
                                                                 : " is never used in UTF-8"));
  }
  for (size_t i = 1; i < length; ++i) {
    if (start + i >= text.size()) {
      throw EncodingError(start, "invalid UTF-8: character cut short after byte " + hexByte(lead));
    }
    const uint8_t next = static_cast<uint8_t>(text[start + i]);
    const uint8_t lo = i == 1 ? low : 0x80;
    const uint8_t hi = i == 1 ? high : 0xBF;
    if (next < lo || next > hi) {
      // A continuation byte outside the narrowed range gets its own message: E0 80 ends here, E0
      // 41 counts as cut short.
      if (next >= 0x80 && next <= 0xBF) {
        throw EncodingError(start, "invalid UTF-8: overlong form or surrogate starting with " +
                                       hexByte(lead) + " " + hexByte(next));
      }
      throw EncodingError(start, "invalid UTF-8: character cut short after byte " + hexByte(lead));
    }
    // Each step adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  pos = start + length;
  return cp;
}

size_t characterNumber(std::string_view utf8, size_t offset) {
  size_t n = 1;
  for (size_t i = 0; i < offset && i < utf8.size(); ++i) {
    // Continuation bytes are not counted: in 61 C3 A9 62, offset 3 gives 3.
    if ((static_cast<uint8_t>(utf8[i]) & 0xC0) != 0x80) ++n;
  }
  return n;
}

int windows1252ByteOf(char32_t cp) {
  // These code points equal their bytes; only 0x80 to 0x9F need the search.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    if (windows1252CodePoint(uint8_t(byte)) == cp) return byte;
  }
  return -1;
}

std::string utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, as each character takes at least one byte and yields one.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    const char32_t cp = decodeUtf8(utf8, pos);
    const int byte = windows1252ByteOf(cp);
    if (byte < 0) {
      throw EncodingError(start,
                          "character " + describeCharacter(cp) + " has no Windows-1252 form");
    }
    out += static_cast<char>(byte);
  }
  return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Only an estimate: bytes from 0x80 up grow to two or three, and the string expands if needed.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) appendUtf8(out, windows1252CodePoint(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace vek
