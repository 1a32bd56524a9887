// The peer of keystroke narrowing: an FTS5 index over a list's search columns, asked one prefix
// query per keystroke. Its tokenizer is set up to find the words FilteredList finds: only the
// white-space bytes separate words (every other character of the code page is part of one),
// accents are kept and letters fold case, so that each query returns the very rows the list keeps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/data.h"
#include "bench/sqlite_db.h"
#include "engine/core/view.h"

namespace vek::bench {

// The search columns of the two lists, as the main window searches them.
inline const std::vector<std::string> kProductSearchColumns = {"product", "one_liner", "keywords"};
inline const std::vector<std::string> kAuthorSearchColumns = {"author", "company", "city_zip",
                                                              "country"};

class FtsPeer {
 public:
  // Makes the index NAME_fts over the listed columns of source (which db already holds as the
  // table NAME, rowid = row + 1) and fills it.
  FtsPeer(Database& db, const SourceTable& source, const std::vector<std::string>& columns);
  // The same over the rows of a view, which db holds as the table name.
  FtsPeer(Database& db, const std::string& name, const View& view,
          const std::vector<std::string>& columns);

  // The rows (rowid - 1, ascending) with a word that starts with text (upper case, Windows-1252);
  // every row for an empty text. A single digit stands for every digit, as the list takes a
  // single character by its class (one-character texts of other non-letters are not supported).
  void narrow(std::string_view text, std::vector<uint32_t>& rows);

 private:
  // Makes and fills the index; text gives a row's value (Windows-1252) of the index-th column.
  void build(const std::string& name, RowIndex rows, const std::vector<std::string>& columns,
             const std::function<std::string(RowIndex row, size_t column)>& text);

  Database& db_;
  std::unique_ptr<Statement> match_;
  std::unique_ptr<Statement> all_;
  std::string query_;
};

}  // namespace vek::bench
