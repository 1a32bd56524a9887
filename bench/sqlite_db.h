// A thin owner of one SQLite connection and its prepared statements, for the peer side of the
// benchmarks. Failures are programming errors of the benchmark itself: they throw with SQLite's
// message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek::bench {

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, int64_t value);
  // The bytes are copied only when SQLite needs them after the call (SQLITE_TRANSIENT).
  void bind(int index, std::string_view text);
  // True while a row is there.
  bool step();
  void reset();
  // Runs the statement to its end and resets it.
  void run();

  int64_t columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string_view columnText(int column) const;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  // ":memory:" for an in-memory database; a path opens (and makes) a file.
  explicit Database(const std::string& path = ":memory:");
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(std::string_view sql);
  sqlite3* get() const { return db_; }

  // The whole database as one image (what sqlite3_serialize gives).
  std::vector<uint8_t> serialize() const;
  // Replaces the main database by image, read-only and without a copy: image must outlive every
  // use of the database.
  void deserializeReadOnly(const std::vector<uint8_t>& image);

 private:
  sqlite3* db_ = nullptr;
};

// Throws with the connection's message when rc is not one of the accepted codes.
void check(sqlite3* db, int rc, const char* what);

}  // namespace vek::bench
