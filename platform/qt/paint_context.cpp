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

// Whether a text holds a character written from right to left (Hebrew, Arabic and the like),
// whose runs must be laid out together to stand in their order and join as they should.
bool holdsRightToLeft(const QString& text) {
  for (const QChar c : text) {
    const QChar::Direction d = c.direction();
    if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO ||
        d == QChar::DirRLI) {
      return true;
    }
  }
  return false;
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

void PainterContext::textRunsOpaque(const Rect& rect, int x, int y,
                                    const std::vector<TextRun>& runs) {
  QRect r = toQRect(rect);
  painter_->fillRect(r, background_);
  painter_->save();
  painter_->setClipRect(r, Qt::IntersectClip);
  const QFont selected = painter_->font();
  std::vector<QString> texts;
  QString line;
  for (const TextRun& run : runs) {
    texts.push_back(toUnicode(run.text));
    line += texts.back();
  }
  if (!holdsRightToLeft(line)) {
    const int baseline = y + painter_->fontMetrics().ascent();
    qreal at = x;
    for (size_t i = 0; i < runs.size(); ++i) {
      painter_->setFont(runs[i].font.isNull() ? selected : runs[i].font.impl()->font);
      painter_->setPen(toQColor(runs[i].color));
      painter_->drawText(QPointF(at, baseline), texts[i]);
      at += painter_->fontMetrics().horizontalAdvance(texts[i]);
    }
    painter_->restore();
    return;
  }
  // One line of all the runs, each with its font and colour.
  QList<QTextLayout::FormatRange> formats;
  int start = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = static_cast<int>(texts[i].size());
    range.format.setFont(runs[i].font.isNull() ? selected : runs[i].font.impl()->font);
    range.format.setForeground(toQColor(runs[i].color));
    formats.append(range);
    start += range.length;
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
    layout.draw(painter_, QPointF(x, y + painter_->fontMetrics().ascent() - text.ascent()));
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
