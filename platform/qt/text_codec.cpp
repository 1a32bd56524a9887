/*
 * Converts the program's Windows-1252 bytes to the toolkit's UTF-16 strings and back, one byte to
 * one unit on the way in. Both directions share one table for 0x80-0x9F, so they cannot drift
 * apart. The line-end and window-title functions build on this pair and only add or remove
 * characters around it.
 */
#include "platform/qt/text_codec.h"

namespace vek::qt {

namespace {

// Bytes 0x80-0x9F; the five bytes that Windows-1252 leaves undefined map to the C1 controls of
// the same number, as the desktop's converters do, so that every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t decode(uint8_t b) {
  return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
}

char encode(char16_t u) {
  // Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself, so only the gap needs the
  // table. U+20AC is entry 0 and gives byte 0x80; U+0080 is in no entry and gives '?'.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == u) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

QString toUnicode(std::string_view text) {
  QString out;
  out.resize(static_cast<qsizetype>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    out[static_cast<qsizetype>(i)] = QChar(decode(static_cast<uint8_t>(text[i])));
  }
  return out;
}

std::string fromUnicode(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      ++i;  // one character outside the basic plane: one '?'
      out.push_back('?');
      continue;
    }
    // A lone surrogate lands here and gives '?' too, since the table holds none.
    out.push_back(encode(u));
  }
  return out;
}

QString toDisplay(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    if (c != '\r') plain.push_back(c);
  }
  return toUnicode(plain);
}

std::string fromDisplay(const QString& text) {
  std::string bytes = fromUnicode(text);
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A '\n' that already follows '\r' is left alone, so "a\nb" and "a\r\nb" both give "a\r\nb".
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[i]);
  }
  return out;
}

QString toWindowTitle(std::string_view text) {
  return toUnicode(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

std::string fromWindowTitle(const QString& title) {
  return fromUnicode(QString(title).replace(QStringLiteral("[*][*]"), QStringLiteral("[*]")));
}

}  // namespace vek::qt
