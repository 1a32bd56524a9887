// The bitmap button: an owner-drawn button that shows a picture resource.
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "platform/qt/internal.h"

namespace vek::qt {

void BitmapButtonWidget::setPicture(std::shared_ptr<const Bitmap::Impl> picture, int left) {
  picture_ = std::move(picture);
  left_ = left;
  update();
}

QSize BitmapButtonWidget::sizeHint() const {
  return picture_ == nullptr ? QSize(16, 16) : picture_->pixmap.size();
}

// The picture at its own size in logical pixels, from the version as sharp as the screen.
void BitmapButtonWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_ != nullptr) {
    QSize size = picture_->pixmap.size();
    QSize room(width() - std::max(left_, 0), height());
    if (size.width() > room.width() || size.height() > room.height()) {
      size.scale(room, Qt::KeepAspectRatio);
    }
    int x = left_ >= 0 ? left_ : (width() - size.width()) / 2;
    QRect target(QPoint(x, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, picture_->forRatio(devicePixelRatioF()));
  }
  if (hasFocus()) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
}

}  // namespace vek::qt
