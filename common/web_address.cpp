/*
 * Classifies, joins and compares web addresses by plain string tests. A url without a colon counts
 * as relative and is appended to the website's text as it stands, with no slash added.
 * staysOnWebsite builds on that: it compares the origin before and after joining.
 */
#include "common/web_address.h"

namespace vek {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool isOpenableAddress(std::string_view address) {
  for (const char c : address) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = lowered(address.substr(0, colon));
  const std::string_view rest = address.substr(colon + 1);
  if (scheme == "mailto") return !rest.empty();
  if (scheme == "http" || scheme == "https" || scheme == "ftp") {
    // Something other than a slash must follow the two slashes; the size test comes first so that
    // rest[2] exists.
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  }
  return false;
}

bool isRelativeAddress(std::string_view url) {
  return !url.empty() && url.find(':') == std::string_view::npos;
}

std::string joinAddress(std::string_view website, std::string_view url) {
  std::string joined;
  if (isRelativeAddress(url)) joined = website;
  joined += url;
  return joined;
}

std::string originOf(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string scheme = lowered(address.substr(0, colon));
  if (scheme != "http" && scheme != "https" && scheme != "ftp") return {};
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return {};
  rest.remove_prefix(2);
  // Browsers end the host at a backslash as at a slash.
  std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.empty()) return {};
  return scheme + "://" + lowered(authority);
}

bool looksLikeHostName(std::string_view url) {
  if (lowered(url.substr(0, 4)) == "www.") return true;
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view first = url.substr(0, slash);
  // A host name does not begin with a dot, as a folder such as ".well-known" does.
  return !first.empty() && first[0] != '.' && first.find('.') != std::string_view::npos &&
         isLetter(first.back());
}

// The join can change the host: a website ending in "w.example" with the url "s/a" gets the host
// "w.examples", so the answer is false. An empty url, or one with a colon, is not compared and
// gives true.
bool staysOnWebsite(std::string_view website, std::string_view url) {
  if (!isRelativeAddress(url)) return true;
  const std::string origin = originOf(website);
  return !origin.empty() && originOf(joinAddress(website, url)) == origin;
}

}  // namespace vek
