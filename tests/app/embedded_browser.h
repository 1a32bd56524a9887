// Shared by the test programs of a browser around a directory of its own (own_directory_test,
// utf8_directory_test): the Platform they all run on, over the resources their directory's build
// embedded, and what a screen reader reads of a list.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/about_dialog.h"
#include "app/browser_app.h"
#include "app/details_dialog.h"
#include "app/main_window.h"
#include "engine/io/resource_provider.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace vek::test {

// The tests' Platform, made by runEmbeddedBrowserTests.
inline std::unique_ptr<Platform> gPlatform;

inline std::vector<std::string> itemTexts(Dialog& d, int listId) {
  std::vector<std::string> out;
  for (int i = 0; i < accessibleItemCount(d, listId); ++i) {
    out.push_back(accessibleItemName(d, listId, i));
  }
  return out;
}

// What the browser showed in its window and the dialogs over it.
struct BrowserSeen {
  std::string title;
  std::vector<std::string> products, authors, companies;
  std::string reportTitle, shownReportTitle, report, clipboard, credits, shownCredits;
};

// Runs the browser on its embedded directory as a user would: reads the title and the lists (the
// authors in both orders), does more in the window, then opens the details report of the product
// at item reportItem (and copies all of it) and the About box, and closes the window.
inline BrowserSeen runEmbeddedBrowser(const std::function<void(Dialog&)>& more, int reportItem) {
  namespace ids = main_ids;
  BrowserSeen seen;
  setModalHook([&](Dialog& d) {
    if (auto* report = dynamic_cast<DetailsDialog*>(&d)) {
      seen.reportTitle = d.text();
      seen.shownReportTitle = shownTitle(d);
      seen.report = report->reportText();
      click(d, details_ids::kCopyAll);
      seen.clipboard = gPlatform->clipboardText();
      pressKey(d, Key::escape);
      return;
    }
    if (dynamic_cast<AboutDialog*>(&d) != nullptr) {
      seen.credits = Control(d, about_ids::kCredits).text();
      seen.shownCredits = shownText(d, about_ids::kCredits);
      pressKey(d, Key::escape);
      return;
    }
    seen.title = d.text();
    seen.products = itemTexts(d, ids::kProductListBox);
    seen.authors = itemTexts(d, ids::kAuthorListBox);
    click(d, ids::kByCompany);
    seen.companies = itemTexts(d, ids::kAuthorListBox);
    click(d, ids::kByAuthor);
    more(d);
    doubleClickItem(d, ids::kProductListBox, reportItem);
    click(d, ids::kLogo);
    requestClose(d);
  });
  BrowserApp app;
  EXPECT_FALSE(app.initInstance(*gPlatform));
  setModalHook(nullptr);
  return seen;
}

// The whole main of such a program: every test on one Platform over the resources that
// registerResources gives.
inline int runEmbeddedBrowserTests(int argc, char** argv,
                                   void (*registerResources)(MemoryResources&)) {
  ::testing::InitGoogleTest(&argc, argv);
  // The tests never need a display, also when run by hand or listed by the test discovery.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static MemoryResources resources;
  registerResources(resources);
  gPlatform = std::make_unique<Platform>(argc, argv, resources);
  int result = RUN_ALL_TESTS();
  gPlatform.reset();
  return result;
}

}  // namespace vek::test
