// The panes beneath the lists: the current product and its author, one static for the labels and
// its neighbour for the values, one line per label.
#include <string>

#include "app/detail_texts.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "engine/core/owned_row.h"

namespace vek {

void MainWindow::showProduct(RowIndex p) {
  if (p == currentProduct_) return;
  currentProduct_ = p;

  std::string name;
  std::string home;
  std::string refusal;
  std::string values;
  std::string platforms;
  if (p == -1) {
    clearAuthor();
    previousButton_.enable(false);
    nextButton_.enable(false);
    productLabels_.setText("");
  } else {
    RowHandle r = products_[p];
    int32_t id = r[id_].asInt();
    // A product whose id names no author still shows; its author part stays empty.
    RowIndex a = authorRowOf(id);

    name = r[product_].asString();
    const std::string url = r[url_].asString();
    const std::string website = a >= 0 ? authors_[a][website_].asString() : "";
    home = homepage(url, website);
    refusal = homepageRefusal(url, website);
    values = productPaneValues(r, home);
    platforms = productPanePlatforms(r[machines_].asInt());

    if (a >= 0) {
      showAuthor(a);
    } else {
      clearAuthor();
    }
    productLabels_.setText(kProductPaneLabels);

    std::vector<RowIndex> same = ids_->products(id);
    RowIndex first = same.empty() ? p : same.front();
    RowIndex last = same.empty() ? p : same.back();
    previousButton_.enable(first < p);
    nextButton_.enable(p < last);
  }
  productLink_.setLink(name, home, refusal);
  productValues_.setText(values);
  platforms_.setText(platforms);
}

void MainWindow::showAuthor(RowIndex a) {
  RowHandle r = authors_[a];
  std::string name = r[author_].asString();
  std::string page = settings::authorPageAddress(r[id_].asInt());

  // The link shows the id itself: the page address's last four characters are the id only when
  // it has four digits.
  authorPageLink_.setLink(std::to_string(r[id_].asInt()), page);
  authorLink_.setLink(name, r[website_].asString());
  authorValues_.setText(authorPaneValues(r));
  authorLabels_.setText(kAuthorPaneLabels);
}

void MainWindow::clearAuthor() {
  authorPageLink_.setLink("", "");
  authorLink_.setLink("", "");
  authorValues_.setText("");
  authorLabels_.setText("");
}

}  // namespace vek
