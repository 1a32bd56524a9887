/*
 * Turns a static text into a web link whose state hangs on one address: while that is empty,
 * mouse, command and menu handling pass the control by. setLink stores the address and matches
 * font and colour to it; open reads it when a press or a clicked notification arrives. The free
 * functions offer a dialog's events to a list of links, and mouse and command routing stop at the
 * first taker.
 */
#include "app/link_static.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"

namespace vek {

namespace {

// Relative luminance of an sRGB colour, from 0 (black) to 1 (white).
double luminance(Color c) {
  auto linear = [](uint8_t v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The luminance at which black and white text contrast equally: darker is a dark background.
constexpr double kDarkBelow = 0.179;

}  // namespace

double LinkStatic::contrast(Color a, Color b) {
  double la = luminance(a);
  double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// White on a background darker than kDarkBelow has a contrast of at least 1.05 / 0.229, about
// 4.58, so the mixing towards white reaches kMinimumContrast by its last step at the latest.
Color LinkStatic::colorOn(Color background, Color desktopLink) {
  if (luminance(background) >= kDarkBelow) return kLinkColor;
  Color c = desktopLink;
  for (int step = 1; contrast(c, background) < kMinimumContrast && step <= 20; ++step) {
    // Each step mixes from desktopLink, not from the previous c, which keeps the steps even: 55
    // becomes 105 at step 5 and 255 at step 20.
    auto toWhite = [step](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * step / 20); };
    c = Color{toWhite(desktopLink.red), toWhite(desktopLink.green), toWhite(desktopLink.blue)};
  }
  return c;
}

LinkStatic::LinkStatic(Dialog& dialog, int id)
    : Static(dialog, id), handCursor_(dialog.platform().loadCursor(kHandCursorGroup)) {}

// Only stores the fonts; the control takes one of them at the next setLink.
void LinkStatic::setFonts(const Font& plainFont, const Font& addressFont) {
  plainFont_ = plainFont;
  addressFont_ = addressFont;
}

void LinkStatic::setLink(std::string_view text, std::string_view address,
                         std::string_view refusal) {
  const Font& font = address.empty() ? plainFont_ : addressFont_;
  if (!font.isNull()) setFont(font, true);
  if (address.empty()) {
    clearColors();
  } else {
    Platform& p = dialog().platform();
    setTextColor(colorOn(p.sysColor(SysColor::buttonFace), p.sysColor(SysColor::link)));
  }
  enable();
  if (text.find("\r\n") == std::string_view::npos) {
    setText(text);
  } else {
    setText(asOneRow(text));
  }
  address_ = std::string(address);
  refusal_ = std::string(refusal);
  setLinkAddress(address_);
}

bool LinkStatic::onChildNotify(MouseMessage message) {
  if (address_.empty()) return false;
  switch (message) {
    case MouseMessage::mouseMove:
      dialog().platform().setCursor(handCursor_);
      return true;
    case MouseMessage::leftButtonDown:
      open();
      return true;
  }
  return false;
}

void LinkStatic::open() {
  if (address_.empty()) return;
  Platform& platform = dialog().platform();
  // The address may come from the datafile: the desktop layer opens only web and mail
  // addresses, as one address and never through a command line; anything else fails.
  std::string why = refusal_;
  // A refusal skips shellOpen and is itself the reason shown.
  if (why.empty() && platform.shellOpen(address_, &why)) {
    dialog().hideMessage();
    return;
  }
  platform.beep();
  // The button's action keeps its own copy, since setLink may replace address_ before the button
  // is pressed.
  std::string address = address_;
  dialog().showMessage(
      "Could not open " + address + "\r\n" + why, "Copy address",
      [&platform, address] { platform.setClipboardText(address); }, "Copied");
}

bool routeMouseToLinks(Dialog& dialog, std::initializer_list<LinkStatic*> links,
                       MouseMessage message, Point client) {
  // Link rectangles are compared in screen coordinates, so the client point is converted once,
  // before the loop.
  Point screen = dialog.clientToScreen(client);
  for (LinkStatic* link : links) {
    if (link->windowRect().contains(screen) && link->onChildNotify(message)) return true;
  }
  if (message == MouseMessage::mouseMove) {
    dialog.platform().setCursor(dialog.platform().arrowCursor());
  }
  return false;
}

bool routeCommandToLinks(std::initializer_list<LinkStatic*> links, int id, Notify code) {
  for (LinkStatic* link : links) {
    if (link->id() == id && link->isLink() && code == Notify::clicked) {
      link->open();
      return true;
    }
  }
  return false;
}

void addLinkMenuItems(std::initializer_list<LinkStatic*> links, int id,
                      std::vector<MenuItem>& items) {
  for (LinkStatic* link : links) {
    if (link->id() != id || !link->isLink()) continue;
    Platform& platform = link->dialog().platform();
    // Copied into the action, so the item yields the address held when the menu was built.
    std::string address = link->address();
    items.push_back(MenuItem{
        "Copy &address", [&platform, address] { platform.setClipboardText(address); }, "", true});
  }
}

}  // namespace vek
