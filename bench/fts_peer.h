// The peer of keystroke narrowing: an FTS5 index over a list's search columns, asked one query
// per keystroke. Its tokenizer folds case and removes diacritics (unicode61 remove_diacritics 2)
// and splits words at every character that is not a letter or digit, and the query ANDs one
// prefix term per typed word, so that it does the work the list does. Its words differ from the
// list's in a few places (an apostrophe splits a word, ligatures keep their letters, and one
// character goes by itself rather than by its class), which the narrowing scenarios count.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_folding.h"
#include "bench/data.h"
#include "bench/sqlite_db.h"
#include "common/charset.h"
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
  // The same over the rows of a view, which db holds as the table name, its texts in charset.
  FtsPeer(Database& db, const std::string& name, const View& view,
          const std::vector<std::string>& columns, Charset charset = Charset::windows1252);

  // The rows (rowid - 1, ascending) in which each word of text (upper case, in the charset of the
  // rows) begins a word, in any order; every row for an empty text, none for a text without a
  // word. A single digit stands for every digit, as the list takes a single character by its
  // class.
  void narrow(std::string_view text, std::vector<uint32_t>& rows);

 private:
  // Makes and fills the index; text gives a row's value (in charset_) of the index-th column.
  void build(const std::string& name, RowIndex rows, const std::vector<std::string>& columns,
             const std::function<std::string(RowIndex row, size_t column)>& text);

  Database& db_;
  Charset charset_ = Charset::windows1252;
  std::unique_ptr<Statement> match_;
  std::unique_ptr<Statement> all_;
  std::string query_;
  std::string folded_;
  std::vector<TextFolding::Word> words_;
};

}  // namespace vek::bench
