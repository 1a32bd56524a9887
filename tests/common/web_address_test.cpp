// The rules the browser opens addresses by, and that the datafile tool checks them against.
#include "common/web_address.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(WebAddress, OpensOnlyWebAndMailAddressesWithoutControlCharacters) {
  struct Case {
    const char* address;
    bool openable;
  } cases[] = {
      {"http://www.example.com/", true},
      {"HTTPS://WWW.EXAMPLE.COM/~x/", true},
      {"Ftp://ftp.example.com/tool.zip", true},
      {"MailTo:someone@example.com", true},
      {"mailto:", false},
      {"www.example.com", false},
      {"http:/etc/passwd", false},
      {"http:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://www.example.com/\r\nfile:///etc/passwd", false},
      {"http://www.example.com/\x7F", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isOpenableAddress(c.address), c.openable) << c.address;
}

TEST(WebAddress, OriginIsSchemeHostAndPortInLowerCase) {
  struct Case {
    const char* address;
    const char* origin;
  } cases[] = {
      {"HTTP://Www.Example.COM/Path", "http://www.example.com"},
      {"https://example.com:8080?q=1", "https://example.com:8080"},
      {"ftp://ftp.example.net#x", "ftp://ftp.example.net"},
      {"http://user:pw@example.com/", "http://example.com"},
      {"http://example.com@evil.example/", "http://evil.example"},
      {"http://example.com\\evil.example", "http://example.com"},
      {"http://", ""},
      {"mailto:a@example.com", ""},
      {"www.example.com/x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(originOf(c.address), c.origin) << c.address;
}

// Joining is plain concatenation unless the url is a complete address, which replaces the website.
// No slash is put in between, so "/ann" and "page.html" make "/annpage.html". That is why the
// result has to be checked: ":80" followed by "80/" turns into port 8080, which is another origin.
TEST(WebAddress, ARelativeUrlJoinsItsWebsiteAndMustStayOnIt) {
  struct Case {
    const char* website;
    const char* url;
    const char* joined;
    // True also for a complete url on another host, since such a url names its target openly and
    // is not glued to the website.
    bool stays;
  } cases[] = {
      {"http://www.example.com/", "page.html", "http://www.example.com/page.html", true},
      {"http://www.example.com", "/page.html", "http://www.example.com/page.html", true},
      {"http://www.example.com", "#top", "http://www.example.com#top", true},
      {"http://web.example.com/ann", "page.html", "http://web.example.com/annpage.html", true},
      {"http://www.example.com", "https://other.example/", "https://other.example/", true},
      // Glued to a website without a path, the url becomes part of the host.
      {"http://www.example.com", "page.html", "http://www.example.compage.html", false},
      {"http://www.example.com", ".evil.example/x", "http://www.example.com.evil.example/x", false},
      {"http://www.example.com", "@evil.example/", "http://www.example.com@evil.example/", false},
      {"http://www.example.com:80", "80/", "http://www.example.com:8080/", false},
      // Without a web site there is nothing to stay on.
      {"", "page.html", "page.html", false},
      {"mailto:ann@example.com", "x", "mailto:ann@example.comx", false},
      {"www.example.com/", "page.html", "www.example.com/page.html", false},
  };
  for (const Case& c : cases) {
    // Names both inputs, because a failed expectation below shows only the results.
    SCOPED_TRACE(std::string(c.website) + " + " + c.url);
    EXPECT_EQ(joinAddress(c.website, c.url), c.joined);
    EXPECT_EQ(staysOnWebsite(c.website, c.url), c.stays);
  }
  // An empty url gives an empty address, not the website itself.
  EXPECT_EQ(joinAddress("http://a.example/", ""), "");
}

TEST(WebAddress, AUrlThatBeginsLikeAHostNameIsTold) {
  struct Case {
    const char* url;
    bool hostLike;
  } cases[] = {
      {"www.agard.example.net/clock", true},
      {"WWW.example.com", true},
      {"agard.example.net/clock", true},
      {"files.example.com/", true},
      {"edit.html", false},  // no "/": a file name, not a host
      {"docs/edit.html", false},
      {"v1.2/notes.html", false},  // the first part ends in a digit
      {"../edit.html", false},
      {".well-known/security.txt", false},
      {".evil.example/x", false},  // no host name begins with a dot: it goes into the website's
      {"/www.example.com/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeHostName(c.url), c.hostLike) << c.url;
}

}  // namespace
}  // namespace vek
