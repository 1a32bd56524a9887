// The Qt side of the platform layer: the objects behind the handles of platform/*.h. Widgets are
// owned the toolkit's way, by their parent widget: a dialog's window owns its controls, and the
// dialog's Impl owns the window (which the toolkit deletes first when the owner dialog's window,
// its parent, goes; the window then tells the Impl). Every other raw pointer here names an object
// owned elsewhere that outlives the holder; each says whose it is.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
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
// that scale (each with its device pixel ratio set), sharpest last.
struct Bitmap::Impl {
  QPixmap pixmap;
  std::vector<QPixmap> sharper;

  // The version to draw on a screen of that device pixel ratio: the least sharp that is sharp
  // enough, else the sharpest.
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

// The items of an owner-drawn list box and its selection. `items` is what the program sees;
// `shown` is what the view draws, equal to items except while redraw is off, when changes gather
// in items and reach the view at once when redraw returns.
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

// Lets assistive technology read the items of every ListView; once per process.
void installListAccessibility();

// Answers a tooltip request over widget: shows tip (while the mouse stays in area, when not
// empty), or hides the tooltip when tip is empty.
void showToolTip(QHelpEvent* event, const QString& tip, QWidget* widget, const QRect& area = {});

// A static showing the program's text: lines that do not fit end in an ellipsis (the whole line
// in the tooltip), the mouse selects, the context menu copies, and the mouse still reaches the
// dialog, which routes it to its links. Drawn by itself; QLabel keeps the text and reads it to
// assistive technology.
class StaticText : public QLabel {
 public:
  // A control of the dialog, in its window (parent), which owns it.
  StaticText(Dialog::Impl* dialog, int id, uint32_t style, QWidget* parent);

  void setFocusable(bool on);
  // The whole line under a point when the line is shown cut; empty otherwise.
  QString toolTipAt(QPoint p) const;
  // The lines as drawn.
  QStringList shownLines() const;
  // The selected part of the text, and what Copy takes: that, or the whole text when nothing is
  // selected. A new text starts without a selection.
  QString selectedText() const;
  QString copiedText() const;
  void clearSelection();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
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
  std::vector<Line> lines() const;
  // The text position nearest to a point.
  int positionAt(QPoint p) const;
  // The x of a text position within its line.
  int xOf(const Line& line, int position) const;
  QPoint toClient(QPoint p) const;

  Dialog::Impl* dialog_;
  int id_;
  uint32_t style_;
  int anchor_ = 0;
  int cursor_ = 0;
  bool selecting_ = false;
};

// The message across the bottom of a dialog's window (Dialog::showMessage).
class MessageBar : public QFrame {
 public:
  // A child of the window, which owns it; the bar owns its label and buttons.
  explicit MessageBar(QWidget* window);
  void show(const QString& text, const QString& buttonText, std::function<void()> action);
  // Lays the bar over the bottom of the window, as wide as it.
  void place();
  QString text() const;
  void clickButton();

 private:
  QLabel* label_;
  QAbstractButton* button_;
  std::function<void()> action_;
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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void reject() override;

 private:
  Dialog::Impl* dialog_;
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
