// The drawing context of owner drawing on a painter.
#include <QPainter>
#include <algorithm>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"

namespace vek::qt {

namespace {

QRect toQRect(const Rect& r) {
  return QRect(r.left, r.top, r.width(), r.height());
}

}  // namespace

// The painter is borrowed: it must outlive this context, and the font set here stays on it.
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
  // A null font changes nothing.
  if (!font.isNull()) painter_->setFont(font.impl()->font);
}

void PainterContext::fillRect(const Rect& rect, Color color) {
  painter_->fillRect(toQRect(rect), toQColor(color));
}

void PainterContext::textOutOpaque(const Rect& rect, int x, int y, std::string_view text) {
  QRect r = toQRect(rect);
  painter_->fillRect(r, background_);
  painter_->save();
  // Intersecting keeps an outer clip in force, and the restore drops both this clip and the pen
  // from textOut.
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
  const int baseline = y + painter_->fontMetrics().ascent();
  qreal at = x;
  // As textOut: no more characters than there are pixels left of the rectangle's right edge.
  for (const TextRun& run : runs) {
    qreal room = rect.right - at;
    if (room <= 0) break;
    painter_->setFont(run.font.isNull() ? selected : run.font.impl()->font);
    painter_->setPen(toQColor(run.color));
    std::string_view shown = std::string_view(run.text).substr(0, static_cast<size_t>(room) + 1);
    Platform::instance().impl()->drawnCharacters += static_cast<long>(shown.size());
    QString text = toUnicode(shown);
    painter_->drawText(QPointF(at, baseline), text);
    at += painter_->fontMetrics().horizontalAdvance(text);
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
  // This mode must not outlast the call, hence the save and restore.
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // The outline is one pixel larger than the size passed, so 19 covers a width of 20.
  painter_->drawRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1);
  painter_->restore();
}

TextMetrics PainterContext::textMetrics() const {
  QFontMetrics m = painter_->fontMetrics();
  return TextMetrics{m.height(),  m.ascent(),           m.descent(),
                     m.leading(), m.averageCharWidth(), m.maxWidth()};
}

}  // namespace vek::qt
