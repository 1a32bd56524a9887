#include "app/link_static.h"

#include "platform/dialog.h"
#include "platform/platform.h"

namespace vek {

LinkStatic::LinkStatic(Dialog& dialog, int id)
    : Static(dialog, id), handCursor_(dialog.platform().loadCursor(kHandCursorGroup)) {}

void LinkStatic::SetFonts(const Font& plainFont, const Font& addressFont) {
  plainFont_ = plainFont;
  addressFont_ = addressFont;
}

void LinkStatic::SetLink(std::string_view text, std::string_view address) {
  const Font& font = address.empty() ? plainFont_ : addressFont_;
  if (!font.isNull()) setFont(font, true);
  if (address.empty()) {
    clearColors();
  } else {
    setTextColor(kLinkColor);
  }
  enable();
  setText(text);
  address_ = std::string(address);
}

bool LinkStatic::OnChildNotify(MouseMessage message) {
  if (address_.empty()) return false;
  Platform& platform = dialog().platform();
  switch (message) {
    case MouseMessage::mouseMove:
      platform.setCursor(handCursor_);
      return true;
    case MouseMessage::leftButtonDown:
      // The address may come from the datafile: the desktop layer opens only web and mail
      // addresses, as one address and never through a command line; anything else fails.
      if (!platform.shellOpen(address_)) platform.beep();
      return true;
  }
  return false;
}

bool RouteMouseToLinks(Dialog& dialog, std::initializer_list<LinkStatic*> links,
                       MouseMessage message, Point client) {
  Point screen = dialog.clientToScreen(client);
  for (LinkStatic* link : links) {
    if (link->windowRect().contains(screen) && link->OnChildNotify(message)) return true;
  }
  if (message == MouseMessage::mouseMove) {
    dialog.platform().setCursor(dialog.platform().arrowCursor());
  }
  return false;
}

}  // namespace vek
