// Times the browser on the directory embedded in it, or on the chunks in the folder named as its
// argument (app_timing build/bench-scale/1M/rcdata): from the start of main, through loading the
// chunks, to both lists filled and shown, and single keystrokes of narrowing on the full product
// list. One start-up per process (the toolkit starts once); run it several times and take the
// medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/browser_app.h"
#include "app/directory.h"
#include "app/main_window.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/folder_resources.h"
#include "engine/io/resource_stream.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "resources/browser_resources.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds with their fraction, read from a clock that never steps back, so a change of the
// system time cannot distort a span.
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: of 8 samples, v[4], the fifth smallest. No samples give 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Clock::time_point start = Clock::now();
  // Must come before the Platform is built, since Qt reads the variable as it starts. The final 0
  // keeps a value already set, so a run can still choose a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vek::Platform platform(argc, argv, vek::browserResources());
  platform.registerWindowClass(vek::BrowserApp::kWindowClass, vek::BrowserApp::kIconGroup);
  double platformMs = msSince(start);

  Clock::time_point built = Clock::now();
  // BrowserApp installs this only when it runs, and here it never does, so it has to be set before
  // the chunks are loaded.
  vek::setUnscrambleRoutine(vek::descrambleSpan);
  std::unique_ptr<vek::FolderResources> folder;
  if (argc > 1) folder = std::make_unique<vek::FolderResources>(argv[1]);
  std::unique_ptr<vek::Directory> directory = vek::MainWindow::loadDirectory(
      folder ? static_cast<vek::ResourceProvider&>(*folder) : vek::browserResources());
  double loadMs = msSince(built);

  Clock::time_point opening = Clock::now();
  vek::MainWindow window(platform, std::move(directory));
  if (!window.create()) return 1;
  // Inside the timed span, so that the work the window has queued for its first showing counts
  // too.
  vek::test::processEvents();
  double windowMs = msSince(opening);
  int products = vek::ListBox(window, vek::main_ids::kProductListBox).count();
  int authors = vek::ListBox(window, vek::main_ids::kAuthorListBox).count();

  std::vector<double> keystrokes;
  vek::Edit prefix(window, vek::main_ids::kPrefixBox);
  for (char letter : std::string("sdtpfmcwbaegnqz")) {
    // Clearing the prefix and handling its events happen before the clock starts, so bringing back
    // the full list is not charged to the keystroke.
    prefix.setText("");
    vek::test::processEvents();
    Clock::time_point key = Clock::now();
    vek::test::typeText(window, vek::main_ids::kPrefixBox, std::string(1, letter));
    vek::test::processEvents();
    keystrokes.push_back(msSince(key));
  }
  std::vector<double> seconds;
  // Only the second letter is timed: for "sp" the list is already narrowed by "s" when the clock
  // starts, and the span covers typing "p".
  for (const char* pair : {"sp", "da", "te", "po", "fi", "ma", "ca", "we"}) {
    prefix.setText("");
    vek::test::typeText(window, vek::main_ids::kPrefixBox, std::string(1, pair[0]));
    vek::test::processEvents();
    Clock::time_point key = Clock::now();
    vek::test::typeText(window, vek::main_ids::kPrefixBox, std::string(1, pair[1]));
    vek::test::processEvents();
    seconds.push_back(msSince(key));
  }

  // The switch of order is timed with no prefix left over from the last pair.
  prefix.setText("");
  vek::test::processEvents();
  Clock::time_point switching = Clock::now();
  vek::test::click(window, vek::main_ids::kByCompany);
  vek::test::processEvents();
  double companyMs = msSince(switching);
  std::vector<double> choices;
  // Positions in the product list, far apart and out of order; the largest needs a list of at
  // least 8001 products.
  for (int item : {10, 4000, 8000, 200, 6000, 1234, 7777}) {
    Clock::time_point choose = Clock::now();
    vek::test::clickItem(window, vek::main_ids::kProductListBox, item);
    vek::test::processEvents();
    choices.push_back(msSince(choose));
  }

  // Printed after the last measurement, so output falls in no span. The start-up total is the sum
  // of its three stages.
  std::printf(
      "first switch to company order %.2f ms; choosing a product: median %.2f ms\n"
      "lists: %d products, %d authors\n"
      "platform start %.1f ms; loading the embedded directory %.1f ms; window with both lists "
      "filled and shown %.1f ms; start to lists filled %.1f ms\n"
      "first keystroke on the full product list: median %.2f ms, max %.2f ms\n"
      "second keystroke: median %.2f ms\n",
      companyMs, median(choices), products, authors, platformMs, loadMs, windowMs,
      platformMs + loadMs + windowMs, median(keystrokes),
      *std::max_element(keystrokes.begin(), keystrokes.end()), median(seconds));
  return 0;
}
