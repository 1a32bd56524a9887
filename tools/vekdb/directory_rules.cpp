/*
 * Compares a structure, and then its rows, with what the directory needs, guided by one table of
 * view names, property names and type letters. directoryShapeFaults goes through the whole table,
 * while isMeantAsDirectory is content with one of its view names. checkDirectoryRules looks its
 * properties up by name and expects a structure that has passed the shape check. It goes through
 * the authors first, because the map from id to row built there is what the products are checked
 * against. Faults gather in one vector in that order, each view's name order warning after its row
 * faults.
 */
#include "tools/vekdb/directory_rules.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "tools/tsv/tsv.h"

namespace vek::vekdb {
namespace {

// type is a letter as typeOf returns it, such as 'I' for an integer or 'S' for a string.
struct IndexProperty {
  const char* name;
  char type;
};

// A view that must be present. The order of properties here does not bind the datafile, since they
// are searched by name.
struct IndexView {
  const char* name;
  std::vector<IndexProperty> properties;
};

// The properties the browser reads.
const IndexView kIndex[] = {
    {"authors",
     {{"id", 'I'},
      {"author", 'S'},
      {"company", 'S'},
      {"website", 'S'},
      {"address_1", 'S'},
      {"address_2", 'S'},
      {"city_zip", 'S'},
      {"country", 'S'},
      {"phone", 'S'},
      {"fax", 'S'}}},
    {"products",
     {{"id", 'I'},
      {"seq", 'I'},
      {"product", 'S'},
      {"url", 'S'},
      {"one_liner", 'S'},
      {"keywords", 'S'},
      {"graphic", 'S'},
      {"machines", 'I'}}},
};

// The platforms' bits of machines: MS-DOS, Windows, OS/2, Macintosh, Unix and Web.
constexpr int32_t kPlatformBits = 63;

char typeOf(const Field& column) {
  // Views are answered first, so the type text matters only for plain columns. Of that text the
  // first letter counts, and an empty one gives '\0', which equals no type in kIndex.
  if (column.isView()) return 'V';
  const std::string type = column.typeText();
  return type.empty() ? '\0' : type[0];
}

// Whether the browser hands address to the desktop: a web or FTP address with a host, or a mail
// address, without control characters.
bool opensInBrowser(std::string_view address) {
  for (const char c : address) {
    // Where char is signed, a byte such as 0xE9 would be negative and so count as below 0x20; as
    // unsigned it is 233 and passes.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(address.substr(0, colon));
  // The scheme is compared in capitals, so "Http" and "http" are both accepted.
  upperAnsiInPlace(scheme);
  const std::string_view rest = address.substr(colon + 1);
  if (scheme == "MAILTO") return !rest.empty();
  if (scheme == "HTTP" || scheme == "HTTPS" || scheme == "FTP") {
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  }
  return false;
}

// "docs/a.htm" is relative, "c:a.htm" is not. An empty url is not relative either, which lets the
// caller treat it as no url at all.
bool isRelative(std::string_view url) {
  return !url.empty() && url.find(':') == std::string_view::npos;
}

// The first place where names fall out of order, and how many rows do.
void checkNameOrder(const View& view, RuleFault::View which, const char* property,
                    const RowNamer& name, std::vector<RuleFault>& faults) {
  const StringProperty names(property);
  int first = -1;
  int count = 0;
  std::string previous;
  std::string firstPrevious, firstName;
  for (int r = 0; r < view.rowCount(); ++r) {
    std::string current = view[r][names].asString();
    // Each name is compared with the one just before it, not with the greatest so far: A, D, B, C
    // counts one row, B, although C also sorts before D. Names that differ only in case are in
    // order.
    if (r > 0 && compareNoCase(previous, current) > 0) {
      if (first < 0) {
        first = r;
        firstPrevious = previous;
        firstName = current;
      }
      ++count;
    }
    // Moving is possible only here, after the comparison and after firstName has taken its copy.
    previous = std::move(current);
  }
  // Past this line first is at least 1, since row 0 is never compared, so first - 1 below is a
  // real row.
  if (first < 0) return;
  faults.push_back({which, first, property,
                    "not in name order: " + quoteText(firstName) + " comes after " +
                        quoteText(firstPrevious) + " on " + name(which, first - 1) + " (" +
                        std::to_string(count) + (count == 1 ? " row is" : " rows are") +
                        " out of order; the browser shows the rows as stored)",
                    true});
}

}  // namespace

std::vector<std::string> directoryShapeFaults(const Field& root) {
  std::vector<std::string> faults;
  for (const IndexView& index : kIndex) {
    const Field* view = nullptr;
    for (int c = 0; c < root.columnCount(); ++c) {
      const Field* top = root.columnAt(c);
      // A plain property named like the view does not count; it must be a view itself.
      if (top->isView() && equalNoCase(top->bareName(), index.name)) view = top;
    }
    if (view == nullptr) {
      faults.push_back("it has no top-level view '" + std::string(index.name) + "'");
      // A missing view gives this one fault instead of one for each of its properties, and view is
      // not used while null.
      continue;
    }
    for (const IndexProperty& p : index.properties) {
      bool found = false;
      for (int c = 0; c < view->columnCount() && !found; ++c) {
        const Field& column = *view->columnAt(c);
        // Name and type must match in the same column, so an id stored as S is reported as a
        // missing id:I.
        found = typeOf(column) == p.type && equalNoCase(column.bareName(), p.name);
      }
      if (!found) {
        faults.push_back("view '" + std::string(index.name) + "' has no property " + p.name + ":" +
                         p.type);
      }
    }
  }
  return faults;
}

bool isMeantAsDirectory(const Field& root) {
  for (const IndexView& index : kIndex) {
    for (int c = 0; c < root.columnCount(); ++c) {
      const Field* top = root.columnAt(c);
      // One of the two views is enough: a structure with authors but no products counts as a
      // directory, and directoryShapeFaults then names the missing view.
      if (top->isView() && equalNoCase(top->bareName(), index.name)) return true;
    }
  }
  return false;
}

std::vector<RuleFault> checkDirectoryRules(const View& authors, const View& products,
                                           const RowNamer& name) {
  std::vector<RuleFault> faults;
  IntProperty id("id"), seq("seq"), machines("machines");
  StringProperty website("website"), url("url");

  std::map<int32_t, int> authorRow;
  for (int r = 0; r < authors.rowCount(); ++r) {
    const int32_t n = authors[r][id].asInt();
    // emplace leaves an existing entry alone, so the map keeps the first row of an id. With id 5
    // on rows 0, 1 and 2, rows 1 and 2 each give a fault that points to row 0.
    const auto [at, isNew] = authorRow.emplace(n, r);
    if (!isNew) {
      faults.push_back({RuleFault::authors, r, "id",
                        "id " + std::to_string(n) + " is also the id of the author on " +
                            name(RuleFault::authors, at->second),
                        false});
    }
    const std::string site = authors[r][website].asString();
    // An author may have no website; an empty one matters only when a product has a relative url.
    if (!site.empty() && !opensInBrowser(site)) {
      faults.push_back({RuleFault::authors, r, "website",
                        "website " + quoteText(site) +
                            " is not an address the browser opens (one that begins with "
                            "http://, https://, ftp:// or mailto:)",
                        false});
    }
  }
  checkNameOrder(authors, RuleFault::authors, "author", name, faults);

  std::map<std::pair<int32_t, int32_t>, int> productRow;
  for (int r = 0; r < products.rowCount(); ++r) {
    const int32_t n = products[r][id].asInt();
    const int32_t s = products[r][seq].asInt();
    const auto author = authorRow.find(n);
    // The row goes through the remaining checks even without an author, so author may still be the
    // end iterator further down.
    if (author == authorRow.end()) {
      faults.push_back({RuleFault::products, r, "id",
                        "id " + std::to_string(n) + " is the id of no author", false});
    }
    if (const auto [at, isNew] = productRow.emplace(std::pair(n, s), r); !isNew) {
      faults.push_back({RuleFault::products, r, "seq",
                        "id " + std::to_string(n) + " and seq " + std::to_string(s) +
                            " are also those of the product on " +
                            name(RuleFault::products, at->second),
                        false});
    }
    // 65 is 64 + 1 and leaves 64 after the mask, a fault; 0 to 63 leave nothing. A negative number
    // has high bits set and is a fault too.
    if (const int32_t bits = products[r][machines].asInt(); (bits & ~kPlatformBits) != 0) {
      faults.push_back({RuleFault::products, r, "machines",
                        "machines " + std::to_string(bits) +
                            " holds bits of no platform; the platforms are 1, 2, 4, 8, 16 "
                            "and 32",
                        false});
    }
    const std::string address = products[r][url].asString();
    if (isRelative(address)) {
      // The end test guards the lookup and keeps a product of unknown author from a second fault
      // with the same cause. Where authors share an id, the website of the first one counts.
      if (author != authorRow.end() && authors[author->second][website].asString().empty()) {
        faults.push_back({RuleFault::products, r, "url",
                          "relative url " + quoteText(address) +
                              " has no website of its author to resolve against",
                          false});
      }
    } else if (!address.empty() && !opensInBrowser(address)) {
      // What gets here is empty, which is allowed, or has a colon and must be a full address.
      faults.push_back({RuleFault::products, r, "url",
                        "url " + quoteText(address) +
                            " is not an address the browser opens (one that begins with "
                            "http://, https://, ftp:// or mailto:, or a relative one, without a "
                            "colon)",
                        false});
    }
  }
  checkNameOrder(products, RuleFault::products, "product", name, faults);
  return faults;
}

}  // namespace vek::vekdb
