// The drawing context of owner drawing on a painter.
#include <QPainter>
#include <QTextLayout>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"

namespace vek::qt {

namespace {

QRect toQRect(const Rect& r) {
  return QRect(r.left, r.top, r.width(), r.height());
}

}  // namespace

PainterContext::PainterContext(QPainter* painter, const QFont& font) : painter_(painter) {
  painter_->setFont(font);
}

void PainterContext::setTextColor(Color c) {
  text_ = toQColor(c);
}

void PainterContext::setBackgroundColor(Color c) {
  background_ = toQColor(c);
}

void PainterContext::selectFont(const Font& font) {
  if (!font.isNull()) painter_->setFont(font.impl()->font);
}

void PainterContext::fillRect(const Rect& rect, Color color) {
  painter_->fillRect(toQRect(rect), toQColor(color));
}

void PainterContext::textOutOpaque(const Rect& rect, int x, int y, std::string_view text) {
  QRect r = toQRect(rect);
  painter_->fillRect(r, background_);
  painter_->save();
  painter_->setClipRect(r, Qt::IntersectClip);
  textOut(x, y, text);
  painter_->restore();
}

void PainterContext::textOut(int x, int y, std::string_view text) {
  painter_->setPen(text_);
  painter_->drawText(QPoint(x, y + painter_->fontMetrics().ascent()), toUnicode(text));
}

// The runs are laid out as one line, so that a text of a script that joins its letters or runs
// from right to left reads as it would unbroken.
void PainterContext::textRunsOpaque(const Rect& rect, int x, int y,
                                    const std::vector<TextRun>& runs) {
  QRect r = toQRect(rect);
  painter_->fillRect(r, background_);
  painter_->save();
  painter_->setClipRect(r, Qt::IntersectClip);
  const QFont selected = painter_->font();
  QString line;
  QList<QTextLayout::FormatRange> formats;
  for (const TextRun& run : runs) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(line.size());
    line += toUnicode(run.text);
    range.length = static_cast<int>(line.size()) - range.start;
    range.format.setFont(run.font.isNull() ? selected : run.font.impl()->font);
    range.format.setForeground(toQColor(run.color));
    formats.append(range);
  }
  QTextLayout layout(line, selected, painter_->device());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.setFormats(formats);
  layout.beginLayout();
  QTextLine text = layout.createLine();
  if (text.isValid()) text.setLineWidth(1e6);
  layout.endLayout();
  if (text.isValid()) {
    // The line's baseline on the selected font's.
    const qreal top = y + painter_->fontMetrics().ascent() - text.ascent();
    layout.draw(painter_, QPointF(x, top));
  }
  painter_->restore();
}

// Inverting dots, so that drawing it twice takes it away again.
void PainterContext::drawFocusRect(const Rect& rect) {
  painter_->save();
  QPen pen(Qt::white);
  pen.setStyle(Qt::DotLine);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_->drawRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1);
  painter_->restore();
}

TextMetrics PainterContext::textMetrics() const {
  QFontMetrics m = painter_->fontMetrics();
  return TextMetrics{m.height(),  m.ascent(),           m.descent(),
                     m.leading(), m.averageCharWidth(), m.maxWidth()};
}

}  // namespace vek::qt
