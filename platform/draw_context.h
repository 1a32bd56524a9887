// Owner drawing: what a dialog is given to draw one item of an owner-drawn list box.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/graphics.h"

namespace vek {

// Why an item is drawn. This layer always asks for the whole item; selectOnly and focusOnly
// exist so that drawing code that handles a change of selection or focus alone keeps its shape.
enum class DrawAction { drawEntire, selectOnly, focusOnly };

struct DrawItem {
  int controlId = -1;
  int itemIndex = -1;     // -1: an empty list box (nothing to draw)
  uint32_t itemData = 0;  // the item's 32-bit value
  DrawAction action = DrawAction::drawEntire;
  bool selected = false;
  bool focused = false;  // the item carries the keyboard focus
  bool disabled = false;
  bool listFocused = false;  // the list box has the keyboard focus
  Rect rect;                 // the item's rectangle in the list box
};

// A piece of a line of text with a font and a colour of its own.
struct TextRun {
  std::string_view text;
  Font font;  // null: the selected font
  Color color;
};

// A surface to draw on, valid during one drawing call. Texts are 8-bit characters.
class DrawContext {
 public:
  virtual ~DrawContext() = default;

  virtual void setTextColor(Color color) = 0;
  virtual void setBackgroundColor(Color color) = 0;
  virtual void selectFont(const Font& font) = 0;
  virtual void fillRect(const Rect& rect, Color color) = 0;
  // Fills rect with the background colour, then draws text with its top-left corner at (x, y),
  // clipped to rect.
  virtual void textOutOpaque(const Rect& rect, int x, int y, std::string_view text) = 0;
  // Draws text with its top-left corner at (x, y) over what is there.
  virtual void textOut(int x, int y, std::string_view text) = 0;
  // Fills rect with the background colour, then draws the runs one after another from (x, y) on
  // the baseline of the selected font, clipped to rect.
  virtual void textRunsOpaque(const Rect& rect, int x, int y, const std::vector<TextRun>& runs) = 0;
  // The dotted rectangle that marks the item with the keyboard focus.
  virtual void drawFocusRect(const Rect& rect) = 0;
  virtual TextMetrics textMetrics() const = 0;
};

}  // namespace vek
