/*
 * Turns author and product rows into text for the panes and for the report. The pane functions
 * write a fixed number of rows, with a blank one for an empty value, because the labels are a
 * separate text and match by position alone; the report puts label and value on one line and
 * leaves empty fields out. ReportWriter keeps its place between calls: the first call writes the
 * author's part and fetches the product rows, and each call goes on from next_.
 */
#include "app/detail_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/author_ids.h"
#include "app/settings.h"
#include "common/directory_columns.h"
#include "common/web_address.h"
#include "engine/core/owned_row.h"
#include "platform/controls.h"

namespace vek {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Appends the row's text of the named property and a line end to text and returns true, or
// returns false for an empty value.
bool appendLine(std::string& text, std::string_view propertyName, const RowHandle& row) {
  std::string value = row[StringProperty(propertyName)].asString();
  if (value.empty()) return false;
  // A line break within a value stays on the value's row, so that each keeps its caption.
  text += Static::asOneRow(value);
  text += kLineEnd;
  return true;
}

// label, the row's text of the named property and a line end; nothing for an empty value.
std::string fieldLine(std::string_view label, std::string_view propertyName, const RowHandle& row) {
  // Unlike appendLine, this puts the value in as it is, with any line breaks it holds.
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
    {"Author:   ", column::kAuthor.name},   {"Company:  ", column::kCompany.name},
    {"Website:  ", column::kWebsite.name},  {"Address:  ", column::kAddress1.name},
    {"Address2: ", column::kAddress2.name}, {"City/Zip: ", column::kCityZip.name},
    {"Country:  ", column::kCountry.name},  {"Phone:    ", column::kPhone.name},
    {"Fax:      ", column::kFax.name},
};

}  // namespace

std::string homepage(const std::string& url, const std::string& website) {
  // The arguments change places here: joinAddress takes the website first.
  return joinAddress(website, url);
}

std::string homepageRefusal(const std::string& url, const std::string& website) {
  // The tests below only choose the wording; whether the address is refused is decided here.
  if (staysOnWebsite(website, url)) return {};
  if (website.empty()) {
    return "The product's address is relative, and its author has no website to put in front of "
           "it.";
  }
  if (originOf(website).empty()) {
    return "The product's address is relative, and its author's website " + website +
           " is not a web address (http, https or ftp) to put in front of it.";
  }
  return "The product's address is relative, and put after the author's website " + website +
         " it leads to another host.";
}

std::string platformsText(int32_t machines) {
  static constexpr struct {
    int32_t bit;
    const char* name;
  } kPlatforms[] = {{1, " DOS"}, {2, " Win"},   {4, " OS/2"},
                    {8, " Mac"}, {16, " Unix"}, {32, " Web"}};
  std::string text;
  for (const auto& p : kPlatforms) {
    // The names follow the table's order: machines 35 is 1 + 2 + 32 and gives " DOS Win Web". Bits
    // above 32 are ignored, so 64 gives an empty text.
    if (machines & p.bit) text += p.name;
  }
  return text;
}

std::string productPaneValues(const RowHandle& product, const std::string& home) {
  std::string values = Static::asOneRow(home) + kLineEnd;
  for (const char* line : {column::kOneLiner.name, column::kKeywords.name, column::kGraphic.name}) {
    // An empty value still takes a row, or the values after it would stand beside the wrong
    // labels.
    if (!appendLine(values, line, product)) values += kLineEnd;
  }
  return values;
}

std::string productPanePlatforms(int32_t machines) {
  std::string platforms = platformsText(machines);
  return platforms.empty() ? "(unspecified platform)" : platforms;
}

std::string authorPaneValues(const RowHandle& author) {
  std::string values;
  for (const char* line : {column::kCompany.name, column::kWebsite.name}) {
    if (!appendLine(values, line, author)) values += kLineEnd;
  }
  int emptyLines = 0;
  for (const char* line : {column::kAddress1.name, column::kAddress2.name, column::kCityZip.name,
                           column::kCountry.name}) {
    if (!appendLine(values, line, author)) ++emptyLines;
  }
  // Makes the address block up to four rows again: with only a city and a country, two rows are
  // written and two blank ones follow, so the phone stays on the seventh row, beside its label.
  for (int i = 0; i < emptyLines; ++i) values += kLineEnd;
  for (const char* line : {column::kPhone.name, column::kFax.name}) {
    if (!appendLine(values, line, author)) values += kLineEnd;
  }
  return values;
}

// ids is kept by reference like the two views, so it must outlive the writer too.
ReportWriter::ReportWriter(int32_t n, const View& authors, const View& products, AuthorIds& ids)
    : n_(n), authors_(authors), products_(products), ids_(ids) {}

bool ReportWriter::writeNext(std::string& text, size_t count) {
  if (!started_) {
    started_ = true;
    text += "VEK page: " + settings::authorPageAddress(n_) + kLineEnd + kLineEnd;
    // A product whose id names no author still gets its report, without the author's lines.
    RowIndex a = ids_.authorRow(n_);
    if (a >= 0) {
      RowHandle r = authors_[a];
      for (const auto& field : kAuthorFields) text += fieldLine(field.label, field.property, r);
      // Kept for the products of later calls, whose relative addresses need it; it stays empty
      // when no author row was found.
      website_ = r[StringProperty(column::kWebsite.name)].asString();
    }
    text += "\r\nProducts:\r\n";
    rows_ = ids_.products(n_);
  }
  StringProperty product(column::kProduct.name);
  StringProperty url(column::kUrl.name);
  IntProperty seq(column::kSeq.name);
  IntProperty machines(column::kMachines.name);
  // count is cut to the products that remain before it is added, so even SIZE_MAX cannot overflow.
  // With 1200 products and a count of 500, the calls end at 500, 1000 and 1200.
  for (size_t end = next_ + std::min(count, rows_.size() - next_); next_ < end; ++next_) {
    RowHandle r = products_[rows_[next_]];
    std::string name = r[product].asString();
    if (!name.empty()) {
      char number[48];
      // The author's id and the product's seq run together, seq with at least two digits: id 1234
      // and seq 5 give "#123405", seq 123 gives "#1234123".
      std::snprintf(number, sizeof number, "\r\n #%d%02ld: ", static_cast<int>(n_),
                    static_cast<long>(r[seq].asInt()));
      text += number + name + kLineEnd;
    }
    text += fieldLine("    Desc: ", column::kOneLiner.name, r);
    text += fieldLine("    Keys: ", column::kKeywords.name, r);
    text += fieldLine("    Icon: ", column::kGraphic.name, r);
    std::string home = homepage(r[url].asString(), website_);
    if (!home.empty()) text += "    Home: " + home + kLineEnd;
    std::string platforms = platformsText(r[machines].asInt());
    // No space follows the colon, because each platform name brings its own in front.
    if (!platforms.empty()) text += "    Syst:" + platforms + kLineEnd;
  }
  return !done();
}

std::string reportText(int32_t n, const View& authors, const View& products, AuthorIds& ids) {
  std::string text;
  ReportWriter writer(n, authors, products, ids);
  // The body is empty because the call in the condition does the work; with SIZE_MAX the first
  // call writes everything and returns false.
  while (writer.writeNext(text, SIZE_MAX)) {
  }
  return text;
}

}  // namespace vek
