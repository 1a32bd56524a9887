// Points, rectangles and colours of the windowing layer. Coordinates are the desktop's logical
// pixels (the toolkit scales them on high-density screens); a rectangle holds its left and top
// edge and excludes its right and bottom edge.
#pragma once

#include <cstdint>

namespace vek {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// The desktop's colours, by role.
enum class SysColor {
  window,                 // background of lists and edit boxes
  windowText,             // text on window
  highlight,              // background of a selected item in the control with the focus
  highlightText,          // text of a selected item in the control with the focus
  inactiveHighlight,      // background of a selected item elsewhere
  inactiveHighlightText,  // text of a selected item elsewhere
  buttonFace,             // dialog background
  buttonText,             // text on buttonFace
  grayText,               // disabled text
  link,                   // text of a link
};

}  // namespace vek
