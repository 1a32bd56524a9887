// The message bar across the bottom of a dialog's window, and what assistive technology reads of
// it: an alert, announced when it shows.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "platform/qt/internal.h"

namespace vek::qt {

namespace {

// How long the button says what it did.
constexpr int kDoneMilliseconds = 1500;

class MessageBarAccessible : public QAccessibleWidget {
 public:
  MessageBarAccessible(MessageBar* bar) : QAccessibleWidget(bar, QAccessible::AlertMessage) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<MessageBar*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

}  // namespace

QAccessibleInterface* messageBarAccessible(const QString&, QObject* object) {
  auto* bar = dynamic_cast<MessageBar*>(object);
  return bar != nullptr ? new MessageBarAccessible(bar) : nullptr;
}

// On the background of lists and edit boxes, framed in the highlight colour: it stands out from
// the dialog in light and dark colours alike.
MessageBar::MessageBar(Dialog::Impl* dialog) : QFrame(dialog->window), dialog_(dialog) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(2);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Base));
  p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
  setPalette(p);
  label_ = new QLabel(this);
  QPalette text = label_->palette();
  text.setColor(QPalette::WindowText, text.color(QPalette::Text));
  label_->setPalette(text);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* button = new QPushButton(this);
  button->setAutoDefault(false);
  button_ = button;
  auto* shut = new QPushButton(QStringLiteral("Close"), this);
  shut->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->addWidget(label_, 1);
  row->addWidget(button_);
  row->addWidget(shut);
  QObject::connect(button, &QPushButton::clicked, this, [this] { clickButton(); });
  QObject::connect(shut, &QPushButton::clicked, this, [this] { close(); });
  hide();
}

void MessageBar::show(const QString& text, const QString& buttonText, std::function<void()> action,
                      const QString& doneText) {
  label_->setText(text);
  buttonText_ = buttonText;
  doneText_ = doneText;
  button_->setText(buttonText);
  action_ = std::move(action);
  QFrame::show();
  raise();
  dialog_->layout();
  if (accessibilityListens()) {
    QAccessibleEvent alert(this, QAccessible::Alert);
    sendAccessibleEvent(&alert);
  }
}

void MessageBar::close() {
  if (isHidden()) return;
  bool hadFocus = isAncestorOf(QApplication::focusWidget());
  hide();
  dialog_->layout();
  if (hadFocus) dialog_->focusFirstTabStop();
}

int MessageBar::heightFor(int width) const {
  QMargins m = layout()->contentsMargins();
  int buttons = 0;
  for (const QPushButton* b : findChildren<QPushButton*>()) {
    buttons += b->sizeHint().width() + layout()->spacing();
  }
  int textWidth = std::max(1, width - buttons - m.left() - m.right() - 2 * frameWidth());
  int content = std::max(label_->heightForWidth(textWidth), button_->sizeHint().height());
  return content + m.top() + m.bottom() + 2 * frameWidth();
}

QString MessageBar::text() const {
  return isHidden() ? QString() : label_->text();
}

QString MessageBar::buttonText() const {
  return button_->text();
}

// The button tells what it did for a moment, then reads as before.
void MessageBar::clickButton() {
  if (action_) action_();
  if (doneText_.isEmpty()) return;
  button_->setText(doneText_);
  QPointer<QAbstractButton> button(button_);
  QString again = buttonText_;
  QTimer::singleShot(kDoneMilliseconds, this, [button, again] {
    if (button) button->setText(again);
  });
}

}  // namespace vek::qt
