// company order, sort (the synthetic rows, and the directory's products), select, edit in the
// middle: the derived views and the editing of stored tables, against the same queries and
// statements on SQLite's in-memory tables.
#include <string>
#include <vector>

#include "bench/fixtures.h"
#include "bench/report.h"
#include "bench/scenarios.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/views/derived_view_ops.h"

namespace vek::bench {

namespace {

// Takes the row list that the last timed pass left in rows and compares its length with SQLite's
// after the loop, so the check costs no measured time. Only the counts are compared, not the
// order.
void companyOurs(benchmark::State& state) {
  View authors = storedDirectory().authors;
  std::vector<int> rows;
  for (auto _ : state) {
    View companies = companyOrder(authors);
    rowsOf(authors, companies, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  Statement peer(peerDatabase().get(), kCompanySql);
  std::vector<int> peerRows;
  rowsOf(peer, peerRows);
  checkSameCount("company order", rows.size(), peerRows.size());
}

void companySqlite(benchmark::State& state) {
  // Prepared once before the loop: the timing covers running the query, not compiling its SQL.
  Statement query(peerDatabase().get(), kCompanySql);
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

// sort: every row of the synthetic table by its name, without regard to case on both sides.
void sortOurs(benchmark::State& state) {
  timeSortOn(state, storedSynthetic().view(0), "name");
}

void sortSqlite(benchmark::State& state) {
  // NOCASE folds only the 26 ASCII letters; other letters compare by their byte values.
  Statement query(peerDatabase().get(), "SELECT rowid FROM rows ORDER BY name COLLATE NOCASE");
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

// sort products: the sample directory's products by their names, as the browser holds them.
void sortProductsOurs(benchmark::State& state) {
  timeSortOn(state, storedDirectory().products, "product");
}

void sortProductsSqlite(benchmark::State& state) {
  Statement query(peerDatabase().get(),
                  "SELECT rowid FROM products ORDER BY product COLLATE NOCASE");
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

// select: the rows of one group (about 300 of 30,000), no index on either side.
constexpr int32_t kGroup = 42;

void selectOurs(benchmark::State& state) {
  View table = storedSynthetic().view(0);
  IntProperty grp("grp");
  // The key is built once outside the loop, so a pass measures the selection and the listing of
  // its rows.
  OwnedRow key = intKeyRow(grp, kGroup);
  std::vector<int> rows;
  for (auto _ : state) {
    View selected = select(table, key);
    rowsOf(table, selected, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  // The 42 repeats kGroup as a literal: change both together, or the check compares two different
  // groups.
  Statement peer(peerDatabase().get(), "SELECT rowid FROM rows WHERE grp = 42");
  std::vector<int> peerRows;
  rowsOf(peer, peerRows);
  checkSameCount("select", rows.size(), peerRows.size());
}

void selectSqlite(benchmark::State& state) {
  Statement query(peerDatabase().get(), "SELECT rowid FROM rows WHERE grp = ?");
  // SQLite keeps bindings when a statement is reset, so one bind serves all passes.
  query.bind(1, int64_t(kGroup));
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

// edit in the middle: 1,000 rows inserted one by one from the middle on, then removed one by one,
// which leaves the table as it was for the next iteration.
constexpr int kEdits = 1000;
constexpr RowIndex kMiddle = kSyntheticRows / 2;

// The values to insert, held by column: ints has id, grp and score in that order, and the same
// index in all five vectors makes up one row.
struct NewRows {
  std::vector<int32_t> ints[3];
  std::vector<std::string> names, cities;
};

// Built on the first call and then shared, so both sides insert the same values. Both call it
// before their loop, which keeps the building out of the timing.
const NewRows& newRows() {
  static const NewRows kRows = [] {
    NewRows r;
    const SourceTable& t = syntheticTable();
    for (int i = 0; i < kEdits; ++i) {
      r.ints[0].push_back(100000 + i);
      r.ints[1].push_back(i % 100);
      // Spreads the scores below 1,000,000: i = 127 gives 1,005,713 and so 5,713. The largest
      // product, 999 * 7919 = 7,911,081, fits an int.
      r.ints[2].push_back(i * 7919 % 1000000);
      r.names.push_back(t.column("name").texts[size_t(i * 13 % kSyntheticRows)]);
      r.cities.push_back(t.column("city").texts[size_t(i * 17 % kSyntheticRows)]);
    }
    return r;
  }();
  return kRows;
}

// Row i goes in at kMiddle + i, so the new rows stand in order. Each removal moves the next one up
// to kMiddle, so removing there kEdits times takes out just those rows. The one OwnedRow is
// reused, which works because all five properties are set again before each insert.
void editOurs(benchmark::State& state) {
  View table = editableSynthetic().view(0);
  RowSet& rowSet = *table.rowSet();
  IntProperty id("id"), grp("grp"), score("score");
  StringProperty name("name"), city("city");
  const NewRows& add = newRows();
  OwnedRow row;
  for (auto _ : state) {
    for (int i = 0; i < kEdits; ++i) {
      row[id].setInt(add.ints[0][size_t(i)]);
      row[grp].setInt(add.ints[1][size_t(i)]);
      row[name].setString(add.names[size_t(i)]);
      row[city].setString(add.cities[size_t(i)]);
      row[score].setInt(add.ints[2][size_t(i)]);
      rowSet.insertRows(kMiddle + i, row, 1);
    }
    for (int i = 0; i < kEdits; ++i) rowSet.removeRows(kMiddle, 1);
  }
  // Inserts and removals must balance, or the table would change size from pass to pass; a
  // mismatch becomes a note in the results and does not stop the run.
  if (table.rowCount() != kSyntheticRows) Results::instance().addNote("edit: row count changed");
}

void editSqlite(benchmark::State& state) {
  Database& db = peerDatabase();
  Statement insert(db.get(), "INSERT INTO rows VALUES(?, ?, ?, ?, ?)");
  Statement remove(db.get(), "DELETE FROM rows WHERE rowid = ?");
  const NewRows& add = newRows();
  std::vector<int64_t> rowids(kEdits);
  for (auto _ : state) {
    // One transaction spans the whole pass; otherwise each statement would commit on its own.
    db.exec("BEGIN");
    for (int i = 0; i < kEdits; ++i) {
      insert.bind(1, int64_t(add.ints[0][size_t(i)]));
      insert.bind(2, int64_t(add.ints[1][size_t(i)]));
      insert.bind(3, std::string_view(add.names[size_t(i)]));
      insert.bind(4, std::string_view(add.cities[size_t(i)]));
      insert.bind(5, int64_t(add.ints[2][size_t(i)]));
      insert.run();
      // Must be read before the next insert on this connection replaces it; the deletes below find
      // the new rows by these rowids.
      rowids[size_t(i)] = sqlite3_last_insert_rowid(db.get());
    }
    deleteRowids(remove, rowids);
    db.exec("COMMIT");
  }
}

}  // namespace

void registerViewScenarios() {
  configure(benchmark::RegisterBenchmark("company/ours", companyOurs));
  configure(benchmark::RegisterBenchmark("company/sqlite", companySqlite));
  configure(benchmark::RegisterBenchmark("sort/ours", sortOurs));
  configure(benchmark::RegisterBenchmark("sort/sqlite", sortSqlite));
  configure(benchmark::RegisterBenchmark("sortproducts/ours", sortProductsOurs));
  configure(benchmark::RegisterBenchmark("sortproducts/sqlite", sortProductsSqlite));
  configure(benchmark::RegisterBenchmark("select/ours", selectOurs));
  configure(benchmark::RegisterBenchmark("select/sqlite", selectSqlite));
  configure(benchmark::RegisterBenchmark("edit/ours", editOurs));
  configure(benchmark::RegisterBenchmark("edit/sqlite", editSqlite));
}

}  // namespace vek::bench
