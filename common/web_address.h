// Web addresses as the browser opens them: which ones it hands to the desktop, and how a
// product's relative address joins its author's website. The browser and the datafile tool share
// these rules, so that an address the tool lets through is one the browser opens.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// Whether the desktop may be given address: http, https or ftp with a host, or mailto with a
// recipient, the scheme in any case, and no control character (C0 or DEL) anywhere.
bool isOpenableAddress(std::string_view address);

// Whether url is relative: not empty and without a colon.
bool isRelativeAddress(std::string_view url);

// The address a product's url stands for: a relative url with website put in front of it exactly
// as it stands, any other url as it is.
std::string joinAddress(std::string_view website, std::string_view url);

// The scheme, host and port of an http, https or ftp address, in lower case and without a user
// name ("http://example.com:8080"); empty for any other address.
std::string originOf(std::string_view address);

// Whether a relative url begins with what looks like a host name: "www.", or a part before its
// first "/" that holds a dot, but does not begin with one, and ends in a letter
// ("example.com/tool"). Such a url was meant as an address of its own, with a scheme the editor
// left out.
bool looksLikeHostName(std::string_view url);

// Whether the address url stands for stays on website: always for a url that is not relative;
// for a relative one, only when website has an origin and the joined address has the same.
bool staysOnWebsite(std::string_view website, std::string_view url);

}  // namespace vek
