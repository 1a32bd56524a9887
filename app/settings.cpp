/*
 * Hands out values compiled in through macros and builds page addresses by plain concatenation:
 * author 42 gives the site followed by "/cgi-bin/vek?42". No slash is added or removed.
 */
#include "app/settings.h"

namespace vek::settings {

std::string_view directorySite() {
  return VEK_DIRECTORY_SITE;
}

std::string_view contactEmail() {
  return VEK_CONTACT_EMAIL;
}

std::string_view version() {
  return VEK_VERSION;
}

std::string authorPageAddress(int32_t authorId) {
  return std::string(directorySite()) + "/cgi-bin/vek?" + std::to_string(authorId);
}

std::string homePageAddress() {
  return std::string(directorySite()) + "/vek/";
}

std::string offlinePageAddress() {
  return std::string(directorySite()) + "/vek/offline.html";
}

}  // namespace vek::settings
