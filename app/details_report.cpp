// The details report: one author's address block followed by all of the author's products, and
// the double clicks in the lists that open it.
#include <string>

#include "app/detail_texts.h"
#include "app/details_dialog.h"
#include "app/main_window.h"
#include "platform/platform.h"

namespace vek {

std::string MainWindow::reportText(int32_t n) const {
  return vek::reportText(n, authors_, products_, *ids_);
}

void MainWindow::showReport(int32_t n) {
  DetailsDialog details(*this, std::make_unique<ReportWriter>(n, authors_, products_, *ids_));
  details.runModal();
}

// Item values here are rows of products_, and the report is opened by the id stored in that row,
// not by the row number.
void MainWindow::productDoubleClicked() {
  int selected = productListBox_.selection();
  if (selected < 0) return;
  uint32_t p = productListBox_.itemData(selected);
  if (p >= static_cast<uint32_t>(products_.rowCount())) return;
  showReport(products_[static_cast<RowIndex>(p)][id_].asInt());
}

void MainWindow::reportKeyPressed() {
  // A current product wins over a selected author; the beep comes only when there is neither.
  if (currentProduct_ >= 0) {
    showReport(products_[currentProduct_][id_].asInt());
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
  // The item value counts rows of the view the list shows, so the range check must use that same
  // view.
  const View& shown = byCompany_ ? companies_ : authors_;
  if (value >= static_cast<uint32_t>(shown.rowCount())) return;
  auto a = static_cast<RowIndex>(value);
  // A row number of companies_ means nothing in authors_, so the row itself is looked up there; a
  // negative answer opens nothing.
  if (byCompany_) a = authors_.indexOf(companies_.rowAt(a));
  if (a < 0) return;
  showReport(authors_[a][id_].asInt());
}

}  // namespace vek
