/*
 * Fills the About box when its window is set up, then passes its input on to the three links.
 * onInitDialog gives each link its font, text and target; the command, menu and mouse handlers
 * hand the same three links to shared link helpers. Both mouse handlers go through routeMouse,
 * which differs between them only in the message it is given.
 */
#include "app/about_dialog.h"

#include <string>

#include "app/main_window.h"
#include "app/settings.h"
#include "platform/platform.h"

namespace vek {

AboutDialog::AboutDialog(MainWindow& mainWindow)
    : Dialog(mainWindow.platform(), kTemplateId, &mainWindow), mainWindow_(&mainWindow) {}

AboutDialog::~AboutDialog() {
  // No event of the window may reach the links once they are gone.
  destroy();
}

bool AboutDialog::onInitDialog() {
  logo_.setBitmap(platform().loadBitmap("DuvOVO"));
  const Font& font = mainWindow_->linkFont();
  for (LinkStatic* link : {&homePageLink_, &contactLink_, &offlinePageLink_}) {
    link->setFonts(font, font);
  }
  std::string home = settings::homePageAddress();
  std::string email(settings::contactEmail());
  std::string offline = settings::offlinePageAddress();
  homePageLink_.setLink(home, home);
  // The link shows the bare address; only its target carries the "mailto:" prefix, which makes it
  // a mail address and not a page.
  contactLink_.setLink(email, "mailto:" + email);
  offlinePageLink_.setLink(offline, offline);
  if (std::string credits = platform().loadString(kCreditsString); !credits.empty()) {
    credits_.setText(credits);
  }
  centerWindow();
  return true;
}

void AboutDialog::onCommand(int id, Notify code) {
  routeCommandToLinks({&homePageLink_, &contactLink_, &offlinePageLink_}, id, code);
}

void AboutDialog::onContextMenu(int id, std::vector<MenuItem>& items) {
  addLinkMenuItems({&homePageLink_, &contactLink_, &offlinePageLink_}, id, items);
}

void AboutDialog::onMouseMove(Point client) {
  routeMouse(MouseMessage::mouseMove, client);
}

void AboutDialog::onLeftButtonDown(Point client) {
  routeMouse(MouseMessage::leftButtonDown, client);
}

void AboutDialog::routeMouse(MouseMessage message, Point client) {
  routeMouseToLinks(*this, {&homePageLink_, &contactLink_, &offlinePageLink_}, message, client);
}

}  // namespace vek
