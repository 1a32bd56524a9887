#include "tools/vekdb/directory_rules.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "common/web_address.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "tools/tsv/char_names.h"
#include "tools/tsv/tsv.h"

namespace vek::vekdb {
namespace {

struct IndexProperty {
  const char* name;
  char type;
};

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
  if (column.isView()) return 'V';
  const std::string type = column.typeText();
  return type.empty() ? '\0' : type[0];
}

// Addresses in messages are cut later than other texts: the part that matters may come last.
constexpr size_t kAddressShown = 100;

std::string quoteAddress(std::string_view address) {
  return quoteText(address, kAddressShown);
}

// The most control characters of one text that a fault lists.
constexpr size_t kControlsListed = 10;

// The bytes of Windows-1252 text that are control characters (C0, DEL, and the five bytes the
// code page leaves undefined, which stand for C1 controls), at their places in the text.
std::vector<CharacterAt> controlCharacters(std::string_view text) {
  std::vector<CharacterAt> found;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (isControlCharacter(b) && windows1252ByteOf(b) == b) found.push_back({i + 1, b});
  }
  return found;
}

// The text properties of a view, whose values the control characters rule reads.
std::vector<int16_t> textProperties(const View& view) {
  const PropertyRegistry& registry = PropertyRegistry::instance();
  std::vector<int16_t> texts;
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    if (registry.type(view.propertyAt(c)) == 'S') texts.push_back(view.propertyAt(c));
  }
  return texts;
}

// Reports the control characters of the texts of a row, property by property.
void checkTexts(const View& view, RuleFault::View which, int row, const std::vector<int16_t>& texts,
                const std::function<void(RuleFault&&)>& report) {
  for (const int16_t id : texts) {
    const std::vector<CharacterAt> found =
        controlCharacters(ValueRef(view.rowAt(row), id).asString());
    if (found.empty()) continue;
    report({which, row, PropertyRegistry::instance().name(id), FaultKind::controlCharacter,
            (found.size() == 1 ? "control character "
                               : std::to_string(found.size()) + " control characters: ") +
                listCharacters(found, true, kControlsListed) +
                " of the text; the directory's texts cannot hold control characters"});
  }
}

// Reports the first place where names fall out of order, and how many rows do, as one warning.
void checkNameOrder(const View& view, RuleFault::View which, const char* property,
                    const RowNamer& name, const RuleOptions& options,
                    const std::function<void(RuleFault&&)>& report) {
  const StringProperty names(property);
  int first = -1;
  int firstPreviousRow = -1;
  int count = 0;
  int previousRow = -1;
  std::string previous;
  std::string firstPrevious, firstName;
  for (int r = 0; r < view.rowCount(); ++r) {
    if (options.wasRead && !options.wasRead(which, r, property)) continue;
    std::string current = view[r][names].asString();
    if (previousRow >= 0 && compareNoCase(previous, current) > 0) {
      if (first < 0) {
        first = r;
        firstPreviousRow = previousRow;
        firstPrevious = previous;
        firstName = current;
      }
      ++count;
    }
    previous = std::move(current);
    previousRow = r;
  }
  if (first < 0) return;
  report({which, first, property, FaultKind::nameOrder,
          "not in name order: " + quoteText(firstName) + " comes after " +
              quoteText(firstPrevious) + " on " + name(which, firstPreviousRow) + " (" +
              std::to_string(count) + (count == 1 ? " row is" : " rows are") +
              " out of order; the browser shows the rows as stored)"});
}

}  // namespace

std::vector<std::string> directoryShapeFaults(const Field& root) {
  std::vector<std::string> faults;
  for (const IndexView& index : kIndex) {
    const Field* view = nullptr;
    for (int c = 0; c < root.columnCount(); ++c) {
      const Field* top = root.columnAt(c);
      if (top->isView() && equalNoCase(top->bareName(), index.name)) view = top;
    }
    if (view == nullptr) {
      faults.push_back("it has no top-level view '" + std::string(index.name) + "'");
      continue;
    }
    for (const IndexProperty& p : index.properties) {
      bool found = false;
      for (int c = 0; c < view->columnCount() && !found; ++c) {
        const Field& column = *view->columnAt(c);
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
      if (top->isView() && equalNoCase(top->bareName(), index.name)) return true;
    }
  }
  return false;
}

void checkDirectoryRules(const View& authors, const View& products, const RowNamer& name,
                         const RuleOptions& options,
                         const std::function<void(RuleFault&&)>& report) {
  auto read = [&](RuleFault::View view, int row, std::string_view property) {
    return !options.wasRead || options.wasRead(view, row, property);
  };
  IntProperty id("id"), seq("seq"), machines("machines");
  StringProperty website("website"), url("url");
  const std::vector<int16_t> authorTexts =
      options.controlCharacters ? textProperties(authors) : std::vector<int16_t>();
  const std::vector<int16_t> productTexts =
      options.controlCharacters ? textProperties(products) : std::vector<int16_t>();

  // Hashed, not ordered: nothing walks them in order, and a tree of a million rows costs more
  // per row than one of a thousand.
  std::unordered_map<int32_t, int> authorRow;
  authorRow.reserve(size_t(authors.rowCount()));
  for (int r = 0; r < authors.rowCount(); ++r) {
    checkTexts(authors, RuleFault::authors, r, authorTexts, report);
    if (!read(RuleFault::authors, r, "id")) continue;
    const int32_t n = authors[r][id].asInt();
    const auto [at, isNew] = authorRow.emplace(n, r);
    if (!isNew) {
      report({RuleFault::authors, r, "id", FaultKind::duplicateAuthorId,
              "id " + std::to_string(n) + " is also the id of the author on " +
                  name(RuleFault::authors, at->second)});
    }
    if (!read(RuleFault::authors, r, "website")) continue;
    const std::string site = authors[r][website].asString();
    if (!site.empty() && !isOpenableAddress(site)) {
      report({RuleFault::authors, r, "website", FaultKind::unopenableAddress,
              "website " + quoteAddress(site) +
                  " is not an address the browser opens (one that begins with "
                  "http://, https://, ftp:// or mailto:)"});
    }
  }
  checkNameOrder(authors, RuleFault::authors, "author", name, options, report);

  std::unordered_map<uint64_t, int> productRow;  // by id and seq
  productRow.reserve(size_t(products.rowCount()));
  for (int r = 0; r < products.rowCount(); ++r) {
    checkTexts(products, RuleFault::products, r, productTexts, report);
    if (!read(RuleFault::products, r, "id") || !read(RuleFault::products, r, "seq")) continue;
    const int32_t n = products[r][id].asInt();
    const int32_t s = products[r][seq].asInt();
    const auto author = authorRow.find(n);
    if (author == authorRow.end() && options.everyAuthorRead) {
      report({RuleFault::products, r, "id", FaultKind::unknownAuthorId,
              "id " + std::to_string(n) + " is the id of no author"});
    }
    const uint64_t key = uint64_t(uint32_t(n)) << 32 | uint32_t(s);
    if (const auto [at, isNew] = productRow.emplace(key, r); !isNew) {
      report({RuleFault::products, r, "seq", FaultKind::duplicateProduct,
              "id " + std::to_string(n) + " and seq " + std::to_string(s) +
                  " are also those of the product on " + name(RuleFault::products, at->second)});
    }
    if (read(RuleFault::products, r, "machines")) {
      if (const int32_t bits = products[r][machines].asInt(); (bits & ~kPlatformBits) != 0) {
        report({RuleFault::products, r, "machines", FaultKind::unknownPlatformBits,
                "machines " + std::to_string(bits) +
                    " holds bits of no platform; the platforms are 1, 2, 4, 8, 16 and 32"});
      }
    }
    if (!read(RuleFault::products, r, "url")) continue;
    const std::string address = products[r][url].asString();
    if (!isRelativeAddress(address)) {
      if (!address.empty() && !isOpenableAddress(address)) {
        report({RuleFault::products, r, "url", FaultKind::unopenableAddress,
                "url " + quoteAddress(address) +
                    " is not an address the browser opens (one that begins with http://, "
                    "https://, ftp:// or mailto:, or a relative one, without a colon)"});
      }
      continue;
    }
    if (author == authorRow.end() || !read(RuleFault::authors, author->second, "website")) {
      continue;
    }
    const std::string site = authors[author->second][website].asString();
    if (site.empty()) {
      report({RuleFault::products, r, "url", FaultKind::relativeUrlWithoutWebsite,
              "relative url " + quoteAddress(address) +
                  " has no website of its author to resolve against"});
    } else if (looksLikeHostName(address)) {
      report({RuleFault::products, r, "url", FaultKind::hostLikeUrl,
              "relative url " + quoteAddress(address) +
                  " begins like a host name, but goes after its author's website: it becomes " +
                  quoteAddress(joinAddress(site, address)) +
                  " (write it as an address of its own, with http:// or https://)"});
    } else if (isOpenableAddress(site) && !staysOnWebsite(site, address)) {
      const bool web = !originOf(site).empty();
      report({RuleFault::products, r, "url", FaultKind::urlLeavesWebsite,
              "relative url " + quoteAddress(address) + " after the website " + quoteAddress(site) +
                  " becomes " + quoteAddress(joinAddress(site, address)) +
                  (web ? ", on another host; the browser does not open it (begin the url with "
                         "\"/\", or end the website with \"/\")"
                       : ", which is not a web address; the browser does not open it")});
    }
  }
  checkNameOrder(products, RuleFault::products, "product", name, options, report);
}

}  // namespace vek::vekdb
