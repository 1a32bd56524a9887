// The details report: one author's address block followed by all of the author's products, and
// the double clicks in the lists that open it.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/details_dialog.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "engine/core/owned_row.h"
#include "platform/platform.h"

namespace vek {

namespace {

constexpr const char* kLineEnd = "\r\n";

// label, the row's text of the named property and a line end; nothing for an empty value.
std::string FieldLine(std::string_view label, std::string_view propertyName, const RowHandle& row) {
  std::string value = row[StringProperty(propertyName)].asString();
  if (value.empty()) return {};
  std::string line(label);
  line += value;
  line += kLineEnd;
  return line;
}

// The author fields in report order; every label is ten characters wide.
constexpr struct {
  const char* label;
  const char* property;
} kAuthorFields[] = {
    {"Author:   ", "author"},    {"Company:  ", "company"},   {"Website:  ", "website"},
    {"Address:  ", "address_1"}, {"Address2: ", "address_2"}, {"City/Zip: ", "city_zip"},
    {"Country:  ", "country"},   {"Phone:    ", "phone"},     {"Fax:      ", "fax"},
};

}  // namespace

std::string MainWindow::ReportText(int32_t n) const {
  std::string text = "VEK page: " + settings::authorPageAddress(n) + kLineEnd + kLineEnd;

  // A product whose id names no author still gets its report, without the author's lines.
  RowIndex a = authorRowOf(n);
  std::string website;
  if (a >= 0) {
    RowHandle r = authors_[a];
    for (const auto& field : kAuthorFields) text += FieldLine(field.label, field.property, r);
    website = r[website_].asString();
  }

  text += "\r\nProducts:\r\n";
  IntProperty seq("seq");
  IntProperty machines("machines");
  for (RowIndex row : ids_->products(n)) {
    RowHandle r = products_[row];
    std::string name = r[product_].asString();
    if (!name.empty()) {
      char number[48];
      std::snprintf(number, sizeof number, "\r\n #%d%02ld: ", static_cast<int>(n),
                    static_cast<long>(r[seq].asInt()));
      text += number + name + kLineEnd;
    }
    text += FieldLine("    Desc: ", "one_liner", r);
    text += FieldLine("    Keys: ", "keywords", r);
    text += FieldLine("    Icon: ", "graphic", r);
    std::string homepage = Homepage(r[url_].asString(), website);
    if (!homepage.empty()) text += "    Home: " + homepage + kLineEnd;
    std::string platforms = PlatformsText(r[machines].asInt());
    if (!platforms.empty()) text += "    Syst:" + platforms + kLineEnd;
  }
  return text;
}

void MainWindow::ShowReport(int32_t n) {
  DetailsDialog details(*this, ReportText(n));
  details.runModal();
}

void MainWindow::productDoubleClicked() {
  int selected = productListBox_.selection();
  if (selected < 0) return;
  uint32_t p = productListBox_.itemData(selected);
  if (p >= static_cast<uint32_t>(products_.rowCount())) return;
  ShowReport(products_[static_cast<RowIndex>(p)][id_].asInt());
}

void MainWindow::reportKeyPressed() {
  if (currentProduct_ >= 0) {
    ShowReport(products_[currentProduct_][id_].asInt());
  } else if (authorListBox_.selection() >= 0) {
    authorDoubleClicked();
  } else {
    platform().beep();
  }
}

void MainWindow::authorDoubleClicked() {
  int selected = authorListBox_.selection();
  if (selected < 0) return;
  uint32_t value = authorListBox_.itemData(selected);
  const View& shown = byCompany_ ? companies_ : authors_;
  if (value >= static_cast<uint32_t>(shown.rowCount())) return;
  auto a = static_cast<RowIndex>(value);
  if (byCompany_) a = authors_.indexOf(companies_.rowAt(a));
  if (a < 0) return;
  ShowReport(authors_[a][id_].asInt());
}

}  // namespace vek
