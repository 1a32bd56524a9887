// The SQLite side of the start-up line, started as a program a user might pick instead would
// start: the directory's rows with the FTS5 indexes of both lists already built, in one database
// image that it opens read-only without a copy; every name of both lists read once into one
// buffer; and a window of the same kind as the browser's (dialog template 100: two owner-drawn
// list boxes of the same font and uniform item height, virtual models whose items draw the
// names) shown with both lists filled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/sqlite_db.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

namespace vek {
class Platform;
}

namespace vek::bench {

// The image the peer ships: the tables loadTables makes (authors and products, every column,
// rowid = row + 1), then the FTS5 indexes of the two lists' search columns over them
// (FtsPeer), vacuumed. indexTables makes the indexes in the database it is given.
std::vector<uint8_t> searchImage(const std::function<void(Database&)>& loadTables,
                                 const std::function<void(Database&)>& indexTables);

class PeerWindow : public Dialog {
 public:
  // Opens the image (which must outlive the window) and reads the names; create() shows them.
  PeerWindow(Platform& platform, const std::vector<uint8_t>& image);

  int productCount() const { return int(products_.size()); }
  int authorCount() const { return int(authors_.size()); }

 protected:
  bool onInitDialog() override;
  void onDrawItem(const DrawItem& item, DrawContext& dc) override;

 private:
  // The names of one list, back to back, and where each starts (one more entry than names).
  struct Names {
    std::string text;
    std::vector<uint32_t> starts{0};
    size_t size() const { return starts.size() - 1; }
  };
  void readNames(const char* sql, Names& names);

  Database db_;
  Names products_;
  Names authors_;
  Font font_;
};

}  // namespace vek::bench
