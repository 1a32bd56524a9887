#include "bench/fts_peer.h"

#include <algorithm>

#include "app/text_folding.h"
#include "engine/core/property.h"
#include "tools/tsv/tsv.h"

namespace vek::bench {

namespace {

std::string doubled(std::string_view text, char quote) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

}  // namespace

FtsPeer::FtsPeer(Database& db, const SourceTable& source, const std::vector<std::string>& columns)
    : db_(db) {
  build(source.name, source.rows(), columns, [&](RowIndex row, size_t column) {
    return source.column(columns[column]).texts[size_t(row)];
  });
}

FtsPeer::FtsPeer(Database& db, const std::string& name, const View& view,
                 const std::vector<std::string>& columns)
    : db_(db) {
  std::vector<StringProperty> props(columns.begin(), columns.end());
  build(name, view.rowCount(), columns,
        [&](RowIndex row, size_t column) { return view[row][props[column]].asString(); });
}

void FtsPeer::build(const std::string& name, RowIndex rows, const std::vector<std::string>& columns,
                    const std::function<std::string(RowIndex row, size_t column)>& text) {
  Database& db = db_;
  const std::string index = name + "_fts";
  const std::string tokenizer = "unicode61 remove_diacritics 2";
  std::string create = "CREATE VIRTUAL TABLE " + index + " USING fts5(";
  std::string insert = "INSERT INTO " + index + "(rowid";
  std::string values = "VALUES(?";
  for (const std::string& c : columns) {
    create += c + ", ";
    insert += ", " + c;
    values += ", ?";
  }
  // Contentless and without positions: the queries want rowids only. Prefix indexes up to the
  // eighth letter: of the set-ups tried (none, 1-2, 1-3, 1-4, 1-8; detail none, column, full;
  // with and without content) this one answers the script fastest.
  create += "content='', detail=none, prefix='1 2 3 4 5 6 7 8', tokenize=\"" +
            doubled(tokenizer, '"') + "\")";
  db.exec(create);

  db.exec("BEGIN");
  Statement add(db.get(), insert + ") " + values + ")");
  for (RowIndex r = 0; r < rows; ++r) {
    add.bind(1, int64_t(r) + 1);
    for (size_t c = 0; c < columns.size(); ++c) {
      add.bind(int(c + 2), std::string_view(windows1252ToUtf8(text(r, c))));
    }
    add.run();
  }
  db.exec("COMMIT");
  db.exec("INSERT INTO " + index + "(" + index + ") VALUES('optimize')");

  match_ = std::make_unique<Statement>(
      db.get(), "SELECT rowid FROM " + index + " WHERE " + index + " MATCH ?");
  all_ = std::make_unique<Statement>(db.get(), "SELECT rowid FROM " + name);
}

void FtsPeer::narrow(std::string_view text, std::vector<uint32_t>& rows) {
  rows.clear();
  Statement* statement = all_.get();
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') {
    // The list decides a single character by its class alone, and every digit is one class.
    query_.clear();
    for (char digit = '0'; digit <= '9'; ++digit) {
      query_ += std::string(query_.empty() ? "" : " OR ") + "\"" + digit + "\"*";
    }
    match_->bind(1, std::string_view(query_));
    statement = match_.get();
  } else if (!text.empty()) {
    // One prefix term per word, as the text writes it: the tokenizer folds it as it folded the
    // values. The tokenizer splits at an apostrophe, and a term of several tokens would be a
    // phrase, which an index without positions cannot answer: each part is a term of its own.
    windows1252Folding().split(text, folded_, words_);
    if (words_.empty()) return;
    query_.clear();
    for (const TextFolding::Word& w : words_) {
      std::string_view word = text.substr(w.begin, w.end - w.begin);
      for (size_t at = 0; at < word.size();) {
        size_t stop = std::min(word.find_first_of("'\x92", at), word.size());
        std::string part = windows1252ToUtf8(word.substr(at, stop - at));
        query_ += (query_.empty() ? "\"" : " AND \"") + doubled(part, '"') + "\"*";
        at = stop + 1;
      }
    }
    match_->bind(1, std::string_view(query_));
    statement = match_.get();
  }
  while (statement->step()) rows.push_back(uint32_t(statement->columnInt(0) - 1));
  statement->reset();
}

}  // namespace vek::bench
