// The directory's columns: the properties of its top-level views "authors" and "products" that
// the browser reads, each with its type and whether narrowing searches its words. The browser,
// vekdb check and the tests' directories all go by this one table; a datafile may hold more.
#pragma once

#include <string_view>

namespace vek {

enum class DirectoryView { authors, products };

struct DirectoryColumn {
  DirectoryView view;
  const char* name;
  char type;      // 'I' for an integer, 'S' for a text
  bool searched;  // whether narrowing finds an entry by the words of this column
};

inline constexpr const char* kAuthorsView = "authors";
inline constexpr const char* kProductsView = "products";

constexpr const char* directoryViewName(DirectoryView view) {
  return view == DirectoryView::authors ? kAuthorsView : kProductsView;
}

namespace column {
inline constexpr DirectoryColumn kAuthorId{DirectoryView::authors, "id", 'I', false};
inline constexpr DirectoryColumn kAuthor{DirectoryView::authors, "author", 'S', true};
inline constexpr DirectoryColumn kCompany{DirectoryView::authors, "company", 'S', true};
inline constexpr DirectoryColumn kWebsite{DirectoryView::authors, "website", 'S', false};
inline constexpr DirectoryColumn kAddress1{DirectoryView::authors, "address_1", 'S', false};
inline constexpr DirectoryColumn kAddress2{DirectoryView::authors, "address_2", 'S', false};
inline constexpr DirectoryColumn kCityZip{DirectoryView::authors, "city_zip", 'S', true};
inline constexpr DirectoryColumn kCountry{DirectoryView::authors, "country", 'S', true};
inline constexpr DirectoryColumn kPhone{DirectoryView::authors, "phone", 'S', false};
inline constexpr DirectoryColumn kFax{DirectoryView::authors, "fax", 'S', false};

inline constexpr DirectoryColumn kProductId{DirectoryView::products, "id", 'I', false};
inline constexpr DirectoryColumn kSeq{DirectoryView::products, "seq", 'I', false};
inline constexpr DirectoryColumn kProduct{DirectoryView::products, "product", 'S', true};
inline constexpr DirectoryColumn kUrl{DirectoryView::products, "url", 'S', false};
inline constexpr DirectoryColumn kOneLiner{DirectoryView::products, "one_liner", 'S', true};
inline constexpr DirectoryColumn kKeywords{DirectoryView::products, "keywords", 'S', true};
inline constexpr DirectoryColumn kGraphic{DirectoryView::products, "graphic", 'S', false};
inline constexpr DirectoryColumn kMachines{DirectoryView::products, "machines", 'I', false};
}  // namespace column

inline constexpr DirectoryView kDirectoryViews[] = {DirectoryView::authors,
                                                    DirectoryView::products};

// Every column, the authors' first, each view's in the order of the directory's structure (the
// order in which narrowing searches them too).
inline constexpr DirectoryColumn kDirectoryColumns[] = {
    column::kAuthorId,  column::kAuthor,  column::kCompany,  column::kWebsite, column::kAddress1,
    column::kAddress2,  column::kCityZip, column::kCountry,  column::kPhone,   column::kFax,
    column::kProductId, column::kSeq,     column::kProduct,  column::kUrl,     column::kOneLiner,
    column::kKeywords,  column::kGraphic, column::kMachines,
};

// The column of the view by that name (exactly as the table spells it); null for none.
constexpr const DirectoryColumn* findDirectoryColumn(DirectoryView view, std::string_view name) {
  for (const DirectoryColumn& c : kDirectoryColumns) {
    if (c.view == view && name == c.name) return &c;
  }
  return nullptr;
}

}  // namespace vek
