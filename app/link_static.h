// A static text of a dialog that acts as a web link while it holds an address: drawn blue on the
// dialog's own background in its address font, the hand cursor under the mouse, and a click hands
// the address to the desktop. The dialog owns the control; the fonts belong to the caller, which
// keeps them alive as long as the link.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/controls.h"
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
  // The colour of a link's text. The background stays the dialog's: the classic links sat on the
  // window colour because classic dialogs were drawn in it, which today's are not.
  static constexpr Color kLinkColor{0, 0, 224};

  // Loads the hand cursor (cursor group 110) of the program's resources.
  LinkStatic(Dialog& dialog, int id);

  // The font shown while the control holds no address, and the one shown while it does.
  void SetFonts(const Font& plainFont, const Font& addressFont);
  // Shows text and keeps address (empty: not a link); always enables the control.
  void SetLink(std::string_view text, std::string_view address);
  // A mouse message over the control, passed on by its dialog. Only a link handles it: a move
  // shows the hand cursor, a press opens the address (a failure beeps). Returns whether handled.
  bool OnChildNotify(MouseMessage message);

  const std::string& address() const { return address_; }
  bool isLink() const { return !address_.empty(); }
  const Font& plainFont() const { return plainFont_; }
  const Font& addressFont() const { return addressFont_; }
  const Cursor& handCursor() const { return handCursor_; }

 private:
  Font plainFont_;
  Font addressFont_;
  std::string address_;
  Cursor handCursor_;
};

// The mouse routing of a dialog with links: the first link in order whose rectangle holds the
// point (client coordinates of dialog) and that handles the message takes it. A move that no
// link takes shows the arrow cursor. Returns whether a link took the message.
bool RouteMouseToLinks(Dialog& dialog, std::initializer_list<LinkStatic*> links,
                       MouseMessage message, Point client);

}  // namespace vek
