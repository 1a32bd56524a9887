#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/internal.h"
#include "platform/styles.h"

namespace vek::qt {

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

bool staticWraps(uint32_t style, const QString& shown) {
  uint32_t kind = style & style::kStaticKindMask;
  bool wrapping =
      kind == style::kLeftText || kind == style::kCenterText || kind == style::kRightText;
  return wrapping && (shown.contains(QLatin1Char(' ')) || shown.contains(QLatin1Char('\t')));
}

StaticText::StaticText(Dialog::Impl* dialog, int id, uint32_t style, QWidget* parent)
    : QLabel(parent), dialog_(dialog), id_(id), style_(style) {
  setTextFormat(Qt::PlainText);
  setMouseTracking(true);
}

void StaticText::setFocusable(bool on) {
  if (!on && hasFocus()) focusNextPrevChild(true);
  setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
  update();
}

// Lines break at the text's line ends; a wrapping static also breaks at blanks (only there: see
// staticWraps), and a line of a static that does not wrap is cut with an ellipsis.
std::vector<StaticText::Line> StaticText::lines() const {
  std::vector<Line> out;
  QFontMetrics fm(font());
  const QString all = text();
  const int width = this->width();
  auto add = [&](int start, int length) {
    Line line;
    line.start = start;
    line.length = length;
    QString whole = all.mid(start, length);
    line.shown = whole;
    line.visible = length;
    if (!wordWrap() && fm.horizontalAdvance(whole) > width) {
      line.shown = fm.elidedText(whole, Qt::ElideRight, width);
      line.visible = line.shown.endsWith(kEllipsis) ? static_cast<int>(line.shown.size()) - 1
                                                    : static_cast<int>(line.shown.size());
      line.visible = std::min(line.visible, length);
    }
    int shownWidth = fm.horizontalAdvance(line.shown);
    uint32_t kind = style_ & style::kStaticKindMask;
    if (kind == style::kRightText) line.x = width - shownWidth;
    if (kind == style::kCenterText) line.x = (width - shownWidth) / 2;
    line.y = static_cast<int>(out.size()) * fm.height();
    out.push_back(line);
  };
  int start = 0;
  while (start <= all.size()) {
    int end = static_cast<int>(all.indexOf(QLatin1Char('\n'), start));
    if (end < 0) end = static_cast<int>(all.size());
    if (!wordWrap()) {
      add(start, end - start);
    } else {
      // Greedy: as many blank-separated words as fit; a word wider than the static stays whole.
      int lineStart = start;
      while (true) {
        int lineEnd = -1;
        int search = lineStart;
        while (true) {
          int blank = static_cast<int>(all.indexOf(QLatin1Char(' '), search));
          if (blank < 0 || blank > end) blank = end;
          bool fits = fm.horizontalAdvance(all.mid(lineStart, blank - lineStart)) <= width;
          if (!fits && lineEnd >= 0) break;
          lineEnd = blank;
          if (!fits || blank >= end) break;
          search = blank + 1;
        }
        add(lineStart, lineEnd - lineStart);
        if (lineEnd >= end) break;
        lineStart = lineEnd + 1;  // the blank the line broke at shows on neither line
      }
    }
    start = end + 1;
  }
  return out;
}

int StaticText::xOf(const Line& line, int position) const {
  QFontMetrics fm(font());
  int k = std::clamp(position - line.start, 0, line.length);
  if (k > line.visible) return line.x + fm.horizontalAdvance(line.shown);
  return line.x + fm.horizontalAdvance(line.shown.left(k));
}

int StaticText::positionAt(QPoint p) const {
  std::vector<Line> all = lines();
  if (all.empty()) return 0;
  QFontMetrics fm(font());
  int index = std::clamp(p.y() / std::max(1, fm.height()), 0, static_cast<int>(all.size()) - 1);
  if (p.y() < 0) return 0;
  const Line& line = all[static_cast<size_t>(index)];
  for (int k = 0; k < line.visible; ++k) {
    int left = line.x + fm.horizontalAdvance(line.shown.left(k));
    int right = line.x + fm.horizontalAdvance(line.shown.left(k + 1));
    if (p.x() < (left + right) / 2) return line.start + k;
  }
  // Past the last visible character, or on the ellipsis: the end of the line.
  return line.visible < line.length && p.x() < xOf(line, line.start + line.visible)
             ? line.start + line.visible
             : line.start + line.length;
}

QString StaticText::toolTipAt(QPoint p) const {
  QFontMetrics fm(font());
  std::vector<Line> all = lines();
  int index = p.y() / std::max(1, fm.height());
  if (p.y() < 0 || index >= static_cast<int>(all.size())) return {};
  const Line& line = all[static_cast<size_t>(index)];
  return line.visible < line.length ? text().mid(line.start, line.length) : QString();
}

QStringList StaticText::shownLines() const {
  QStringList out;
  for (const Line& line : lines()) out.append(line.shown);
  return out;
}

QString StaticText::selectedText() const {
  int from = std::min(anchor_, cursor_);
  int to = std::max(anchor_, cursor_);
  return text().mid(from, to - from);
}

QString StaticText::copiedText() const {
  QString selected = selectedText();
  return selected.isEmpty() ? text() : selected;
}

void StaticText::clearSelection() {
  anchor_ = cursor_ = 0;
  selecting_ = false;
  update();
}

bool StaticText::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    showToolTip(help, toolTipAt(help->pos()), this);
    return true;
  }
  return QLabel::event(event);
}

void StaticText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                               : isActiveWindow() ? QPalette::Active
                                                  : QPalette::Inactive;
  const QPalette& pal = palette();
  QFontMetrics fm(font());
  int from = std::min(anchor_, cursor_);
  int to = std::max(anchor_, cursor_);
  int textRight = 0;
  for (const Line& line : lines()) {
    QPoint baseline(line.x, line.y + fm.ascent());
    p.setPen(pal.color(group, QPalette::WindowText));
    p.drawText(baseline, line.shown);
    textRight = std::max(textRight, line.x + fm.horizontalAdvance(line.shown));
    int a = std::max(from, line.start);
    int b = std::min(to, line.start + line.length);
    if (a >= b) continue;
    QRect selected(QPoint(xOf(line, a), line.y),
                   QPoint(xOf(line, b) - 1, line.y + fm.height() - 1));
    p.fillRect(selected, pal.color(group, QPalette::Highlight));
    p.save();
    p.setClipRect(selected);
    p.setPen(pal.color(group, QPalette::HighlightedText));
    p.drawText(baseline, line.shown);
    p.restore();
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = (style_ & style::kStaticKindMask) == style::kRightText
                      ? QRect(width() - textRight - 2, 0, textRight + 2, height())
                      : QRect(0, 0, std::min(width(), textRight + 2), height());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}

QPoint StaticText::toClient(QPoint p) const {
  return mapTo(window(), p);
}

// The press reaches the dialog first: on a link it opens the address.
void StaticText::mousePressEvent(QMouseEvent* event) {
  dialog_->platform->mouseWindow = window();
  if (event->button() != Qt::LeftButton) return;
  QPoint at = event->position().toPoint();
  QPointer<StaticText> alive(this);
  QPoint client = toClient(at);
  dialog_->onLeftButtonDown(Point{client.x(), client.y()});
  if (alive.isNull()) return;
  anchor_ = cursor_ = positionAt(at);
  selecting_ = true;
  update();
}

void StaticText::mouseMoveEvent(QMouseEvent* event) {
  dialog_->platform->mouseWindow = window();
  QPoint at = event->position().toPoint();
  if (selecting_ && (event->buttons() & Qt::LeftButton)) {
    cursor_ = positionAt(at);
    update();
  }
  QPoint client = toClient(at);
  dialog_->onMouseMove(Point{client.x(), client.y()});
}

void StaticText::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) selecting_ = false;
}

void StaticText::keyPressEvent(QKeyEvent* event) {
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  int key = event->key();
  if (mods == Qt::NoModifier &&
      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
    dialog_->notify(id_, Notify::clicked);
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(copiedText());
    return;
  }
  QLabel::keyPressEvent(event);
}

void StaticText::contextMenuEvent(QContextMenuEvent* event) {
  QString copied = copiedText();
  std::vector<MenuItem> items;
  items.push_back(MenuItem{"&Copy", [copied] { QGuiApplication::clipboard()->setText(copied); },
                           "Ctrl+C", !copied.isEmpty()});
  dialog_->runContextMenu(id_, std::move(items), event->globalPos());
}

void StaticText::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void StaticText::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  update();
}

}  // namespace vek::qt
