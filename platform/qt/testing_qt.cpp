/*
 * Drives a live dialog as a user or a screen reader would and reads back what it shows, for tests.
 * Functions find a control's widget through widgetOf or the window through windowOf, then send Qt
 * events to it or read its state; points are in the window's coordinates. The accessibility part
 * turns Qt's interfaces into plain nodes and tables with nodeOf and tableOf, which PrintTo can
 * write out. Menu and modal hooks, the event recorder and the count of drawn characters live in
 * the one Platform, so they are shared by the dialogs of a process.
 */
#include "platform/testing.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"

namespace vek::test {

namespace {

// Null for an unknown id as well as for an entry without a widget, so callers need a single check.
QWidget* widgetOf(Dialog& dialog, int id) {
  ControlEntry* e = dialog.impl()->find(id);
  return e != nullptr ? e->widget : nullptr;
}

QWidget* windowOf(Dialog& dialog) {
  return dialog.impl()->window;
}

// Enter is the main Return key, not the keypad's. The switch has no default, so a compiler can
// warn when a new Key is left out.
Qt::Key qtKey(Key key) {
  switch (key) {
    case Key::enter:
      return Qt::Key_Return;
    case Key::escape:
      return Qt::Key_Escape;
    case Key::tab:
      return Qt::Key_Tab;
    case Key::backspace:
      return Qt::Key_Backspace;
    case Key::del:
      return Qt::Key_Delete;
    case Key::up:
      return Qt::Key_Up;
    case Key::down:
      return Qt::Key_Down;
    case Key::home:
      return Qt::Key_Home;
    case Key::end:
      return Qt::Key_End;
    case Key::space:
      return Qt::Key_Space;
    case Key::pageUp:
      return Qt::Key_PageUp;
    case Key::pageDown:
      return Qt::Key_PageDown;
  }
  return Qt::Key_unknown;
}

// Where keys go when no control is named: the control with the focus, else the window.
QWidget* keyTarget(Dialog& dialog) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return nullptr;
  // This is the child that last took the focus within the window, and it is known even while the
  // window is not active.
  QWidget* focus = window->focusWidget();
  return focus != nullptr ? focus : window;
}

// The list view of listId scrolled so that item index shows, or null when there is no such item.
qt::ListView* showItem(Dialog& dialog, int listId, int index) {
  auto* view = dynamic_cast<qt::ListView*>(widgetOf(dialog, listId));
  if (view == nullptr || index < 0 || index >= view->model()->shownCount()) return nullptr;
  // Scrolling has to come before the caller asks for itemRect, or the rectangle may lie outside
  // the viewport where a click would miss.
  view->ensureVisible(index);
  return view;
}

}  // namespace

void processEvents() {
  QCoreApplication::processEvents();
}

void typeText(Dialog& dialog, int id, std::string_view text) {
  QWidget* w = widgetOf(dialog, id);
  if (w == nullptr) return;
  // A line edit selects its whole text when focus comes by Tab. With this reason it does not, so
  // typing adds to the text instead of replacing it.
  w->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(w, qt::toUnicode(text));
}

void pressKey(Dialog& dialog, int id, Key key) {
  QWidget* w = widgetOf(dialog, id);
  if (w == nullptr) return;
  w->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w, qtKey(key));
}

// Goes to wherever the focus is now and moves it nowhere, unlike the form that takes an id.
void pressKey(Dialog& dialog, Key key) {
  if (QWidget* w = keyTarget(dialog)) QTest::keyClick(w, qtKey(key));
}

void pressAlt(Dialog& dialog, char letter) {
  // Through the window, as the desktop delivers keys, so that mnemonics are looked up.
  QWidget* window = windowOf(dialog);
  if (window == nullptr || window->windowHandle() == nullptr) return;
  window->activateWindow();
  QCoreApplication::processEvents();  // mnemonics belong to the active window
  // Lower-cased, so that 'O' and 'o' press the same key with Alt alone.
  QTest::keyClick(window->windowHandle(),
                  static_cast<char>(std::tolower(static_cast<unsigned char>(letter))),
                  Qt::AltModifier);
  QTest::qWait(150);  // a mnemonic presses its button visibly before it clicks
}

// Takes keys in Qt's notation, such as "Ctrl+S". Of a sequence with several strokes just the first
// is pressed: "Ctrl+K, Ctrl+C" sends Ctrl+K.
void pressShortcut(Dialog& dialog, std::string_view keys) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr || window->windowHandle() == nullptr) return;
  window->activateWindow();
  QCoreApplication::processEvents();  // shortcuts belong to the active window
  QKeySequence sequence(qt::toUnicode(keys));
  if (sequence.isEmpty()) return;
  QKeyCombination k = sequence[0];
  // Looked up after the events have run, since activating the window can change which control has
  // the focus.
  QWidget* target = keyTarget(dialog);
  QTest::keyClick(target, k.key(), k.keyboardModifiers());
}

// Compares with the control's own widget, so focus on an inner part of it gives 0. A control whose
// id is not positive gives 0 as well, the same as no focused control.
int focusedControl(Dialog& dialog) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return 0;
  QWidget* focus = window->focusWidget();
  for (const auto& c : dialog.impl()->controls) {
    if (c->widget == focus) return c->tpl.id > 0 ? c->tpl.id : 0;
  }
  return 0;
}

void click(Dialog& dialog, int id) {
  if (QWidget* w = widgetOf(dialog, id))
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The click goes to the viewport, not the view, because item rectangles are in viewport
// coordinates and the viewport takes the list's mouse events.
void clickItem(Dialog& dialog, int listId, int index) {
  qt::ListView* view = showItem(dialog, listId, index);
  if (view == nullptr) return;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->itemRect(index).center());
}

void doubleClickItem(Dialog& dialog, int listId, int index) {
  qt::ListView* view = showItem(dialog, listId, index);
  if (view == nullptr) return;
  // One point, taken after the scrolling, serves both calls. The plain click goes first, as a real
  // double click begins with one.
  QPoint p = view->itemRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
}

void chooseComboItem(Dialog& dialog, int comboId, int index) {
  auto* combo = qobject_cast<QComboBox*>(widgetOf(dialog, comboId));
  if (combo == nullptr || index < 0 || index >= combo->count()) return;
  // As the keyboard does on a closed drop-down list: Home, then Down to the item.
  combo->setFocus(Qt::OtherFocusReason);
  // From item 5 to item 2 this sends Home, Down, Down. Home is left out when the first item is
  // already current, except for index 0, where it is the one key sent.
  if (combo->currentIndex() != 0 || index == 0) QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

void mouseMove(Dialog& dialog, Point client) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return;
  QWidget* target = window->childAt(client.x, client.y);
  // Statics let the mouse through, as they do for the real mouse.
  while (target != nullptr && target->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    target = target->parentWidget();
  }
  if (target == nullptr) target = window;
  QPoint local = target->mapFrom(window, QPoint(client.x, client.y));
  // A hover move, with no button down. sendEvent delivers it at once and leaves the real pointer
  // alone, so the dialog has reacted by the time this returns.
  QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

// Hits whatever widget lies at the point, so a control covered by another is not reached; click by
// id goes to its widget regardless.
void mouseClick(Dialog& dialog, Point client) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return;
  QWidget* target = window->childAt(client.x, client.y);
  while (target != nullptr && target->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    target = target->parentWidget();
  }
  if (target == nullptr) target = window;
  QTest::mouseClick(target, Qt::LeftButton, {},
                    target->mapFrom(window, QPoint(client.x, client.y)));
}

void requestClose(Dialog& dialog) {
  // close() sends a close event first, as the title bar's button does, so the dialog can still
  // refuse or react.
  if (QWidget* window = windowOf(dialog)) window->close();
}

void resizeWindow(Dialog& dialog, int width, int height) {
  if (QWidget* window = windowOf(dialog)) {
    // A size under the minimum is raised to it: a width of 100 with a minimum of 240 gives 240.
    // Events are then run so that the dialog lays itself out before the test looks.
    window->resize(std::max(width, window->minimumWidth()),
                   std::max(height, window->minimumHeight()));
    QCoreApplication::processEvents();
  }
}

namespace {

// The widget that takes the mouse at a point of the client area, and the point in it.
QWidget* mouseTarget(Dialog& dialog, Point client, QPoint* local) {
  // On null the caller's point is left as it was, so check the result before using it.
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return nullptr;
  QWidget* target = window->childAt(client.x, client.y);
  while (target != nullptr && target->testAttribute(Qt::WA_TransparentForMouseEvents)) {
    target = target->parentWidget();
  }
  if (target == nullptr) target = window;
  *local = target->mapFrom(window, QPoint(client.x, client.y));
  return target;
}

}  // namespace

void drag(Dialog& dialog, Point from, Point to) {
  QPoint start, end;
  QWidget* target = mouseTarget(dialog, from, &start);
  if (target == nullptr) return;
  // The widget that was pressed keeps the mouse until the release, so the end is worked out in its
  // coordinates and may lie outside it. A start at (5,5) dragged from (10,10) to (60,10) ends at
  // (55,5).
  end = start + QPoint(to.x - from.x, to.y - from.y);
  QTest::mousePress(target, Qt::LeftButton, {}, start);
  // The left button is given as held, for that is what tells a drag from a hover; StaticText
  // extends its selection on no other move.
  QMouseEvent move(QEvent::MouseMove, end, target->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QTest::mouseRelease(target, Qt::LeftButton, {}, end);
}

// Returns the menu's titles without their mnemonic marks and chooses the one equal to choose. With
// an empty choose the menu is just looked at.
std::vector<std::string> contextMenu(Dialog& dialog, int id, Point client,
                                     std::string_view choose) {
  QWidget* w = widgetOf(dialog, id);
  std::vector<std::string> shown;
  if (w == nullptr) return shown;
  QWidget* window = windowOf(dialog);
  QWidget* target = w;
  if (auto* view = dynamic_cast<qt::ListView*>(w)) target = view->viewport();
  QPoint local = target->mapFrom(window, QPoint(client.x, client.y));
  // The context menu event brings no button press with it, so a list gets the right click first,
  // as from a real mouse, and can react to the item under it.
  if (target != w) QTest::mouseClick(target, Qt::RightButton, {}, local);
  std::string wanted(choose);
  // The hook refers to locals of this function, so it has to be taken off before the return.
  // sendEvent is synchronous, so a menu opened from within the handler has already met the hook by
  // then.
  Platform::instance().impl()->menuHook = [&](const std::vector<std::string>& items) {
    int chosen = -1;
    for (size_t i = 0; i < items.size(); ++i) {
      std::string plain;
      for (size_t k = 0; k < items[i].size(); ++k) {
        // An '&' is dropped and the character after it kept: "&Copy" becomes "Copy" and "A && B"
        // becomes "A & B". One at the very end stays.
        if (items[i][k] == '&' && k + 1 < items[i].size()) ++k;
        plain.push_back(items[i][k]);
      }
      // With equal titles the last one wins; with no match chosen stays -1.
      if (!wanted.empty() && plain == wanted) chosen = static_cast<int>(i);
      shown.push_back(plain);
    }
    return chosen;
  };
  QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
  QApplication::sendEvent(target, &event);
  Platform::instance().impl()->menuHook = nullptr;
  return shown;
}

namespace {

// What a label shows: its text, or what its markup renders as.
QString displayed(const QLabel* label) {
  // For automatic format this asks the same question the label does. "<b>Hi</b>" reads as "Hi"
  // there, but comes back with its tags from a label set to plain text.
  bool rich = label->textFormat() == Qt::RichText ||
              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  if (!rich) return label->text();
  QTextDocument document;
  document.setHtml(label->text());
  return document.toPlainText();
}

// The toolkit's tooltip window while it shows; hiding it by the toolkit's way takes a while.
QLabel* shownToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* label = qobject_cast<QLabel*>(w);
    // Qt offers no access to its tooltip widget, so it is known by the object name Qt gives it.
    if (label != nullptr && label->objectName() == QLatin1String("qtooltip_label") &&
        label->isVisible()) {
      return label;
    }
  }
  return nullptr;
}

}  // namespace

std::string toolTip(Dialog& dialog, Point client) {
  QPoint local;
  QWidget* target = mouseTarget(dialog, client, &local);
  if (target == nullptr) return {};
  // A tip still up from earlier would be taken for the answer when the control shows none.
  if (QLabel* before = shownToolTip()) before->hide();
  QHelpEvent help(QEvent::ToolTip, local, target->mapToGlobal(local));
  QApplication::sendEvent(target, &help);
  QLabel* tip = shownToolTip();
  if (tip == nullptr) return {};
  std::string shown = qt::fromDisplay(displayed(tip));
  // Hidden directly, because QToolTip's own hiding is delayed and the tip would still be there for
  // the next look.
  tip->hide();
  return shown;
}

// One line of the result for each line laid out, ellipses included, so a wrapped row gives
// several. A control that is not a StaticText gives an empty string.
std::string shownText(Dialog& dialog, int id) {
  auto* text = dynamic_cast<qt::StaticText*>(widgetOf(dialog, id));
  return text != nullptr ? qt::fromDisplay(text->shownLines().join(QLatin1Char('\n')))
                         : std::string();
}

// Lays the static out first if that is due, then gives the count from that one layout; it does not
// add up over several.
int laidOutCharacters(Dialog& dialog, int id) {
  auto* text = dynamic_cast<qt::StaticText*>(widgetOf(dialog, id));
  return text != nullptr ? text->laidOutCharacters() : 0;
}

// Reading sets the count back to zero, so call it once before the step to be measured and once
// after. It covers drawing in any dialog of the process.
long drawnCharacters() {
  long drawn = Platform::instance().impl()->drawnCharacters;
  Platform::instance().impl()->drawnCharacters = 0;
  return drawn;
}

std::string selectedText(Dialog& dialog, int id) {
  auto* text = dynamic_cast<qt::StaticText*>(widgetOf(dialog, id));
  return text != nullptr ? qt::fromDisplay(text->selectedText()) : std::string();
}

std::string messageText(Dialog& dialog) {
  qt::MessageBar* bar = dialog.impl()->message;
  // isHidden asks about the bar itself and not its window, so a message counts even before the
  // dialog is on screen.
  const QLabel* label = bar != nullptr && !bar->isHidden() ? bar->findChild<QLabel*>() : nullptr;
  return label != nullptr ? qt::fromDisplay(displayed(label)) : std::string();
}

// Read from the native window, whose title is what Qt passes to the desktop and may differ from
// the widget's. Empty until that window exists.
std::string shownTitle(Dialog& dialog) {
  QWidget* window = windowOf(dialog);
  return window != nullptr && window->windowHandle() != nullptr
             ? qt::fromUnicode(window->windowHandle()->title())
             : std::string();
}

std::string messageButtonText(Dialog& dialog) {
  qt::MessageBar* bar = dialog.impl()->message;
  return bar != nullptr && !bar->isHidden() ? qt::fromUnicode(bar->buttonText()) : std::string();
}

void wait(int milliseconds) {
  // Events and timers keep running during the wait, which a plain sleep would hold up.
  QTest::qWait(milliseconds);
}

void clickMessageButton(Dialog& dialog) {
  if (qt::MessageBar* bar = dialog.impl()->message) bar->clickButton();
}

// Ask this before using primarySelectionText: the selection made by merely marking text exists on
// some desktops, such as X11, and not on others.
bool hasPrimarySelection() {
  return QGuiApplication::clipboard()->supportsSelection();
}

std::string primarySelectionText() {
  return qt::fromDisplay(QGuiApplication::clipboard()->text(QClipboard::Selection));
}

void useDarkPalette(bool dark) {
  // Taken on the first call, whichever way dark is, and kept. The first call therefore has to come
  // before anything else changes the application's palette, or light would mean that changed one.
  static const QPalette kLight = QApplication::palette();
  if (!dark) {
    QApplication::setPalette(kLight);
    return;
  }
  QPalette p;
  const QColor window(49, 54, 59), base(35, 38, 41), text(239, 240, 241);
  // setColor without a group sets the active, inactive and disabled colours together.
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Light, QColor(70, 77, 84));
  p.setColor(QPalette::Midlight, QColor(60, 66, 72));
  p.setColor(QPalette::Mid, QColor(40, 44, 48));
  p.setColor(QPalette::Dark, QColor(25, 27, 29));
  p.setColor(QPalette::Shadow, QColor(10, 10, 10));
  p.setColor(QPalette::Highlight, QColor(61, 174, 233));
  p.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
  // The link colour of a common dark theme: too dark on its own window colour to read well.
  p.setColor(QPalette::Link, QColor(41, 128, 185));
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(140, 145, 150));
  // Has to follow the calls above, which would otherwise overwrite the disabled colours.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(110, 115, 120));
  }
  QApplication::setPalette(p);
}

Rect screenArea(Dialog& dialog) {
  QWidget* window = windowOf(dialog);
  QScreen* screen = window != nullptr ? window->screen() : nullptr;
  if (screen == nullptr) return {};
  // The available geometry leaves out panels and task bars.
  QRect r = screen->availableGeometry();
  // Rect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
  // itself. A screen from 0 with width 1920 gives 1920, where right() would give 1919.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The window's area less its own scroll bars and the message bar. A window 400 wide with a
// vertical bar at x = 385 gives a right edge of 385.
Rect visibleArea(Dialog& dialog) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return {};
  int right = window->width();
  int bottom = window->height();
  // Direct children alone, so that the scroll bars inside list views and edits are not counted.
  for (auto* bar : window->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
    if (bar->isHidden()) continue;
    if (bar->orientation() == Qt::Vertical) right = std::min(right, bar->x());
    if (bar->orientation() == Qt::Horizontal) bottom = std::min(bottom, bar->y());
  }
  if (qt::MessageBar* bar = dialog.impl()->message; bar != nullptr && !bar->isHidden()) {
    bottom = std::min(bottom, bar->y());
  }
  return Rect{0, 0, right, bottom};
}

// Scrolls no further than needed to show the control, and not at all when it already shows.
void scrollTo(Dialog& dialog, int id) {
  QWidget* window = windowOf(dialog);
  QWidget* w = widgetOf(dialog, id);
  if (window == nullptr || w == nullptr) return;
  Rect view = visibleArea(dialog);
  for (auto* bar : window->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
    if (bar->isHidden()) continue;
    bool across = bar->orientation() == Qt::Horizontal;
    int low = across ? w->x() : w->y();
    int high = low + (across ? w->width() : w->height());
    int shown = across ? view.width() : view.height();
    // Coordinates already include the scrolling done so far, so a control at -30 needs the bar
    // moved back by 30.
    if (low < 0) {
      bar->setValue(bar->value() + low);
    } else if (high > shown) {
      // With 200 showing, a control from 250 to 270 moves by 70. One from 50 to 350 is larger than
      // the view and moves by 50, not 150, so its start stays in sight.
      bar->setValue(bar->value() + std::min(high - shown, low));
    }
  }
  QCoreApplication::processEvents();
}

Rect controlRect(Dialog& dialog, int id) {
  QWidget* w = widgetOf(dialog, id);
  if (w == nullptr) return {};
  // Relative to the widget's parent, with scrolling included, and with right and bottom made
  // exclusive as in screenArea.
  QRect r = w->geometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::string accessibleName(Dialog& dialog, int id) {
  QWidget* w = widgetOf(dialog, id);
  QAccessibleInterface* iface = w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return iface != nullptr ? qt::fromUnicode(iface->text(QAccessible::Name)) : std::string();
}

namespace {

// The list's item cells as assistive technology sees them (a list view is a table of one
// column; its first children may be headers).
//
// A list's accessible interface hears of changes to its items only while assistive technology
// listens, which it never does on the offscreen platform, or while a test records what it would
// be told; otherwise the interface is made afresh for each look, as a screen reader attaching at
// that moment would see the list.
QAccessibleInterface* accessibleList(Dialog& dialog, int listId) {
  QWidget* w = widgetOf(dialog, listId);
  if (w == nullptr) return nullptr;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface != nullptr && !qt::accessibilityListens()) {
    // Dropping the interface from Qt's cache makes the next query build a new one. A pointer from
    // an earlier call dies here, so fetch the list once and finish with it before asking again.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    iface = QAccessible::queryAccessibleInterface(w);
  }
  return iface;
}

}  // namespace

std::string accessibleItemName(Dialog& dialog, int listId, int index) {
  QAccessibleInterface* list = accessibleList(dialog, listId);
  if (list == nullptr) return {};
  // Asked as a table first, since row and column cannot be confused with header children; the
  // plain child index serves interfaces without a table.
  if (QAccessibleTableInterface* table = list->tableInterface()) {
    QAccessibleInterface* cell = table->cellAt(index, 0);
    return cell != nullptr ? qt::fromUnicode(cell->text(QAccessible::Name)) : std::string();
  }
  QAccessibleInterface* child = list->child(index);
  return child != nullptr ? qt::fromUnicode(child->text(QAccessible::Name)) : std::string();
}

std::string accessibleItemDescription(Dialog& dialog, int listId, int index) {
  QAccessibleInterface* list = accessibleList(dialog, listId);
  if (list == nullptr) return {};
  QAccessibleInterface* item = nullptr;
  if (QAccessibleTableInterface* table = list->tableInterface()) {
    item = table->cellAt(index, 0);
  } else {
    item = list->child(index);
  }
  return item != nullptr ? qt::fromUnicode(item->text(QAccessible::Description)) : std::string();
}

int accessibleItemCount(Dialog& dialog, int listId) {
  QAccessibleInterface* list = accessibleList(dialog, listId);
  if (list == nullptr) return 0;
  // Rows and not children, so that headers are not counted as items.
  if (QAccessibleTableInterface* table = list->tableInterface()) return table->rowCount();
  return list->childCount();
}

bool isVisible(Dialog& dialog, int id) {
  QWidget* w = widgetOf(dialog, id);
  return w != nullptr && w->isVisible();
}

// Counts what the list's model has passed on to its view, so a test can compare it before and
// after a change. 0 for a control without a model.
int listViewUpdates(Dialog& dialog, int listId) {
  ControlEntry* e = dialog.impl()->find(listId);
  return e != nullptr && e->model != nullptr ? e->model->viewUpdates() : 0;
}

// A widget without a cursor of its own shows its parent's, so the walk goes up to the first that
// has one set. If not even the window has one, the answer is false, whatever the desktop shows by
// default.
bool showsCursor(Dialog& dialog, Point client, const Cursor& cursor) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr || cursor.isNull()) return false;
  QWidget* w = window->childAt(client.x, client.y);
  while (w != nullptr && w != window && !w->testAttribute(Qt::WA_SetCursor)) w = w->parentWidget();
  if (w == nullptr) w = window;
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor() == cursor.impl()->cursor;
}

// Colours come row by row: pixel (x, y) of the area is at y * width + x.
std::vector<Color> grabPixels(Dialog& dialog, const Rect& client) {
  QWidget* window = windowOf(dialog);
  std::vector<Color> out;
  if (window == nullptr || client.isEmpty()) return out;
  // On a screen with two device pixels to one, an area of 10 by 5 is grabbed as 20 by 10. Scaling
  // back keeps the count at width times height, so the same indexes work on either screen.
  QImage image = window->grab(QRect(client.left, client.top, client.width(), client.height()))
                     .toImage()
                     .scaled(client.width(), client.height())
                     .convertToFormat(QImage::Format_RGB32);
  out.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) out.push_back(qt::fromQColor(image.pixelColor(x, y)));
  }
  return out;
}

bool saveScreenshot(Dialog& dialog, const std::string& path) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr) return false;
  // False also when the image cannot be written, for instance to a directory that does not exist.
  return window->grab().save(QString::fromStdString(path), "PNG");
}

void setModalHook(std::function<void(Dialog&)> hook) {
  // There is one hook for the process; setting another replaces it, and it stays until then.
  Platform::instance().impl()->modalHook = std::move(hook);
}

}  // namespace vek::test

namespace vek::test {

namespace {

// Id 0 stands for the window and kMessageBar for the message bar, so a control with id 0 cannot be
// reached here.
QAccessibleInterface* interfaceOf(Dialog& dialog, int id) {
  QWidget* w = id == 0             ? windowOf(dialog)
               : id == kMessageBar ? dialog.impl()->message
                                   : widgetOf(dialog, id);
  return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

std::string roleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::AlertMessage:
      return "alert";
    case QAccessible::Cell:
      return "cell";
    case QAccessible::CheckBox:
      return "check box";
    case QAccessible::ComboBox:
      return "combo box";
    case QAccessible::Dialog:
      return "dialog";
    case QAccessible::EditableText:
      return "text";
    case QAccessible::Graphic:
      return "graphic";
    case QAccessible::Grouping:
      return "grouping";
    case QAccessible::Link:
      return "link";
    case QAccessible::List:
      return "list";
    case QAccessible::ListItem:
      return "list item";
    case QAccessible::Pane:
      return "pane";
    case QAccessible::PushButton:
      return "push button";
    case QAccessible::RadioButton:
      return "radio button";
    case QAccessible::Separator:
      return "separator";
    case QAccessible::StaticText:
      return "label";
    case QAccessible::Table:
      return "table";
    case QAccessible::Window:
      return "window";
    default:
      // A role without a name still gives distinct text with its number, so a failed comparison
      // tells which role turned up.
      return "role " + std::to_string(int(role));
  }
}

// The names come in this fixed order whatever the control, so tests can compare whole lists.
// States not listed here go unseen.
std::vector<std::string> stateNames(const QAccessible::State& s) {
  std::vector<std::string> out;
  auto add = [&out](bool on, const char* name) {
    if (on) out.emplace_back(name);
  };
  add(s.checkable, "checkable");
  add(s.checked, "checked");
  add(s.disabled, "disabled");
  add(s.editable, "editable");
  add(s.focusable, "focusable");
  add(s.focused, "focused");
  add(s.invisible, "invisible");
  add(s.linked, "linked");
  add(s.multiLine, "multi-line");
  add(s.readOnly, "read-only");
  add(s.selectable, "selectable");
  add(s.selectableText, "selectable text");
  add(s.selected, "selected");
  return out;
}

// The flag says what the other object is to this one: with QAccessible::Label the results are its
// labels, with QAccessible::Labelled the things it labels.
std::vector<std::string> relatedNames(QAccessibleInterface* iface, QAccessible::Relation which) {
  std::vector<std::string> out;
  for (const auto& [other, relation] : iface->relations(which)) {
    out.push_back(qt::fromUnicode(other->text(QAccessible::Name)));
  }
  return out;
}

// A null or invalid interface gives a default node, so a test fails in its comparison instead of
// crashing.
AccessibleNode nodeOf(QAccessibleInterface* iface) {
  AccessibleNode node;
  if (iface == nullptr || !iface->isValid()) return node;
  node.role = roleName(iface->role());
  node.name = qt::fromUnicode(iface->text(QAccessible::Name));
  node.description = qt::fromUnicode(iface->text(QAccessible::Description));
  node.states = stateNames(iface->state());
  // Optional in Qt: an object that cannot be acted on returns null and its list stays empty.
  if (QAccessibleActionInterface* actions = iface->actionInterface()) {
    for (const QString& a : actions->actionNames()) node.actions.push_back(qt::fromUnicode(a));
  }
  node.labelledBy = relatedNames(iface, QAccessible::Label);
  node.labelFor = relatedNames(iface, QAccessible::Labelled);
  node.children = iface->childCount();
  return node;
}

// Writes, for example, " states[focusable,focused]", and nothing at all for an empty list, which
// keeps failure messages short.
template <typename T>
void printList(std::ostream* out, const char* what, const std::vector<T>& items) {
  if (items.empty()) return;
  *out << " " << what << "[";
  for (size_t i = 0; i < items.size(); ++i) *out << (i > 0 ? "," : "") << items[i];
  *out << "]";
}

AccessibleTable tableOf(QAccessibleInterface* list) {
  AccessibleTable out;
  QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
  if (table == nullptr) return out;
  out.rows = table->rowCount();
  out.columns = table->columnCount();
  out.selectedCells = table->selectedCellCount();
  for (int row : table->selectedRows()) out.selectedRows.push_back(row);
  // Qt promises no order for selected rows, so they are sorted to compare reliably.
  std::sort(out.selectedRows.begin(), out.selectedRows.end());
  // Cells are stored row by row: the one at (r, c) is at r * columns + c. A missing cell is kept
  // as a default node, so later cells do not move up.
  for (int r = 0; r < out.rows; ++r) {
    for (int c = 0; c < out.columns; ++c) {
      QAccessibleInterface* cell = table->cellAt(r, c);
      out.cells.push_back(nodeOf(cell));
      QAccessibleTableCellInterface* place = cell != nullptr ? cell->tableCellInterface() : nullptr;
      // Once a cell fails, the flag stays false. Each cell must name the row and column it was
      // fetched by and this very list as its table, since a screen reader finds its way from a
      // cell by these.
      out.cellsKnowTheirPlace &= place != nullptr && place->rowIndex() == r &&
                                 place->columnIndex() == c && place->table() == list;
    }
  }
  return out;
}

std::string eventName(QAccessibleEvent* event) {
  switch (event->type()) {
    case QAccessible::Focus:
      return "focus";
    case QAccessible::SelectionAdd:
      return "selection add";
    case QAccessible::SelectionRemove:
      return "selection remove";
    case QAccessible::Selection:
      return "selection";
    case QAccessible::Alert:
      return "alert";
    case QAccessible::NameChanged:
      return "name changed";
    case QAccessible::StateChanged:
      return "state changed";
    case QAccessible::TableModelChanged: {
      // The cast holds because Qt sends this event type with this class. The row range is
      // inclusive: three rows added from row 2 read "rows inserted 2-4".
      auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
      std::string rows =
          " " + std::to_string(change->firstRow()) + "-" + std::to_string(change->lastRow());
      switch (change->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::RowsInserted:
          return "rows inserted" + rows;
        case QAccessibleTableModelChangeEvent::RowsRemoved:
          return "rows removed" + rows;
        case QAccessibleTableModelChangeEvent::ModelReset:
          return "reset";
        default:
          return "table changed";
      }
    }
    default:
      return "event " + std::to_string(int(event->type()));
  }
}

}  // namespace

// The signature is the one GoogleTest looks up in the type's own namespace to print values in
// failure messages, so these overloads stay outside the unnamed namespace. A node reads like
// "{push button 'OK' states[focusable]}".
void PrintTo(const AccessibleNode& node, std::ostream* out) {
  *out << "{" << node.role << " '" << node.name << "'";
  if (!node.description.empty()) *out << " description '" << node.description << "'";
  printList(out, "states", node.states);
  printList(out, "actions", node.actions);
  printList(out, "labelled by", node.labelledBy);
  printList(out, "label for", node.labelFor);
  if (node.children > 0) *out << " children " << node.children;
  *out << "}";
}

void PrintTo(const AccessibleTable& table, std::ostream* out) {
  *out << "{" << table.rows << " rows, " << table.columns << " columns, " << table.selectedCells
       << " selected cells";
  printList(out, "selected rows", table.selectedRows);
  // Written just when something is wrong, so a mismatch in this flag can be seen in the output.
  if (!table.cellsKnowTheirPlace) *out << ", cells misplaced";
  for (const AccessibleNode& cell : table.cells) {
    *out << "\n  ";
    PrintTo(cell, out);
  }
  *out << "}";
}

void PrintTo(const AccessibleEvent& event, std::ostream* out) {
  *out << "{" << event.control << " " << event.type << " " << event.child << "}";
}

AccessibleNode accessibleNode(Dialog& dialog, int id) {
  return nodeOf(interfaceOf(dialog, id));
}

std::vector<AccessibleNode> accessibleChildren(Dialog& dialog, int id) {
  std::vector<AccessibleNode> out;
  QAccessibleInterface* iface = interfaceOf(dialog, id);
  if (iface == nullptr) return out;
  for (int i = 0; i < iface->childCount(); ++i) out.push_back(nodeOf(iface->child(i)));
  return out;
}

// The handle is Qt's id for the child's interface and never a pointer, so a test can keep it while
// the list changes and look it up later. 0 means there is no such child.
unsigned accessibleHandle(Dialog& dialog, int id, int child) {
  QAccessibleInterface* iface = interfaceOf(dialog, id);
  QAccessibleInterface* c = iface != nullptr ? iface->child(child) : nullptr;
  return c != nullptr ? QAccessible::uniqueId(c) : 0;
}

AccessibleNode accessibleNode(unsigned handle) {
  // An id that Qt no longer knows looks up as null and gives a default node, which shows that the
  // object is gone.
  return handle != 0 ? nodeOf(QAccessible::accessibleInterface(handle)) : AccessibleNode{};
}

AccessibleNode accessibleParent(Dialog& dialog, int id) {
  QAccessibleInterface* iface = interfaceOf(dialog, id);
  return nodeOf(iface != nullptr ? iface->parent() : nullptr);
}

// A negative child means the control itself. True says that the action was offered and asked for,
// not that it had an effect.
bool doAccessibleAction(Dialog& dialog, int id, std::string_view action, int child) {
  QAccessibleInterface* iface = interfaceOf(dialog, id);
  if (iface != nullptr && child >= 0) iface = iface->child(child);
  QAccessibleActionInterface* actions = iface != nullptr ? iface->actionInterface() : nullptr;
  QString name = qt::toUnicode(action);
  // The name is checked against those offered first, because doAction returns nothing and an
  // unknown name would go unnoticed.
  if (actions == nullptr || !actions->actionNames().contains(name)) return false;
  actions->doAction(name);
  return true;
}

AccessibleTable accessibleTable(Dialog& dialog, int listId) {
  return tableOf(accessibleList(dialog, listId));
}

// Gives what Qt's own list widget reports for the same items, as a measure for the dialog's lists.
// The result is copied data, so it outlives the window, which is destroyed on return.
AccessibleTable stockListTable(const std::vector<std::string>& items, int selected) {
  QWidget window;
  // The window owns the list as its parent and deletes it.
  auto* list = new QListWidget(&window);
  for (const std::string& item : items) list->addItem(qt::toUnicode(item));
  // Room for one row more than there are items, so none is scrolled away: 3 items of 20 with a
  // frame of 1 give 20 * 4 + 2 = 82.
  int height =
      list->sizeHintForRow(0) * static_cast<int>(items.size() + 1) + 2 * list->frameWidth();
  list->setGeometry(0, 0, 200, height);
  window.resize(200, height);
  window.show();
  if (selected >= 0) list->setCurrentRow(selected);
  return tableOf(QAccessible::queryAccessibleInterface(list));
}

bool selectAccessibleRow(Dialog& dialog, int listId, int row) {
  QAccessibleInterface* list = accessibleList(dialog, listId);
  QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
  // False for a control without a table as well as for a row the table refuses.
  return table != nullptr && table->selectRow(row);
}

// Records accessibility events from construction to destruction. The Platform has one recorder, so
// a second object takes over from the first, and the end of either stops the recording. The dialog
// is held by plain pointer and has to outlive this object.
AccessibleEvents::AccessibleEvents(Dialog& dialog)
    : recorded_(std::make_shared<std::vector<AccessibleEvent>>()) {
  // Held weakly, so the recorder does not keep the list alive: an event that comes once the owner
  // is gone finds nothing to lock and is dropped.
  std::weak_ptr<std::vector<AccessibleEvent>> into = recorded_;
  Dialog* d = &dialog;
  Platform::instance().impl()->accessibleRecorder = [into, d](QAccessibleEvent* event) {
    auto events = into.lock();
    if (events == nullptr) return;
    AccessibleEvent e;
    e.type = eventName(event);
    e.child = event->child();
    if (d->impl()->window != nullptr && event->object() == d->impl()->window) e.control = 0;
    if (d->impl()->message != nullptr && event->object() == d->impl()->message) {
      e.control = kMessageBar;
    }
    // The event's object is matched to a control by widget; an event from any other object keeps
    // the default control value and is still recorded.
    for (const auto& c : d->impl()->controls) {
      if (event->object() == c->widget) e.control = c->tpl.id;
    }
    events->push_back(e);
  };
}

AccessibleEvents::~AccessibleEvents() {
  Platform::instance().impl()->accessibleRecorder = nullptr;
}

// Id 0 takes the events of all controls. The whole record is emptied either way, so events of
// other controls are lost when one id is asked for; to look at two controls, take everything once
// and sort it out afterwards.
std::vector<AccessibleEvent> AccessibleEvents::take(int id) {
  std::vector<AccessibleEvent> out;
  for (const AccessibleEvent& e : *recorded_) {
    if (id == 0 || e.control == id) out.push_back(e);
  }
  recorded_->clear();
  return out;
}

}  // namespace vek::test
