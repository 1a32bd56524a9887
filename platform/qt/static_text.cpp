/*
 * Shows a dialog's static text from the program's bytes and lets the user select it, copy it and
 * activate it from the keyboard. setProgramText splits the bytes into rows at "\r\n", and layOut
 * turns rows into lines when lines() is next asked, which painting, hit testing and tooltips do.
 * Positions are byte offsets into text_, which works because shownPart gives one character for
 * each byte. A new text, size or font clears laidOut_, so stale lines are replaced at the next
 * look. The mouse handlers move anchor_ and cursor_, and a finished selection clears the static
 * that held the dialog's previous one.
 */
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
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek::qt {

namespace {

const QChar kEllipsis(0x2026);
const QChar kLineBreakMark(0x23CE);  // ⏎
const QChar kZeroWidth(0x200B);

// The bytes that stand for control characters: C0, DEL, and the five that Windows-1252 leaves
// undefined, which the desktop reads as C1 controls.
bool isControl(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

}  // namespace

// A left, centred or right text without any blank counts as not wrapping, so a single long word is
// cut with an ellipsis instead of running out of the static.
bool staticWraps(uint32_t style, const QString& shown) {
  uint32_t kind = style & style::kStaticKindMask;
  bool wrapping =
      kind == style::kLeftText || kind == style::kCenterText || kind == style::kRightText;
  return wrapping && (shown.contains(QLatin1Char(' ')) || shown.contains(QLatin1Char('\t')));
}

StaticText::StaticText(Dialog::Impl* dialog, int id, uint32_t style, QWidget* parent)
    : QWidget(parent), dialog_(dialog), id_(id), style_(style) {
  setMouseTracking(true);
}

void StaticText::setProgramText(std::string_view text) {
  text_.assign(text);
  rows_.clear();
  size_t start = 0;
  // "ab\r\ncd" gives the rows {0,2} and {4,2}. Empty text gives one empty row, and a text that
  // ends in "\r\n" gets an empty last row. A lone '\r' or '\n' does not split.
  while (true) {
    size_t end = text_.find("\r\n", start);
    size_t stop = end == std::string::npos ? text_.size() : end;
    rows_.push_back(Row{static_cast<int>(start), static_cast<int>(stop - start)});
    if (end == std::string::npos) break;
    start = end + 2;
  }
  uint32_t kind = style_ & style::kStaticKindMask;
  // The same test as staticWraps, made on the bytes; the two have to agree on which texts wrap.
  wraps_ = (kind == style::kLeftText || kind == style::kCenterText || kind == style::kRightText) &&
           text_.find_first_of(" \t") != std::string::npos;
  // Old offsets may lie past the end of a shorter text, where substr in selectedText would throw.
  anchor_ = cursor_ = 0;
  selecting_ = false;
  laidOut_ = false;
  update();
  // A static of captioned rows has no name of its own; its rows read afresh.
  if (accessibilityListens() && captions_ == nullptr && captioned_ == nullptr) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    sendAccessibleEvent(&event);
  }
}

void StaticText::setLinkAddress(const QString& address) {
  address_ = address;
  bool on = !address.isEmpty();
  // A new focus policy does not take away focus the widget already has, so it is passed on first.
  if (!on && hasFocus()) focusNextPrevChild(true);
  setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
  update();
}

// The link runs both ways, so the previous partner's back pointer is cleared before the new pair
// is tied. Null just unties.
void StaticText::setCaptions(StaticText* captions) {
  if (captions_ != nullptr) captions_->captioned_ = nullptr;
  captions_ = captions;
  if (captions != nullptr) captions->captioned_ = this;
}

// Control characters keep their place, one mark each, so that text positions and positions in
// what shows are the same: a line break shows as ⏎ (the first of "\r\n" as nothing), any other
// control character as a blank.
QString StaticText::shownPart(int start, int count) const {
  // The loop writes to out by byte index, so it relies on toUnicode giving exactly one character
  // per byte.
  QString out = toUnicode(
      std::string_view(text_).substr(static_cast<size_t>(start), static_cast<size_t>(count)));
  for (int i = 0; i < count; ++i) {
    auto b = static_cast<unsigned char>(text_[static_cast<size_t>(start + i)]);
    if (!isControl(b)) continue;
    bool lineBreak = b == '\r' || b == '\n';
    // The look ahead goes into text_, not just the part asked for, so a part that ends right after
    // '\r' still knows of the '\n' behind it.
    bool pairStart = b == '\r' && static_cast<size_t>(start + i + 1) < text_.size() &&
                     text_[static_cast<size_t>(start + i + 1)] == '\n';
    out[i] = pairStart ? kZeroWidth : lineBreak ? kLineBreakMark : QChar(' ');
  }
  return out;
}

// The limit counts bytes of the row, before marks are removed: a row of 10 with a limit of 4 gives
// at most 4 characters and an ellipsis. A row number out of range gives an empty string.
QString StaticText::rowText(int r, int limit, bool plain) const {
  if (r < 0 || r >= rowCount()) return {};
  const Row& row = rows_[static_cast<size_t>(r)];
  int count = std::min(row.length, limit);
  QString out = plain ? shownPart(row.start, count)
                      : toDisplay(std::string_view(text_).substr(static_cast<size_t>(row.start),
                                                                 static_cast<size_t>(count)));
  // Dropping the zero-width marks shifts what follows, so positions in this string no longer match
  // text_.
  if (plain) {
    out.replace(kZeroWidth, QString()).replace(kLineBreakMark, QLatin1Char(' '));
  }
  if (count < row.length) out += kEllipsis;
  return out;
}

// The reference is to the member that the next layout refills, so don't hold on to a line across a
// change of text, size or font.
const std::vector<StaticText::Line>& StaticText::lines() const {
  if (!laidOut_) layOut();
  return lines_;
}

// Rows break at their line ends; a wrapping static also breaks at blanks (only there: see
// staticWraps), and a row of a static that does not wrap is cut with an ellipsis. Only
// the lines that show are laid out, and of each only as many characters as the static has
// pixels: no character is narrower than one.
void StaticText::layOut() const {
  lines_.clear();
  // Counts the characters given to the font for measuring in this layout; laidOutCharacters
  // reports it.
  measured_ = 0;
  laidOut_ = true;
  QFontMetrics fm(font());
  const int width = this->width();
  // At least one line high, so a static lower than its font still gets its first line.
  const int height = std::max(this->height(), fm.height());
  // One character more than there are pixels is enough to prove that a row is too wide: at width
  // 100, 101 characters are looked at, even in a row of 5000.
  const int most = std::max(width, 1) + 1;
  auto measure = [&](const QString& s) {
    measured_ += static_cast<int>(s.size());
    return fm.horizontalAdvance(s);
  };
  auto add = [&](int start, int length) {
    Line line;
    line.start = start;
    line.length = length;
    int count = std::min(length, most);
    line.shown = shownPart(start, count);
    line.visible = count;
    if (!wraps_) {
      bool cut = count < length || measure(line.shown) > width;
      if (cut) {
        QString shown = fm.elidedText(line.shown, Qt::ElideRight, width);
        measured_ += count;
        // elidedText adds no ellipsis to text that fits, so one is added here, with characters
        // chopped off until both have room.
        if (!shown.endsWith(kEllipsis)) {
          // It fits, but the row goes on past what was laid out.
          shown = line.shown;
          while (!shown.isEmpty() && measure(shown + kEllipsis) > width) shown.chop(1);
          shown += kEllipsis;
        }
        line.shown = shown;
        // Text positions that show, without the ellipsis: "abc…" for a row of 10 has 4 characters
        // and 3 visible.
        line.visible = std::min(static_cast<int>(shown.size()) - 1, length);
      }
    }
    int shownWidth = measure(line.shown);
    uint32_t kind = style_ & style::kStaticKindMask;
    // A word wider than a wrapping static makes x negative: 120 pixels in 100 start at -20 when
    // right-aligned and at -10 when centred.
    if (kind == style::kRightText) line.x = width - shownWidth;
    if (kind == style::kCenterText) line.x = (width - shownWidth) / 2;
    line.y = static_cast<int>(lines_.size()) * fm.height();
    lines_.push_back(line);
  };
  // The last line may show in part: with height 40 and lines of 15, two lines reach 30 and a third
  // is still laid out.
  auto full = [&] { return static_cast<int>(lines_.size()) * fm.height() >= height; };
  for (const Row& row : rows_) {
    if (full()) break;
    const int end = row.start + row.length;
    if (!wraps_) {
      add(row.start, row.length);
      continue;
    }
    // Greedy: as many blank-separated words as fit; a word wider than the static stays whole.
    int lineStart = row.start;
    while (!full()) {
      // Stays -1 until a word is taken, which is how the first word gets in even when it is too
      // wide. In "one two three" with room for "one two", lineEnd goes 3, then 7; 13 does not fit,
      // and the next line starts at 8.
      int lineEnd = -1;
      int search = lineStart;
      while (true) {
        size_t found = text_.find(' ', static_cast<size_t>(search));
        // The search runs over the whole text, so a blank found in a later row is held back to
        // this row's end.
        int blank = found == std::string::npos ? end : std::min(static_cast<int>(found), end);
        int length = blank - lineStart;
        bool fits = length <= most && measure(shownPart(lineStart, length)) <= width;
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
  // Without rows there is still one empty line, because positionAt clamps its index to the last
  // line and needs one to exist.
  if (lines_.empty()) add(0, 0);
}

int StaticText::laidOutCharacters() const {
  lines();
  return measured_;
}

// Position visible is the left edge of the ellipsis, and positions hidden behind it map to its
// right edge. With 3 of 10 visible, 3 lies before the ellipsis and 4 to 10 after it.
int StaticText::xOf(const Line& line, int position) const {
  QFontMetrics fm(font());
  int k = std::clamp(position - line.start, 0, line.length);
  if (k > line.visible) return line.x + fm.horizontalAdvance(line.shown);
  return line.x + fm.horizontalAdvance(line.shown.left(k));
}

// A point above the text gives 0; one below the last line is taken as lying on that line.
int StaticText::positionAt(QPoint p) const {
  const std::vector<Line>& all = lines();
  QFontMetrics fm(font());
  if (p.y() < 0) return 0;
  int index = std::clamp(p.y() / std::max(1, fm.height()), 0, static_cast<int>(all.size()) - 1);
  const Line& line = all[static_cast<size_t>(index)];
  // The first character whose middle lies right of the point: the edges grow with k.
  int low = 0;
  int high = line.visible;
  // With edges at 0, 8 and 16, x = 5 is past the first middle (4) but not the second (12), so the
  // search ends at 1.
  while (low < high) {
    int k = (low + high) / 2;
    int left = line.x + fm.horizontalAdvance(line.shown.left(k));
    int right = line.x + fm.horizontalAdvance(line.shown.left(k + 1));
    if (p.x() < (left + right) / 2) {
      high = k;
    } else {
      low = k + 1;
    }
  }
  if (low < line.visible) return line.start + low;
  // Past the last visible character, or on the ellipsis: the end of the line.
  return line.visible < line.length && p.x() < xOf(line, line.start + line.visible)
             ? line.start + line.visible
             : line.start + line.length;
}

// Just a line that is cut has a tip. It comes from text_, so it holds what the ellipsis hides, up
// to kReadLimit bytes.
QString StaticText::toolTipAt(QPoint p) const {
  QFontMetrics fm(font());
  const std::vector<Line>& all = lines();
  int index = p.y() / std::max(1, fm.height());
  if (p.y() < 0 || index >= static_cast<int>(all.size())) return {};
  const Line& line = all[static_cast<size_t>(index)];
  if (line.visible >= line.length) return {};
  int count = std::min(line.length, kReadLimit);
  QString tip = toDisplay(
      std::string_view(text_).substr(static_cast<size_t>(line.start), static_cast<size_t>(count)));
  return count < line.length ? tip + kEllipsis : tip;
}

// Row r is line r just as long as nothing wraps, so a wrapping static has no row rectangles. Rows
// outside the widget give a null one.
QRect StaticText::rowRect(int r) const {
  QFontMetrics fm(font());
  if (r < 0 || r >= rowCount() || wraps_) return {};
  QRect rect(0, r * fm.height(), width(), fm.height());
  return rect.intersects(this->rect()) ? rect : QRect();
}

QStringList StaticText::shownLines() const {
  QStringList out;
  for (const Line& line : lines()) out.append(line.shown);
  return out;
}

QString StaticText::selectedText() const {
  int from = std::min(anchor_, cursor_);
  int to = std::max(anchor_, cursor_);
  return toDisplay(
      std::string_view(text_).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

QString StaticText::copiedText() const {
  QString selected = selectedText();
  return selected.isEmpty() ? toDisplay(text_) : selected;
}

void StaticText::clearSelection() {
  anchor_ = cursor_ = 0;
  selecting_ = false;
  update();
}

// A click without a drag selects nothing and leaves another static's selection alone. An owner of
// some other widget type is not cleared here.
void StaticText::selectionMade() {
  if (anchor_ == cursor_) return;
  QWidget* before = dialog_->selectionOwner;
  if (auto* other = dynamic_cast<StaticText*>(before); other != nullptr && other != this) {
    other->clearSelection();
  }
  dialog_->selectionOwner = this;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection()) clipboard->setText(selectedText(), QClipboard::Selection);
}

bool StaticText::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    showToolTip(help, toolTipAt(help->pos()), this);
    // True even for an empty tip, so the widget's default handling does not run as well.
    return true;
  }
  return QWidget::event(event);
}

void StaticText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  laidOut_ = false;
}

void StaticText::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) laidOut_ = false;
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
    // QRect takes its bottom right corner as inside, hence the two subtractions of 1. The line is
    // drawn again whole under a clip, so glyphs stay in place where the selection begins or ends.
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
  // The dialog's handler may destroy this static; the pointer then turns null and no member may be
  // touched.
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
  // The button is checked too, so a move after a release that never arrived here does not stretch
  // the selection.
  if (selecting_ && (event->buttons() & Qt::LeftButton)) {
    cursor_ = positionAt(at);
    update();
  }
  QPoint client = toClient(at);
  dialog_->onMouseMove(Point{client.x(), client.y()});
}

void StaticText::mouseReleaseEvent(QMouseEvent* event) {
  // selecting_ is also false when setProgramText or clearSelection ran during the drag; the
  // offsets have then been reset.
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  selectionMade();
}

void StaticText::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries this modifier and would otherwise not count as unmodified.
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
  QWidget::keyPressEvent(event);
}

void StaticText::contextMenuEvent(QContextMenuEvent* event) {
  // The menu action holds this guarded pointer, so choosing Copy after the static is gone does
  // nothing.
  QPointer<StaticText> self(this);
  std::vector<MenuItem> items;
  items.push_back(MenuItem{"&Copy",
                           [self] {
                             if (self) QGuiApplication::clipboard()->setText(self->copiedText());
                           },
                           "Ctrl+C", !text_.empty()});
  dialog_->runContextMenu(id_, std::move(items), event->globalPos());
}

void StaticText::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void StaticText::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace vek::qt
