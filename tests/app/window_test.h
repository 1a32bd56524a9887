// Shared by the browser's tests: one Platform for the whole run over the program's own resources,
// and a main window on an in-memory directory, driven as a user would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/app/directory_fixture.h"

namespace vek::test {

Platform& platform();
// Adds a dialog template (the text of a .dlg file) to the resources of the tests' platform.
void addTemplate(uint16_t id, std::string_view text);

namespace ids = main_ids;
namespace t = vek::test;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { open(makeDirectory(sampleAuthors(), sampleProducts())); }

  void open(std::unique_ptr<Directory> directory) {
    window = std::make_unique<MainWindow>(platform(), std::move(directory));
    ASSERT_TRUE(window->create());
    t::processEvents();
  }

  MainWindow& w() { return *window; }
  std::string text(int id) { return Control(*window, id).text(); }
  bool enabled(int id) { return Control(*window, id).isEnabled(); }

  // The item values of a list box, in item order.
  std::vector<uint32_t> items(int listId) {
    ListBox list(*window, listId);
    std::vector<uint32_t> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.itemData(i));
    return out;
  }
  // What a screen reader reads for each item.
  std::vector<std::string> itemTexts(int listId) {
    std::vector<std::string> out;
    int n = t::accessibleItemCount(*window, listId);
    for (int i = 0; i < n; ++i) out.push_back(t::accessibleItemName(*window, listId, i));
    return out;
  }
  // The item value of the selected item, or -1.
  int selectedValue(int listId) {
    ListBox list(*window, listId);
    int s = list.selection();
    return s < 0 ? -1 : static_cast<int>(list.itemData(s));
  }
  // Clicks the item whose value is value.
  void clickValue(int listId, uint32_t value) {
    ListBox list(*window, listId);
    for (int i = 0; i < list.count(); ++i) {
      if (list.itemData(i) == value) {
        t::clickItem(*window, listId, i);
        t::processEvents();
        return;
      }
    }
    ADD_FAILURE() << "no item with value " << value << " in list " << listId;
  }
  // Replaces the prefix box's text by typing, as a user would.
  void typePrefix(const std::string& prefix) {
    t::typeText(*window, ids::kPrefixBox, prefix);
    t::processEvents();
  }

  std::unique_ptr<MainWindow> window;
};

// Stands in for the desktop's shell while it lives: records every address handed on and answers
// with opens (false: the launch fails).
class ShellRecorder {
 public:
  ShellRecorder() {
    platform().setShellHandler([this](const std::string& address) {
      opened.push_back(address);
      return opens;
    });
  }
  ~ShellRecorder() { platform().setShellHandler(nullptr); }
  ShellRecorder(const ShellRecorder&) = delete;
  ShellRecorder& operator=(const ShellRecorder&) = delete;

  std::vector<std::string> opened;
  bool opens = true;
};

// The middle of a control, in its dialog's client coordinates.
inline Point centreOf(Dialog& dialog, int id) {
  Rect r = t::controlRect(dialog, id);
  return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Whether a colour is drawn anywhere in the control.
inline bool showsColor(Dialog& dialog, int id, Color color) {
  for (Color c : t::grabPixels(dialog, t::controlRect(dialog, id))) {
    if (c == color) return true;
  }
  return false;
}

// The lines of a text ("\r\n" line ends) that are wider in font than control id: cut off.
inline std::vector<std::string> clippedLines(Dialog& dialog, int id, const Font& font,
                                             const std::string& text) {
  std::vector<std::string> clipped;
  int width = t::controlRect(dialog, id).width();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (font.textWidth(line) > width) clipped.push_back(line);
    start = end + 2;
  }
  return clipped;
}

inline std::vector<uint32_t> rows(std::initializer_list<uint32_t> values) {
  return std::vector<uint32_t>(values);
}

}  // namespace vek::test
