// The rows every scenario runs on, held once as plain values so that the engine and SQLite are
// loaded with exactly the same cells: the directory the build embeds (VEK_DIRECTORY, read with the
// TSV reader) and synthetic tables of 30,000 rows.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/sqlite_db.h"
#include "engine/core/view.h"
#include "engine/io/file_io.h"
#include "engine/store/table_node.h"

namespace vek::bench {

// One column of values: integers for type I, Windows-1252 texts for type S.
struct SourceColumn {
  std::string name;
  char type = 'S';
  std::vector<int32_t> ints;
  std::vector<std::string> texts;
};

struct SourceTable {
  std::string name;
  std::vector<SourceColumn> columns;

  RowIndex rows() const;
  const SourceColumn& column(std::string_view name) const;
  // The table as one field of a structure description: name[col:T,...].
  std::string description() const;
};

// The directory the browser ships with: authors and products, with the types of structure.txt.
struct SampleDirectory {
  std::string structure;  // the stored structure text, as structure.txt holds it
  SourceTable authors;
  SourceTable products;
};
const SampleDirectory& sampleDirectory();

// The synthetic table of the 30,000-row scenarios, always the same rows:
//   rows[id:I,grp:I,name:S,city:S,score:I]
// id counts from 1, grp is one of 100 groups, name a mixed-case invented word pair, city one of a
// few hundred invented names, score a number below 1,000,000.
constexpr RowIndex kSyntheticRows = 30000;
const SourceTable& syntheticTable();

// Stored tables without a storage: a tree of table nodes in memory, whose tables have the
// column-backed handlers a loaded datafile gives them, filled with the source rows.
class StoredTables {
 public:
  explicit StoredTables(const std::vector<const SourceTable*>& tables);
  // The top-level view of the index-th table.
  View view(size_t index);

 private:
  FileIo io_;  // before the nodes: their Columns are bound to it
  TableNode root_{&io_};
};

// Appends the source rows to a view whose properties have the source's names and types.
void appendRows(const View& view, const SourceTable& source);

// Makes the table name(columns...) in db and inserts every source row, rowid = row + 1.
void loadIntoSqlite(Database& db, const SourceTable& source);
// The rows of base that a derived view shows, in its order: what a caller of either side gets;
// and the rows a query gives (its first column is the rowid).
void rowsOf(const View& base, const View& derived, std::vector<int>& rows);
void rowsOf(Statement& query, std::vector<int>& rows);
// Times sorting view on one text property and taking the result as a caller would: the rows of
// view in the sorted order.
void timeSortOn(benchmark::State& state, const View& view, const char* property);
// Deletes the rows of the rowids, one statement each (remove: DELETE ... WHERE rowid = ?).
void deleteRowids(Statement& remove, const std::vector<int64_t>& rowids);
// Notes a scenario whose two sides gave different numbers of rows.
void checkSameCount(const std::string& scenario, size_t ours, size_t peer);

// company order: the authors with a company from "0" on, in company order; and the same query
// on SQLite's authors.
View companyOrder(const View& authors);
extern const char* const kCompanySql;

// What a datafile of these views cannot do without: the texts with their terminators, the
// integers at the smallest width that holds them, the structure description and the header.
double formatFloorBytes(const std::vector<const View*>& views, const std::string& description);

// The same for every row of a view, with its integer and text columns.
void loadViewIntoSqlite(Database& db, const std::string& name, const View& view);

}  // namespace vek::bench
