// build as a function, for callers that choose the limits of the views and values (the command
// uses the datafile's own).
#pragma once

#include "tools/tsv/tsv_import.h"
#include "tools/vekdb/command.h"

namespace vek::vekdb {

// Runs `vekdb build` with args parsed as its command line, importing within limits. Returns the
// exit status; fails with ToolError (a FaultReport for the faults of the files).
int buildDatafile(const Arguments& args, Console& console, const ImportLimits& limits);

}  // namespace vek::vekdb
