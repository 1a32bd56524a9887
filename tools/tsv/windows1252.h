// Windows-1252, the character set of the datafile's texts, and UTF-8, the form the directory's
// editors write: conversion both ways, and the code points of UTF-8 text one by one.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/quoted_text.h"

namespace vek {

// A text that is not valid UTF-8, or holds a character that Windows-1252 cannot represent.
// offset is the byte offset of the offending sequence in the converted text.
class EncodingError : public std::runtime_error {
 public:
  EncodingError(size_t offset, const std::string& problem)
      : std::runtime_error(problem), offset_(offset) {}
  size_t offset() const { return offset_; }

 private:
  size_t offset_;
};

// Decodes the UTF-8 character at text[pos] and moves pos past it. Throws EncodingError for
// anything that is not the shortest form of a Unicode scalar value (overlong forms, surrogates,
// truncated sequences, bytes that never occur in UTF-8).
char32_t decodeUtf8(std::string_view text, size_t& pos);

// The number of the character that starts at byte offset of a UTF-8 text, counting from 1, for
// messages that point into the text.
size_t characterNumber(std::string_view utf8, size_t offset);

// The Windows-1252 byte for a code point, or -1 when the code page has none (the inverse of
// windows1252CodePoint).
int windows1252ByteOf(char32_t cp);

// Converts UTF-8 to Windows-1252. Throws EncodingError for invalid UTF-8 and for characters
// outside the code page; the message names the character (describeCharacter).
std::string utf8ToWindows1252(std::string_view utf8);

// Converts Windows-1252 to UTF-8; never fails.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace vek
