// Test helpers: a view's columns and rows as text, so that expectations read as tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"

namespace vek {

std::vector<std::string> rowsOf(const View& view);

// The property names, comma-separated.
inline std::string namesOf(const View& view) {
  std::string text;
  for (int16_t i = 0; i < view.propertyCount(); ++i) {
    if (i > 0) text += ',';
    text += Property(view.propertyAt(i)).name();
  }
  return text;
}

// One cell: an integer in decimal, a text as it stands, a subview as {row;row}.
inline std::string cellText(const View& view, RowIndex row, int16_t column) {
  Property prop(view.propertyAt(column));
  ValueRef cell = view[row][prop];
  switch (prop.type()) {
    case 'I':
      return std::to_string(cell.asInt());
    case 'D':
      return std::to_string(cell.asDouble());
    case 'V': {
      std::string text = "{";
      std::vector<std::string> rows = rowsOf(cell.asView());
      for (size_t i = 0; i < rows.size(); ++i) text += (i > 0 ? ";" : "") + rows[i];
      return text + "}";
    }
    default:
      return cell.asString();
  }
}

// Every row, its cells comma-separated.
inline std::vector<std::string> rowsOf(const View& view) {
  std::vector<std::string> rows;
  for (RowIndex r = 0; r < view.rowCount(); ++r) {
    std::string text;
    for (int16_t c = 0; c < view.propertyCount(); ++c) {
      if (c > 0) text += ',';
      text += cellText(view, r, c);
    }
    rows.push_back(text);
  }
  return rows;
}

}  // namespace vek
