// The drawing context of owner drawing on a painter.
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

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

// Only what can reach the surface is converted and drawn: no character is narrower than a
// pixel, so a text of any length costs no more than one as wide as the surface.
void PainterContext::textOut(int x, int y, std::string_view text) {
  painter_->setPen(text_);
  size_t room = static_cast<size_t>(std::max(painter_->device()->width() - x, 0)) + 1;
  std::string_view shown = text.substr(0, room);
  Platform::instance().impl()->drawnCharacters += static_cast<long>(shown.size());
  painter_->drawText(QPoint(x, y + painter_->fontMetrics().ascent()), toUnicode(shown));
}

void PainterContext::textRunsOpaque(const Rect& rect, int x, int y,
                                    const std::vector<TextRun>& runs) {
  QRect r = toQRect(rect);
  painter_->fillRect(r, background_);
  painter_->save();
  painter_->setClipRect(r, Qt::IntersectClip);
  const QFont selected = painter_->font();
  // As textOut: no more characters than there are pixels left of the rectangle's right edge.
  const size_t room = static_cast<size_t>(std::max(rect.right - x, 0)) + 1;
  // Windows-1252 holds no character written from right to left.
  QString line;
  if (textCharset() == Charset::utf8) {
    for (const TextRun& run : runs) line += toUnicode(std::string_view(run.text).substr(0, room));
  }
  if (!holdsRightToLeft(line)) {
    const int baseline = y + painter_->fontMetrics().ascent();
    qreal at = x;
    for (const TextRun& run : runs) {
      qreal left = rect.right - at;
      if (left <= 0) break;
      painter_->setFont(run.font.isNull() ? selected : run.font.impl()->font);
      painter_->setPen(toQColor(run.color));
      std::string_view shown = std::string_view(run.text).substr(0, static_cast<size_t>(left) + 1);
      Platform::instance().impl()->drawnCharacters += static_cast<long>(shown.size());
      QString text = toUnicode(shown);
      painter_->drawText(QPointF(at, baseline), text);
      at += painter_->fontMetrics().horizontalAdvance(text);
    }
    painter_->restore();
    return;
  }
  // One line of all the runs, each with its font and colour.
  line.clear();
  QList<QTextLayout::FormatRange> formats;
  for (const TextRun& run : runs) {
    std::string_view shown = std::string_view(run.text).substr(0, room);
    Platform::instance().impl()->drawnCharacters += static_cast<long>(shown.size());
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(line.size());
    line += toUnicode(shown);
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
