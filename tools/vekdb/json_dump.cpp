#include "tools/vekdb/json_dump.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "tools/tsv/tsv.h"

namespace vek::vekdb {
namespace {

template <typename T>
std::string shortestNumber(T value) {
  if (std::isnan(value)) return "\"nan\"";
  if (std::isinf(value)) return value < 0 ? "\"-inf\"" : "\"inf\"";
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

void appendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  out += '"';
}

// One column of a row set as the dump writes it.
struct DumpColumn {
  int16_t propId;
  char type;
  std::string key;  // Windows-1252
};

// The columns of a row set in column order, with their keys: the bare name, or name:T where a
// property of the same name (compared as the engine compares names) has another type letter.
std::vector<DumpColumn> dumpColumns(const View& view) {
  const PropertyRegistry& registry = PropertyRegistry::instance();
  std::vector<DumpColumn> columns;
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    const int16_t id = view.propertyAt(c);
    columns.push_back({id, registry.type(id), registry.name(id)});
  }
  std::vector<bool> shared(columns.size(), false);
  for (size_t i = 0; i < columns.size(); ++i) {
    for (size_t j = i + 1; j < columns.size(); ++j) {
      if (columns[i].type != columns[j].type && equalNoCase(columns[i].key, columns[j].key)) {
        shared[i] = shared[j] = true;
      }
    }
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (shared[i]) (columns[i].key += ':') += columns[i].type;
  }
  return columns;
}

void appendValue(std::string& out, const ValueRef& ref, char type) {
  switch (type) {
    case 'I':
      out += std::to_string(ref.asInt());
      return;
    case 'F':
      out += floatJson(static_cast<float>(ref.asFloat()));
      return;
    case 'D':
      out += doubleJson(ref.asDouble());
      return;
    case 'S': {
      const std::string text = ref.asString();
      appendJsonString(out, std::string_view(text).substr(0, text.find('\0')));
      return;
    }
    default: {
      // B, M, and any letter without a handler of its own: the raw bytes.
      const ValueBuffer bytes = ref.asBytes();
      appendHex(out, bytes.bytes());
      return;
    }
  }
}

}  // namespace

std::string floatJson(float value) {
  return shortestNumber(value);
}
std::string doubleJson(double value) {
  return shortestNumber(value);
}

void appendJsonString(std::string& out, std::string_view windows1252) {
  const std::string utf8 = windows1252ToUtf8(windows1252);
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<uint8_t>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendRowsJson(std::string& out, const View& top) {
  struct Frame {
    View view;
    std::vector<DumpColumn> columns;
    RowIndex rows;
    RowIndex row = 0;
    size_t column = 0;
    bool inRow = false;
  };
  std::vector<Frame> stack;
  auto open = [&](const View& view) {
    out += '[';
    stack.push_back(Frame{view, dumpColumns(view), view.rowCount()});
  };
  open(top);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (!f.inRow) {
      if (f.row >= f.rows) {
        out += ']';
        stack.pop_back();
        continue;
      }
      if (f.row > 0) out += ',';
      out += '{';
      f.inRow = true;
      f.column = 0;
    }
    if (f.column == f.columns.size()) {
      out += '}';
      f.inRow = false;
      ++f.row;
      continue;
    }
    const DumpColumn& column = f.columns[f.column];
    if (f.column++ > 0) out += ',';
    appendJsonString(out, column.key);
    out += ':';
    const ValueRef ref(f.view.rowAt(f.row), column.propId);
    if (column.type == 'V') {
      open(ref.asView());  // f is not used after this
      continue;
    }
    appendValue(out, ref, column.type);
  }
}

std::string dumpJson(std::string_view description, const std::vector<NamedView>& views) {
  std::string out = "{\"description\":";
  appendJsonString(out, description);
  out += ",\"views\":{";
  for (size_t i = 0; i < views.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, views[i].name);
    out += ':';
    appendRowsJson(out, views[i].view);
  }
  out += "}}";
  return out;
}

}  // namespace vek::vekdb
