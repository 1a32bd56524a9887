// Shared by the browser's tests: one Platform for the whole run over the program's own resources,
// and a main window on an in-memory directory, driven as a user would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/app/directory_fixture.h"

namespace vek::test {

Platform& platform();

namespace ids = main_ids;
namespace t = vek::testing;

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
    t::typeText(*window, ids::prefixBox, prefix);
    t::processEvents();
  }

  std::unique_ptr<MainWindow> window;
};

inline std::vector<uint32_t> rows(std::initializer_list<uint32_t> values) {
  return std::vector<uint32_t>(values);
}

}  // namespace vek::test
