// The texts of the detail panes beneath the lists and of the details report, made from the
// directory's rows alone, so that they need no window. "\r\n" ends every line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/view.h"

namespace vek {

class AuthorIds;

// The labels beside the values of the product pane and of the author pane, one per line.
constexpr const char* kProductPaneLabels = "Homepage:\r\nDescription:\r\nKeywords:\r\nIcon GIF:";
constexpr const char* kAuthorPaneLabels =
    "Company:\r\nWebsite:\r\nAddress:\r\n\r\n\r\n\r\nPhone:\r\nFax:";

// A product's homepage: its url, with the author's website put in front of a url that holds no
// colon (a relative one). Empty for an empty url.
std::string homepage(const std::string& url, const std::string& website);
// Why the homepage must not be opened, in a sentence: a relative url that, put after the
// author's website, leads to another host than the website's, or has no web site to stay on.
// Empty when it may be opened.
std::string homepageRefusal(const std::string& url, const std::string& website);
// The platforms of a product, from the low bits of its machines: " DOS", " Win", ... run
// together; empty when none is set.
std::string platformsText(int32_t machines);

// The product pane's values beside its labels: the homepage, the description, the keywords and
// the icon, each on its line, empty or not.
std::string productPaneValues(const RowHandle& product, const std::string& home);
// The pane's platforms line: platformsText, or "(unspecified platform)" when it is empty.
std::string productPanePlatforms(int32_t machines);
// The author pane's values beside its labels: company, website, an address block of four lines
// (the lines present move up), phone and fax.
std::string authorPaneValues(const RowHandle& author);

// The details report of the author with id n (its row looked up in authors through ids) and all
// of the author's products.
std::string reportText(int32_t n, const View& authors, const View& products, AuthorIds& ids);

// The same report written a part at a time, so that an author of any number of products is
// reported in steps of bounded cost: the author's part first, then the products in order. The
// views must outlive the writer.
class ReportWriter {
 public:
  ReportWriter(int32_t n, const View& authors, const View& products, AuthorIds& ids);
  // Appends the next part to text: the author's part with up to count products, or the next
  // count products. False once the whole report is written.
  bool writeNext(std::string& text, size_t count);
  bool done() const { return started_ && next_ >= rows_.size(); }

 private:
  int32_t n_;
  const View& authors_;
  const View& products_;
  AuthorIds& ids_;
  std::vector<RowIndex> rows_;
  std::string website_;
  size_t next_ = 0;
  bool started_ = false;
};

}  // namespace vek
