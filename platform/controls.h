// Control objects: light handles bound to a control id of a dialog. A handle may be made before
// the dialog's window exists (as a member of the dialog); every call acts on the control as it is
// at that moment, and while there is no such control calls do nothing and queries give empty
// values (empty text, 0, -1 for "none"). Texts are 8-bit characters (Windows-1252) with "\r\n"
// line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/graphics.h"

namespace vek {

class Dialog;
class ListBox;

class Control {
 public:
  Control(Dialog& dialog, int id) : dialog_(&dialog), id_(id) {}

  int id() const { return id_; }
  Dialog& dialog() const { return *dialog_; }
  // Whether the dialog's window exists and has a control with this id.
  bool exists() const;

  // The window text. Setting the text of an edit box sends its change notification.
  void setText(std::string_view text);
  std::string text() const;
  void enable(bool on = true);
  bool isEnabled() const;
  void setFocus();
  bool hasFocus() const;
  void setFont(const Font& font, bool redraw = true);
  // Redraw off: changes are not shown (a list box batches them) until redraw is switched on.
  void setRedraw(bool on);
  void invalidate(bool erase = true);
  // The control's rectangle in screen coordinates.
  Rect windowRect() const;
  // The cursor shown while the mouse is over this control; a null cursor restores the default.
  void setCursor(const Cursor& cursor);
  // What assistive technology reads for the control, when its own text does not say it, and what
  // it reads after that.
  void setAccessibleName(std::string_view name);
  void setAccessibleDescription(std::string_view description);

 protected:
  Dialog* dialog_;
  int id_;
};

// A static text; also a frame or a rectangle. A text static without prefix processing
// (SS_NOPREFIX) shows the program's data, one row per "\r\n"-ended line: any other line break or
// control character within a row shows as a visible mark, so that rows stay level with a
// neighbour's. A row too wide for it ends in "…" and shows whole in its tooltip, and its text
// can be selected with the mouse and copied from its context menu or with Ctrl+C.
class Static : public Control {
 public:
  using Control::Control;
  // text as one row of such a static: its "\r\n" line ends stay in the row as "\n", shown as marks.
  static std::string asOneRow(std::string_view text);
  // Such a static is a link to address while it is not empty: it takes the focus with Tab (in
  // template order), shows a focus frame then, sends Notify::clicked for Enter, Space and the
  // action assistive technology offers, and reads as a link to that address.
  void setLinkAddress(std::string_view address);
  // Each row of such a static is the value of the row of captions beside it (or, beside an empty
  // caption, of the nearest one above): assistive technology reads one object per value,
  // labelled by its caption.
  void setCaptions(const Static& captions);
  // Draws the text in text on background until clearColors.
  void setColors(Color text, Color background);
  // Draws the text in text on whatever lies beneath the control, until clearColors.
  void setTextColor(Color text);
  void clearColors();
};

// Push button, check box, radio button or group box: clicks arrive as Notify::clicked.
class Button : public Control {
 public:
  using Control::Control;
  // Radio buttons and check boxes. Checking an automatic radio button unchecks the others of its
  // group; neither sends a notification.
  void setChecked(bool checked);
  bool isChecked() const;
  // The name assistive technology reads for the group of radio buttons this one belongs to.
  void setGroupName(std::string_view name);
};

using RadioButton = Button;

// An owner-drawn button that shows one picture in every state, centred or with its left edge
// left pixels into the button (scaled down to fit when the button is smaller), drawn from the
// picture's sharpest version the screen needs. Its text is what assistive technology reads.
class BitmapButton : public Control {
 public:
  using Control::Control;
  void setBitmap(const Bitmap& bitmap, int left = -1);
};

class Edit : public Control {
 public:
  using Control::Control;
  // Selects the characters from start up to end; end -1 means up to the end of the text.
  void setSelection(int start, int end);
  std::pair<int, int> selection() const;
  // Puts the selected text on the clipboard.
  void copy();
  // Adds text at the end of a multi-line edit box, as setting the text and the addition would,
  // and leaves the view and the selection where they were.
  void appendText(std::string_view text);
  // Up, Down, Page Up and Page Down in this edit box choose an item of list as they would in the
  // list box itself (the dialog hears of it as of the user's choice there), while the focus and
  // the text stay here.
  void sendListKeysTo(const ListBox& list);
};

// An owner-drawn list box: each item is a 32-bit value, drawn by the dialog's onDrawItem and read
// to assistive technology through its onItemText. Indices are positions from 0. While redraw is
// off, changes are gathered and shown at once when it comes back on, so that thousands of single
// deletions stay fast; the batch operations make a whole change at once. The view asks for the
// items it shows only, so a list of a million items costs no work per item in the toolkit.
class ListBox : public Control {
 public:
  static constexpr uint32_t kErrorValue = 0xFFFFFFFF;

  using Control::Control;
  // Appends an item; returns its index, -1 when there is no list box.
  int addItem(uint32_t value);
  // Inserts before index (-1 or past the end appends); returns the new item's index.
  int insertItem(int index, uint32_t value);
  // Removes one item; returns the number of items left, -1 for an index out of range.
  int deleteItem(int index);
  void resetContent();
  // Replaces every item by values, in order, as resetContent and addItem for each would: no item
  // is selected and the first is at the top.
  void setItems(const std::vector<uint32_t>& values);
  // Deletes every item whose value is not kept, as deleteItem would item by item: the selected
  // item stays selected when kept, and the first visible item stays at the top (or the next one
  // kept). kept lists the values of the items that stay, in item order.
  void retainItems(const std::vector<uint32_t>& kept);
  int count() const;
  // kErrorValue for an index out of range.
  uint32_t itemData(int index) const;
  bool setItemData(int index, uint32_t value);
  // The selected item, -1 for none. Setting -1 clears the selection. Neither sends a
  // notification; the selection follows its item when items before it are removed, and a removed
  // selected item leaves no selection.
  int selection() const;
  bool setSelection(int index);
  void setItemHeight(int height);
  int itemHeight() const;
  // The first visible item.
  int topIndex() const;
};

class ComboBox : public Control {
 public:
  using Control::Control;
  int addItem(std::string_view text);
  int count() const;
  std::string itemText(int index) const;
  int selection() const;
  bool setSelection(int index);
};

}  // namespace vek
