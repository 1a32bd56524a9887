// Dialog templates: a dialog's caption, font and size and one entry per control, in dialog
// units. Templates are resources of type dialog holding a small text format (one statement per
// line; see parseDialogTemplate) in the datafile's 8-bit character set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace vek {

enum class ControlClass { button, edit, staticText, listBox, comboBox };

// How a control follows a resizable dialog that is larger than its template: each edge moves by
// that percentage (0 to 100) of the extra width (left, right) or height (top, bottom). All 0:
// the control keeps its place and size.
struct EdgeShares {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const EdgeShares&, const EdgeShares&) = default;
};

struct ControlTemplate {
  int id = -1;  // -1 for controls the program never addresses (labels, frames)
  ControlClass controlClass = ControlClass::staticText;
  uint32_t style = 0;  // always includes style::kChild | style::kVisible
  Rect bounds;         // dialog units: left, top, right = left + cx, bottom = top + cy
  std::string text;
  std::vector<std::string> items;  // initial items of a combo box, in order
  EdgeShares resize;
};

struct DialogTemplate {
  int id = 0;
  uint32_t style = 0;
  int width = 0;  // dialog units
  int height = 0;
  std::string className;  // empty: the standard dialog class
  std::string caption;
  int fontPointSize = 8;
  std::string fontFace = "MS Sans Serif";
  std::vector<ControlTemplate> controls;

  const ControlTemplate* control(int id) const;
};

// Parses the text form. Lines (# starts a comment line; words are separated by blanks; texts are
// in double quotes with the escapes \r \n \t \" \\):
//   DIALOG <id>                  SIZE <cx> <cy>
//   STYLE <names...>             CLASS "<name>"          CAPTION "<text>"
//   FONT <points> "<face>"
//   CONTROL <id> <BUTTON|EDIT|STATIC|LISTBOX|COMBOBOX> <style names...> <x> <y> <cx> <cy>
//   ["<text>"] ITEMS <combo id> "<item>"...
//   RESIZE <left> <top> <right> <bottom>   (for the control of the line before; see EdgeShares)
// A dialog with the style WS_THICKFRAME can be resized by the user down to its template's size.
// Style names are those of platform/styles.h (WS_TABSTOP, BS_AUTORADIOBUTTON, SS_NOPREFIX, ...).
// Returns nothing and sets *error (when given) for text that does not follow the form.
std::optional<DialogTemplate> parseDialogTemplate(std::string_view text,
                                                  std::string* error = nullptr);

// Pixels per dialog unit come from the dialog font: x is its average character width, y its
// height; a horizontal unit is x / 4 pixels and a vertical one y / 8.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// Dialog units to pixels, each edge rounded to the nearest pixel on its own, so that controls of
// adjoining units stay adjoining.
Rect mapDialogRect(const Rect& units, DialogBaseUnits base);

}  // namespace vek
