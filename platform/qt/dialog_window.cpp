// The window of a dialog: its keys, mouse and close requests go to the dialog.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/qt/internal.h"
#include "platform/styles.h"

namespace vek::qt {

DialogWindow::DialogWindow(Dialog::Impl* dialog, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), dialog_(dialog) {
  setMouseTracking(true);
  setSizeGripEnabled(false);
  focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                 [this](QWidget*, QWidget* now) { showFocused(now); });
}

void DialogWindow::watch(QWidget* control) {
  control->installEventFilter(this);
  auto owns = [this](QWidget* w) { dialog_->selectionOwner = w; };
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(line, &QLineEdit::selectionChanged, this, [line, owns] {
      if (line->hasSelectedText()) owns(line);
    });
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
    QObject::connect(box, &QPlainTextEdit::selectionChanged, this, [box, owns] {
      if (box->textCursor().hasSelection()) owns(box);
    });
  }
}

namespace {

QString selectedTextOf(QWidget* w) {
  if (auto* text = dynamic_cast<StaticText*>(w)) return text->selectedText();
  if (auto* line = qobject_cast<QLineEdit*>(w)) return line->selectedText();
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    return box->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  }
  return {};
}

}  // namespace

// The last selection the user made is the one Ctrl+C copies, also one made with the mouse in a
// text that took no focus.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    QWidget* owner = dialog_->selectionOwner;
    QString selected = owner != nullptr && owner != watched ? selectedTextOf(owner) : QString();
    if (!selected.isEmpty()) {
      QGuiApplication::clipboard()->setText(selected);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The focus moves as the controls go, while this is no longer a DialogWindow.
DialogWindow::~DialogWindow() {
  QObject::disconnect(focusWatch_);
  dialog_->windowGone();
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
    // The focused push button (or picture button) is the default while it has the focus.
    QWidget* focus = focusWidget();
    if (qobject_cast<QPushButton*>(focus) != nullptr ||
        dynamic_cast<BitmapButtonWidget*>(focus) != nullptr) {
      auto* button = static_cast<QAbstractButton*>(focus);
      if (button->isEnabled()) button->click();
      return;
    }
    for (const auto& c : dialog_->controls) {
      if (c->tpl.controlClass == ControlClass::button &&
          (c->tpl.style & style::kButtonKindMask) == style::kDefPushButton) {
        if (c->widget->isEnabled()) dialog_->notify(c->tpl.id, Notify::clicked);
        return;
      }
    }
    dialog_->onOk();
    return;
  }
  if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
    // The first Escape closes a message; the next is the dialog's.
    if (dialog_->message != nullptr && !dialog_->message->isHidden()) {
      dialog_->message->close();
      return;
    }
    dialog_->onCancel();
    return;
  }
  QWidget::keyPressEvent(event);  // not QDialog's: Enter and Escape are ours
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  dialog_->layout();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  if (dialog_->ended) {
    event->accept();
    return;
  }
  // Ignoring the event keeps the window open, and onClose decides what the request means. Once
  // ended is set, a close goes through.
  event->ignore();
  dialog_->onClose();
}

void DialogWindow::mouseMoveEvent(QMouseEvent* event) {
  dialog_->platform->mouseWindow = this;
  QPoint p = event->position().toPoint();
  dialog_->onMouseMove(Point{p.x(), p.y()});
}

void DialogWindow::mousePressEvent(QMouseEvent* event) {
  dialog_->platform->mouseWindow = this;
  if (event->button() != Qt::LeftButton) return;
  QPoint p = event->position().toPoint();
  dialog_->onLeftButtonDown(Point{p.x(), p.y()});
}

// The base version is not called, since it would hide the window itself.
void DialogWindow::reject() {
  dialog_->onCancel();
}

}  // namespace vek::qt
