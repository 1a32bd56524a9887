// The panes beneath the lists: the current product and its author, one static for the labels and
// its neighbour for the values, one line per label.
#include <string>

#include "app/main_window.h"
#include "app/settings.h"
#include "engine/core/owned_row.h"

namespace vek {

namespace {

constexpr const char* kProductLabels = "Homepage:\r\nDescription:\r\nKeywords:\r\nIcon GIF:";
constexpr const char* kAuthorLabels =
    "Company:\r\nWebsite:\r\nAddress:\r\n\r\n\r\n\r\nPhone:\r\nFax:";
constexpr const char* kEmptyLine = "\r\n";

}  // namespace

std::string MainWindow::Homepage(const std::string& url, const std::string& website) {
  if (url.empty()) return {};
  bool relative = url.find(':') == std::string::npos;
  return relative ? website + url : url;
}

std::string MainWindow::PlatformsText(int32_t machines) {
  static constexpr struct {
    int32_t bit;
    const char* name;
  } kPlatforms[] = {{1, " DOS"}, {2, " Win"},   {4, " OS/2"},
                    {8, " Mac"}, {16, " Unix"}, {32, " Web"}};
  std::string text;
  for (const auto& p : kPlatforms) {
    if (machines & p.bit) text += p.name;
  }
  return text;
}

bool MainWindow::AppendLine(std::string& text, std::string_view propertyName,
                            const RowHandle& row) {
  std::string value = row[StringProperty(propertyName)].asString();
  if (value.empty()) return false;
  text += value;
  text += kEmptyLine;
  return true;
}

void MainWindow::ShowProduct(RowIndex p) {
  if (p == currentProduct_) return;
  currentProduct_ = p;

  std::string name;
  std::string homepage;
  std::string values;
  std::string platforms;
  if (p == -1) {
    ClearAuthor();
    previousButton_.enable(false);
    nextButton_.enable(false);
    productLabels_.setText("");
  } else {
    RowHandle r = products_[p];
    int32_t id = r[id_].asInt();
    // A product whose id names no author still shows; its author part stays empty.
    RowIndex a = authorRowOf(id);

    name = r[product_].asString();
    homepage = Homepage(r[url_].asString(), a >= 0 ? authors_[a][website_].asString() : "");
    values = homepage + kEmptyLine;
    for (const char* line : {"one_liner", "keywords", "graphic"}) {
      if (!AppendLine(values, line, r)) values += kEmptyLine;
    }
    platforms = PlatformsText(r[IntProperty("machines")].asInt());
    if (platforms.empty()) platforms = "(unspecified platform)";

    if (a >= 0) {
      ShowAuthor(a);
    } else {
      ClearAuthor();
    }
    productLabels_.setText(kProductLabels);

    std::vector<RowIndex> same = ids_->products(id);
    RowIndex first = same.empty() ? p : same.front();
    RowIndex last = same.empty() ? p : same.back();
    previousButton_.enable(first < p);
    nextButton_.enable(p < last);
  }
  productLink_.SetLink(name, homepage);
  productValues_.setText(values);
  platforms_.setText(platforms);
}

void MainWindow::ShowAuthor(RowIndex a) {
  RowHandle r = authors_[a];
  std::string name = r[author_].asString();
  std::string page = settings::authorPageAddress(r[id_].asInt());

  std::string values;
  std::string link;
  if (!AppendLine(values, "company", r)) values += kEmptyLine;
  if (AppendLine(values, "website", r)) {
    link = r[website_].asString();
  } else {
    values += kEmptyLine;
  }
  // The address block always has four lines: the lines present move up.
  int emptyLines = 0;
  for (const char* line : {"address_1", "address_2", "city_zip", "country"}) {
    if (!AppendLine(values, line, r)) ++emptyLines;
  }
  for (int i = 0; i < emptyLines; ++i) values += kEmptyLine;
  if (!AppendLine(values, "phone", r)) values += kEmptyLine;
  if (!AppendLine(values, "fax", r)) values += kEmptyLine;

  // The link shows the id itself: the page address's last four characters are the id only when
  // it has four digits.
  authorPageLink_.SetLink(std::to_string(r[id_].asInt()), page);
  authorLink_.SetLink(name, link);
  authorValues_.setText(values);
  authorLabels_.setText(kAuthorLabels);
}

void MainWindow::ClearAuthor() {
  authorPageLink_.SetLink("", "");
  authorLink_.SetLink("", "");
  authorValues_.setText("");
  authorLabels_.setText("");
}

}  // namespace vek
