// Running a dialog: creating and ending its window, laying out its controls, its context menus
// and messages, and the operations of Dialog on the window.
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek {

using qt::toDisplay;
using qt::toUnicode;

// Returns the first control with that id, so a later one with the same id is not reached. The
// pointer is good until windowGone clears the entries.
ControlEntry* Dialog::Impl::find(int id) const {
  if (window == nullptr) return nullptr;
  for (const auto& c : controls) {
    if (c->tpl.id == id) return c.get();
  }
  return nullptr;
}

void Dialog::Impl::notify(int id, Notify code) {
  // Signals can still arrive while a dialog is ending; once endDialog has run they are dropped.
  if (window == nullptr || ended) return;
  if (code == Notify::clicked && id == kIdOk) {
    owner->onOk();
  } else if (code == Notify::clicked && id == kIdCancel) {
    owner->onCancel();
  } else {
    owner->onCommand(id, code);
  }
}

void Dialog::Impl::runContextMenu(int id, std::vector<MenuItem> items, QPoint global) {
  owner->onContextMenu(id, items);
  // The handler decides what the menu holds, and an empty list means no menu. It may also have
  // closed the window, hence the second test.
  if (items.empty() || window == nullptr) return;
  int chosen = -1;
  // A hook stands in for the menu on screen: it gets the texts and answers with an index.
  if (platform->menuHook) {
    std::vector<std::string> texts;
    for (const MenuItem& item : items) texts.push_back(item.text);
    chosen = platform->menuHook(texts);
  } else {
    QMenu menu(window);
    std::vector<QAction*> actions;
    for (const MenuItem& item : items) {
      QString text = toUnicode(item.text);
      // QMenu shows what follows a tab character in its shortcut column; it is display only here.
      if (!item.shortcut.empty()) text += QLatin1Char('\t') + toUnicode(item.shortcut);
      QAction* a = menu.addAction(text);
      a->setEnabled(item.enabled);
      actions.push_back(a);
    }
    QAction* picked = menu.exec(global);
    auto at = std::find(actions.begin(), actions.end(), picked);
    if (picked != nullptr && at != actions.end()) chosen = static_cast<int>(at - actions.begin());
  }
  // Covers a menu closed without a choice (-1) as well as an index from the hook that is out of
  // range.
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return;
  const MenuItem& item = items[static_cast<size_t>(chosen)];
  // The list is this function's own copy and no member is used after the call. The hook can pick a
  // disabled item, so that is tested again.
  if (item.enabled && item.action) item.action();
}

void Dialog::Impl::tearDown() {
  // The window's destructor calls windowGone, which resets the pointer, so a second call deletes
  // null and does nothing.
  delete window;
}

void Dialog::Impl::windowGone() {
  // Runs from the window's destructor, whoever deletes it. It only forgets the window, the message
  // bar and the entries; the child widgets go with the window itself.
  if (window == nullptr) return;
  if (platform->mouseWindow == window) platform->mouseWindow = nullptr;
  message = nullptr;
  window = nullptr;
  controls.clear();
}

bool Dialog::Impl::start(bool modal) {
  ended = false;
  result = 0;
  if (!build()) {
    tearDown();
    return false;
  }
  // Done before the window shows, so that it does not appear in one place and jump to another.
  owner->centerWindow();
  if (modal) window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->activateWindow();
  // On the stack before onInitDialog, so the dialog already counts as running there. On success
  // runModal takes it off.
  if (modal) platform->modalStack.push_back(owner);
  try {
    // A false result leaves the focus where the handler put it. The handler may also destroy the
    // window, so the pointer is tested after the call.
    if (owner->onInitDialog() && window != nullptr) focusFirstTabStop();
  } catch (...) {
    // Off the stack again, so that a failed initialisation leaves no dialog marked as running.
    if (modal) platform->modalStack.pop_back();
    throw;
  }
  return true;
}

// Dialog.

Dialog::Dialog(Platform& platform, uint16_t templateId, Dialog* owner)
    : platform_(&platform),
      templateId_(templateId),
      owner_(owner),
      impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->platform = platform.impl();
}

Dialog::~Dialog() {
  destroy();
}

bool Dialog::create() {
  // An open dialog is left as it is, and onInitDialog does not run again.
  if (impl_->window != nullptr) return true;
  return impl_->start(false);
}

int Dialog::runModal() {
  // A window still open from create is replaced, not reused.
  destroy();
  // Here -1 means that the window could not be built.
  if (!impl_->start(true)) return -1;
  // If onInitDialog has already ended the dialog, entering the event loop would wait for an end
  // that has passed.
  if (!impl_->ended && impl_->window != nullptr) {
    if (impl_->platform->modalHook) {
      std::function<void(Dialog&)> hook = impl_->platform->modalHook;
      // The zero timer fires only once exec runs its event loop, so the hook meets a dialog that
      // is already running. It is dropped if the window goes first.
      QTimer::singleShot(0, impl_->window, [this, hook] { hook(*this); });
    }
    impl_->window->exec();
  }
  impl_->platform->modalStack.pop_back();
  int result = impl_->result;
  destroy();
  return result;
}

void Dialog::destroy() {
  impl_->tearDown();
}

void Dialog::endDialog(int result) {
  impl_->result = result;
  // Set before done, because closeEvent accepts a close and notify falls silent only when this is
  // true. The window is hidden but exists until destroy, so isCreated stays true.
  impl_->ended = true;
  if (impl_->window != nullptr) impl_->window->done(result);
}

bool Dialog::isCreated() const {
  return impl_->window != nullptr;
}

void Dialog::setText(std::string_view caption) {
  if (impl_->window != nullptr) impl_->window->setWindowTitle(qt::toWindowTitle(caption));
}

std::string Dialog::text() const {
  return impl_->window != nullptr ? qt::fromWindowTitle(impl_->window->windowTitle())
                                  : std::string();
}

void Dialog::centerWindow() {
  QWidget* w = impl_->window;
  if (w == nullptr) return;
  // Centres over the owner's window if it is visible, otherwise on the primary screen.
  QWidget* over =
      (owner_ != nullptr && owner_->impl_->window != nullptr && owner_->impl_->window->isVisible())
          ? owner_->impl_->window
          : nullptr;
  QScreen* screen = over != nullptr ? over->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect area = screen->availableGeometry();
  QRect around = over != nullptr ? over->frameGeometry() : area;
  QSize size = w->frameGeometry().size();
  QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
  // QRect::right is the last pixel inside, hence the + 1. On an area from 0 to 1919 a window 400
  // wide that wants x = 1700 gets 1520. The outer max wins for a window wider than the area,
  // keeping its left edge in view.
  topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
  topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
  w->move(topLeft);
}

Rect Dialog::windowRect() const {
  if (impl_->window == nullptr) return {};
  QRect r = impl_->window->frameGeometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Dialog::clientRect() const {
  if (impl_->window == nullptr) return {};
  return Rect{0, 0, impl_->window->width(), impl_->window->height()};
}

Point Dialog::clientToScreen(Point p) const {
  if (impl_->window == nullptr) return p;
  QPoint g = impl_->window->mapToGlobal(QPoint(p.x, p.y));
  return Point{g.x(), g.y()};
}

Rect Dialog::mapDialogRect(const Rect& units) const {
  // Uses the units measured by the last build, so it is meaningful only after one; they outlast
  // the window.
  return vek::mapDialogRect(units, impl_->base);
}

DialogBaseUnits Dialog::baseUnits() const {
  return impl_->base;
}

Font Dialog::font() const {
  if (impl_->window == nullptr) return {};
  return Font(std::make_shared<Font::Impl>(Font::Impl{impl_->font}));
}

bool Dialog::isResizable() const {
  return (impl_->tpl.style & style::kThickFrame) != 0;
}

void Dialog::addShortcut(std::string_view keys, std::function<void()> action) {
  if (impl_->window == nullptr) return;
  // The shortcut belongs to the window and goes with it, so it must be added again after each
  // creation.
  auto* shortcut = new QShortcut(QKeySequence(toUnicode(keys)), impl_->window);
  QObject::connect(shortcut, &QShortcut::activated, impl_->window,
                   [action = std::move(action)] { action(); });
}

void Dialog::showMessage(std::string_view text, std::string_view buttonText,
                         std::function<void()> action, std::string_view doneText) {
  if (impl_->window == nullptr) return;
  // One bar is made on first use and serves later messages; windowGone forgets it with the window.
  if (impl_->message == nullptr) impl_->message = new qt::MessageBar(impl_.get());
  impl_->message->show(toDisplay(text), toUnicode(buttonText), std::move(action),
                       toUnicode(doneText));
}

// Calls step again and again from the event loop for as long as it returns true; a step that
// returns true twice and then false runs three times. Each step should be short, since input waits
// while it runs.
void Dialog::whileIdle(std::function<bool()> step) {
  if (impl_->window == nullptr) return;
  auto* timer = new QTimer(impl_->window);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
    if (step()) return;
    timer->stop();
    // The timer is still inside its own signal here, so it must not be deleted at once.
    timer->deleteLater();
  });
  timer->start(0);
}

void Dialog::hideMessage() {
  if (impl_->message != nullptr) impl_->message->close();
}

}  // namespace vek
