// The windowing platform of the process: one Platform exists while the program shows windows.
// It starts the desktop toolkit, serves the program's resources (through the ResourceProvider it
// is given: one resource API for the datafile's chunks and the windows' resources alike) and
// offers the process-wide operations: window classes, fonts, colours, cursors, the clipboard,
// the desktop's shell and the beep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/resource_provider.h"
#include "platform/geometry.h"
#include "platform/graphics.h"

namespace vek {

class Platform {
 public:
  struct Impl;

  // argc and argv must outlive the Platform (the toolkit keeps them). resources must too. When
  // the display cannot be reached after all, the process says so in one line on stderr and exits
  // with status 1 (the toolkit offers no way back from there).
  Platform(int& argc, char** argv, ResourceProvider& resources);
  // Why no Platform could show windows here (no display named in the environment, nor another
  // platform for the toolkit); empty when one may be made.
  static std::string displayProblem();
  // Whether the user chose the toolkit's style, by -style among the toolkit's arguments or by
  // QT_STYLE_OVERRIDE; without a choice the Platform gives every desktop one look.
  static bool styleChosen(int argc, char** argv);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  ResourceProvider& resources() const;

  // A class that dialog templates can name: its windows get the icon of icon group iconGroupId.
  void registerWindowClass(std::string_view className, uint16_t iconGroupId);
  bool isWindowClassRegistered(std::string_view className) const;

  // String resource id; empty when missing.
  std::string loadString(uint16_t id) const;
  // Bitmap resources by name (any case) or id; null when missing or unreadable. A picture (a
  // bitmap or an icon group) may have sharper versions for screens that scale: resources of its
  // type named after it with "_2X" or "_3X" appended ("LOGO_2X"; "N2_2X" for resource 2), at
  // twice or three times its size. Each is drawn where the screen needs it.
  Bitmap loadBitmap(std::string_view name) const;
  Bitmap loadBitmap(uint16_t id) const;
  // Cursor group resource id; null when missing or unreadable.
  Cursor loadCursor(uint16_t groupId) const;
  Cursor arrowCursor() const;
  // Shows cursor over the window that has the mouse (or the active dialog); it stays until the
  // next call.
  void setCursor(const Cursor& cursor);
  Cursor currentCursor() const;

  Font createFont(const FontDesc& desc) const;
  Color sysColor(SysColor which) const;

  // The clipboard holds plain text; "\r\n" line ends become the desktop's and back.
  void setClipboardText(std::string_view text);
  std::string clipboardText() const;

  // Opens an address with the desktop's default program. Only http, https, ftp and mailto
  // addresses are handed on; anything else fails. Returns whether it was opened; when not, *why
  // (if given) says why in a sentence.
  bool shellOpen(std::string_view address, std::string* why = nullptr);
  // Replaces the desktop for shellOpen (tests observe the addresses handed on); an empty handler
  // restores the desktop. Under the toolkit's offscreen platform the default opens nothing.
  using ShellHandler = std::function<bool(const std::string& address)>;
  void setShellHandler(ShellHandler handler);

  // The default system beep.
  void beep();
  int beepCount() const;

  // Whether the program runs without a screen (the toolkit's offscreen platform, as in tests).
  bool isOffscreen() const;

  Impl* impl() const { return impl_.get(); }
  // The live Platform; only valid while one exists.
  static Platform& instance();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vek
