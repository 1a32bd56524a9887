#include "app/link_static.h"

#include "platform/dialog.h"
#include "platform/platform.h"

namespace vek {

namespace {

constexpr uint16_t kHandCursorGroup = 110;

}  // namespace

LinkStatic::LinkStatic(Dialog& dialog, int id)
    : Static(dialog, id), handCursor_(dialog.platform().loadCursor(kHandCursorGroup)) {}

void LinkStatic::SetFonts(const Font& plainFont, const Font& addressFont) {
  plainFont_ = plainFont;
  addressFont_ = addressFont;
}

void LinkStatic::SetLink(std::string_view text, std::string_view address) {
  const Font& font = address.empty() ? plainFont_ : addressFont_;
  if (!font.isNull()) setFont(font, true);
  enable();
  setText(text);
  address_ = std::string(address);
}

}  // namespace vek
