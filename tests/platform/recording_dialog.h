// A dialog that records what reaches its hooks, for the tests.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/platform.h"

namespace vek::test {

// One notification as it arrived. The defaulted comparison takes both fields, so tests can compare
// whole lists of commands.
struct Command {
  int id;
  Notify code;
  friend bool operator==(const Command&, const Command&) = default;
};

// Each hook appends to a list or raises a counter, in order of arrival. Nothing here empties them,
// so a test clears a list itself before the step it wants to look at.
class RecordingDialog : public Dialog {
 public:
  RecordingDialog(Platform& p, uint16_t id, Dialog* owner = nullptr) : Dialog(p, id, owner) {}

  std::vector<Command> commands;
  std::vector<DrawItem> drawn;
  std::vector<Point> moves;
  std::vector<Point> presses;
  int oks = 0, cancels = 0, closes = 0, inits = 0;
  // While false, OK is only counted and the hook does not end the dialog.
  bool endOnOk = false;
  // Runs inside onInitDialog, after inits is raised; left empty, it is skipped.
  std::function<void(RecordingDialog&)> init;
  // What onCommand sees of an edit's text when its change notification arrives.
  std::vector<std::string> editTexts;

  int count(int id, Notify code) const {
    int n = 0;
    for (const Command& c : commands) n += c.id == id && c.code == code;
    return n;
  }

 protected:
  bool onInitDialog() override {
    ++inits;
    if (init) init(*this);
    return true;
  }
  void onOk() override {
    ++oks;
    if (endOnOk) endDialog(kIdOk);
  }
  void onCancel() override { ++cancels; }
  void onClose() override {
    // Unlike a cancel, which is only counted, a close ends the dialog, with 7 as its result.
    ++closes;
    endDialog(7);
  }
  void onCommand(int id, Notify code) override {
    commands.push_back({id, code});
    // The text is read during the notification, so later edits cannot change what is recorded.
    if (code == Notify::change) editTexts.push_back(Control(*this, id).text());
  }
  void onDrawItem(const DrawItem& item, DrawContext& dc) override {
    drawn.push_back(item);
    dc.setBackgroundColor(item.selected ? Color{0, 0, 128} : Color{255, 255, 255});
    dc.setTextColor(item.selected ? Color{255, 255, 255} : Color{0, 0, 0});
    dc.textOutOpaque(item.rect, item.rect.left + 2, item.rect.top,
                     "item " + std::to_string(item.itemData));
    // Drawn last, so that the opaque text does not cover it.
    if (item.focused) dc.drawFocusRect(item.rect);
  }
  std::string onItemText(int id, int, uint32_t value) override {
    // Value 3 in list 1002 gives "product 3", in any other control "author 3".
    return (id == 1002 ? "product " : "author ") + std::to_string(value);
  }
  void onMouseMove(Point p) override { moves.push_back(p); }
  void onLeftButtonDown(Point p) override { presses.push_back(p); }
};

}  // namespace vek::test
