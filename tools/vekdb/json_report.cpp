/*
 * Builds a finding's JSON line in one string, key by key, starting from a lone "{". findingJson
 * and rowFindingJson write the place first, then hand the string to appendKindAndMessage, which
 * adds the keys both share and closes the object, so it has to come last. reportOption picks the
 * format from the command line.
 */
#include "tools/vekdb/json_report.h"

#include "tools/vekdb/json_dump.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

void appendKey(std::string& out, std::string_view key) {
  // A length of 1 means out holds only its "{", so the first key gets no comma. out must therefore
  // begin as that brace and hold a single object. The key goes in unescaped.
  out += out.size() == 1 ? "\"" : ",\"";
  out += key;
  out += "\":";
}

void appendNumber(std::string& out, std::string_view key, long number) {
  appendKey(out, key);
  out += number > 0 ? std::to_string(number) : "null";
}

void appendText(std::string& out, std::string_view key, std::string_view utf8) {
  appendKey(out, key);
  appendJsonUtf8(out, utf8);
}

void appendKindAndMessage(std::string& out, std::string_view property, FaultKind kind,
                          std::string_view message) {
  appendText(out, "property", property);
  appendText(out, "severity", severityName(severityOf(kind)));
  appendText(out, "kind", faultKindName(kind));
  appendText(out, "message", message);
  out += "}\n";
}

}  // namespace

ReportFormat reportOption(const Arguments& args) {
  const std::string value = args.value("report", "text");
  if (value == "text") return ReportFormat::text;
  if (value == "json") return ReportFormat::json;
  throw UsageError("--report must be text or json, not '" + value + "'");
}

std::string findingJson(const TsvError& finding) {
  std::string out = "{";
  appendText(out, "file", finding.file());
  appendNumber(out, "line", finding.line());
  appendNumber(out, "column", long(finding.column()));
  appendKindAndMessage(out, finding.property(), finding.kind(), finding.problem());
  return out;
}

std::string rowFindingJson(std::string_view file, std::string_view view, long row, long lastRow,
                           std::string_view property, FaultKind kind, std::string_view message) {
  std::string out = "{";
  appendText(out, "file", file);
  appendNumber(out, "line", 0);
  appendNumber(out, "column", 0);
  if (view.empty()) {
    appendKey(out, "view");
    out += "null";
  } else {
    appendText(out, "view", view);
  }
  appendNumber(out, "row", row);
  // Rows 5 to 8 give "row":5,"last_row":8; a lastRow equal to row adds nothing.
  if (lastRow > row) appendNumber(out, "last_row", lastRow);
  appendKindAndMessage(out, property, kind, message);
  return out;
}

}  // namespace vek::vekdb
