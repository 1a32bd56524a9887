// The browser's build-time settings: where the directory lives on the web and whom to write to.
// They are fixed when the program is built; nothing is read at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vek::settings {

// Scheme and host of the directory's web site, without a trailing slash
// ("https://www.example.org").
std::string_view directorySite();
// The contact e-mail address, without "mailto:".
std::string_view contactEmail();
// The program's version ("0.1.0").
std::string_view version();

// The directory's page about one author: the site followed by "/cgi-bin/vek?" and the id.
std::string authorPageAddress(int32_t authorId);
// The directory's home page and the page about this offline edition.
std::string homePageAddress();
std::string offlinePageAddress();

}  // namespace vek::settings
