#include "bench/report.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace vek::bench {

Results& Results::instance() {
  static Results results;
  return results;
}

void Results::addNote(const std::string& note) {
  for (const std::string& n : notes_) {
    if (n == note) return;
  }
  notes_.push_back(note);
}

std::optional<double> Results::time(const std::string& name) const {
  auto it = times_.find(name);
  if (it == times_.end()) return std::nullopt;
  return it->second;
}

std::optional<double> Results::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

namespace {

double secondsPer(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1e-9;
    case benchmark::kMicrosecond:
      return 1e-6;
    case benchmark::kMillisecond:
      return 1e-3;
    case benchmark::kSecond:
      return 1;
  }
  return 1;
}

}  // namespace

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    Results::instance().setTime(run.run_name.function_name,
                                run.GetAdjustedRealTime() * secondsPer(run.time_unit));
  }
}

benchmark::internal::Benchmark* configure(benchmark::internal::Benchmark* b, int repetitions) {
  return b->UseRealTime()
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.05)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true);
}

namespace {

// One line of the table: a timed scenario (seconds, divided by `per` for a per-item figure) or a
// size (bytes), ours against one peer or floor.
struct Line {
  const char* scenario;
  const char* ours;
  const char* peerName;
  const char* peer;
  enum Kind { time, bytes, millis } kind = time;
  // Divisor of a time; 0 for the number of keystrokes of the script.
  double per = 1;
};

struct Goal {
  const char* name;
  std::function<std::optional<double>()> value;
  double target;
  const char* unit;  // "x" for ratios, "ms" for times
};

std::optional<double> measured(const Line& line, const char* name) {
  const Results& r = Results::instance();
  if (name == nullptr) return std::nullopt;
  std::optional<double> v = line.kind == Line::time ? r.time(name) : r.value(name);
  if (v && line.kind == Line::time) *v /= line.per;
  if (v && line.kind == Line::millis) *v /= 1000;
  return v;
}

std::string formatTime(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else if (seconds < 1) {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  }
  return text;
}

std::string formatBytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f B", bytes);
  return text;
}

std::string format(const Line& line, std::optional<double> v) {
  if (!v) return "-";
  return line.kind == Line::bytes ? formatBytes(*v) : formatTime(*v);
}

const std::vector<Line>& lines() {
  static const std::vector<Line> table = {
      {"start-up load", "startup/ours", "floor: expand", "startup/floor"},
      {"start-up load", "startup/ours", "sqlite: deserialize+read", "startup/sqlite"},
      {"  of which loadFrom alone", "startup/loadonly", "floor: expand", "startup/floor"},
      {"keystroke narrowing (per key)", "narrowing/ours", "sqlite: fts5 prefix", "narrowing/fts5",
       Line::time, 0},
      {"keystroke narrowing (per key)", "narrowing/ours", "floor: upper+scan", "narrowing/floor",
       Line::time, 0},
      {"keystroke in the window (median)", "window/medianms", "none", nullptr, Line::millis},
      {"keystroke in the window (p95)", "window/p95ms", "none", nullptr, Line::millis},
      {"company order", "company/ours", "sqlite", "company/sqlite"},
      {"sort", "sort/ours", "sqlite", "sort/sqlite"},
      {"select", "select/ours", "sqlite", "select/sqlite"},
      {"edit in the middle", "edit/ours", "sqlite", "edit/sqlite"},
      {"commit", "commit/ours", "sqlite", "commit/sqlite"},
      {"commit bytes written", "commit/bytes", "column+structure+header", "commit/needed",
       Line::bytes},
      {"size on disk", "size/datafile", "sqlite: vacuumed file", "size/sqlite", Line::bytes},
      {"size shipped", "size/payload", "sqlite: same file", "size/sqlite", Line::bytes},
      {"compression", "size/payload", "gzip -9 of datafile", "size/gzip", Line::bytes},
  };
  return table;
}

std::optional<double> ratio(const char* ours, const char* peer, bool timed = true) {
  const Results& r = Results::instance();
  std::optional<double> a = timed ? r.time(ours) : r.value(ours);
  std::optional<double> b = timed ? r.time(peer) : r.value(peer);
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

std::optional<double> valueOf(const char* name) {
  return Results::instance().value(name);
}

const std::vector<Goal>& goals() {
  static const std::vector<Goal> list = {
      {"start-up load vs floor", [] { return ratio("startup/ours", "startup/floor"); }, 1.5, "x"},
      {"start-up load vs sqlite", [] { return ratio("startup/ours", "startup/sqlite"); }, 1, "x"},
      {"keystroke narrowing vs fts5", [] { return ratio("narrowing/ours", "narrowing/fts5"); }, 0.1,
       "x"},
      {"keystroke in the window p95", [] { return valueOf("window/p95ms"); }, 8, "ms"},
      {"company order", [] { return ratio("company/ours", "company/sqlite"); }, 1, "x"},
      {"sort", [] { return ratio("sort/ours", "sort/sqlite"); }, 1, "x"},
      {"select", [] { return ratio("select/ours", "select/sqlite"); }, 1, "x"},
      {"edit in the middle", [] { return ratio("edit/ours", "edit/sqlite"); }, 1, "x"},
      {"commit", [] { return ratio("commit/ours", "commit/sqlite"); }, 1, "x"},
      {"commit bytes written", [] { return ratio("commit/bytes", "commit/needed", false); }, 1.1,
       "x"},
      {"size on disk", [] { return ratio("size/datafile", "size/sqlite", false); }, 0.9, "x"},
      {"size shipped", [] { return ratio("size/payload", "size/sqlite", false); }, 0.5, "x"},
  };
  return list;
}

}  // namespace

void printReport(std::ostream& out) {
  const Results& r = Results::instance();
  char line[256];
  out << "\n";
  std::snprintf(line, sizeof line, "%-33s %14s   %-25s %14s %8s\n", "scenario", "ours",
                "peer / floor", "", "ratio");
  out << line;
  out << std::string(100, '-') << "\n";
  for (const Line& l : lines()) {
    Line adjusted = l;
    if (adjusted.per == 0) {
      std::optional<double> keys = r.value("narrowing/keystrokes");
      adjusted.per = keys ? *keys : 1;
    }
    std::optional<double> ours = measured(adjusted, l.ours);
    std::optional<double> peer = measured(adjusted, l.peer);
    std::string oursText = format(adjusted, ours);
    std::string ratioText = "-";
    if (ours && peer && *peer > 0) {
      std::snprintf(line, sizeof line, "%.3f", *ours / *peer);
      ratioText = line;
    }
    std::snprintf(line, sizeof line, "%-33s %14s   %-25s %14s %8s\n", l.scenario, oursText.c_str(),
                  l.peerName, format(adjusted, peer).c_str(), ratioText.c_str());
    out << line;
  }
  if (!r.notes().empty()) {
    out << "\n";
    for (const std::string& note : r.notes()) out << "note: " << note << "\n";
  }
  out << "\n";
  for (const Goal& g : goals()) {
    std::optional<double> v = g.value();
    if (!v) {
      std::snprintf(line, sizeof line, "goal %s: not measured (target %.2f%s) MISS\n", g.name,
                    g.target, g.unit);
    } else {
      std::snprintf(line, sizeof line, "goal %s: %.3f%s (target %.2f%s) %s\n", g.name, *v, g.unit,
                    g.target, g.unit, *v <= g.target ? "ok" : "MISS");
    }
    out << line;
  }
}

}  // namespace vek::bench
