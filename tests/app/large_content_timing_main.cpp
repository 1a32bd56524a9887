// Times the window on content far larger than a directory holds: a product name of 10^8
// characters, values of 10^7, and an author of 1,000,000 products (app_large_timing [scale],
// where scale divides those sizes). Each line is one action as the user takes it, from the event
// to the window being idle again; the window's goal is no action over 100 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/browser_app.h"
#include "app/details_dialog.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "resources/browser_resources.h"
#include "tests/app/directory_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace t = vek::test;
namespace ids = vek::main_ids;

// The steady clock does not follow changes of the system time, so a difference is never negative.
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Handles pending events before it reads the clock again, so work that the action only queued
// counts in its time. Calls may nest: one made while another's action runs prints its line first,
// and its time is part of the outer one's.
template <typename F>
void timed(const char* what, F&& action) {
  Clock::time_point start = Clock::now();
  action();
  t::processEvents();
  std::printf("%-58s %9.1f ms\n", what, msSince(start));
}

}  // namespace

int main(int argc, char** argv) {
  // atol gives 0 for text that is no number, and max lifts 0 and negatives to 1, so the divisions
  // below cannot divide by zero. A scale of 100 gives a name of 1,000,000 characters, values of
  // 100,000 and 10,000 products.
  long scale = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1;
  // Qt reads this when its application object is made, so it comes before the Platform. The last
  // argument 0 keeps a value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int toolkitArgc = 1;
  vek::Platform platform(toolkitArgc, argv, vek::browserResources());
  platform.registerWindowClass(vek::BrowserApp::kWindowClass, vek::BrowserApp::kIconGroup);

  const size_t nameLength = 100'000'000 / scale;
  const size_t valueLength = 10'000'000 / scale;
  const int32_t many = static_cast<int32_t>(1'000'000 / scale);
  std::vector<vek::test::AuthorRow> authors = {vek::test::authorRow(1, "Many Products"),
                                               vek::test::authorRow(2, "Long Values")};
  authors[1].company = std::string(valueLength, 'c');
  authors[1].website = "http://long.example/";
  std::vector<vek::test::ProductRow> products;
  // The clicks below count on this order: the long name is item 0, the long values item 1, and
  // item 5 is the product of i = 3, which needs at least 4 products in the loop.
  products.push_back(vek::test::productRow(2, 1, std::string(nameLength, 'n'), 1));
  vek::test::ProductRow values = vek::test::productRow(2, 2, "Long values", 1);
  values.one_liner = std::string(valueLength, 'd');
  values.keywords = std::string(valueLength, 'k');
  products.push_back(values);
  for (int32_t i = 0; i < many; ++i) {
    products.push_back(vek::test::productRow(1, i, "Product " + std::to_string(i), 1));
  }
  std::printf("%d products of one author, a name of %zu characters, values of %zu\n", many,
              nameLength, valueLength);

  vek::MainWindow window(platform, vek::test::makeDirectory(authors, products));
  timed("opening the window", [&] { window.create(); });
  timed("choosing the product with the long name",
        [&] { t::clickItem(window, ids::kProductListBox, 0); });
  timed("choosing the product with long values",
        [&] { t::clickItem(window, ids::kProductListBox, 1); });
  vek::Rect values2 = t::controlRect(window, ids::kProductValues);
  timed("the tooltip of a long value", [&] {
    t::toolTip(window, vek::Point{values2.left + 3, values2.top + 20});
  });
  timed("copying the pane's values", [&] {
    t::contextMenu(window, ids::kProductValues, vek::Point{values2.left + 3, values2.top + 3},
                   "Copy");
  });
  // The one-liner is one unbroken word of d's, so both "d" and "dd" match its start.
  timed("typing a letter that the long values match",
        [&] { t::typeText(window, ids::kPrefixBox, "d"); });
  timed("typing the next letter", [&] { t::typeText(window, ids::kPrefixBox, "d"); });
  // Brings back the products that the typed text left out, so that item 5 exists for the next
  // click.
  timed("clearing what was typed", [&] { vek::Edit(window, ids::kPrefixBox).setText(""); });
  timed("choosing a product of the author of many",
        [&] { t::clickItem(window, ids::kProductListBox, 5); });
  timed("writing the report of the author of many as text", [&] { window.reportText(1); });
  Clock::time_point asked = Clock::now();
  double firstShown = 0;
  // Runs while the dialog is open, inside the shortcut pressed further down. It has to end the
  // dialog itself, or that call would not return. The cast throws if another kind of dialog
  // appears.
  t::setModalHook([&](vek::Dialog& d) {
    firstShown = msSince(asked);
    auto& details = dynamic_cast<vek::DetailsDialog&>(d);
    timed("  scrolling the report to its end",
          [&] { t::pressKey(d, vek::details_ids::kReport, t::Key::end); });
    // The longest turn tells how long the user may wait for a response, which the total hides: 50
    // turns of 20 ms take 1,000 ms in all and still meet the goal of 100 ms.
    Clock::time_point filling = Clock::now();
    double longest = 0;
    int steps = 0;
    while (!details.isComplete()) {
      Clock::time_point step = Clock::now();
      t::processEvents();
      longest = std::max(longest, msSince(step));
      ++steps;
    }
    std::printf(
        "  filling the report: %d turns of the event loop, the longest %.1f ms, %.0f ms "
        "in all\n",
        steps, longest, msSince(filling));
    // Comes after the loop, so that the finished report is copied.
    timed("  Copy All", [&] { t::click(d, vek::details_ids::kCopyAll); });
    timed("  scrolling the report to its end",
          [&] { t::pressKey(d, vek::details_ids::kReport, t::Key::end); });
    d.endDialog(vek::kIdOk);
  });
  // This time includes all that the hook does, so the time until the dialog showed is printed
  // apart from it.
  timed("the report of the author of many (until closed)",
        [&] { t::pressShortcut(window, vek::MainWindow::kReportKey); });
  // The hook refers to local variables of main, so it is removed before they go.
  t::setModalHook(nullptr);
  std::printf("%-58s %9.1f ms\n", "  of which until the report shows", firstShown);
  return 0;
}
