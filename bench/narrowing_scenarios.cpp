// keystroke narrowing (engine side, against FTS5 and the scanning floor) and keystroke in the
// window (the real main window on the offscreen platform), both over the sample directory with
// the same script.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/search_properties.h"
#include "bench/fixtures.h"
#include "bench/fts_peer.h"
#include "bench/narrowing.h"
#include "bench/report.h"
#include "bench/scenarios.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace vek::bench {

namespace {

// OurLists dereferences this in its member initialisers, so it must be set before ourLists() is
// first called.
Platform* gPlatform = nullptr;

// The two lists as the main window sets them up: products with the platform filter "Any".
struct OurLists {
  NarrowingList products{*gPlatform, productSearchProperties(), storedDirectory().products,
                         "machines", 255};
  NarrowingList authors{*gPlatform, authorSearchProperties(), storedDirectory().authors};

  void key(const std::string& text) {
    products.applyPrefix(text);
    authors.applyPrefix(text);
  }
};

// Built on the first call rather than at registration, so a run that filters these scenarios out
// does not pay for the lists.
OurLists& ourLists() {
  static OurLists lists;
  return lists;
}

// Building this creates one index table per source in the shared peer database, under a fixed
// name, so a second instance would clash with the first.
struct FtsLists {
  FtsPeer products{
      peerDatabase(), sampleDirectory().products, {"product", "one_liner", "keywords"}};
  FtsPeer authors{
      peerDatabase(), sampleDirectory().authors, {"author", "company", "city_zip", "country"}};
  std::vector<uint32_t> productRows, authorRows;

  // One key narrows both lists, as in the other two structs, so the three timings cover the same
  // work.
  void key(const std::string& text) {
    products.narrow(text, productRows);
    authors.narrow(text, authorRows);
  }
};

FtsLists& ftsLists() {
  static FtsLists lists;
  return lists;
}

struct FloorLists {
  ScanFloor products{productSearchProperties(), storedDirectory().products};
  ScanFloor authors{authorSearchProperties(), storedDirectory().authors};
  std::vector<uint32_t> productRows, authorRows;

  void key(const std::string& text) {
    products.narrow(text, productRows);
    authors.narrow(text, authorRows);
  }
};

FloorLists& floorLists() {
  static FloorLists lists;
  return lists;
}

// Runs the script once on all three and notes every keystroke whose row sets differ.
void checkSameRows() {
  static bool checked = false;
  if (checked) return;
  // Set before the work, since Google Benchmark calls each scenario function several times. The
  // pass also builds all three sets of lists and the script before any timed loop, and it leaves
  // the lists on the empty text with which the script ends.
  checked = true;
  OurLists& ours = ourLists();
  FtsLists& fts = ftsLists();
  FloorLists& floor = floorLists();
  size_t keys = 0, ftsDiffer = 0, floorDiffer = 0;
  std::string firstDiffer;
  for (const Keystroke& k : keystrokeScript()) {
    ours.key(k.text);
    fts.key(k.text);
    floor.key(k.text);
    ++keys;
    // Compares whole vectors, so the same rows in another order would count as a difference too.
    bool ftsSame =
        ours.products.items() == fts.productRows && ours.authors.items() == fts.authorRows;
    if (!ftsSame) {
      ++ftsDiffer;
      if (firstDiffer.empty()) {
        // Sizes are given as products+authors: "'KO' (ours 12+3, fts5 11+3)" would mean one
        // product fewer from the index.
        firstDiffer = describe(k) + " (ours " + std::to_string(ours.products.items().size()) + "+" +
                      std::to_string(ours.authors.items().size()) + ", fts5 " +
                      std::to_string(fts.productRows.size()) + "+" +
                      std::to_string(fts.authorRows.size()) + ")";
      }
    }
    if (ours.products.items() != floor.productRows || ours.authors.items() != floor.authorRows) {
      ++floorDiffer;
    }
  }
  // The report divides the time of a whole script by this count to get the cost per key.
  Results::instance().setValue("narrowing/keystrokes", double(keys));
  // A difference becomes a note in the report; it does not stop the run or spoil the timings.
  if (ftsDiffer != 0) {
    Results::instance().addNote("keystroke narrowing: fts5 rows differ from ours on " +
                                std::to_string(ftsDiffer) + " of " + std::to_string(keys) +
                                " keystrokes (its words differ, bench/fts_peer.h), first " +
                                firstDiffer);
  }
  if (floorDiffer != 0) {
    Results::instance().addNote("keystroke narrowing: floor rows differ from ours on " +
                                std::to_string(floorDiffer) + " keystrokes");
  }
}

void narrowingOurs(benchmark::State& state) {
  checkSameRows();
  OurLists& lists = ourLists();
  // One iteration is the whole script over both lists, not one keystroke.
  for (auto _ : state) {
    for (const Keystroke& k : keystrokeScript()) lists.key(k.text);
  }
}

void narrowingFts(benchmark::State& state) {
  checkSameRows();
  FtsLists& lists = ftsLists();
  for (auto _ : state) {
    for (const Keystroke& k : keystrokeScript()) lists.key(k.text);
  }
}

void narrowingFloor(benchmark::State& state) {
  checkSameRows();
  FloorLists& lists = floorLists();
  for (auto _ : state) {
    for (const Keystroke& k : keystrokeScript()) lists.key(k.text);
  }
}

void windowKeystrokes(benchmark::State& state, Platform* platform) {
  // The program's own window on the directory it embeds, loaded as at every start.
  MainWindow window(*platform);
  if (!window.create()) {
    state.SkipWithError("the main window did not open");
    return;
  }
  // Handles what opening the window left pending, so that the first timed keystroke is not charged
  // for it.
  test::processEvents();

  // Once: the window's lists hold what the engine-side narrowing keeps, after every keystroke.
  static bool checked = false;
  // Both sides start from an empty text and get the same keystrokes. This pass is not timed, and
  // as the script ends on an empty text, the box is ready for the timed loop below.
  if (!checked) {
    checked = true;
    OurLists& ours = ourLists();
    size_t differ = 0;
    for (const Keystroke& k : keystrokeScript()) {
      pressKeystroke(window, k);
      ours.key(k.text);
      if (itemsOf(window, main_ids::kProductListBox) != ours.products.items() ||
          itemsOf(window, main_ids::kAuthorListBox) != ours.authors.items()) {
        ++differ;
      }
    }
    if (differ != 0) {
      Results::instance().addNote(
          "keystroke in the window: the list boxes differ from the "
          "engine-side narrowing on " +
          std::to_string(differ) + " keystrokes");
    }
  }

  // Static because each repetition calls this function anew with a new window: the report after
  // the last one covers the samples of all repetitions.
  static KeystrokeTimes times;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    for (const Keystroke& k : keystrokeScript()) {
      Clock::time_point start = Clock::now();
      pressKeystroke(window, k);
      // The clock is read before add() runs, so storing the sample and describing the keystroke
      // are not part of the time.
      times.add(k, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  times.report("window");
}

}  // namespace

// The names given here are the keys under which the report looks up the times, so a renamed
// scenario shows up there as not measured.
void registerNarrowingScenarios(Platform* platform) {
  gPlatform = platform;
  configure(benchmark::RegisterBenchmark("narrowing/ours", narrowingOurs));
  configure(benchmark::RegisterBenchmark("narrowing/fts5", narrowingFts));
  configure(benchmark::RegisterBenchmark("narrowing/floor", narrowingFloor));
  if (platform != nullptr) {
    // Does not go through configure(), because Google Benchmark does not accept a minimum time
    // together with a fixed number of iterations. One pass is enough, since every keystroke in it
    // is timed on its own.
    benchmark::RegisterBenchmark("window/keystrokes", windowKeystrokes, platform)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
}

}  // namespace vek::bench
