/*
 * Filters and sorts the authors by company in ICU's root order. One collator serves the whole
 * call: it turns each company into a byte key, the key of "0" is the lower bound, and the rows
 * that pass are sorted by key. Other properties are read only when two keys are equal. The sorted
 * row numbers then become the row map of a view over the authors' row set.
 */
#include "app/collated_companies.h"

#include <unicode/coll.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/views/row_map_view.h"

namespace vek {
namespace {

// Parent rows in an order of the caller's, as sorted views and selections keep theirs.
class OrderedRows : public RowMapView {
 public:
  OrderedRows(RowSet* parent, std::vector<RowIndex> rows) : RowMapView(parent, false) {
    rowMap_ = std::move(rows);
    rebuildReverseMap();
  }
};

std::unique_ptr<icu::Collator> rootCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(
      icu::Collator::createInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no root collation");
  return collator;
}

// The collation key of a UTF-8 text: its bytes compare as the texts do.
std::string sortKeyOf(const icu::Collator& collator, const std::string& text) {
  const icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  // 64 bytes is a first try. getSortKey returns the size the whole key needs even when the buffer
  // is too small, so a key of 90 bytes fails the test once, the buffer grows to 90 and the second
  // call fits.
  std::string key(64, '\0');
  for (;;) {
    const int32_t size =
        collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    if (size <= int32_t(key.size())) {
      key.resize(size_t(size));
      return key;
    }
    key.resize(size_t(size));
  }
}

}  // namespace

View collatedCompanies(const View& authors, const StringProperty& company) {
  const std::unique_ptr<icu::Collator> collator = rootCollator();
  const std::string lowest = sortKeyOf(*collator, "0");
  const PropertyRegistry& registry = PropertyRegistry::instance();
  const RowIndex rows = authors.rowCount();
  // Indexed by the row in authors, not by the position in kept, so that the sort can move row
  // numbers and still find their keys. Rows left out keep an empty string.
  std::vector<std::string> keys(static_cast<size_t>(rows));
  std::vector<RowIndex> kept;
  for (RowIndex r = 0; r < rows; ++r) {
    std::string key = sortKeyOf(*collator, authors[r][company].asString());
    // A company that is exactly "0" has an equal key and stays in.
    if (key < lowest) continue;
    keys[static_cast<size_t>(r)] = std::move(key);
    kept.push_back(r);
  }
  // The tie-breaking properties: the view's texts and integers after company, in column order.
  std::vector<int16_t> others;
  for (int16_t c = 0; c < authors.propertyCount(); ++c) {
    const int16_t id = authors.propertyAt(c);
    const char type = registry.type(id);
    if (id != company.id() && (type == 'S' || type == 'I')) others.push_back(id);
  }
  auto tieBefore = [&](RowIndex a, RowIndex b) {
    for (const int16_t id : others) {
      const ValueRef x(authors[a], id), y(authors[b], id);
      if (registry.type(id) == 'I') {
        // Integers compare by value, so 9 comes before 10; equal ones pass on to the next
        // property.
        if (x.asInt() != y.asInt()) return x.asInt() < y.asInt();
        continue;
      }
      const std::string s = x.asString(), t = y.asString();
      UErrorCode status = U_ZERO_ERROR;
      const UCollationResult order =
          collator->compareUTF8(icu::StringPiece(s.data(), int32_t(s.size())),
                                icu::StringPiece(t.data(), int32_t(t.size())), status);
      if (order != UCOL_EQUAL) return order == UCOL_LESS;
    }
    // The row number settles full ties. std::sort is not stable, so without it equal rows could
    // come out in any order.
    return a < b;
  };
  std::sort(kept.begin(), kept.end(), [&](RowIndex a, RowIndex b) {
    const std::string& x = keys[static_cast<size_t>(a)];
    const std::string& y = keys[static_cast<size_t>(b)];
    return x != y ? x < y : tieBefore(a, b);
  });
  return View(new OrderedRows(authors.rowSet(), std::move(kept)));
}

}  // namespace vek
