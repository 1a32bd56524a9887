// The message bar across the bottom of a dialog's window.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/internal.h"

namespace vek::qt {

// On the background of lists and edit boxes, framed in the highlight colour: it stands out from
// the dialog in light and dark colours alike.
MessageBar::MessageBar(QWidget* window) : QFrame(window) {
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
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->addWidget(label_, 1);
  row->addWidget(button_);
  row->addWidget(close);
  QObject::connect(button, &QPushButton::clicked, this, [this] { clickButton(); });
  QObject::connect(close, &QPushButton::clicked, this, [this] { hide(); });
  hide();
}

void MessageBar::show(const QString& text, const QString& buttonText,
                      std::function<void()> action) {
  label_->setText(text);
  button_->setText(buttonText);
  action_ = std::move(action);
  place();
  QFrame::show();
  raise();
}

void MessageBar::place() {
  QWidget* window = parentWidget();
  // As tall as the message's lines at the width left beside the buttons.
  QMargins m = layout()->contentsMargins();
  int buttons = 0;
  for (QWidget* b : findChildren<QPushButton*>())
    buttons += b->sizeHint().width() + layout()->spacing();
  int textWidth = std::max(1, window->width() - buttons - m.left() - m.right() - 2 * frameWidth());
  int content = std::max(label_->heightForWidth(textWidth), button_->sizeHint().height());
  int height = std::min(window->height(), content + m.top() + m.bottom() + 2 * frameWidth());
  setGeometry(0, window->height() - height, window->width(), height);
}

QString MessageBar::text() const {
  return isHidden() ? QString() : label_->text();
}

void MessageBar::clickButton() {
  if (action_) action_();
}

}  // namespace vek::qt
