// Dialogs built from dialog templates. Derive from Dialog, bind control objects to its control
// ids and override the hooks; runModal builds the window, calls onInitDialog and returns when
// endDialog is called. Enter arrives as onOk (or as a click of the focused push button), Escape
// as onCancel, the window's close request as onClose.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog_template.h"
#include "platform/draw_context.h"
#include "platform/geometry.h"

namespace vek {

class Platform;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// One item of a context menu: its text (an "&" marks its mnemonic), the key that does the same,
// shown beside it, and what choosing it does.
struct MenuItem {
  std::string text;
  std::function<void()> action;
  std::string shortcut;
  bool enabled = true;
};

// Notifications of controls to their dialog.
enum class Notify {
  clicked,      // a button was clicked
  selChange,    // the user changed the selection of a list box or a combo box
  doubleClick,  // the user double-clicked an item of a list box
  change,       // the text of an edit box changed (by the user or by the program)
};

class Dialog {
 public:
  struct Impl;

  // owner: the dialog this one is shown over (disabled while this one runs), or null.
  Dialog(Platform& platform, uint16_t templateId, Dialog* owner = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Builds the window, initialises it and runs until endDialog; returns endDialog's result, or -1
  // when the template (or the window class it names) does not exist. The window is destroyed
  // before the call returns.
  int runModal();
  // Builds, initialises and shows the window without waiting; false as runModal's -1. The window
  // lives until destroy, the end of runModal or the dialog's destruction.
  bool create();
  void destroy();
  // Ends the dialog: runModal returns result (a dialog made by create is hidden).
  void endDialog(int result);
  bool isCreated() const;
  int templateId() const { return templateId_; }
  Platform& platform() const { return *platform_; }
  Dialog* owner() const { return owner_; }

  void setText(std::string_view caption);
  std::string text() const;
  // Centres the window over its owner (over the screen without one), kept inside the screen.
  void centerWindow();
  Rect windowRect() const;  // screen coordinates
  Rect clientRect() const;  // client coordinates: left and top are 0
  Point clientToScreen(Point p) const;
  // The pixels of a rectangle in dialog units, from this dialog's font.
  Rect mapDialogRect(const Rect& units) const;
  DialogBaseUnits baseUnits() const;
  // The dialog's font (its template's, mapped to the desktop).
  Font font() const;
  // A resizable dialog (style WS_THICKFRAME) is never smaller than its template; controls follow
  // its size by their template's RESIZE shares.
  bool isResizable() const;

  // While the window exists: keys ("Ctrl+D", as the desktop writes them) that run action.
  void addShortcut(std::string_view keys, std::function<void()> action);
  // A message across the bottom of the window, which pushes the controls up, until the user
  // closes it (its Close button, Escape), the next one replaces it or hideMessage: text ("\r\n"
  // line ends) and one button that runs action and then says doneText for a moment (when not
  // empty). Assistive technology announces it as an alert.
  void showMessage(std::string_view text, std::string_view buttonText, std::function<void()> action,
                   std::string_view doneText = {});
  void hideMessage();
  // While the window exists: calls step each time the window has nothing else to do, until step
  // returns false. Each call should take a few milliseconds, so that the window stays responsive.
  void whileIdle(std::function<bool()> step);

  Impl* impl() const { return impl_.get(); }

 protected:
  // After the controls exist; true gives the focus to the first control in tab order.
  virtual bool onInitDialog() { return true; }
  virtual void onOk() { endDialog(kIdOk); }
  virtual void onCancel() { endDialog(kIdCancel); }
  // The close request (title bar, Alt+F4).
  virtual void onClose() { onCancel(); }
  // A notification of control id. Clicks of buttons 1 and 2 arrive as onOk and onCancel.
  virtual void onCommand(int /*id*/, Notify /*code*/) {}
  // Draw one item of an owner-drawn list box.
  virtual void onDrawItem(const DrawItem& /*item*/, DrawContext& /*dc*/) {}
  // The text an owner-drawn list item shows, for assistive technology.
  virtual std::string onItemText(int /*id*/, int /*index*/, uint32_t /*value*/) { return {}; }
  // What else assistive technology reads of an owner-drawn list item (its description), and the
  // item's tooltip; empty for none.
  virtual std::string onItemDescription(int /*id*/, int /*index*/, uint32_t /*value*/) {
    return {};
  }
  virtual std::string onItemToolTip(int /*id*/, int /*index*/, uint32_t /*value*/) { return {}; }
  // A context menu is about to open over control id: items holds what the control offers by
  // itself (Copy, for texts and list items); the dialog may add its own.
  virtual void onContextMenu(int /*id*/, std::vector<MenuItem>& /*items*/) {}
  // Mouse over the dialog's own surface and over its statics, frames and group boxes (which let
  // the mouse through), in client coordinates. Other controls take their mouse themselves.
  virtual void onMouseMove(Point /*client*/) {}
  virtual void onLeftButtonDown(Point /*client*/) {}

 private:
  friend struct Impl;
  Platform* platform_;
  uint16_t templateId_;
  Dialog* owner_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vek
