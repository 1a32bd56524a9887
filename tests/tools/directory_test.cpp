// The sample directory in resources/directory, as the build reads it: it must parse, keep the
// invariants the browser relies on, and cover every path of the browser.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/collation.h"
#include "engine/core/row_index.h"
#include "tools/tsv/tsv.h"

namespace vek {
namespace {

// Loads the sample's two TSV tables once for the whole suite, turns their rows into typed records,
// and indexes these by author id for the tests to share. The tests then compare the files with the
// structure text below, check ids, numbering and sort order, confine web addresses to the example
// domains, and measure size and variety. They read the shared data without changing it, so they
// can run in any order. If loading throws, each test stops in its setup with the loader's message
// instead of reaching a null pointer.
const char* const kStructure =
    "authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,city_zip:S,country:S,"
    "phone:S,fax:S],"
    "products[id:I,seq:I,product:S,url:S,one_liner:S,keywords:S,graphic:S,machines:I]";

std::string directoryPath(const char* file) {
  return std::string(VEK_SOURCE_DIR) + "/resources/directory/" + file;
}

// After line, the members follow the column order of authors.tsv, because the loader fills them by
// position. Nearly all are strings, so two swapped members would still compile and silently
// exchange their columns.
struct Author {
  // Taken from the TSV row so that a failed check can point at the place in the file.
  long line;
  int32_t id;
  std::string author, company, website, address1, address2, cityZip, country, phone, fax;
};

struct Product {
  long line;
  int32_t id, seq;
  std::string product, url, oneLiner, keywords, graphic;
  // A bit mask: 1 MS-DOS, 2 Windows, 4 OS/2, 8 Macintosh, 16 Unix, 32 Web. DOS and Windows
  // together give 3, and 0 means unspecified.
  int32_t machines;
};

// A decimal integer as an I column holds it, or a failure naming the cell.
int32_t integerCell(const TsvTable& t, const TsvRow& row, size_t column) {
  const std::string& cell = row.cells[column];
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  // The whole cell has to be consumed: "12x" parses as 12 but stops before the end, so it is
  // reported. A number outside 32 bits sets ec. The failure is not fatal: loading goes on with
  // what was parsed, 12 here, or 0 for an empty or overflowing cell, so one run reports several
  // bad cells.
  if (cell.empty() || ec != std::errc() || end != cell.data() + cell.size()) {
    ADD_FAILURE() << t.errorAt(FaultKind::notAnInteger, row, column + 1,
                               "not an integer: \"" + cell + "\"")
                         .what();
  }
  return value;
}

// Holds both tables as read and as typed records. The map byId points into the authors vector, so
// that vector must not grow once the map is filled, and a copy of this object would still point
// into the original.
struct Directory {
  TsvTable authorTable, productTable;
  std::vector<Author> authors;
  std::vector<Product> products;
  std::map<int32_t, const Author*> byId;
  std::map<int32_t, int> productCount;

  Directory()
      : authorTable(readTsvFile(directoryPath("authors.tsv"))),
        productTable(readTsvFile(directoryPath("products.tsv"))) {
    for (const TsvRow& r : authorTable.rows) {
      const auto& c = r.cells;
      // Cells are indexed without a check, so a row needs ten cells here and eight in the products
      // table.
      authors.push_back({r.line, integerCell(authorTable, r, 0), c[1], c[2], c[3], c[4], c[5], c[6],
                         c[7], c[8], c[9]});
    }
    for (const TsvRow& r : productTable.rows) {
      const auto& c = r.cells;
      products.push_back({r.line, integerCell(productTable, r, 0), integerCell(productTable, r, 1),
                          c[2], c[3], c[4], c[5], c[6], integerCell(productTable, r, 7)});
    }
    // Runs after the last push_back, since a reallocation would leave the pointers dangling. For a
    // repeated id emplace keeps the first author, which leaves the map smaller than the vector;
    // the invariants test detects duplicates that way.
    for (const Author& a : authors) byId.emplace(a.id, &a);
    // Authors without products get no entry, so readers of this map must treat a missing id as
    // zero.
    for (const Product& p : products) ++productCount[p.id];
  }
};

class SampleDirectory : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An exception is kept as text here, because the tests that need the data have yet to start;
    // SetUp reports it for each of them.
    try {
      dir = new Directory();
    } catch (const std::exception& e) {
      loadError = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete dir;
    // With the tests repeated in one process, a later load that throws must leave null here, not
    // the deleted object, for SetUp to notice.
    dir = nullptr;
  }
  // A fatal failure in SetUp makes the framework skip the test body, so the bodies use dir without
  // checking it.
  void SetUp() override { ASSERT_NE(dir, nullptr) << loadError; }

  static Directory* dir;
  static std::string loadError;
};
Directory* SampleDirectory::dir = nullptr;
std::string SampleDirectory::loadError;

// The header names of one view of a structure text such as "authors[id:I,author:S],...".
std::vector<std::string> structureNames(const std::string& structure, const std::string& view) {
  std::vector<std::string> names;
  const size_t open = structure.find(view + "[");
  if (open == std::string::npos) return names;
  const size_t close = structure.find(']', open);
  // Takes the text between the brackets. In "authors[id:I,author:S]" the view starts at 0 and the
  // closing bracket is at 21, so 13 characters from position 8 remain: "id:I,author:S".
  std::stringstream fields(
      structure.substr(open + view.size() + 1, close - open - view.size() - 1));
  for (std::string field; std::getline(fields, field, ',');) {
    // Drops the type after the colon, so "id:I" gives "id".
    names.push_back(field.substr(0, field.find(':')));
  }
  return names;
}

TEST_F(SampleDirectory, FollowsTheIndexSchema) {
  // Binary mode keeps line ends as stored, so the exact comparison below also fails on a stray
  // newline at the end of the file.
  std::ifstream in(directoryPath("structure.txt"), std::ios::binary);
  ASSERT_TRUE(in) << directoryPath("structure.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), kStructure);
  EXPECT_EQ(dir->authorTable.header, structureNames(kStructure, "authors"));
  EXPECT_EQ(dir->productTable.header, structureNames(kStructure, "products"));
}

TEST_F(SampleDirectory, KeepsTheInvariantsTheBrowserReliesOn) {
  EXPECT_LE(dir->authors.size(), size_t{kMaxRowCount});
  EXPECT_LE(dir->products.size(), size_t{kMaxRowCount});
  EXPECT_EQ(dir->byId.size(), dir->authors.size()) << "two authors share an id";

  // Pairs of author id and seq: 7/1 and 8/1 may both exist, a second 7/1 may not.
  std::set<std::pair<int32_t, int32_t>> numbers;
  for (const Product& p : dir->products) {
    EXPECT_TRUE(dir->byId.count(p.id))
        << "products.tsv:" << p.line << ": id " << p.id << " names no author";
    // The order test also depends on this, as it compares an author's first seq with 0.
    EXPECT_GE(p.seq, 1) << "products.tsv:" << p.line;
    EXPECT_TRUE(numbers.insert({p.id, p.seq}).second)
        << "products.tsv:" << p.line << ": number " << p.id << "/" << p.seq << " taken twice";
    // 63 is the sum of the six platform bits. A value of 64 leaves 64 after the mask and fails,
    // and so does a negative number, whose high bits are set.
    EXPECT_EQ(p.machines & ~63, 0) << "products.tsv:" << p.line << ": unknown platform bits";
  }
}

TEST_F(SampleDirectory, IsStoredInNameOrder) {
  // Authors by name, products by name, in the system's text order; ties by id and seq, so that
  // the products of one author also run in ascending seq.
  for (size_t i = 1; i < dir->authors.size(); ++i) {
    const Author& a = dir->authors[i - 1];
    const Author& b = dir->authors[i];
    const int c = compareNoCase(a.author, b.author);
    // Strictly ascending: equal names need a rising id, so a repeated row fails too.
    EXPECT_TRUE(c < 0 || (c == 0 && a.id < b.id)) << "authors.tsv:" << b.line;
  }
  // Comparing neighbours does not show the order within one author. "Alpha" with seq 2 followed by
  // "Beta" with seq 1 of the same author is in name order, yet fails the loop below.
  std::map<int32_t, int32_t> lastSeq;
  for (size_t i = 1; i < dir->products.size(); ++i) {
    const Product& a = dir->products[i - 1];
    const Product& b = dir->products[i];
    const int c = compareNoCase(a.product, b.product);
    EXPECT_TRUE(c < 0 || (c == 0 && std::pair(a.id, a.seq) < std::pair(b.id, b.seq)))
        << "products.tsv:" << b.line;
  }
  for (const Product& p : dir->products) {
    // The first lookup of an id creates a 0, which any seq from 1 up exceeds.
    EXPECT_GT(p.seq, lastSeq[p.id]) << "products.tsv:" << p.line;
    lastSeq[p.id] = p.seq;
  }
}

// The host of an absolute web address ("scheme://host/..." or "www.host/..."), or "" for a
// relative one.
std::string hostOf(std::string_view address) {
  const size_t scheme = address.find("://");
  if (scheme != std::string_view::npos) {
    address.remove_prefix(scheme + 3);
  } else if (address.substr(0, 4) != "www.") {
    return "";
  }
  // Ends the host at a port or a path, whichever comes first; with neither, the rest of the
  // address is the host.
  std::string host(address.substr(0, address.find_first_of("/:")));
  upperAnsiInPlace(host);
  return host;
}

// Expects upper case, as hostOf returns it. Accepts a listed domain itself or a name below it.
bool isExampleHost(const std::string& host) {
  for (const char* domain : {"EXAMPLE.COM", "EXAMPLE.NET", "EXAMPLE.ORG"}) {
    const std::string d = domain;
    if (host == d) return true;
    if (host.size() > d.size() &&
        host.compare(host.size() - d.size() - 1, d.size() + 1, "." + d) == 0) {
      return true;
    }
  }
  return false;
}

TEST_F(SampleDirectory, UsesOnlyTheExampleDomains) {
  // The helpers are tried on fixed addresses first, since the checks of the data rest on them.
  EXPECT_EQ(hostOf("http://www.example.com:8080/x"), "WWW.EXAMPLE.COM");
  EXPECT_EQ(hostOf("www.example.org/~kim"), "WWW.EXAMPLE.ORG");
  EXPECT_EQ(hostOf("products/x.html"), "");
  EXPECT_FALSE(isExampleHost("EXAMPLE.COM.EVIL.NET"));
  EXPECT_FALSE(isExampleHost("NOTEXAMPLE.COM"));

  auto check = [](const std::string& address, const char* file, long line) {
    const std::string host = hostOf(address);
    // Relative and empty addresses are passed over. A colon alone is enough to require an example
    // host, so "mailto:kim" fails: hostOf finds no host in it.
    if (address.find(':') != std::string::npos || !host.empty()) {
      EXPECT_TRUE(isExampleHost(host)) << file << ":" << line << ": " << address;
    }
  };
  for (const Author& a : dir->authors) check(a.website, "authors.tsv", a.line);
  for (const Product& p : dir->products) {
    check(p.url, "products.tsv", p.line);
    check(p.graphic, "products.tsv", p.line);
  }
}

TEST_F(SampleDirectory, IsLargeEnoughForOverAHundredChunks) {
  // The datafile holds every text with a terminating byte and every integer in at most four
  // bytes; its chunks hold 10000 bytes each.
  size_t bytes = 0;
  for (const TsvTable* t : {&dir->authorTable, &dir->productTable}) {
    for (const TsvRow& r : t->rows) {
      // Counts the TSV text, one extra byte per cell, so an integer is measured by its digits:
      // "1234" counts as 5.
      for (const std::string& cell : r.cells) bytes += cell.size() + 1;
    }
  }
  // 1,200,000 bytes would fill 120 chunks, which leaves a margin above one hundred for the
  // integers counted too high.
  EXPECT_GT(bytes, 1'200'000u);
  EXPECT_GE(dir->authors.size(), 3500u);
  EXPECT_GE(dir->products.size(), 8000u);
}

bool hasByteIn(const std::string& s, unsigned lo, unsigned hi) {
  for (char c : s) {
    // Where char is signed, byte E9 would be negative and convert to a huge unsigned value,
    // missing the range; the cast keeps it at 233.
    const unsigned b = static_cast<unsigned char>(c);
    if (b >= lo && b <= hi) return true;
  }
  return false;
}

bool startsWith(const std::string& s, std::string_view prefix) {
  // substr stops at the end of a shorter string, which then differs from the prefix, so no length
  // check is needed.
  return std::string_view(s).substr(0, prefix.size()) == prefix;
}

bool endsWithSlash(const std::string& s) {
  return !s.empty() && s.back() == '/';
}

// Tells relative addresses by the missing colon, so "products/x.html" and "/x.html" count. An
// empty address does not; it stands for no homepage.
bool isRelative(const Product& p) {
  return !p.url.empty() && p.url.find(':') == std::string::npos;
}

// Counts the records that show each property and compares the count with a minimum, so that sample
// data which loses a case fails by name.
TEST_F(SampleDirectory, CoversEveryPathOfTheBrowser) {
  const Directory& d = *dir;
  std::map<std::string, int> companySize;
  // Collects the ids under each exact author name; a name with more than one id belongs to
  // different authors.
  std::map<std::string, std::set<int32_t>> namesakes;
  for (const Author& a : d.authors) {
    if (!a.company.empty()) ++companySize[a.company];
    namesakes[a.author].insert(a.id);
  }
  // at throws for a product whose id names no author. The callers test isRelative first, so the
  // lookup is made for relative addresses only.
  auto websiteOf = [&](const Product& p) { return d.byId.at(p.id)->website; };

  auto authors = [&](std::function<bool(const Author&)> f) {
    int n = 0;
    for (const Author& a : d.authors) n += f(a);
    return n;
  };
  auto products = [&](std::function<bool(const Product&)> f) {
    int n = 0;
    for (const Product& p : d.products) n += f(p);
    return n;
  };
  auto authorsWithProducts = [&](int count) {
    // count is captured by value, the rest by reference. A missing map entry compares as 0, which
    // is how authors without products are found.
    return authors([&, count](const Author& a) {
      auto it = d.productCount.find(a.id);
      return (it == d.productCount.end() ? 0 : it->second) == count;
    });
  };

  // The counts are computed while the array is initialised, each by its own pass over the records,
  // so all of them are ready before the first check.
  struct Property {
    const char* what;
    int count;
    int atLeast;
  } properties[] = {
      // Author list, company order and the author pane.
      {"author without a company", authors([](auto& a) { return a.company.empty(); }), 100},
      {"author with a company", authors([](auto& a) { return !a.company.empty(); }), 100},
      {"company that sorts below \"0\"",
       authors([](auto& a) { return !a.company.empty() && compareNoCase(a.company, "0") < 0; }), 5},
      {"company beginning with a digit", authors([](auto& a) {
         return !a.company.empty() && a.company[0] >= '0' && a.company[0] <= '9';
       }),
       3},
      {"company of three or more authors",
       [&] {
         int n = 0;
         // Adds 1 for a company, not for its authors: sizes 5, 3 and 2 give 2.
         for (const auto& [name, size] : companySize) n += size >= 3;
         return n;
       }(),
       10},
      {"namesakes with different ids",
       [&] {
         int n = 0;
         for (const auto& [name, ids] : namesakes) n += ids.size() > 1;
         return n;
       }(),
       2},
      {"accented author name", authors([](auto& a) { return hasByteIn(a.author, 0xC0, 0xFF); }),
       20},
      {"accented company", authors([](auto& a) { return hasByteIn(a.company, 0xC0, 0xFF); }), 5},
      {"accented city", authors([](auto& a) { return hasByteIn(a.cityZip, 0xC0, 0xFF); }), 20},
      {"accented country", authors([](auto& a) { return hasByteIn(a.country, 0xC0, 0xFF); }), 5},
      {"empty website", authors([](auto& a) { return a.website.empty(); }), 20},
      {"website with a trailing slash", authors([](auto& a) { return endsWithSlash(a.website); }),
       20},
      {"website without a trailing slash",
       authors([](auto& a) { return !a.website.empty() && !endsWithSlash(a.website); }), 20},
      {"http:// website", authors([](auto& a) { return startsWith(a.website, "http://"); }), 1000},
      {"https:// website", authors([](auto& a) { return startsWith(a.website, "https://"); }), 3},
      {"ftp:// website", authors([](auto& a) { return startsWith(a.website, "ftp://"); }), 3},
      {"empty first address line before a filled one", authors([](auto& a) {
         return a.address1.empty() && (!a.address2.empty() || !a.cityZip.empty());
       }),
       10},
      {"address of only city and country", authors([](auto& a) {
         return a.address1.empty() && a.address2.empty() && !a.cityZip.empty() &&
                !a.country.empty();
       }),
       10},
      {"no address at all", authors([](auto& a) {
         return a.address1.empty() && a.address2.empty() && a.cityZip.empty() && a.country.empty();
       }),
       3},
      {"empty phone", authors([](auto& a) { return a.phone.empty(); }), 10},
      {"fax", authors([](auto& a) { return !a.fax.empty(); }), 10},
      {"three-digit id", authors([](auto& a) { return a.id >= 100 && a.id <= 999; }), 20},
      {"four-digit id", authors([](auto& a) { return a.id >= 1000 && a.id <= 9999; }), 20},
      // Product stepping and the details report.
      {"author without products", authorsWithProducts(0), 20},
      {"author with a single product", authorsWithProducts(1), 100},
      {"author with twelve or more products", authors([&](auto& a) {
         auto it = d.productCount.find(a.id);
         return it != d.productCount.end() && it->second >= 12;
       }),
       5},
      {"seq of three digits", products([](auto& p) { return p.seq >= 100; }), 1},
      // Homepages.
      {"relative address on a site with a trailing slash",
       products([&](auto& p) { return isRelative(p) && endsWithSlash(websiteOf(p)); }), 20},
      {"relative address on a site without one", products([&](auto& p) {
         // The website must be tested for being empty, because an empty string also has no
         // trailing slash and would be counted here.
         return isRelative(p) && !websiteOf(p).empty() && !endsWithSlash(websiteOf(p));
       }),
       20},
      {"relative address from the root on a site without a slash", products([&](auto& p) {
         return isRelative(p) && startsWith(p.url, "/") && !websiteOf(p).empty() &&
                !endsWithSlash(websiteOf(p));
       }),
       10},
      {"http:// homepage", products([](auto& p) { return startsWith(p.url, "http://"); }), 1000},
      {"https:// homepage", products([](auto& p) { return startsWith(p.url, "https://"); }), 3},
      {"ftp:// homepage", products([](auto& p) { return startsWith(p.url, "ftp://"); }), 3},
      {"no homepage", products([](auto& p) { return p.url.empty(); }), 20},
      // Product pane and platform filter.
      {"unspecified platform (0)", products([](auto& p) { return p.machines == 0; }), 20},
      {"MS-DOS (1)", products([](auto& p) { return (p.machines & 1) != 0; }), 20},
      {"Windows (2)", products([](auto& p) { return (p.machines & 2) != 0; }), 20},
      {"OS/2 (4)", products([](auto& p) { return (p.machines & 4) != 0; }), 20},
      {"Macintosh (8)", products([](auto& p) { return (p.machines & 8) != 0; }), 20},
      {"Unix (16)", products([](auto& p) { return (p.machines & 16) != 0; }), 20},
      {"Web (32)", products([](auto& p) { return (p.machines & 32) != 0; }), 20},
      {"DOS and Windows (3)", products([](auto& p) { return p.machines == 3; }), 20},
      {"every platform (63)", products([](auto& p) { return p.machines == 63; }), 1},
      {"keywords", products([](auto& p) { return !p.keywords.empty(); }), 1000},
      {"no keywords", products([](auto& p) { return p.keywords.empty(); }), 20},
      {"no one-liner", products([](auto& p) { return p.oneLiner.empty(); }), 5},
      {"icon address", products([](auto& p) { return !p.graphic.empty(); }), 100},
      {"no icon address", products([](auto& p) { return p.graphic.empty(); }), 100},
      // Prefix search: words that begin with a digit or a sign, and the bytes 80 to 9F.
      {"product name beginning with a digit",
       products([](auto& p) { return p.product[0] >= '0' && p.product[0] <= '9'; }), 3},
      {"product name beginning with a sign", products([](auto& p) {
         // The unsigned type keeps the argument of isalnum in its valid range and lets the
         // comparison exclude bytes from 80 up, so "(" counts as a sign and an accented letter
         // does not.
         const unsigned char c = p.product[0];
         return c < 0x80 && !std::isalnum(c);
       }),
       3},
      {"byte from 80 to 9F (such as the euro sign)",
       products([](auto& p) { return hasByteIn(p.product + p.oneLiner, 0x80, 0x9F); }), 3},
  };
  for (const Property& p : properties) {
    // Not fatal, so one run lists every property that falls short.
    EXPECT_GE(p.count, p.atLeast) << p.what;
  }
}

}  // namespace
}  // namespace vek
