// What one run of the benchmarks measured, and how it is printed: the median time per iteration
// of every benchmark, the values that are not timed (sizes in bytes, percentiles), the table of
// scenarios side by side with their peers, and the goal lines.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vek::bench {

class Results {
 public:
  static Results& instance();

  // Seconds per iteration, the median of the repetitions.
  void setTime(const std::string& name, double seconds) { times_[name] = seconds; }
  std::optional<double> time(const std::string& name) const;
  void setValue(const std::string& name, double value) { values_[name] = value; }
  std::optional<double> value(const std::string& name) const;
  // A text that goes with a value (the keystroke that took longest), printed beside it.
  void setText(const std::string& name, const std::string& text) { texts_[name] = text; }
  std::string text(const std::string& name) const;
  // Notes printed under the table (what a row stands for, a check that failed), each once.
  void addNote(const std::string& note);
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> values_;
  std::map<std::string, std::string> texts_;
  std::vector<std::string> notes_;
};

// The console reporter of Google Benchmark that also keeps each benchmark's median (or its only
// run, without repetitions) in Results.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override;
};

// The settings every timed benchmark shares: real time, repetitions for a stable median, and
// only the aggregates on the console.
benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b, int repetitions = 15);

// Prints the table and, last, the goal lines.
void printReport(std::ostream& out);

}  // namespace vek::bench
