// The window of a dialog: its keys, mouse and close requests go to the dialog.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/qt/internal.h"
#include "platform/styles.h"

namespace vek::qt {

DialogWindow::DialogWindow(Dialog::Impl* dialog, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), dialog_(dialog) {
  setMouseTracking(true);
  setSizeGripEnabled(false);
}

DialogWindow::~DialogWindow() {
  dialog_->windowGone();
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
    // The focused push button is the default while it has the focus.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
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

void DialogWindow::reject() {
  dialog_->onCancel();
}

}  // namespace vek::qt
