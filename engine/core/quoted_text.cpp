#include "engine/core/quoted_text.h"

#include <array>
#include <cstdio>

namespace vek {
namespace {

// Code points of the bytes 0x80 to 0x9F; every other byte is the Latin-1 character of its value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool isControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// The UTF-8 character at the start of text, with its length in length; 0 for a byte that starts
// none (a stray continuation byte, a sequence cut short or overlong, a surrogate).
char32_t decodeOne(std::string_view text, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[0]);
  length = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  size_t need;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < need) return 0;
  for (size_t i = 1; i < need; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  const char32_t least = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = need;
  return cp;
}

// Appends one character of a quoted text: the code point as UTF-8, or, when escaped is a byte,
// its escape (\r, \n and \t by name, any other as \xNN).
void appendShown(std::string& text, char32_t cp, int escaped) {
  if (escaped < 0) {
    appendUtf8(text, cp);
  } else if (escaped == '\r') {
    text += "\\r";
  } else if (escaped == '\n') {
    text += "\\n";
  } else if (escaped == '\t') {
    text += "\\t";
  } else {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += "\\x";
    text += kHex[(escaped >> 4) & 0xF];
    text += kHex[escaped & 0xF];
  }
}

}  // namespace

char32_t windows1252CodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string quoteText(std::string_view windows1252, size_t limit) {
  std::string text = "\"";
  size_t shown = 0;
  for (const char c : windows1252) {
    if (shown++ == limit) {
      text += kEllipsis;
      break;
    }
    const auto byte = static_cast<uint8_t>(c);
    const char32_t cp = windows1252CodePoint(byte);
    appendShown(text, cp, isControl(cp) ? byte : -1);
  }
  return text + "\"";
}

std::string quoteUtf8(std::string_view utf8, size_t limit) {
  std::string text = "\"";
  size_t shown = 0;
  for (size_t at = 0; at < utf8.size();) {
    if (shown++ == limit) {
      text += kEllipsis;
      break;
    }
    size_t length = 0;
    const char32_t cp = decodeOne(utf8.substr(at), length);
    if (length == 0) {
      appendShown(text, 0, static_cast<uint8_t>(utf8[at]));
      ++at;
      continue;
    }
    if (cp >= 0x80 && cp <= 0x9F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(cp));
      text += escape;
    } else {
      appendShown(text, cp, cp < 0x80 && isControl(cp) ? int(cp) : -1);
    }
    at += length;
  }
  return text + "\"";
}

}  // namespace vek
