// The findings of build and check as JSON lines, for programs that read them (`--report json`):
// one object per fault, warning or note, on a line of its own,
//   {"file":F,"line":L,"column":C,"property":P,"severity":S,"kind":K,"message":M}
// where a place that does not apply (the line of a fault of a whole file, the column of one of a
// line) is null, the property is "" when none is concerned, the severity is "error", "warning" or
// "note", the kind a name of FaultKind ("host-like-url") and the message the text's own words
// after the place. A finding of a datafile's row gives "view" and "row" (from 1) after "column",
// and null for line and column; one of a run of rows that read alike adds "last_row".
#pragma once

#include <string>
#include <string_view>

#include "tools/tsv/tsv.h"
#include "tools/vekdb/command.h"

namespace vek::vekdb {

enum class ReportFormat { text, json };

// The --report option's value: text when it is not given; UsageError for a value other than
// text or json.
ReportFormat reportOption(const Arguments& args);

// The JSON line of a finding of a TSV file, ending in a line end.
std::string findingJson(const TsvError& finding);
// The JSON line of a finding of a datafile: of a row (view and row from 1), of the rows from row
// to lastRow when lastRow is past row (given as "last_row" after "row"), or of the whole file (an
// empty view).
std::string rowFindingJson(std::string_view file, std::string_view view, long row, long lastRow,
                           std::string_view property, FaultKind kind, std::string_view message);

}  // namespace vek::vekdb
