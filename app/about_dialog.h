// The About box, dialog template 101: the program's logo, three links built from the build-time
// settings (the directory's home page, the contact e-mail address, the page about this offline
// edition) and the directory's credits. The main window runs it modally over itself; it exists
// only while it is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "app/link_static.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace vek {

class MainWindow;

namespace about_ids {
constexpr int kLogo = 1016;
constexpr int kHomePageLink = 1022;
constexpr int kContactLink = 1023;
constexpr int kOfflinePageLink = 1024;
constexpr int kCredits = 1025;
}  // namespace about_ids

class AboutDialog : public Dialog {
 public:
  static constexpr uint16_t kTemplateId = 101;
  // The credits line, a text of the directory; without it the template's line stays.
  static constexpr uint16_t kCreditsString = 103;

  // The links borrow the main window's link font, which outlives the dialog.
  explicit AboutDialog(MainWindow& mainWindow);
  ~AboutDialog() override;

  const LinkStatic& homePageLink() const { return homePageLink_; }
  const LinkStatic& contactLink() const { return contactLink_; }
  const LinkStatic& offlinePageLink() const { return offlinePageLink_; }

 protected:
  bool onInitDialog() override;
  void onCommand(int id, Notify code) override;
  void onContextMenu(int id, std::vector<MenuItem>& items) override;
  void onMouseMove(Point client) override;
  void onLeftButtonDown(Point client) override;

 private:
  void routeMouse(MouseMessage message, Point client);

  BitmapButton logo_{*this, about_ids::kLogo};
  Static credits_{*this, about_ids::kCredits};
  LinkStatic offlinePageLink_{*this, about_ids::kOfflinePageLink};
  LinkStatic contactLink_{*this, about_ids::kContactLink};
  LinkStatic homePageLink_{*this, about_ids::kHomePageLink};
  MainWindow* mainWindow_;
};

}  // namespace vek
