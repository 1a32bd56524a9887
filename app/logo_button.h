// The main window's logo: a bitmap button showing the picture "LOGO" in every state, with the hand
// cursor under the mouse. Its click reaches the main window as a click of its control id, which
// opens the About box.
#pragma once

#include "platform/controls.h"
#include "platform/graphics.h"

namespace vek {

class LogoButton : public BitmapButton {
 public:
  // Loads the picture and the hand cursor (cursor group 110) of the program's resources.
  LogoButton(Dialog& dialog, int id);

  // Gives the control its picture and its cursor, once the dialog's window exists. The picture's
  // left edge goes to alignLeft (dialog units from the dialog's left), so that it lines up with
  // what lies beneath it rather than with the button's own, wider, rectangle.
  void attach(int alignLeft);

  const Bitmap& picture() const { return picture_; }
  const Cursor& handCursor() const { return handCursor_; }

 private:
  Bitmap picture_;
  Cursor handCursor_;
};

}  // namespace vek
