// The Qt side of the platform layer: the objects behind the handles of platform/*.h. Widgets are
// owned the toolkit's way, by their parent widget: a dialog's window owns its controls, and the
// dialog's Impl owns the window (which the toolkit deletes first when the owner dialog's window,
// its parent, goes; the window then tells the Impl). Every other raw pointer here names an object
// owned elsewhere that outlives the holder; each says whose it is.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/draw_context.h"
#include "platform/graphics.h"
#include "platform/platform.h"

class QHelpEvent;

namespace vek {

struct Font::Impl {
  QFont font;
};

// A picture at its own size and, where the resources have them, sharper versions for screens
// that scale, sharpest last. A sharper version keeps its bytes until it is first drawn: a screen
// that does not scale never decodes one, and one that does decodes only the version it draws.
struct Bitmap::Impl {
  struct Version {
    int scale = 2;
    // The picture's file until decoded, then the picture with its device pixel ratio set (null
    // when the file does not decode). Only the toolkit's thread draws, so decoding needs no lock.
    mutable std::vector<uint8_t> bytes;
    mutable QPixmap pixmap;
    const QPixmap& decoded() const;
  };
  QPixmap pixmap;
  std::vector<Version> sharper;

  // The version to draw on a screen of that device pixel ratio: the least sharp that is sharp
  // enough, else the sharpest; the picture itself where that version does not decode.
  const QPixmap& forRatio(qreal ratio) const;
};

struct Cursor::Impl {
  QCursor cursor;
  Point hotSpot;
};

struct Platform::Impl {
  ResourceProvider* resources = nullptr;  // the caller's, for the Platform's whole life
  std::unique_ptr<QApplication> app;
  struct WindowClass {
    std::string name;
    uint16_t iconGroup;
  };
  std::vector<WindowClass> classes;
  Cursor arrow;
  Cursor current;
  QPointer<QWidget> mouseWindow;  // the last dialog window the mouse moved over
  ShellHandler shell;
  int beeps = 0;
  bool offscreen = false;
  // The desktop's faces, which stand for those the templates name; sizes scale with the desktop's
  // font size.
  QString sansFamily;
  QString fixedFamily;
  double fontScale = 1.0;
  std::vector<Dialog*> modalStack;  // dialogs in runModal, innermost last; their callers' own
  std::function<void(Dialog&)> modalHook;
  // Stands in for the user at a context menu (tests): given the items' texts, the one chosen or -1.
  std::function<int(const std::vector<std::string>&)> menuHook;
  long drawnCharacters = 0;  // by owner drawing, for tests
  // Sees every event told to assistive technology (tests), whether or not any listens.
  std::function<void(QAccessibleEvent*)> accessibleRecorder;

  // The desktop font for a face a template names, at a size in points.
  QFont mapFont(std::string_view face, double points, int weight, bool italic,
                bool underline) const;
  const WindowClass* findClass(std::string_view name) const;
  QIcon loadIcon(uint16_t groupId) const;
  // A picture resource, by id (name empty) or name, with its sharper versions; null when missing.
  std::shared_ptr<Bitmap::Impl> loadPicture(uint16_t type, uint16_t id,
                                            std::string_view name) const;
  std::vector<uint8_t> loadBytes(uint16_t type, uint16_t id) const;
  std::vector<uint8_t> loadBytes(uint16_t type, std::string_view name) const;
};

namespace qt {

class DialogWindow;

// The most characters of one value that a tooltip shows or assistive technology reads; a value
// beyond it is cut there with an ellipsis (Copy still takes it whole).
constexpr int kReadLimit = 10000;

// The item values of a list box: an array with one movable gap, so that a run of insertions or
// deletions at neighbouring places (a list narrowed from its last item to its first, thousands of
// items at a keystroke) moves each value once rather than once per change.
class ItemValues {
 public:
  size_t size() const { return values_.size() - gapLength_; }
  uint32_t operator[](size_t i) const { return values_[i < gapAt_ ? i : i + gapLength_]; }
  void set(size_t i, uint32_t value) { values_[i < gapAt_ ? i : i + gapLength_] = value; }
  void insert(size_t i, uint32_t value);
  void erase(size_t i);
  void clear();
  void assign(std::vector<uint32_t> values);
  // The values in order, without the gap.
  std::vector<uint32_t> toVector() const;

 private:
  void moveGap(size_t i);

  std::vector<uint32_t> values_;
  size_t gapAt_ = 0;
  size_t gapLength_ = 0;
};

class ListView;

// The items of an owner-drawn list box and its selection, held twice. items_ is the list box as
// the program sees it (ListBox's count, itemData and selection), current as soon as each call
// returns. shown_ is what the view draws and assistive technology reads: with redraw on it takes
// every change within the same call (the one row inserted or removed, or the whole batch); while
// redraw is off it keeps the rows of the moment redraw went off, the changes gathering in items_
// alone, and takes items_ whole when redraw comes back on. While redraw is off the view shows no
// selection, and while the two differ it ignores the user's choice of a row (userSelects), which
// would name another item in items_.
class ListModel {
 public:
  // The view owns the model; both live in the dialog's window.
  ListModel(Dialog::Impl* dialog, int id, ListView* view) : dialog_(dialog), id_(id), view_(view) {}

  int insert(int index, uint32_t value);
  int remove(int index);
  void clear();
  // The batch changes of ListBox::setItems and ListBox::retainItems.
  void assign(const std::vector<uint32_t>& values);
  void retain(const std::vector<uint32_t>& kept);
  bool setValue(int index, uint32_t value);
  uint32_t value(int index) const;
  int count() const { return static_cast<int>(items_.size()); }
  int selection() const { return selection_; }
  bool select(int index);
  void setRedraw(bool on);
  int topIndex() const;
  int viewUpdates() const { return viewUpdates_; }

  // For the view: the items it draws, and the selected one among them (-1 for none).
  int shownCount() const { return static_cast<int>(shown_.size()); }
  uint32_t shownValue(int row) const { return shown_[static_cast<size_t>(row)]; }
  int shownSelection() const { return redraw_ ? selection_ : -1; }
  // The user chose the item at row (-1: none) with the mouse or the keyboard.
  void userSelects(int row);

 private:
  // A change of items_ reaches the view: at once, or when redraw comes back on.
  void itemsChanged();
  void showItems();
  // Shows the selection, scrolled into view when scroll is set.
  void showSelection(bool scroll);
  void announceSelection();

  Dialog::Impl* dialog_;
  int id_;
  ListView* view_;
  ItemValues items_;
  std::vector<uint32_t> shown_;
  int selection_ = -1;
  bool redraw_ = true;
  bool dirty_ = false;
  int pendingTop_ = 0;
  int viewUpdates_ = 0;
  int announced_ = -1;  // the selected row as assistive technology was last told
};

// An owner-drawn list box's view, drawn by itself: it asks for the items on screen only, so the
// number of items costs nothing beyond the scroll range. Items have one height and scroll one by
// one, so that the top of the view is always a whole item (the list box's top index); the dialog
// draws each (onDrawItem), the mouse and the arrow, page, Home and End keys choose one, Enter on
// the selected item is a double click on it, the context menu copies the selected item's text,
// the dialog gives each item its tooltip, and assistive technology reads the items through its
// own interface (onItemText, onItemDescription).
class ListView : public QAbstractScrollArea {
 public:
  // A control of the dialog, in its window (parent), which owns it.
  ListView(Dialog::Impl* dialog, int id, QWidget* parent);

  ListModel* model() const { return model_.get(); }
  int id() const { return id_; }
  Dialog::Impl* dialog() const { return dialog_; }
  int itemHeight() const { return itemHeight_; }
  void setItemHeight(int height);
  // The first item shown, and scrolling so that row is first (as far as the items reach).
  int topRow() const;
  void setTopRow(int row);
  // Scrolls as little as needed for the item at row to show whole.
  void ensureVisible(int row);
  // The item at a point of the viewport, or -1; the rectangle of an item in the viewport.
  int rowAt(QPoint p) const;
  QRect itemRect(int row) const;
  // The items changed: the scroll range follows, and the view redraws.
  void itemsChanged();
  // Tells assistive technology of an event of the item at row, or of a change of the rows first
  // to last (all of them for a reset), as a stock list does.
  void announceItem(QAccessible::Event type, int row);
  void announceRows(QAccessibleTableModelChangeEvent::ModelChangeType type, int first = -1,
                    int last = -1);
  // The arrow, page, Home and End keys (Qt::Key) choose an item as the user would; false for
  // another key.
  bool moveSelection(int key);
  // The tooltip of the item at a point of the viewport; empty for none.
  QString toolTipAt(QPoint p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  // Items that show whole at once (at least 1).
  int wholeRows() const;
  void updateScrollRange();

  Dialog::Impl* dialog_;
  int id_;
  std::unique_ptr<ListModel> model_;
  int itemHeight_ = 1;
};

// What assistive technology reads of the objects of this layer: a ListView's items, a
// StaticText as a label, a link or rows of values, a dialog's radio buttons group by group, the
// message bar as an alert. Each factory gives the interface of one kind of object, or null.
QAccessibleInterface* listAccessible(const QString& className, QObject* object);
QAccessibleInterface* textAccessible(const QString& className, QObject* object);
QAccessibleInterface* windowAccessible(const QString& className, QObject* object);
QAccessibleInterface* messageBarAccessible(const QString& className, QObject* object);
// Installs those factories; once per process, before the first window is built.
void installAccessibility();

// An accessible object without a widget of its own, kept by one that is (a list's item, a
// pane's row): no children, and its holder's window and interface for its own.
template <typename Holder>
class PartAccessible : public QAccessibleInterface {
 public:
  explicit PartAccessible(Holder* holder) : holder_(holder) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return holder_.isNull() ? nullptr : holder_->window()->windowHandle();
  }
  QAccessibleInterface* parent() const override {
    return holder_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(holder_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  QPointer<Holder> holder_;
};

// Whether assistive technology listens (or a test records), so that a change is worth telling.
bool accessibilityListens();
// Tells assistive technology of a change, and a test's recorder with it. A table learns of a
// change of its rows first, as the toolkit tells it while assistive technology listens.
void sendAccessibleEvent(QAccessibleEvent* event);

// Answers a tooltip request over widget: shows tip (plain text, while the mouse stays in area,
// when not empty), or hides the tooltip when tip is empty.
void showToolTip(QHelpEvent* event, const QString& tip, QWidget* widget, const QRect& area = {});

// A static showing the program's text, drawn by itself. Its rows end at "\r\n"; a line break or
// another control character within a row shows as a visible mark, so that each row stays level
// with its neighbour's. A row that does not fit ends in an ellipsis (the whole row in the
// tooltip); a row is laid out only as far as it can show, so a value of any length costs no more
// than one that fills the row. The mouse selects, the context menu and Ctrl+C copy the text as it
// is, and the mouse still reaches the dialog, which routes it to its links.
class StaticText : public QWidget {
 public:
  // A control of the dialog, in its window (parent), which owns it.
  StaticText(Dialog::Impl* dialog, int id, uint32_t style, QWidget* parent);

  // The program's text (in its charset), as Control::text gives it back. Every position of the
  // static (rows, lines, the selection) counts the toolkit's characters of it.
  void setProgramText(std::string_view text);
  const std::string& programText() const { return text_; }
  // A link (address not empty) takes the focus with Tab, shows a focus frame then, sends
  // Notify::clicked for Enter, Space and its accessible action, and reads as a link.
  void setLinkAddress(const QString& address);
  const QString& linkAddress() const { return address_; }
  // The static whose rows caption this one's, row by row; each knows the other.
  void setCaptions(StaticText* captions);
  StaticText* captions() const { return captions_; }
  StaticText* captioned() const { return captioned_; }

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Row r as stored, cut at limit characters with an ellipsis; control characters become
  // blanks when plain is set.
  QString rowText(int r, int limit, bool plain) const;
  // The rectangle of row r in the static, empty for a row that does not show.
  QRect rowRect(int r) const;
  // The whole row under a point when the row is shown cut; empty otherwise.
  QString toolTipAt(QPoint p) const;
  // The lines as drawn.
  QStringList shownLines() const;
  // How many characters the last layout measured, for tests that hold it to what can show.
  int laidOutCharacters() const;
  // The selected part of the text, and what Copy takes: that, or the whole text when nothing is
  // selected. A new text starts without a selection.
  QString selectedText() const;
  QString copiedText() const;
  void clearSelection();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // One row: the characters start to start + length of the text.
  struct Row {
    int start = 0;
    int length = 0;
  };
  // One line as drawn: the characters start to start + length of the text, of which the first
  // visible show (followed by an ellipsis when fewer than all), at x, y.
  struct Line {
    int start = 0;
    int length = 0;
    int visible = 0;
    QString shown;
    int x = 0;
    int y = 0;
  };
  const std::vector<Line>& lines() const;
  void layOut() const;
  // The characters start to start + count as they show, with marks for control characters.
  QString shownPart(int start, int count) const;
  // The text position nearest to a point.
  int positionAt(QPoint p) const;
  // The x of a text position within its line.
  int xOf(const Line& line, int position) const;
  QPoint toClient(QPoint p) const;
  // A new selection shows here alone, and is the desktop's primary selection.
  void selectionMade();

  Dialog::Impl* dialog_;
  int id_;
  uint32_t style_;
  std::string text_;
  QString chars_;
  std::vector<Row> rows_;
  bool wraps_ = false;
  QString address_;
  QPointer<StaticText> captions_;
  QPointer<StaticText> captioned_;
  int anchor_ = 0;
  int cursor_ = 0;
  bool selecting_ = false;
  mutable std::vector<Line> lines_;
  mutable bool laidOut_ = false;
  mutable int measured_ = 0;
};

// The message across the bottom of a dialog's window (Dialog::showMessage).
class MessageBar : public QFrame {
 public:
  // A child of the dialog's window, which owns it; the bar owns its label and buttons.
  explicit MessageBar(Dialog::Impl* dialog);
  // doneText: what the button says for a moment after its action (empty: it keeps its text).
  void show(const QString& text, const QString& buttonText, std::function<void()> action,
            const QString& doneText);
  void close();
  // The height the bar takes at a width: its message's lines beside the buttons.
  int heightFor(int width) const;
  QString text() const;
  QString buttonText() const;
  void clickButton();

 private:
  Dialog::Impl* dialog_;
  QLabel* label_;
  QAbstractButton* button_;
  std::function<void()> action_;
  QString buttonText_;
  QString doneText_;
};

// The owner-drawn button that shows a picture, which it shares with the Bitmap it was given.
class BitmapButtonWidget : public QAbstractButton {
 public:
  explicit BitmapButtonWidget(QWidget* parent) : QAbstractButton(parent) {}
  // left: the picture's left edge within the button; -1 centres it.
  void setPicture(std::shared_ptr<const Bitmap::Impl> picture, int left);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const Bitmap::Impl> picture_;
  int left_ = -1;
};

}  // namespace qt

// One control of a dialog's window.
struct ControlEntry {
  ControlTemplate tpl;
  QWidget* widget = nullptr;       // owned by the dialog's window
  std::string text;                // the window text as set (statics, buttons), in 8-bit characters
  qt::ListModel* model = nullptr;  // of a list box, owned by its ListView
  QButtonGroup* radioGroup = nullptr;  // of a radio button, owned by the dialog's window
  bool customColors = false;
  QRect home;  // the geometry at the template's size
};

struct Dialog::Impl {
  Dialog* owner = nullptr;             // the Dialog this implements, which owns it
  Platform::Impl* platform = nullptr;  // the Platform's, which outlives every dialog
  DialogTemplate tpl;
  // Owned: made by build, deleted by tearDown; null while the dialog has no window. A window
  // with a parent (the owner dialog's window) goes with it when the parent goes first, and then
  // calls windowGone from its destructor.
  qt::DialogWindow* window = nullptr;
  std::vector<std::unique_ptr<ControlEntry>> controls;
  QFont font;
  DialogBaseUnits base;
  QSize minimum;                      // the template's size
  qt::MessageBar* message = nullptr;  // owned by the window; made when first shown
  // The control of the last selection the user made, which Ctrl+C copies wherever the focus is.
  QPointer<QWidget> selectionOwner;
  bool ended = false;
  int result = 0;

  ControlEntry* find(int id) const;
  void notify(int id, Notify code);
  // Builds, centres and shows the window (modal: over every other window of the program),
  // initialises the dialog and gives the focus; false, without a window, when there is no
  // template or window class to build it from.
  bool start(bool modal);
  bool build();
  void buildControl(const ControlTemplate& c, QButtonGroup*& radioGroup);
  void tearDown();
  // The window is being destroyed, by tearDown or with its parent: forgets it and its controls.
  void windowGone();
  void focusFirstTabStop();
  // Places every control for the window's present size.
  void layout();
  // The least size the controls of a resizable dialog take before the window scrolls.
  QSize leastSize() const;
  // Keeps a resizable window within the screen it opens on; false while the desktop has not
  // told the frame round it yet.
  bool fitToScreen();
  QSize fitted;  // the size fitToScreen gave the window
  // Adds the dialog's items to a control's own and runs the menu at a screen position.
  void runContextMenu(int id, std::vector<MenuItem> items, QPoint global);

  // Hooks of the Dialog, reached from the toolkit's events.
  void onOk() { owner->onOk(); }
  void onCancel() { owner->onCancel(); }
  void onClose() { owner->onClose(); }
  void onDrawItem(const DrawItem& item, DrawContext& dc) { owner->onDrawItem(item, dc); }
  std::string onItemText(int id, int index, uint32_t value) {
    return owner->onItemText(id, index, value);
  }
  std::string onItemDescription(int id, int index, uint32_t value) {
    return owner->onItemDescription(id, index, value);
  }
  std::string onItemToolTip(int id, int index, uint32_t value) {
    return owner->onItemToolTip(id, index, value);
  }
  void onMouseMove(Point p) { owner->onMouseMove(p); }
  void onLeftButtonDown(Point p) { owner->onLeftButtonDown(p); }
};

namespace qt {

// The window of a dialog, owned by the dialog's Impl; parent is the owner dialog's window, if any.
class DialogWindow : public QDialog {
 public:
  DialogWindow(Dialog::Impl* dialog, QWidget* parent, Qt::WindowFlags flags);
  // Tells the dialog, before the controls go, that it has no window any more.
  ~DialogWindow() override;
  Dialog::Impl* dialog() const { return dialog_; }

  // Ctrl+C over any control copies the selection the user made last, and a control whose
  // selection that may be tells the window when the user selects in it.
  void watch(QWidget* control);

  // Shows scroll bars where area is smaller than least, and gives the room left beside them.
  QSize placeScrollBars(QSize area, QSize least);
  // How far the controls are scrolled.
  QPoint scrollOffset() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  // Scrolls a control that takes the focus into view.
  void showFocused(QWidget* focused);

  Dialog::Impl* dialog_;
  QScrollBar* across_ = nullptr;  // owned by the window, as are the controls
  QScrollBar* down_ = nullptr;
  QSize view_;
  QMetaObject::Connection focusWatch_;
};

// The drawing context of owner drawing: a painter, the caller's, plus the text and background
// colours that the drawing code sets and text output uses.
class PainterContext : public DrawContext {
 public:
  PainterContext(QPainter* painter, const QFont& font);

  void setTextColor(Color c) override;
  void setBackgroundColor(Color c) override;
  void selectFont(const Font& font) override;
  void fillRect(const Rect& rect, Color color) override;
  void textOutOpaque(const Rect& rect, int x, int y, std::string_view text) override;
  void textOut(int x, int y, std::string_view text) override;
  void textRunsOpaque(const Rect& rect, int x, int y, const std::vector<TextRun>& runs) override;
  void drawFocusRect(const Rect& rect) override;
  TextMetrics textMetrics() const override;

 private:
  QPainter* painter_;
  QColor text_ = Qt::black;
  QColor background_ = Qt::white;
};

// Whether a static shows text wrapped. Wrapping statics break lines at blanks only, so a text
// without one stays on one line (clipped when too long), as the templates' layouts expect; the
// toolkit would also break after a "?" or a "-", which turns a short right-aligned "?123" into a
// lone "?".
bool staticWraps(uint32_t style, const QString& shown);

QColor toQColor(Color c);
Color fromQColor(const QColor& c);

}  // namespace qt
}  // namespace vek
