// The texts of the detail panes beneath the lists and of the details report, made from the
// directory's rows alone, so that they need no window. "\r\n" ends every line.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace vek
