#include "platform/testing.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QPalette>
#include <QTest>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"

namespace vek::test {

namespace {

QWidget* widgetOf(Dialog& dialog, int id) {
  ControlEntry* e = dialog.impl()->find(id);
  return e != nullptr ? e->widget : nullptr;
}

QWidget* windowOf(Dialog& dialog) {
  return dialog.impl()->window;
}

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
  QWidget* focus = window->focusWidget();
  return focus != nullptr ? focus : window;
}

// The list view of listId scrolled so that item index shows, or null when there is no such item.
qt::ListView* showItem(Dialog& dialog, int listId, int index) {
  auto* view = dynamic_cast<qt::ListView*>(widgetOf(dialog, listId));
  if (view == nullptr || index < 0 || index >= view->model()->shownCount()) return nullptr;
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
  w->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(w, qt::toUnicode(text));
}

void pressKey(Dialog& dialog, int id, Key key) {
  QWidget* w = widgetOf(dialog, id);
  if (w == nullptr) return;
  w->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w, qtKey(key));
}

void pressKey(Dialog& dialog, Key key) {
  if (QWidget* w = keyTarget(dialog)) QTest::keyClick(w, qtKey(key));
}

void pressAlt(Dialog& dialog, char letter) {
  // Through the window, as the desktop delivers keys, so that mnemonics are looked up.
  QWidget* window = windowOf(dialog);
  if (window == nullptr || window->windowHandle() == nullptr) return;
  window->activateWindow();
  QCoreApplication::processEvents();  // mnemonics belong to the active window
  QTest::keyClick(window->windowHandle(),
                  static_cast<char>(std::tolower(static_cast<unsigned char>(letter))),
                  Qt::AltModifier);
  QTest::qWait(150);  // a mnemonic presses its button visibly before it clicks
}

void pressShortcut(Dialog& dialog, std::string_view keys) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr || window->windowHandle() == nullptr) return;
  window->activateWindow();
  QCoreApplication::processEvents();  // shortcuts belong to the active window
  QKeySequence sequence(qt::toUnicode(keys));
  if (sequence.isEmpty()) return;
  QKeyCombination k = sequence[0];
  QWidget* target = keyTarget(dialog);
  QTest::keyClick(target, k.key(), k.keyboardModifiers());
}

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

void clickItem(Dialog& dialog, int listId, int index) {
  qt::ListView* view = showItem(dialog, listId, index);
  if (view == nullptr) return;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->itemRect(index).center());
}

void doubleClickItem(Dialog& dialog, int listId, int index) {
  qt::ListView* view = showItem(dialog, listId, index);
  if (view == nullptr) return;
  QPoint p = view->itemRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
}

void chooseComboItem(Dialog& dialog, int comboId, int index) {
  auto* combo = qobject_cast<QComboBox*>(widgetOf(dialog, comboId));
  if (combo == nullptr || index < 0 || index >= combo->count()) return;
  // As the keyboard does on a closed drop-down list: Home, then Down to the item.
  combo->setFocus(Qt::OtherFocusReason);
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
  QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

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
  if (QWidget* window = windowOf(dialog)) window->close();
}

void resizeWindow(Dialog& dialog, int width, int height) {
  if (QWidget* window = windowOf(dialog)) {
    window->resize(std::max(width, window->minimumWidth()),
                   std::max(height, window->minimumHeight()));
    QCoreApplication::processEvents();
  }
}

namespace {

// The widget that takes the mouse at a point of the client area, and the point in it.
QWidget* mouseTarget(Dialog& dialog, Point client, QPoint* local) {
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
  end = start + QPoint(to.x - from.x, to.y - from.y);
  QTest::mousePress(target, Qt::LeftButton, {}, start);
  QMouseEvent move(QEvent::MouseMove, end, target->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QTest::mouseRelease(target, Qt::LeftButton, {}, end);
}

std::vector<std::string> contextMenu(Dialog& dialog, int id, Point client,
                                     std::string_view choose) {
  QWidget* w = widgetOf(dialog, id);
  std::vector<std::string> shown;
  if (w == nullptr) return shown;
  QWidget* window = windowOf(dialog);
  QWidget* target = w;
  if (auto* view = dynamic_cast<qt::ListView*>(w)) target = view->viewport();
  QPoint local = target->mapFrom(window, QPoint(client.x, client.y));
  if (target != w) QTest::mouseClick(target, Qt::RightButton, {}, local);
  std::string wanted(choose);
  Platform::instance().impl()->menuHook = [&](const std::vector<std::string>& items) {
    int chosen = -1;
    for (size_t i = 0; i < items.size(); ++i) {
      std::string plain;
      for (size_t k = 0; k < items[i].size(); ++k) {
        if (items[i][k] == '&' && k + 1 < items[i].size()) ++k;
        plain.push_back(items[i][k]);
      }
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

std::string toolTip(Dialog& dialog, Point client) {
  QPoint local;
  QWidget* target = mouseTarget(dialog, client, &local);
  if (auto* view =
          target != nullptr ? dynamic_cast<qt::ListView*>(target->parentWidget()) : nullptr) {
    return qt::fromUnicode(view->toolTipAt(local));
  }
  auto* text = dynamic_cast<qt::StaticText*>(target);
  return text != nullptr ? qt::fromDisplay(text->toolTipAt(local)) : std::string();
}

std::string shownText(Dialog& dialog, int id) {
  auto* text = dynamic_cast<qt::StaticText*>(widgetOf(dialog, id));
  return text != nullptr ? qt::fromDisplay(text->shownLines().join(QLatin1Char('\n')))
                         : std::string();
}

std::string selectedText(Dialog& dialog, int id) {
  auto* text = dynamic_cast<qt::StaticText*>(widgetOf(dialog, id));
  return text != nullptr ? qt::fromDisplay(text->selectedText()) : std::string();
}

std::string messageText(Dialog& dialog) {
  qt::MessageBar* bar = dialog.impl()->message;
  return bar != nullptr ? qt::fromDisplay(bar->text()) : std::string();
}

void clickMessageButton(Dialog& dialog) {
  if (qt::MessageBar* bar = dialog.impl()->message) bar->clickButton();
}

void useDarkPalette(bool dark) {
  static const QPalette kLight = QApplication::palette();
  if (!dark) {
    QApplication::setPalette(kLight);
    return;
  }
  QPalette p;
  const QColor window(49, 54, 59), base(35, 38, 41), text(239, 240, 241);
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
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(110, 115, 120));
  }
  QApplication::setPalette(p);
}

Rect controlRect(Dialog& dialog, int id) {
  QWidget* w = widgetOf(dialog, id);
  if (w == nullptr) return {};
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
// The toolkit tells a list's accessible interface of changes to its items only while assistive
// technology is attached, which it never is on the offscreen platform; there the interface is
// made afresh for each look, as a screen reader attaching at that moment would see the list.
QAccessibleInterface* accessibleList(Dialog& dialog, int listId) {
  QWidget* w = widgetOf(dialog, listId);
  if (w == nullptr) return nullptr;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface != nullptr && !QAccessible::isActive()) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    iface = QAccessible::queryAccessibleInterface(w);
  }
  return iface;
}

}  // namespace

std::string accessibleItemName(Dialog& dialog, int listId, int index) {
  QAccessibleInterface* list = accessibleList(dialog, listId);
  if (list == nullptr) return {};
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
  if (QAccessibleTableInterface* table = list->tableInterface()) return table->rowCount();
  return list->childCount();
}

bool isVisible(Dialog& dialog, int id) {
  QWidget* w = widgetOf(dialog, id);
  return w != nullptr && w->isVisible();
}

int listViewUpdates(Dialog& dialog, int listId) {
  ControlEntry* e = dialog.impl()->find(listId);
  return e != nullptr && e->model != nullptr ? e->model->viewUpdates() : 0;
}

bool showsCursor(Dialog& dialog, Point client, const Cursor& cursor) {
  QWidget* window = windowOf(dialog);
  if (window == nullptr || cursor.isNull()) return false;
  QWidget* w = window->childAt(client.x, client.y);
  while (w != nullptr && w != window && !w->testAttribute(Qt::WA_SetCursor)) w = w->parentWidget();
  if (w == nullptr) w = window;
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor() == cursor.impl()->cursor;
}

std::vector<Color> grabPixels(Dialog& dialog, const Rect& client) {
  QWidget* window = windowOf(dialog);
  std::vector<Color> out;
  if (window == nullptr || client.isEmpty()) return out;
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
  return window->grab().save(QString::fromStdString(path), "PNG");
}

void setModalHook(std::function<void(Dialog&)> hook) {
  Platform::instance().impl()->modalHook = std::move(hook);
}

}  // namespace vek::test
