#include "tools/vekdb/directory_rules.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "common/directory_columns.h"
#include "common/web_address.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "tools/tsv/char_names.h"
#include "tools/tsv/tsv.h"
#include "tools/tsv/unicode_text.h"

namespace vek::vekdb {
namespace {

// The platforms' bits of machines: MS-DOS, Windows, OS/2, Macintosh, Unix and Web.
constexpr int32_t kPlatformBits = 63;

char typeOf(const Field& column) {
  // Views are answered first, so the type text matters only for plain columns. Of that text the
  // first letter counts, and an empty one gives '\0', which equals no type in kIndex.
  if (column.isView()) return 'V';
  const std::string type = column.typeText();
  return type.empty() ? '\0' : type[0];
}

// Addresses in messages are cut later than other texts: the part that matters may come last.
constexpr size_t kAddressShown = 100;

// The most control characters of one text that a fault lists.
constexpr size_t kControlsListed = 10;

// The control characters of a text (C0, DEL, C1; in Windows-1252 the five bytes the code page
// leaves undefined stand for C1 controls), at their places in the text, counted in characters.
// A UTF-8 text that is not valid UTF-8 gives *invalid (the problem at its character) instead.
std::vector<CharacterAt> controlCharacters(std::string_view text, Charset charset,
                                           std::string* invalid) {
  std::vector<CharacterAt> found;
  if (charset == Charset::utf8) {
    size_t characters = 0;
    for (size_t pos = 0; pos < text.size();) {
      ++characters;
      try {
        const char32_t cp = decodeUtf8(text, pos);
        if (isControlCharacter(cp)) found.push_back({characters, cp});
      } catch (const EncodingError& e) {
        *invalid = std::string(e.what()) + " at character " + std::to_string(characters);
        return {};
      }
    }
    return found;
  }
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

using Report = std::function<void(RuleFault&&)>;

// Reports the control characters of the texts of a row, property by property, and texts that are
// not valid in their character set.
void checkTexts(const View& view, RuleFault::View which, int row, const std::vector<int16_t>& texts,
                Charset charset, const Report& report) {
  for (const int16_t id : texts) {
    std::string invalid;
    const std::vector<CharacterAt> found =
        controlCharacters(ValueRef(view.rowAt(row), id).asString(), charset, &invalid);
    if (!invalid.empty()) {
      report({which, row, PropertyRegistry::instance().name(id), FaultKind::invalidUtf8,
              invalid + " of the text"});
      continue;
    }
    if (found.empty()) continue;
    report({which, row, PropertyRegistry::instance().name(id), FaultKind::controlCharacter,
            (found.size() == 1 ? "control character "
                               : std::to_string(found.size()) + " control characters: ") +
                listCharacters(found, true, kControlsListed) +
                " of the text; the directory's texts cannot hold control characters"});
  }
}

// How many rows from the first may hold another value than the empty one in the columns of
// properties; every later row holds the empty values there, as the row before it does.
RowIndex rowsWithValuesOf(const View& view, const std::vector<int16_t>& properties) {
  RowIndex rows = 0;
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    if (std::find(properties.begin(), properties.end(), view.propertyAt(c)) != properties.end()) {
      rows = std::max(rows, view.rowsWithValues(c));
    }
  }
  return rows;
}

// The rows before alike and the first from alike on: those that can differ from the row before.
RowIndex distinctRows(RowIndex rows, RowIndex alike) {
  return alike < rows ? alike + 1 : rows;
}

// Runs checkRow over the rows of a view: those before alike one by one, then the rows from alike
// on, which read alike. A row only adds to the rules' state what its values are keyed by, so a
// row that reads as the one before it leaves the state as it was: the second of the alike rows
// stands for every later one, and its faults are reported once, covering them all (with those of
// the first, when it has the same).
void checkRows(RowIndex rows, RowIndex alike,
               const std::function<void(int, const Report&)>& checkRow, const Report& report) {
  for (int r = 0; r < alike; ++r) checkRow(r, report);
  if (alike >= rows) return;
  std::vector<RuleFault> first, second;
  checkRow(alike, [&](RuleFault&& f) { first.push_back(std::move(f)); });
  if (alike + 1 < rows) checkRow(alike + 1, [&](RuleFault&& f) { second.push_back(std::move(f)); });
  for (RuleFault& f : first) {
    const auto same = std::find_if(second.begin(), second.end(), [&](const RuleFault& s) {
      return s.kind == f.kind && s.property == f.property && s.problem == f.problem;
    });
    if (same != second.end()) {
      f.rows = rows - alike;
      second.erase(same);
    }
    report(std::move(f));
  }
  for (RuleFault& f : second) {
    f.rows = rows - f.row;
    report(std::move(f));
  }
}

// Reports the first place where names fall out of order, and how many rows do, as one warning.
// Rows from alike on all hold the empty name: only the first of them can fall out of order.
void checkNameOrder(const View& view, RuleFault::View which, const char* property, RowIndex alike,
                    const RowNamer& name, const RuleOptions& options, const Report& report) {
  const StringProperty names(property);
  const RowIndex rows = distinctRows(view.rowCount(), alike);
  int first = -1;
  int firstPreviousRow = -1;
  int count = 0;
  int previousRow = -1;
  std::string previous;
  std::string firstPrevious, firstName;
  for (int r = 0; r < rows; ++r) {
    if (options.wasRead && !options.wasRead(which, r, property)) continue;
    std::string current = view[r][names].asString();
    const bool utf8 = options.charset == Charset::utf8;
    if (previousRow >= 0 &&
        (utf8 ? compareCollated(previous, current) : compareNoCase(previous, current)) > 0) {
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
          "not in name order: " + quoteIn(options.charset, firstName) + " comes after " +
              quoteIn(options.charset, firstPrevious) + " on " + name(which, firstPreviousRow) +
              " (" + std::to_string(count) + (count == 1 ? " row is" : " rows are") +
              " out of order; the browser shows the rows as stored)"});
}

}  // namespace

std::vector<std::string> directoryShapeFaults(const Field& root) {
  std::vector<std::string> faults;
  for (DirectoryView index : kDirectoryViews) {
    const char* name = directoryViewName(index);
    const Field* view = nullptr;
    for (int c = 0; c < root.columnCount(); ++c) {
      const Field* top = root.columnAt(c);
      if (top->isView() && equalNoCase(top->bareName(), name)) view = top;
    }
    if (view == nullptr) {
      faults.push_back("it has no top-level view '" + std::string(name) + "'");
      continue;
    }
    for (const DirectoryColumn& p : kDirectoryColumns) {
      if (p.view != index) continue;
      bool found = false;
      for (int c = 0; c < view->columnCount() && !found; ++c) {
        const Field& column = *view->columnAt(c);
        found = typeOf(column) == p.type && equalNoCase(column.bareName(), p.name);
      }
      if (!found) {
        faults.push_back("view '" + std::string(name) + "' has no property " + p.name + ":" +
                         p.type);
      }
    }
  }
  return faults;
}

bool isMeantAsDirectory(const Field& root) {
  for (DirectoryView index : kDirectoryViews) {
    for (int c = 0; c < root.columnCount(); ++c) {
      const Field* top = root.columnAt(c);
      if (top->isView() && equalNoCase(top->bareName(), directoryViewName(index))) return true;
    }
  }
  return false;
}

void checkDirectoryRules(const View& authors, const View& products, const RowNamer& name,
                         const RuleOptions& options, const Report& report) {
  auto read = [&](RuleFault::View view, int row, std::string_view property) {
    return !options.wasRead || options.wasRead(view, row, property);
  };
  auto quoteAddress = [&](std::string_view address) {
    return quoteIn(options.charset, address, kAddressShown);
  };
  IntProperty id(column::kAuthorId.name), seq(column::kSeq.name), machines(column::kMachines.name);
  StringProperty website(column::kWebsite.name), url(column::kUrl.name),
      author(column::kAuthor.name), product(column::kProduct.name);
  const std::vector<int16_t> authorTexts =
      options.controlCharacters ? textProperties(authors) : std::vector<int16_t>();
  const std::vector<int16_t> productTexts =
      options.controlCharacters ? textProperties(products) : std::vector<int16_t>();
  // Where the rows that read alike begin; cells that were not read differ from row to row.
  auto alikeFrom = [&](const View& view, std::vector<int16_t> properties,
                       const std::vector<int16_t>& texts) {
    if (options.wasRead) return view.rowCount();
    properties.insert(properties.end(), texts.begin(), texts.end());
    return rowsWithValuesOf(view, properties);
  };
  const RowIndex authorsAlike =
      alikeFrom(authors, {id.id(), website.id(), author.id()}, authorTexts);
  const RowIndex productsAlike =
      alikeFrom(products, {id.id(), seq.id(), machines.id(), url.id(), product.id()}, productTexts);

  // Hashed, not ordered: nothing walks them in order, and a tree of a million rows costs more
  // per row than one of a thousand.
  std::unordered_map<int32_t, int> authorRow;
  // The maps hold a row of each key; the rows that read alike share one.
  authorRow.reserve(size_t(distinctRows(authors.rowCount(), authorsAlike)));
  auto checkAuthor = [&](int r, const Report& tell) {
    checkTexts(authors, RuleFault::authors, r, authorTexts, options.charset, tell);
    if (!read(RuleFault::authors, r, column::kAuthorId.name)) return;
    const int32_t n = authors[r][id].asInt();
    const auto [at, isNew] = authorRow.emplace(n, r);
    if (!isNew) {
      tell({RuleFault::authors, r, column::kAuthorId.name, FaultKind::duplicateAuthorId,
            "id " + std::to_string(n) + " is also the id of the author on " +
                name(RuleFault::authors, at->second)});
    }
    if (!read(RuleFault::authors, r, column::kWebsite.name)) return;
    const std::string site = authors[r][website].asString();
    if (!site.empty() && !isOpenableAddress(site)) {
      tell({RuleFault::authors, r, column::kWebsite.name, FaultKind::unopenableAddress,
            "website " + quoteAddress(site) +
                " is not an address the browser opens (one that begins with "
                "http://, https://, ftp:// or mailto:)"});
    }
  };
  checkRows(authors.rowCount(), authorsAlike, checkAuthor, report);
  checkNameOrder(authors, RuleFault::authors, column::kAuthor.name, authorsAlike, name, options,
                 report);

  std::unordered_map<uint64_t, int> productRow;  // by id and seq
  productRow.reserve(size_t(distinctRows(products.rowCount(), productsAlike)));
  auto checkProduct = [&](int r, const Report& tell) {
    checkTexts(products, RuleFault::products, r, productTexts, options.charset, tell);
    if (!read(RuleFault::products, r, column::kProductId.name) ||
        !read(RuleFault::products, r, column::kSeq.name))
      return;
    const int32_t n = products[r][id].asInt();
    const int32_t s = products[r][seq].asInt();
    const auto author = authorRow.find(n);
    if (author == authorRow.end() && options.everyAuthorRead) {
      tell({RuleFault::products, r, column::kProductId.name, FaultKind::unknownAuthorId,
            "id " + std::to_string(n) + " is the id of no author"});
    }
    const uint64_t key = uint64_t(uint32_t(n)) << 32 | uint32_t(s);
    if (const auto [at, isNew] = productRow.emplace(key, r); !isNew) {
      tell({RuleFault::products, r, column::kSeq.name, FaultKind::duplicateProduct,
            "id " + std::to_string(n) + " and seq " + std::to_string(s) +
                " are also those of the product on " + name(RuleFault::products, at->second)});
    }
    if (read(RuleFault::products, r, column::kMachines.name)) {
      if (const int32_t bits = products[r][machines].asInt(); (bits & ~kPlatformBits) != 0) {
        tell({RuleFault::products, r, column::kMachines.name, FaultKind::unknownPlatformBits,
              "machines " + std::to_string(bits) +
                  " holds bits of no platform; the platforms are 1, 2, 4, 8, 16 and 32"});
      }
    }
    if (!read(RuleFault::products, r, column::kUrl.name)) return;
    const std::string address = products[r][url].asString();
    if (!isRelativeAddress(address)) {
      if (!address.empty() && !isOpenableAddress(address)) {
        tell({RuleFault::products, r, column::kUrl.name, FaultKind::unopenableAddress,
              "url " + quoteAddress(address) +
                  " is not an address the browser opens (one that begins with http://, "
                  "https://, ftp:// or mailto:, or a relative one, without a colon)"});
      }
      return;
    }
    if (author == authorRow.end() ||
        !read(RuleFault::authors, author->second, column::kWebsite.name)) {
      return;
    }
    const std::string site = authors[author->second][website].asString();
    if (site.empty()) {
      tell({RuleFault::products, r, column::kUrl.name, FaultKind::relativeUrlWithoutWebsite,
            "relative url " + quoteAddress(address) +
                " has no website of its author to resolve against"});
    } else if (looksLikeHostName(address)) {
      tell({RuleFault::products, r, column::kUrl.name, FaultKind::hostLikeUrl,
            "relative url " + quoteAddress(address) +
                " begins like a host name, but goes after its author's website: it becomes " +
                quoteAddress(joinAddress(site, address)) +
                " (write it as an address of its own, with http:// or https://)"});
    } else if (isOpenableAddress(site) && !staysOnWebsite(site, address)) {
      const bool web = !originOf(site).empty();
      tell({RuleFault::products, r, column::kUrl.name, FaultKind::urlLeavesWebsite,
            "relative url " + quoteAddress(address) + " after the website " + quoteAddress(site) +
                " becomes " + quoteAddress(joinAddress(site, address)) +
                (web ? ", on another host; the browser does not open it (begin the url with "
                       "\"/\", or end the website with \"/\")"
                     : ", which is not a web address; the browser does not open it")});
    }
  };
  checkRows(products.rowCount(), productsAlike, checkProduct, report);
  checkNameOrder(products, RuleFault::products, column::kProduct.name, productsAlike, name, options,
                 report);
}

}  // namespace vek::vekdb
