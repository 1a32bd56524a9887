// The JSON form of a storage that `vekdb dump` prints: one line,
//   {"description":"<stored text>","views":{"<name>":[{<property>:<value>,...},...],...}}
// I as an integer; F and D as the shortest number that reads back the same value (F at single
// precision; "nan", "inf" and "-inf" as strings); S as a string, its Windows-1252 bytes written as
// UTF-8; B and M as lowercase hex; V as a nested array of row objects. A property whose name
// another property of the same row set shares, with another type letter, is written as
// "name:T".
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/view.h"

namespace vek::vekdb {

struct NamedView {
  std::string name;  // Windows-1252
  View view;
};

// Writes the whole dump to out, without a line end, as it walks the views: its memory does not
// grow with its output, and a view without columns costs its output alone. description is the
// stored text, in Windows-1252. A stream that fails stops the dump with std::ios_base::failure.
void writeDumpJson(std::ostream& out, std::string_view description,
                   const std::vector<NamedView>& views);

// Writes the rows of view as a JSON array of objects, in the same way.
void writeRowsJson(std::ostream& out, const View& view);

// Appends a Windows-1252 text as a JSON string.
void appendJsonString(std::string& out, std::string_view windows1252);
// Appends a UTF-8 text as a JSON string.
void appendJsonUtf8(std::string& out, std::string_view utf8);

// The JSON forms of floating-point values.
std::string floatJson(float value);
std::string doubleJson(double value);

}  // namespace vek::vekdb
