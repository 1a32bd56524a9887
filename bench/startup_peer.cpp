/*
 * Builds a vacuumed SQLite image and shows its product and author names in two owner-drawn list
 * boxes. The constructor reads the names into two buffers, onInitDialog fills each list with row
 * numbers, and onDrawItem uses such a number to cut the name out of its buffer, so painting runs
 * no query.
 */
#include "bench/startup_peer.h"

#include <string_view>

#include "app/main_window.h"
#include "platform/platform.h"

namespace vek::bench {

std::vector<uint8_t> searchImage(const std::function<void(Database&)>& loadTables,
                                 const std::function<void(Database&)>& indexTables) {
  Database db;
  loadTables(db);
  indexTables(db);
  // VACUUM rebuilds the database without free pages, which keeps the image small. It fails inside
  // a transaction, so both callbacks must leave none open.
  db.exec("VACUUM");
  return db.serialize();
}

PeerWindow::PeerWindow(Platform& platform, const std::vector<uint8_t>& image)
    : Dialog(platform, MainWindow::kTemplateId) {
  db_.deserializeReadOnly(image);
  readNames("SELECT product FROM products", products_);
  readNames("SELECT author FROM authors", authors_);
}

void PeerWindow::readNames(const char* sql, Names& names) {
  Statement query(db_.get(), sql);
  while (query.step()) {
    names.text += query.columnText(0);
    // Each entry is the end of one name and the start of the next: "ab" and "cde" give 0, 2, 5.
    names.starts.push_back(uint32_t(names.text.size()));
  }
}

bool PeerWindow::onInitDialog() {
  FontDesc desc;
  desc.height = -8;
  desc.face = "MS Sans Serif";
  font_ = platform().createFont(desc);
  const int height = font_.metrics().height;
  for (auto [id, names] : {std::pair{main_ids::kProductListBox, &products_},
                           std::pair{main_ids::kAuthorListBox, &authors_}}) {
    ListBox list(*this, id);
    list.setFont(font_, false);
    list.setItemHeight(height);
    std::vector<uint32_t> items(names->size());
    for (size_t i = 0; i < items.size(); ++i) items[i] = uint32_t(i);
    list.setItems(items);
  }
  setText(text() + "  -  " + std::to_string(products_.size()) + " products, " +
          std::to_string(authors_.size()) + " authors");
  return true;
}

void PeerWindow::onDrawItem(const DrawItem& item, DrawContext& dc) {
  if (item.itemIndex < 0 || item.action == DrawAction::focusOnly) return;
  const Names& names = item.controlId == main_ids::kProductListBox ? products_ : authors_;
  // The item data is an index set in onInitDialog; passing this test also guarantees that
  // starts[itemData + 1] exists.
  if (item.itemData >= names.size()) return;
  Platform& p = platform();
  dc.setBackgroundColor(p.sysColor(item.selected ? SysColor::highlight : SysColor::window));
  dc.setTextColor(p.sysColor(item.selected ? SysColor::highlightText : SysColor::windowText));
  dc.selectFont(font_);
  const uint32_t start = names.starts[item.itemData];
  dc.textOutOpaque(
      item.rect, item.rect.left + 2, item.rect.top,
      std::string_view(names.text).substr(start, names.starts[item.itemData + 1] - start));
}

}  // namespace vek::bench
