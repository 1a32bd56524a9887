// Saves pictures of the browser's windows for people to look at: the main window at its minimum
// size and enlarged (and with the message of a link that could not be opened, and narrowed by a
// typed text), the details report and the About box, on the shipped sample directory with a product
// shown. Run under a real display server at several scales (screenshots.sh).
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/about_dialog.h"
#include "app/browser_app.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "resources/browser_resources.h"
#include "tests/app/directory_fixture.h"

namespace t = vek::test;

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[2]) != "light" && std::string(argv[2]) != "dark")) {
    std::fprintf(stderr, "usage: %s <folder> light|dark\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  int toolkitArgc = 1;
  vek::Platform platform(toolkitArgc, argv, vek::browserResources());
  platform.registerWindowClass(vek::BrowserApp::kWindowClass, vek::BrowserApp::kIconGroup);
  t::useDarkPalette(std::string(argv[2]) == "dark");

  bool saved = true;
  auto save = [&](vek::Dialog& d, const char* name) {
    t::processEvents();
    std::string path = (out / name).string();
    if (!t::saveScreenshot(d, path)) {
      std::fprintf(stderr, "could not save %s\n", path.c_str());
      saved = false;
    }
  };

  vek::MainWindow window(platform, vek::test::loadSampleDirectory());
  if (!window.create()) return 1;
  t::processEvents();
  // A product with every line filled in, chosen from the list, so that both lists show it.
  vek::ListBox products(window, vek::main_ids::kProductListBox);
  int chosen = products.count() > 4 ? 4 : 0;
  t::clickItem(window, vek::main_ids::kProductListBox, chosen);
  save(window, "main-minimum.png");

  t::setModalHook([&](vek::Dialog& d) {
    save(d, d.templateId() == vek::AboutDialog::kTemplateId ? "about.png" : "report.png");
    d.endDialog(vek::kIdOk);
  });
  window.showReport(window.products()[window.currentProduct()][vek::IntProperty("id")].asInt());
  window.showAbout();
  t::setModalHook(nullptr);

  vek::Rect client = window.clientRect();
  t::resizeWindow(window, client.width() * 3 / 2, client.height() * 4 / 3);
  save(window, "main-enlarged.png");

  // A link that cannot be opened, with the message that says why.
  platform.setShellHandler([](const std::string&) { return false; });
  vek::Rect link = t::controlRect(window, vek::main_ids::kProductLink);
  t::mouseClick(window, vek::Point{link.left + 2, (link.top + link.bottom) / 2});
  save(window, "main-launch-failed.png");

  // Narrowed: the matched parts in bold, what matched beside the name dimmed, the counts, and a
  // product chosen with Down from the prefix box.
  window.hideMessage();
  t::typeText(window, vek::main_ids::kPrefixBox, "mail");
  t::pressKey(window, vek::main_ids::kPrefixBox, t::Key::down);
  t::pressKey(window, vek::main_ids::kPrefixBox, t::Key::down);
  save(window, "main-narrowed.png");
  return saved ? 0 : 1;
}
