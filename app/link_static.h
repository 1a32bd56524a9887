// A static text of a dialog that acts as a web link while it holds an address. The dialog owns
// the control; the fonts belong to the caller, which keeps them alive as long as the link.
#pragma once

#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/graphics.h"

namespace vek {

class LinkStatic : public Static {
 public:
  // Loads the hand cursor (cursor group 110) of the program's resources.
  LinkStatic(Dialog& dialog, int id);

  // The font shown while the control holds no address, and the one shown while it does.
  void SetFonts(const Font& plainFont, const Font& addressFont);
  // Shows text and keeps address (empty: not a link); always enables the control.
  void SetLink(std::string_view text, std::string_view address);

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

}  // namespace vek
