/*
 * Turns character sets into names and back, and shortens texts to a byte limit. charsetNamed
 * compares against charsetName's own spellings, so the two cannot drift apart.
 */
#include "common/charset.h"

namespace vek {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view charsetName(Charset charset) {
  return charset == Charset::utf8 ? "UTF-8" : "Windows-1252";
}

std::optional<Charset> charsetNamed(std::string_view name) {
  for (const Charset c : {Charset::windows1252, Charset::utf8}) {
    if (sameLetters(name, charsetName(c))) return c;
  }
  return std::nullopt;
}

std::string_view firstCharacters(std::string_view text, size_t most, Charset charset) {
  if (text.size() <= most) return text;
  // text[end] is the first byte left out; while it continues a character, the cut moves back. "aé"
  // is three bytes in UTF-8, so a limit of 2 gives "a".
  size_t end = most;
  if (charset == Charset::utf8) {
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  return text.substr(0, end);
}

}  // namespace vek
