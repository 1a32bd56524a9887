// A static text of a dialog that acts as a web link while it holds an address: drawn in the link
// colour on the dialog's own background in its address font, the hand cursor under the mouse, a
// click (or Enter or Space once Tab has reached it) hands the address to the desktop, and its
// context menu can copy the address. The dialog owns the control; the fonts belong to the caller,
// which keeps them alive as long as the link.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/geometry.h"
#include "platform/graphics.h"

namespace vek {

// The hand cursor of links and of the logo: cursor group 110 of the program's resources.
inline constexpr uint16_t kHandCursorGroup = 110;

// The mouse messages a dialog passes on to its links (statics let the mouse through to the dialog,
// which does the hit test itself).
enum class MouseMessage { mouseMove, leftButtonDown };

class LinkStatic : public Static {
 public:
  // The colour of a link's text on a light background. The background stays the dialog's, not
  // the window colour that text fields use, so that a link reads as part of the pane around it.
  static constexpr Color kLinkColor{0, 0, 224};
  // The least contrast between a link and its background.
  static constexpr double kMinimumContrast = 4.5;

  // Loads the hand cursor (cursor group 110) of the program's resources.
  LinkStatic(Dialog& dialog, int id);

  // The font shown while the control holds no address, and the one shown while it does.
  void setFonts(const Font& plainFont, const Font& addressFont);
  // Shows text and keeps address (empty: not a link); always enables the control. A link with a
  // refusal (a sentence saying why the address must not be opened) shows as any other link, and
  // opening it fails with that sentence.
  void setLink(std::string_view text, std::string_view address, std::string_view refusal = {});
  // A mouse message over the control, passed on by its dialog. Only a link handles it: a move
  // shows the hand cursor, a press opens the address. Returns whether handled.
  bool onChildNotify(MouseMessage message);
  // Hands the address to the desktop, unless the link has a refusal. A failure or a refusal
  // beeps and shows a message in the dialog naming the address and why, with a button that copies
  // the address.
  void open();

  // The colour of a link on a background: kLinkColor on a light one; on a dark one the desktop's
  // link colour, lightened as far as it takes to reach kMinimumContrast.
  static Color colorOn(Color background, Color desktopLink);
  // The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
  static double contrast(Color a, Color b);

  const std::string& address() const { return address_; }
  bool isLink() const { return !address_.empty(); }
  const Font& plainFont() const { return plainFont_; }
  const Font& addressFont() const { return addressFont_; }
  const Cursor& handCursor() const { return handCursor_; }

 private:
  Font plainFont_;
  Font addressFont_;
  std::string address_;
  std::string refusal_;
  Cursor handCursor_;
};

// The mouse routing of a dialog with links: the first link in order whose rectangle holds the
// point (client coordinates of dialog) and that handles the message takes it. A move that no
// link takes shows the arrow cursor. Returns whether a link took the message.
bool routeMouseToLinks(Dialog& dialog, std::initializer_list<LinkStatic*> links,
                       MouseMessage message, Point client);
// A notification of control id: a link that holds an address opens it on Notify::clicked (Enter
// or Space while it has the focus). Returns whether a link took it.
bool routeCommandToLinks(std::initializer_list<LinkStatic*> links, int id, Notify code);
// The context menu of control id: a link that holds an address adds "Copy address".
void addLinkMenuItems(std::initializer_list<LinkStatic*> links, int id,
                      std::vector<MenuItem>& items);

}  // namespace vek
