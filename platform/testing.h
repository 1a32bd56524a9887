// Driving dialogs as a user would, for tests: real key presses and mouse clicks go through the
// toolkit to the controls, and what a user or a screen reader would perceive can be read back.
// Part of the vekplatform_testing library; the program itself does not use it.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/geometry.h"
#include "platform/graphics.h"

namespace vek::test {

enum class Key { enter, escape, tab, backspace, del, up, down, pageUp, pageDown, home, end, space };

// Lets queued window events run.
void processEvents();

// Keyboard: to the control id (focused first), or to the focused control of the dialog.
// pressShortcut sends keys as the desktop writes them ("Ctrl+D") to the active window.
void typeText(Dialog& dialog, int id, std::string_view text);
void pressKey(Dialog& dialog, int id, Key key);
void pressKey(Dialog& dialog, Key key);
// Alt plus a letter, for mnemonics.
void pressAlt(Dialog& dialog, char letter);
void pressShortcut(Dialog& dialog, std::string_view keys);
// The id of the control with the focus, or 0 for none (or one the program never addresses).
int focusedControl(Dialog& dialog);

// Mouse: a left click in the middle of control id; a click or double click on list box item
// index; a move or click at a point of the dialog's client area (reaching whatever control is
// there, as the real mouse would).
void click(Dialog& dialog, int id);
void clickItem(Dialog& dialog, int listId, int index);
void doubleClickItem(Dialog& dialog, int listId, int index);
void chooseComboItem(Dialog& dialog, int comboId, int index);
void mouseMove(Dialog& dialog, Point client);
void mouseClick(Dialog& dialog, Point client);
// The window's close request, as from its title bar.
void requestClose(Dialog& dialog);
// Resizes the window as the user would by its border; it stays within its minimum size.
void resizeWindow(Dialog& dialog, int width, int height);
// Drags the mouse with the left button from one point of the dialog's client area to another.
void drag(Dialog& dialog, Point from, Point to);

// The context menu of control id opened by a right click at a point of the client area (a list
// box selects the item there first): the texts of its items, without mnemonic marks. When choose
// names one of them, it is chosen.
std::vector<std::string> contextMenu(Dialog& dialog, int id, Point client,
                                     std::string_view choose = {});
// The text the tooltip shows for the mouse at a point of the client area (a static's, a list
// item's; markup it was given rendered as the toolkit renders it); empty for none.
std::string toolTip(Dialog& dialog, Point client);
// How many characters the last layout of a static measured, and how many characters owner
// drawing has drawn since the last call: what a text of any length costs to show.
int laidOutCharacters(Dialog& dialog, int id);
long drawnCharacters();
// The lines of a static as it draws them ("\r\n" between them), and its selected text.
std::string shownText(Dialog& dialog, int id);
std::string selectedText(Dialog& dialog, int id);
// The message across the bottom of the window (Dialog::showMessage) as it shows, empty when
// none shows; what its button says, and a click on it. The accessibility functions name the bar
// by kMessageBar.
constexpr int kMessageBar = -2;
std::string messageText(Dialog& dialog);
std::string messageButtonText(Dialog& dialog);
void clickMessageButton(Dialog& dialog);
// Waits while the window's events run, as a user pauses.
void wait(int milliseconds);

// The window's title as the desktop shows it.
std::string shownTitle(Dialog& dialog);

// Whether the desktop has a primary selection (X11's: what a middle click pastes), and its text.
bool hasPrimarySelection();
std::string primarySelectionText();

// Gives the whole program the desktop's light colours, or a dark set (window, base, text,
// highlight and link colours as dark desktop themes have them).
void useDarkPalette(bool dark);

// The screen area the dialog's window may take (the screen less the desktop's panels), and the
// part of its client area where the controls show (less scroll bars and the message bar).
Rect screenArea(Dialog& dialog);
Rect visibleArea(Dialog& dialog);
// Moves the window's scroll bars, as the user would, until control id shows as far as it can.
void scrollTo(Dialog& dialog, int id);

// The control's rectangle in the dialog's client coordinates; an empty one when there is none.
Rect controlRect(Dialog& dialog, int id);
// What assistive technology reads: a control's name, an item's name, and the number of items it
// reports for a list.
std::string accessibleName(Dialog& dialog, int id);
std::string accessibleItemName(Dialog& dialog, int listId, int index);
std::string accessibleItemDescription(Dialog& dialog, int listId, int index);
int accessibleItemCount(Dialog& dialog, int listId);

// What assistive technology reads of one object through the toolkit's accessibility interfaces:
// its role in words ("list", "list item", "radio button", "link", "label", "alert", ...), name,
// description, the states that are set ("checked", "focusable", "focused", "linked",
// "selectable", "selected", ...), its actions, the names of the objects that label it and of
// those it labels, and how many children it has.
struct AccessibleNode {
  std::string role;
  std::string name;
  std::string description;
  std::vector<std::string> states;
  std::vector<std::string> actions;
  std::vector<std::string> labelledBy;
  std::vector<std::string> labelFor;
  int children = 0;
  friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};
void PrintTo(const AccessibleNode& node, std::ostream* out);
// Control id (0: the dialog's window), and its children in order.
AccessibleNode accessibleNode(Dialog& dialog, int id);
std::vector<AccessibleNode> accessibleChildren(Dialog& dialog, int id);
// A handle on the child (from 0) of control id, as a screen reader keeps one, and what its object
// reads now (an empty node once it is gone).
unsigned accessibleHandle(Dialog& dialog, int id, int child);
AccessibleNode accessibleNode(unsigned handle);
// The accessible object that holds control id (0: the window, which holds none).
AccessibleNode accessibleParent(Dialog& dialog, int id);
// Does an action of control id, or of its child (from 0) when child is not -1, as assistive
// technology would; false when there is no such action.
bool doAccessibleAction(Dialog& dialog, int id, std::string_view action, int child = -1);

// A list as its table interface gives it: the counts, the selected rows, each cell (row by row,
// through cellAt), and whether every cell names its own row and column and the table.
struct AccessibleTable {
  int rows = 0;
  int columns = 0;
  int selectedCells = 0;
  std::vector<int> selectedRows;
  std::vector<AccessibleNode> cells;
  bool cellsKnowTheirPlace = true;
  friend bool operator==(const AccessibleTable&, const AccessibleTable&) = default;
};
void PrintTo(const AccessibleTable& table, std::ostream* out);
AccessibleTable accessibleTable(Dialog& dialog, int listId);
// The same of the toolkit's own list widget holding items, with item selected current and
// selected (-1: none), tall enough to show them all.
AccessibleTable stockListTable(const std::vector<std::string>& items, int selected);
// Selects a row through the table interface, as assistive technology would.
bool selectAccessibleRow(Dialog& dialog, int listId, int row);

// What the program tells assistive technology, recorded while an AccessibleEvents lives: the
// control (its id, 0 for the window, kMessageBar, -1 for another object), the event in words
// ("focus", "selection add", "selection remove", "rows inserted 3-3", "rows removed 0-4", "reset",
// "alert", "name changed", ...), and the child it is about (-1: the control itself).
struct AccessibleEvent {
  int control = -1;
  std::string type;
  int child = -1;
  friend bool operator==(const AccessibleEvent&, const AccessibleEvent&) = default;
};
void PrintTo(const AccessibleEvent& event, std::ostream* out);
class AccessibleEvents {
 public:
  explicit AccessibleEvents(Dialog& dialog);
  ~AccessibleEvents();
  AccessibleEvents(const AccessibleEvents&) = delete;
  AccessibleEvents& operator=(const AccessibleEvents&) = delete;
  // The events since the last take, of control id (0: of every control).
  std::vector<AccessibleEvent> take(int id = 0);

 private:
  std::shared_ptr<std::vector<AccessibleEvent>> recorded_;
};

// Whether the control is shown (not hidden, inside a shown dialog).
bool isVisible(Dialog& dialog, int id);
// How many times the list box's items were rebuilt or changed in the view (for batching checks).
int listViewUpdates(Dialog& dialog, int listId);

// Whether the mouse at a point of the dialog's client area shows cursor: the cursor of the
// innermost window there that has one of its own, as the desktop shows it.
bool showsCursor(Dialog& dialog, Point client, const Cursor& cursor);
// The colours of a rectangle of the dialog's client area as drawn, row by row.
std::vector<Color> grabPixels(Dialog& dialog, const Rect& client);

// Saves a picture of the dialog as a PNG file; false on failure.
bool saveScreenshot(Dialog& dialog, const std::string& path);

// Called with every dialog that runModal shows, once it runs its modal loop; the hook may look at
// it, drive it and end it. An empty function removes the hook.
void setModalHook(std::function<void(Dialog&)> hook);

}  // namespace vek::test
