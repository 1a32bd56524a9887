// The size of a resizable dialog's window and the places of its controls. The window opens at its
// template's size, or smaller where the screen is smaller. Beyond the template's size each edge
// of a control moves by its share of the extra size; below it the same shares give the room
// back, the controls that grow shrinking down to half their template's size (a list down to one
// item, which it still scrolls through), as long as no two controls that stand apart (nor a
// control and the window's edge) come closer than a quarter of their distance. Smaller still,
// the controls keep that least size and the window scrolls. The message bar takes its height
// from the bottom, so that it pushes the controls up instead of covering them.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/qt/internal.h"
#include "platform/styles.h"

namespace vek {

namespace {

// The step in logical pixels at which edges fall on whole device pixels: 1 on screens scaled by
// a whole number, 2 at 1.5, 4 at 1.25. Borders drawn between device pixels go blurred or missing.
int pixelGrid(qreal ratio) {
  for (int n = 1; n <= 8; ++n) {
    qreal device = ratio * n;
    if (std::abs(device - std::round(device)) < 1e-6) return n;
  }
  return 1;
}

int snap(int v, int grid) {
  return grid == 1 ? v : (v + grid / 2) / grid * grid;
}

// The one-dimensional view of a control: its home edges and their shares.
struct Span {
  int low, high;
  int lowShare, highShare;
};

Span horizontal(const ControlEntry& c) {
  return {c.home.left(), c.home.left() + c.home.width(), c.tpl.resize.left, c.tpl.resize.right};
}

Span vertical(const ControlEntry& c) {
  return {c.home.top(), c.home.top() + c.home.height(), c.tpl.resize.top, c.tpl.resize.bottom};
}

// How far (a count of pixels, 0 or more) the window may give back along one direction before a
// control would be smaller than its least size or two controls that stand apart would come too
// close. leastOf gives a control's least extent along the direction, extent the template's.
template <typename SpanOf, typename LeastOf>
int mostShrink(const std::vector<std::unique_ptr<ControlEntry>>& controls, int extent,
               SpanOf spanOf, SpanOf acrossOf, LeastOf leastOf) {
  int most = INT_MAX;
  // A length that shrinks at share percent of the room given back may give up to spare.
  auto limit = [&most](int spare, int share) {
    if (share > 0) most = std::min(most, std::max(spare, 0) * 100 / share);
  };
  for (const auto& c : controls) {
    Span s = spanOf(*c);
    limit(s.high - s.low - leastOf(*c), s.highShare - s.lowShare);
    int margin = extent - s.high;  // to the window's edge, which moves by all of it
    limit(margin - margin / 4, 100 - s.highShare);
  }
  for (const auto& a : controls) {
    for (const auto& b : controls) {
      Span sa = spanOf(*a), sb = spanOf(*b);
      Span ca = acrossOf(*a), cb = acrossOf(*b);
      bool side = ca.low < cb.high && cb.low < ca.high;  // side by side along this direction
      if (!side || sa.high > sb.low) continue;
      int gap = sb.low - sa.high;
      limit(gap - gap / 4, sb.lowShare - sa.highShare);
    }
  }
  return most == INT_MAX ? 0 : most;
}

}  // namespace

QSize Dialog::Impl::leastSize() const {
  QSize least = minimum;
  if (!(tpl.style & style::kThickFrame)) return least;
  auto leastWidth = [](const ControlEntry& c) { return c.home.width() / 2; };
  auto leastHeight = [](const ControlEntry& c) {
    if (c.model != nullptr) {
      auto* view = static_cast<qt::ListView*>(c.widget);
      int frame = view->height() - view->viewport()->height();
      return std::min(c.home.height(), view->itemHeight() + frame);
    }
    return c.home.height() / 2;
  };
  least.rwidth() -= mostShrink(controls, minimum.width(), horizontal, vertical, leastWidth);
  least.rheight() -= mostShrink(controls, minimum.height(), vertical, horizontal, leastHeight);
  return least;
}

// The frame the desktop puts round the window: as the desktop gives it once the window shows, or
// before that the toolkit's guess at a title bar and borders, in the screen's own pixels.
QSize frameOf(const QWidget* window, bool* known) {
  QSize frame = window->frameGeometry().size() - window->geometry().size();
  *known = !frame.isNull();
  if (*known) return frame;
  qreal ratio = std::max<qreal>(window->devicePixelRatioF(), 1.0);
  int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return QSize(qCeil(4 / ratio), qCeil((title + 4) / ratio));
}

// The window's size within the screen it opens on, less the frame round it: the template's, or
// the least size where the screen is smaller. Once the desktop tells its true frame, the window
// is fitted again, unless the user has resized it meanwhile.
bool Dialog::Impl::fitToScreen() {
  if (window == nullptr || !(tpl.style & style::kThickFrame)) return true;
  QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return true;
  if (fitted.isValid() && window->size() != fitted) return true;
  bool known = false;
  QSize room = screen->availableGeometry().size() - frameOf(window, &known);
  window->setMinimumSize(leastSize().boundedTo(room).expandedTo(QSize(1, 1)));
  window->resize(minimum.boundedTo(room).expandedTo(window->minimumSize()));
  fitted = window->size();
  return known;
}

void Dialog::Impl::layout() {
  if (window == nullptr) return;
  QSize area = window->size();
  int barHeight = message != nullptr && !message->isHidden() ? message->heightFor(area.width()) : 0;
  barHeight = std::min(barHeight, area.height());
  area.rheight() -= barHeight;
  QSize least = leastSize();
  QSize view = window->placeScrollBars(area, least);
  QSize content = view.expandedTo(least);
  QPoint offset = window->scrollOffset();
  int dx = content.width() - minimum.width();
  int dy = content.height() - minimum.height();
  int grid = pixelGrid(window->devicePixelRatioF());
  // Each edge moves by its share; shares are rounded alike, so that two edges with the same share
  // keep their distance.
  for (const auto& c : controls) {
    const EdgeShares& s = c->tpl.resize;
    const QRect& h = c->home;
    int left = snap(h.left() + dx * s.left / 100, grid);
    int right = snap(h.left() + h.width() + dx * s.right / 100, grid);
    int top = snap(h.top() + dy * s.top / 100, grid);
    int bottom = snap(h.top() + h.height() + dy * s.bottom / 100, grid);
    c->widget->setGeometry(left - offset.x(), top - offset.y(), right - left, bottom - top);
  }
  if (barHeight > 0) message->setGeometry(0, area.height(), area.width(), barHeight);
}

namespace qt {

// Scroll bars for a window smaller than its least size; what is left of area beside them.
QSize DialogWindow::placeScrollBars(QSize area, QSize least) {
  bool across = area.width() < least.width();
  bool down = area.height() < least.height();
  int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  if (down && !across) across = area.width() - thickness < least.width();
  if (across && !down) down = area.height() - thickness < least.height();
  auto make = [this](QScrollBar*& bar, Qt::Orientation o) {
    if (bar != nullptr) return;
    bar = new QScrollBar(o, this);
    bar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { dialog_->layout(); });
  };
  if (across) make(across_, Qt::Horizontal);
  if (down) make(down_, Qt::Vertical);
  QSize view(area.width() - (down ? thickness : 0), area.height() - (across ? thickness : 0));
  view_ = view;
  auto set = [](QScrollBar* bar, bool on, int content, int shown, QRect place) {
    if (bar == nullptr) return;
    bar->setVisible(on);
    if (!on) return;
    QSignalBlocker block(bar);
    bar->setRange(0, std::max(content - shown, 0));
    bar->setPageStep(shown);
    bar->setSingleStep(std::max(shown / 20, 1));
    bar->setGeometry(place);
    bar->raise();
  };
  set(across_, across, least.width(), view.width(),
      QRect(0, view.height(), view.width(), thickness));
  set(down_, down, least.height(), view.height(), QRect(view.width(), 0, thickness, view.height()));
  return view;
}

QPoint DialogWindow::scrollOffset() const {
  auto valueOf = [](const QScrollBar* bar) {
    return bar != nullptr && !bar->isHidden() ? bar->value() : 0;
  };
  return QPoint(valueOf(across_), valueOf(down_));
}

// A control that takes the focus comes into view.
void DialogWindow::showFocused(QWidget* focused) {
  if (focused == nullptr || focused->window() != this) return;
  QRect r(focused->mapTo(this, QPoint(0, 0)), focused->size());
  auto bring = [](QScrollBar* bar, int low, int high, int shown) {
    if (bar == nullptr || bar->isHidden()) return;
    if (low < 0) {
      bar->setValue(bar->value() + low);
    } else if (high > shown) {
      bar->setValue(bar->value() + std::min(high - shown, low));
    }
  };
  bring(across_, r.left(), r.right() + 1, view_.width());
  bring(down_, r.top(), r.bottom() + 1, view_.height());
}

// The desktop frames a window some time after it shows; until then it is fitted to a guess.
void DialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  dialog_->fitted = QSize();
  bool framed = dialog_->fitToScreen();
  dialog_->owner->centerWindow();
  if (framed) return;
  auto* framing = new QTimer(this);
  auto tries = std::make_shared<int>(20);
  QObject::connect(framing, &QTimer::timeout, this, [this, framing, tries] {
    bool known = false;
    frameOf(this, &known);
    if (!known && --*tries > 0) return;
    framing->deleteLater();
    framing->stop();
    if (!known) return;
    QSize before = size();
    dialog_->fitToScreen();
    if (size() != before) dialog_->owner->centerWindow();
  });
  framing->start(50);
}

void DialogWindow::wheelEvent(QWheelEvent* event) {
  if (down_ != nullptr && !down_->isHidden()) {
    QApplication::sendEvent(down_, event);
    return;
  }
  QDialog::wheelEvent(event);
}

}  // namespace qt
}  // namespace vek
