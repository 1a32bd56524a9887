// Driving dialogs as a user would, for tests: real key presses and mouse clicks go through the
// toolkit to the controls, and what a user or a screen reader would perceive can be read back.
// Part of the vekplatform_testing library; the program itself does not use it.
#pragma once

#include <functional>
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
// The tooltip the mouse at a point of the client area would show (a static's, a list item's);
// empty for none.
std::string toolTip(Dialog& dialog, Point client);
// The lines of a static as it draws them ("\r\n" between them), and its selected text.
std::string shownText(Dialog& dialog, int id);
std::string selectedText(Dialog& dialog, int id);
// The message across the bottom of the window (Dialog::showMessage), empty when none shows, and
// a click on its button.
std::string messageText(Dialog& dialog);
void clickMessageButton(Dialog& dialog);

// Gives the whole program the desktop's light colours, or a dark set (window, base, text,
// highlight and link colours as dark desktop themes have them).
void useDarkPalette(bool dark);

// The control's rectangle in the dialog's client coordinates; an empty one when there is none.
Rect controlRect(Dialog& dialog, int id);
// What assistive technology reads: a control's name, an item's name, and the number of items it
// reports for a list.
std::string accessibleName(Dialog& dialog, int id);
std::string accessibleItemName(Dialog& dialog, int listId, int index);
std::string accessibleItemDescription(Dialog& dialog, int listId, int index);
int accessibleItemCount(Dialog& dialog, int listId);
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
