// How vekdb's commands fail. Every failure is one ToolError carrying the exit status the tool
// ends with and a message that already names the file concerned; the command framework prints
// it to standard error.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vek::vekdb {

// The tool's exit statuses, the same for every command.
enum ExitStatus : int {
  exitSuccess = 0,
  exitBadData = 1,   // a file was read but its contents are wrong
  exitBadUsage = 2,  // a wrong command line, or a file that cannot be read or written at all
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  ExitStatus status() const { return status_; }

 private:
  ExitStatus status_;
};

// A wrong command line; the framework adds a pointer to the command's help.
class UsageError : public ToolError {
 public:
  explicit UsageError(const std::string& message) : ToolError(exitBadUsage, message) {}
};

// Faults found together in the contents of files, one line each ("FILE:LINE:COLUMN: PROBLEM"),
// reported as a whole: the framework prints at most kShownFaults of them and how many more
// there were, then the summary, and the command ends with exitBadData. A command that stops
// keeping faults past kShownFaults gives the count of all it found as total.
class FaultReport : public ToolError {
 public:
  static constexpr size_t kShownFaults = 100;

  FaultReport(std::vector<std::string> faults, const std::string& summary)
      : FaultReport(std::move(faults), 0, summary) {}
  FaultReport(std::vector<std::string> faults, size_t total, const std::string& summary)
      : ToolError(exitBadData, summary),
        faults_(std::move(faults)),
        total_(std::max(total, faults_.size())) {}
  const std::vector<std::string>& faults() const { return faults_; }
  size_t total() const { return total_; }

 private:
  std::vector<std::string> faults_;
  size_t total_;
};

// A file that cannot be opened, read, created or written.
inline ToolError fileError(const std::string& file, const std::string& problem) {
  return ToolError(exitBadUsage, file + ": " + problem);
}

// A file whose contents are wrong.
inline ToolError dataError(const std::string& file, const std::string& problem) {
  return ToolError(exitBadData, file + ": " + problem);
}

}  // namespace vek::vekdb
