/*
 * Gathers what the scenarios measure under string names and prints it at the end as two tables and
 * a list of goals. Times arrive through RecordingReporter, which converts them to seconds; sizes,
 * keystroke percentiles and texts are set by the scenarios themselves in separate maps. The tables
 * and goals hold only names and look the results up when they are printed, so printReport must run
 * after the benchmarks. A name without a result is no error: it prints as a dash in a table and as
 * a MISS among the goals. The scale part uses the same store, with the size put in front of the
 * name.
 */
#include "bench/report.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <functional>

#include "bench/scale.h"

namespace vek::bench {

Results& Results::instance() {
  static Results results;
  return results;
}

// A scenario function may run many times and add the same note each time, so equal texts are kept
// once, in the order of their first arrival.
void Results::addNote(const std::string& note) {
  for (const std::string& n : notes_) {
    if (n == note) return;
  }
  notes_.push_back(note);
}

// An empty optional tells a scenario that did not run from one that measured zero; the printing
// code relies on that for its dashes and MISS lines.
std::optional<double> Results::time(const std::string& name) const {
  auto it = times_.find(name);
  if (it == times_.end()) return std::nullopt;
  return it->second;
}

// Unlike time() and value(), this gives the same empty string for a missing text and for one
// stored as empty.
std::string Results::text(const std::string& name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? std::string() : it->second;
}

std::optional<double> Results::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

namespace {

// The factor that turns a figure in the given unit into seconds: 250 in microseconds becomes 250 *
// 1e-6 = 0.00025.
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
  // Reached only by a value outside the enumerators, and there so that every path returns.
  return 1;
}

}  // namespace

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
  // The base class still prints the usual console lines; the recording comes on top of them.
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // A failed run stores nothing, so its goal reads as not measured instead of being judged by a
    // meaningless time.
    if (run.error_occurred) continue;
    // With repetitions, the median aggregate is the one figure kept, and mean and deviation are
    // passed over. A scenario that runs once has no aggregates, so its single iteration run is
    // taken in its place.
    bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!median && !single) continue;
    // function_name is the registered name without the suffixes that Google Benchmark appends for
    // repetitions or real time, so it equals the names in the tables below. The adjusted time is
    // per iteration.
    Results::instance().setTime(run.run_name.function_name,
                                run.GetAdjustedRealTime() * secondsPer(run.time_unit));
  }
}

// Sets wall time, the basis of the recorded figure as well, and at least 0.05 s per repetition.
// Repetitions above one are what produce the median that ReportRuns looks for.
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
  // Null where there is nothing to compare with; the peer and ratio columns then show a dash.
  const char* peer;
  // Selects the map as well as the format: time reads the recorded times, bytes and millis read
  // the values. Both names of a line are read the same way, so ours and the peer must be of one
  // kind.
  enum Kind { time, bytes, millis } kind = time;
  // Divisor of a time; 0 for the number of keystrokes of the script.
  double per = 1;
};

struct Goal {
  std::string name;
  // Called when the goal is printed, not when the list is built. An empty result means not
  // measured and counts as a MISS.
  std::function<std::optional<double>()> value;
  // An upper limit that may be reached exactly: smaller is better for every goal here.
  double target;
  const char* unit;  // "x" for ratios, "ms" for times
  // Printed after the line when not empty: what the value stands for.
  std::function<std::string()> detail = {};
};

std::optional<double> measured(const Line& line, const char* name) {
  const Results& r = Results::instance();
  if (name == nullptr) return std::nullopt;
  std::optional<double> v = line.kind == Line::time ? r.time(name) : r.value(name);
  // per must not be 0 by now; printReport replaces the 0 of the table with the number of
  // keystrokes first. A script of 0.0045 s over 450 keystrokes comes out as 0.00001 s per key.
  if (v && line.kind == Line::time) *v /= line.per;
  // Stored in milliseconds, but formatTime expects seconds.
  if (v && line.kind == Line::millis) *v /= 1000;
  return v;
}

// Picks the unit by size: 2.5e-7 prints as "250 ns" and 0.0032 as "3.200 ms". The unit is chosen
// before rounding, so a time just under a limit can print as "1000.00 us".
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

// A scenario with several peers has one line for each, with the same name for ours. The names must
// match those that the scenarios register or set, because a misspelt one shows only as a dash.
const std::vector<Line>& lines() {
  static const std::vector<Line> kTable = {
      {"start-up: lists shown, indexes ready", "startup/ours", "floor: expand", "startup/floor"},
      {"start-up: lists shown, indexes ready", "startup/ours", "sqlite: fts5 image, window",
       "startup/sqlite"},
      {"start-up: lists shown, indexes ready", "startup/ours", "sqlite: open+read names",
       "startup/sqlitenames"},
      {"  of which loadFrom alone", "load/ours", "floor: expand", "startup/floor"},
      {"keystroke narrowing (per key)", "narrowing/ours", "sqlite: fts5 prefix", "narrowing/fts5",
       Line::time, 0},
      {"keystroke narrowing (per key)", "narrowing/ours", "floor: fold+scan", "narrowing/floor",
       Line::time, 0},
      {"keystroke in the window (median)", "window/medianms", "none", nullptr, Line::millis},
      {"keystroke in the window (p95)", "window/p95ms", "none", nullptr, Line::millis},
      {"keystroke in the window (slowest)", "window/maxms", "none", nullptr, Line::millis},
      {"company order", "company/ours", "sqlite", "company/sqlite"},
      {"sort 30,000 rows by name", "sort/ours", "sqlite", "sort/sqlite"},
      {"sort products by name", "sortproducts/ours", "sqlite", "sortproducts/sqlite"},
      {"select", "select/ours", "sqlite", "select/sqlite"},
      {"edit in the middle", "edit/ours", "sqlite", "edit/sqlite"},
      {"commit", "commit/ours", "sqlite", "commit/sqlite"},
      {"commit bytes written", "commit/bytes", "column+structure+header", "commit/needed",
       Line::bytes},
      {"size on disk", "size/datafile", "sqlite: vacuumed file", "size/sqlite", Line::bytes},
      {"size on disk", "size/datafile", "floor: texts+ints+structure", "size/floor", Line::bytes},
      {"size shipped", "size/payload", "sqlite: same file", "size/sqlite", Line::bytes},
      {"  with the packed word indexes", "size/withindexes", "sqlite: fts5 image", "size/sqlitefts",
       Line::bytes},
      {"compression", "size/payload", "gzip -9 of datafile", "size/gzip", Line::bytes},
  };
  return kTable;
}

// Ours divided by the peer, so below 1 means that ours is faster or smaller. timed chooses the map
// for both names: with the wrong flag neither is found, and the goal reads as not measured.
std::optional<double> ratio(const std::string& ours, const std::string& peer, bool timed = true) {
  const Results& r = Results::instance();
  std::optional<double> a = timed ? r.time(ours) : r.value(ours);
  std::optional<double> b = timed ? r.time(peer) : r.value(peer);
  // A peer of zero gives no ratio rather than an infinite one.
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

std::optional<double> valueOf(const char* name) {
  return Results::instance().value(name);
}

// "slowest 3.2 ms at 'FOR W'": the keystroke of the script that took longest in the window.
std::string slowest(const std::string& prefix) {
  const Results& r = Results::instance();
  std::optional<double> ms = r.value(prefix + "/maxms");
  // The empty string makes printGoal leave out the brackets altogether.
  if (!ms) return {};
  char text[64];
  std::snprintf(text, sizeof text, "slowest %.3f ms at ", *ms);
  return text + r.text(prefix + "/maxtext");
}

// Each entry looks its results up when called, so the list can be built once and kept. A target of
// 0.1 asks for a tenth of the peer's time, and the ratios of sizes pass false because bytes are
// stored as values.
const std::vector<Goal>& goals() {
  static const std::vector<Goal> kGoals = {
      {"start-up vs floor", [] { return ratio("startup/ours", "startup/floor"); }, 2, "x"},
      {"start-up vs sqlite", [] { return ratio("startup/ours", "startup/sqlite"); }, 1, "x"},
      {"keystroke narrowing vs fts5", [] { return ratio("narrowing/ours", "narrowing/fts5"); }, 0.1,
       "x"},
      {"keystroke in the window p95", [] { return valueOf("window/p95ms"); }, 8, "ms",
       [] { return slowest("window"); }},
      {"company order", [] { return ratio("company/ours", "company/sqlite"); }, 1, "x"},
      {"sort", [] { return ratio("sort/ours", "sort/sqlite"); }, 1, "x"},
      {"sort products", [] { return ratio("sortproducts/ours", "sortproducts/sqlite"); }, 1, "x"},
      {"select", [] { return ratio("select/ours", "select/sqlite"); }, 1, "x"},
      {"edit in the middle", [] { return ratio("edit/ours", "edit/sqlite"); }, 1, "x"},
      {"commit", [] { return ratio("commit/ours", "commit/sqlite"); }, 0.5, "x"},
      {"commit bytes written", [] { return ratio("commit/bytes", "commit/needed", false); }, 1.1,
       "x"},
      {"size on disk", [] { return ratio("size/datafile", "size/sqlite", false); }, 1, "x"},
      {"size on disk vs format floor", [] { return ratio("size/datafile", "size/floor", false); },
       1.03, "x"},
      {"size shipped", [] { return ratio("size/payload", "size/sqlite", false); }, 0.5, "x"},
  };
  return kGoals;
}

void printGoal(std::ostream& out, const Goal& g) {
  char line[256];
  std::optional<double> v = g.value();
  if (!v) {
    std::snprintf(line, sizeof line, "goal %s: not measured (target %.2f%s) MISS", g.name.c_str(),
                  g.target, g.unit);
  } else {
    // The verdict uses the unrounded value: a ratio of 1.0004 against a target of 1 prints as
    // "1.000x" and is still a MISS.
    std::snprintf(line, sizeof line, "goal %s: %.3f%s (target %.2f%s) %s", g.name.c_str(), *v,
                  g.unit, g.target, g.unit, *v <= g.target ? "ok" : "MISS");
  }
  // The newline is written apart from the buffer, so a line that snprintf had to cut short still
  // ends properly.
  out << line;
  // Asked for only when there is a value, so an unmeasured goal prints no detail.
  std::string detail = v && g.detail ? g.detail() : std::string();
  if (!detail.empty()) out << " (" << detail << ")";
  out << "\n";
}

// The scale table: one column per size, a row per scenario (ours) and one per peer or floor
// (its cost and our ratio to it).
struct ScaleRow {
  const char* scenario;
  const char* ours;
  // Holds for the peers of the row as well, so a row of bytes can only have peers measured in
  // bytes.
  Line::Kind kind = Line::time;
  // Divisor of a time; 0 for the number of keystrokes of the script.
  double per = 1;
  // Pairs of the label to print and the scenario to read.
  std::vector<std::pair<const char*, const char*>> peers = {};
};

// The names here carry no size; resultName puts it in front when a cell is read. They are also not
// always those of the first table: sort/ours is the row of the products here, while there the
// products are sortproducts/ours.
const std::vector<ScaleRow>& scaleRows() {
  static const std::vector<ScaleRow> kRows = {
      {"start-up: lists shown, indexes ready",
       "startup/ours",
       Line::time,
       1,
       {{"floor: expand the chunks", "startup/floor"},
        {"sqlite: fts5 image, window", "startup/sqlite"},
        {"sqlite: open image, read names", "startup/sqlitenames"}}},
      {"vek FILE start-up, sequential",
       "startupfile/sequential",
       Line::time,
       1,
       {{"built into the program", "startup/ours"},
        {"built in, indexes built", "startup/unpacked"}}},
      {"vek FILE start-up, random access",
       "startupfile/random",
       Line::time,
       1,
       {{"built into the program", "startup/ours"},
        {"built in, indexes built", "startup/unpacked"}}},
      {"load of the datafile",
       "load/ours",
       Line::time,
       1,
       {{"floor: expand the chunks", "startup/floor"}}},
      {"keystroke in the window, median", "window/medianms", Line::millis},
      {"keystroke in the window, p95", "window/p95ms", Line::millis},
      {"keystroke in the window, slowest", "window/maxms", Line::millis},
      {"first keystroke after start-up", "window/firstms", Line::millis},
      {"keystroke narrowing (per key)",
       "narrowing/ours",
       Line::time,
       0,
       {{"sqlite: fts5 prefix", "narrowing/fts5"}}},
      {"keystroke of about 10 matches", "ten/ours", Line::time, 2},
      {"company order", "company/ours", Line::time, 1, {{"sqlite", "company/sqlite"}}},
      {"sort products by name", "sort/ours", Line::time, 1, {{"sqlite", "sort/sqlite"}}},
      {"select an author's products", "select/ours", Line::time, 1, {{"sqlite", "select/sqlite"}}},
      {"edit: 1,000 products in the middle",
       "edit/ours",
       Line::time,
       1,
       {{"sqlite", "edit/sqlite"}}},
      {"commit: every product's machines",
       "commit/ours",
       Line::time,
       1,
       {{"sqlite", "commit/sqlite"}}},
      {"peak memory of the browser",
       "memory/peak",
       Line::bytes,
       1,
       {{"the datafile", "memory/datafile"}}},
      {"  vek FILE, sequential",
       "memory/filesequential",
       Line::bytes,
       1,
       {{"the datafile", "memory/datafile"}}},
      {"  vek FILE, random access",
       "memory/filerandom",
       Line::bytes,
       1,
       {{"the datafile", "memory/datafile"}}},
      {"vekdb build, as a process", "build/ours"},
      {"  its peak memory",
       "build/peak",
       Line::bytes,
       1,
       {{"the datafile it writes", "build/datafile"}}},
      {"size on disk",
       "size/datafile",
       Line::bytes,
       1,
       {{"floor: texts+ints+structure", "size/floor"}, {"sqlite: vacuumed file", "size/sqlite"}}},
  };
  return kRows;
}

std::string resultName(const Scale& size, const char* scenario) {
  // Must be spelt exactly as the scale scenarios store their results; a size named S and the
  // scenario sort/ours give "scale/S/sort/ours".
  return "scale/" + scaleName(size) + "/" + scenario;
}

// Gives seconds for time and millis rows and bytes for the others, or nothing where this size did
// not measure the scenario. It serves ours and the peers alike, so both get the same divisor.
std::optional<double> scaleValue(const Scale& size, const ScaleRow& row, const char* scenario) {
  const Results& r = Results::instance();
  std::string name = resultName(size, scenario);
  if (row.kind == Line::bytes) return r.value(name);
  if (row.kind == Line::millis) {
    std::optional<double> v = r.value(name);
    if (v) *v /= 1000;
    return v;
  }
  std::optional<double> v = r.time(name);
  double per = row.per;
  // The count is looked up for the size itself, since each size stores its own. If it is missing,
  // the divisor 1 leaves the time of the whole script.
  if (per == 0) per = r.value(resultName(size, "narrowing/keystrokes")).value_or(1);
  if (v) *v /= per;
  return v;
}

std::string scaleCell(const ScaleRow& row, std::optional<double> v) {
  if (!v) return "-";
  if (row.kind != Line::bytes) return formatTime(*v);
  char text[32];
  // Decimal megabytes: 2,500,000 bytes print as "2.5 MB".
  std::snprintf(text, sizeof text, "%.1f MB", *v / 1e6);
  return text;
}

void printScaleTable(std::ostream& out) {
  const std::vector<Scale> sizes = scales();
  char cell[96];
  out << "\ncost by size: products (and a tenth as many authors)\n";
  std::snprintf(cell, sizeof cell, "%-36s", "scenario");
  out << cell;
  for (const Scale& size : sizes) {
    std::snprintf(cell, sizeof cell, " %24s", scaleLabel(size).c_str());
    out << cell;
  }
  // Each size takes a space and 24 characters after the 36 of the label, so two sizes give 36 + 50
  // = 86 dashes.
  out << "\n" << std::string(36 + 25 * sizes.size(), '-') << "\n";
  for (const ScaleRow& row : scaleRows()) {
    std::snprintf(cell, sizeof cell, "%-36s", row.scenario);
    out << cell;
    for (const Scale& size : sizes) {
      std::snprintf(cell, sizeof cell, " %24s",
                    scaleCell(row, scaleValue(size, row, row.ours)).c_str());
      out << cell;
    }
    out << "\n";
    for (const auto& [peerName, peer] : row.peers) {
      // Two spaces and 34 characters add up to the same 36 as a scenario's label, which keeps the
      // columns in line.
      std::snprintf(cell, sizeof cell, "  %-34s", peerName);
      out << cell;
      for (const Scale& size : sizes) {
        std::optional<double> ours = scaleValue(size, row, row.ours);
        std::optional<double> theirs = scaleValue(size, row, peer);
        std::string text = scaleCell(row, theirs);
        // The peer's own cost stays in the cell even when no ratio can be formed, for instance
        // because ours was not measured at this size.
        if (ours && theirs && *theirs > 0) {
          char ratio[32];
          // Ours over the peer, as in the first table: 2 ms against 8 ms adds " (0.250x)" to the
          // peer's cell.
          std::snprintf(ratio, sizeof ratio, " (%.3fx)", *ours / *theirs);
          text += ratio;
        }
        std::snprintf(cell, sizeof cell, " %24s", text.c_str());
        out << cell;
      }
      out << "\n";
    }
  }
}

std::vector<Goal> scaleGoals() {
  std::vector<Goal> list;
  auto scaleRatio = [](const Scale& size, std::string ours, std::string peer, bool timed) {
    // Captures by value because the goal is evaluated long after this function has returned:
    // references to the names or to the loop's size would dangle by then.
    return [=] {
      return ratio(resultName(size, ours.c_str()), resultName(size, peer.c_str()), timed);
    };
  };
  for (const Scale& size : scales()) {
    const std::string at = " at " + scaleLabel(size);
    // A UTF-8 directory has the goals of start-up, narrowing, memory, build and size; the
    // engine's operations are the same for both.
    const bool utf8 = size.charset == Charset::utf8;
    // The floor expands the chunks on one thread; the start-up uses the machine's cores.
    const double floorTarget = size.products >= 1000000 ? 1 : size.products >= 100000 ? 1.5 : 2;
    // The limit tightens as the directory grows: 2 for 10,000 products, 1.5 from 100,000 on, and 1
    // from 1,000,000 on.
    list.push_back({"start-up vs floor" + at,
                    scaleRatio(size, "startup/ours", "startup/floor", true), floorTarget, "x"});
    list.push_back({"start-up vs sqlite" + at,
                    scaleRatio(size, "startup/ours", "startup/sqlite", true), 1, "x"});
    list.push_back({"keystroke narrowing vs fts5" + at,
                    scaleRatio(size, "narrowing/ours", "narrowing/fts5", true), 0.1, "x"});
    if (!utf8) {
      list.push_back(
          {"company order" + at, scaleRatio(size, "company/ours", "company/sqlite", true), 1, "x"});
      list.push_back({"sort" + at, scaleRatio(size, "sort/ours", "sort/sqlite", true), 1, "x"});
      list.push_back(
          {"select" + at, scaleRatio(size, "select/ours", "select/sqlite", true), 1, "x"});
      list.push_back(
          {"edit in the middle" + at, scaleRatio(size, "edit/ours", "edit/sqlite", true), 1, "x"});
      list.push_back(
          {"commit" + at, scaleRatio(size, "commit/ours", "commit/sqlite", true), 0.5, "x"});
    }
    // A keystroke fits in a frame at every size, the first after start-up and the slowest
    // among them.
    list.push_back({"keystroke in the window p95 (the first included)" + at,
                    [size] {
                      const Results& r = Results::instance();
                      std::optional<double> p95 = r.value(resultName(size, "window/p95ms"));
                      std::optional<double> first = r.value(resultName(size, "window/firstms"));
                      // Both figures are needed, since judging one alone could report ok for a
                      // keystroke that was never measured. The type is spelt out because both
                      // returns of the lambda must have the same one.
                      if (!p95 || !first) return std::optional<double>();
                      // The worse of the two decides: a p95 of 9 ms and a first keystroke of 14 ms
                      // are judged as 14 ms.
                      return std::optional<double>(std::max(*p95, *first));
                    },
                    16, "ms", [size] { return slowest(resultName(size, "window")); }});
    list.push_back(
        {"slowest keystroke in the window" + at,
         [size] { return Results::instance().value(resultName(size, "window/maxms")); }, 16, "ms",
         [size] { return "at " + Results::instance().text(resultName(size, "window/maxtext")); }});
    // The goal of memory is a million products' (at fewer, the toolkit's own memory is most of a
    // process).
    if (size.products >= 1000000) {
      list.push_back({"peak memory vs datafile" + at,
                      scaleRatio(size, "memory/peak", "memory/datafile", false), 2.5, "x"});
      // These words are used to build names as well as labels: random gives startupfile/random and
      // memory/filerandom, which must match what the scenarios store.
      for (const char* layout : {"sequential", "random"}) {
        const std::string file = std::string(" (") + layout + ")";
        list.push_back(
            {"vek FILE start-up vs built-in" + file + at,
             scaleRatio(size, std::string("startupfile/") + layout, "startup/ours", true), 1.1,
             "x"});
        list.push_back(
            {"vek FILE peak memory vs datafile" + file + at,
             scaleRatio(size, std::string("memory/file") + layout, "memory/datafile", false), 2.5,
             "x"});
      }
      // Outside the loop over the layouts, because the build is measured once per size.
      list.push_back({"vekdb build peak memory vs datafile" + at,
                      scaleRatio(size, "build/peak", "build/datafile", false), 2, "x"});
    }
    list.push_back({"size on disk vs format floor" + at,
                    scaleRatio(size, "size/datafile", "size/floor", false), 1.03, "x"});
    list.push_back({"size on disk vs sqlite" + at,
                    scaleRatio(size, "size/datafile", "size/sqlite", false), 1, "x"});
  }
  // vekdb build's time per row at a million products against a hundred thousand.
  const std::vector<RowIndex>& sizes = scaleSizes();
  // Added only when the run includes the million, so a shorter run does not list a MISS for
  // something it never tried.
  if (std::find(sizes.begin(), sizes.end(), 1000000) != sizes.end()) {
    for (Charset charset : {Charset::windows1252, Charset::utf8}) {
      const Scale large{1000000, charset}, small{100000, charset};
      list.push_back({"vekdb build time per row, " + scaleLabel(large) + " vs " + scaleLabel(small),
                      [large, small] {
                        std::optional<double> r =
                            ratio(resultName(large, "build/ours"), resultName(small, "build/ours"));
                        // The larger build has ten times the rows, so a tenth of the ratio of the
                        // total times is the ratio per row: 11 s against 1 s gives 1.1, within the
                        // target of 1.2.
                        if (r) *r /= 10;
                        return r;
                      },
                      1.2, "x"});
    }
  }
  // The same keystroke of about 10 matches at the largest size and at the smallest.
  for (Charset charset : {Charset::windows1252, Charset::utf8}) {
    // With a single size, the smallest and the largest are the same and the comparison would say
    // nothing. The condition does not depend on the charset, so leaving the loop is enough.
    if (sizes.size() < 2) break;
    // Takes the first and last entries as the smallest and largest, so scaleSizes() has to be in
    // ascending order.
    const Scale small{sizes.front(), charset}, large{sizes.back(), charset};
    list.push_back({"keystroke of 10 matches, " + scaleLabel(large) + " vs " + scaleLabel(small),
                    [small, large] {
                      // Reads the recorded times without the divisor of 2 that the table applies;
                      // it would cancel out in the ratio.
                      return ratio(resultName(large, "ten/ours"), resultName(small, "ten/ours"));
                    },
                    2, "x"});
  }
  return list;
}

}  // namespace

void printReport(std::ostream& out) {
  // A reference to the one store, read here for the notes and the keystroke count; the helpers
  // fetch the same store themselves.
  const Results& r = Results::instance();
  char line[256];
  out << "\n";
  std::snprintf(line, sizeof line, "%-33s %14s   %-25s %14s %8s\n", "scenario", "ours",
                "peer / floor", "", "ratio");
  out << line;
  // The columns and the gaps between them add up to 100: 33 + 1 + 14 + 3 + 25 + 1 + 14 + 1 + 8. A
  // changed width in the format needs the same change here and in the rows below.
  out << std::string(100, '-') << "\n";
  for (const Line& l : lines()) {
    // A copy, because the table is constant and shared while the divisor is known only after the
    // run.
    Line adjusted = l;
    if (adjusted.per == 0) {
      std::optional<double> keys = r.value("narrowing/keystrokes");
      // Without a count the line shows the time of the whole script; the ratio is the same either
      // way, as both sides share the divisor.
      adjusted.per = keys ? *keys : 1;
    }
    std::optional<double> ours = measured(adjusted, l.ours);
    std::optional<double> peer = measured(adjusted, l.peer);
    std::string oursText = format(adjusted, ours);
    std::string ratioText = "-";
    if (ours && peer && *peer > 0) {
      std::snprintf(line, sizeof line, "%.3f", *ours / *peer);
      // Copied out at once, because the same buffer is filled with the whole row next.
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
  printScaleTable(out);
  out << "\n";
  // The goals come last, after both tables, with those for the common data before those for each
  // size.
  for (const Goal& g : goals()) printGoal(out, g);
  for (const Goal& g : scaleGoals()) printGoal(out, g);
  // Says why the goals of the largest size are absent, so that their absence is not taken for
  // success.
  if (std::find(scaleSizes().begin(), scaleSizes().end(), 1000000) == scaleSizes().end()) {
    out << "goals at 1,000,000 products: not measured in this run (make bench SCALE=1000000)\n";
  }
}

}  // namespace vek::bench
