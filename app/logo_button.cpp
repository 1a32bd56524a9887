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
void LogoButton::attach(int alignLeft) {
  Dialog& d = dialog();
  int buttonLeft = windowRect().left - d.clientToScreen(Point{0, 0}).x;
  int left = d.mapDialogRect(Rect{alignLeft, 0, alignLeft, 0}).left - buttonLeft;
  setBitmap(picture_, left >= 0 ? left : -1);
  setCursor(handCursor_);
}

}  // namespace vek
