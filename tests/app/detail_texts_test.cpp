/*
 * Checks the CR LF text builders of the author pane, the product pane and the author report
 * against exact strings. Small views from the fixture go straight into the pane functions, while
 * the report also takes an AuthorIds built over both views. The two treat empty fields in opposite
 * ways: a pane keeps an empty line for each one, and the report leaves the line out.
 */
#include "app/detail_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/author_ids.h"
#include "app/settings.h"
#include "tests/app/directory_fixture.h"

namespace vek::test {
namespace {

AuthorRow fullAuthor() {
  return {1,      "Full",    "Co",   "http://full.example/", "Line 1", "Line 2", "Zip 1",
          "Land", "Phone 1", "Fax 1"};
}

TEST(DetailTextsTest, PaneValuesKeepEveryLineInPlace) {
  AuthorRow sparse = authorRow(2, "Sparse");
  sparse.address_2 = "Only 2";
  sparse.fax = "Fax 2";
  struct AuthorCase {
    AuthorRow row;
    const char* values;
  };
  const AuthorCase authors[] = {
      {fullAuthor(),
       "Co\r\nhttp://full.example/\r\nLine 1\r\nLine 2\r\nZip 1\r\nLand\r\nPhone 1\r\nFax 1\r\n"},
      // The one address line moves to the top of the block; phone and fax keep their lines.
      {sparse, "\r\n\r\nOnly 2\r\n\r\n\r\n\r\n\r\nFax 2\r\n"},
      {authorRow(3, "Empty"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
  };
  for (const AuthorCase& c : authors) {
    SCOPED_TRACE(c.row.author);
    View view = makeAuthors({c.row});
    EXPECT_EQ(authorPaneValues(view[0]), c.values);
  }

  View products = makeProducts({productRow(1, 1, "")});
  // With nothing to show, the product pane still gives its four line ends, so no line moves up.
  EXPECT_EQ(productPaneValues(products[0], ""), "\r\n\r\n\r\n\r\n");

  struct PlatformCase {
    int32_t machines;
    const char* names;
    const char* pane;
  };
  // 0 and INT32_MIN both name no platform, since the sign bit matches none of the six names; only
  // the pane swaps the empty text for a placeholder. 63 is 1 + 2 + 4 + 8 + 16 + 32, so all six
  // names appear, each with a space before it.
  const PlatformCase platforms[] = {
      {0, "", "(unspecified platform)"},
      {INT32_MIN, "", "(unspecified platform)"},
      {63, " DOS Win OS/2 Mac Unix Web", " DOS Win OS/2 Mac Unix Web"},
  };
  for (const PlatformCase& c : platforms) {
    SCOPED_TRACE(c.machines);
    EXPECT_EQ(platformsText(c.machines), c.names);
    EXPECT_EQ(productPanePlatforms(c.machines), c.pane);
  }
}

TEST(DetailTextsTest, ReportNamesEveryAuthorFieldAndSkipsWhatIsEmpty) {
  View authors = makeAuthors({fullAuthor(), authorRow(2, "Two")});
  // A product with nothing but its ids adds no line at all.
  View products = makeProducts({productRow(2, 4, "")});
  AuthorIds ids(authors, products);
  struct Case {
    int32_t id;
    std::string text;
  };
  // Author 1 has no product row and author 2 has a blank one, yet both reports end with the
  // Products heading.
  const Case cases[] = {
      {1,
       "Author:   Full\r\n"
       "Company:  Co\r\n"
       "Website:  http://full.example/\r\n"
       "Address:  Line 1\r\n"
       "Address2: Line 2\r\n"
       "City/Zip: Zip 1\r\n"
       "Country:  Land\r\n"
       "Phone:    Phone 1\r\n"
       "Fax:      Fax 1\r\n"
       "\r\nProducts:\r\n"},
      {2, "Author:   Two\r\n\r\nProducts:\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(reportText(c.id, authors, products, ids),
              "VEK page: " + settings::authorPageAddress(c.id) + "\r\n\r\n" + c.text);
  }
}

}  // namespace
}  // namespace vek::test
