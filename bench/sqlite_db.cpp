/*
 * Turns SQLite's C calls into two owning classes whose failures become exceptions carrying the
 * connection's message. A Statement borrows the connection of its Database, so it has to be
 * destroyed first: sqlite3_close refuses while a statement is still unfinalized. A query goes
 * through bind, step and the column readers, then reset before the next run.
 */
#include "bench/sqlite_db.h"

#include <stdexcept>

namespace vek::bench {

void check(sqlite3* db, int rc, const char* what) {
  // ROW and DONE are the normal answers of sqlite3_step, so step() can pass its code through here
  // as well.
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  check(db, sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr), "prepare");
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

void Statement::bind(int index, int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
}

void Statement::bind(int index, std::string_view text) {
  check(db_, sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT),
        "bind");
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  check(db_, rc, "step");
  return rc == SQLITE_ROW;
}

void Statement::reset() {
  // Bound values survive a reset, so a caller binds again only what changes.
  sqlite3_reset(stmt_);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

std::string_view Statement::columnText(int column) const {
  // The text is fetched before its length because the fetch may convert the value. The view lasts
  // only until the next step, reset or finalize.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int length = sqlite3_column_bytes(stmt_, column);
  return text ? std::string_view(reinterpret_cast<const char*>(text), size_t(length))
              : std::string_view();
}

Database::Database(const std::string& path) {
  int rc = sqlite3_open(path.c_str(), &db_);
  if (rc != SQLITE_OK) {
    // Copied before the close, since the message belongs to the connection. The destructor won't
    // run after this throw.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("open " + path + ": " + message);
  }
}

Database::~Database() {
  sqlite3_close(db_);
}

void Database::exec(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error("exec " + text.substr(0, 60) + ": " + message);
  }
}

std::vector<uint8_t> Database::serialize() const {
  sqlite3_int64 size = 0;
  unsigned char* image = sqlite3_serialize(db_, "main", &size, 0);
  if (image == nullptr) throw std::runtime_error("serialize: out of memory");
  std::vector<uint8_t> out(image, image + size);
  sqlite3_free(image);
  return out;
}

void Database::deserializeReadOnly(const std::vector<uint8_t>& image) {
  // SQLite's signature wants a mutable pointer; the READONLY flag keeps it from writing there.
  auto* data = const_cast<unsigned char*>(image.data());
  check(db_,
        sqlite3_deserialize(db_, "main", data, sqlite3_int64(image.size()),
                            sqlite3_int64(image.size()), SQLITE_DESERIALIZE_READONLY),
        "deserialize");
}

}  // namespace vek::bench
