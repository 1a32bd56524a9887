#include "app/logo_button.h"

#include "app/link_static.h"
#include "platform/dialog.h"
#include "platform/platform.h"

namespace vek {

LogoButton::LogoButton(Dialog& dialog, int id)
    : BitmapButton(dialog, id),
      picture_(dialog.platform().loadBitmap("LOGO")),
      handCursor_(dialog.platform().loadCursor(kHandCursorGroup)) {}

// A button takes the mouse itself, so the hand comes from the control's own cursor, which the
// desktop shows on every move over it and takes away when the mouse leaves.
void LogoButton::Attach() {
  setBitmap(picture_);
  setCursor(handCursor_);
}

}  // namespace vek
