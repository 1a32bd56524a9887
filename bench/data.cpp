/*
 * Prepares equal rows for the engine and for SQLite and turns the answers of both into comparable
 * row numbers. Source tables come from TSV files, typed by the structure text, or from a seeded
 * generator, and are built on first use and then kept. From a source table, one path fills the
 * engine's views row by row and the other fills a database through a prepared insert inside one
 * transaction. Because rows go in by position on both sides, row r of the source is row r of the
 * view and rowid r + 1 in SQLite, which the reading helpers rely on.
 */
#include "bench/data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "bench/report.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/store/field.h"
#include "engine/views/derived_view_ops.h"
#include "tools/tsv/tsv.h"

namespace vek::bench {

// The first column alone gives the count, so all columns must be equally long: the loaders index
// each of them up to this number.
RowIndex SourceTable::rows() const {
  if (columns.empty()) return 0;
  const SourceColumn& c = columns.front();
  return RowIndex(c.type == 'I' ? c.ints.size() : c.texts.size());
}

// The reference points into columns and lasts only as long as that vector is left unchanged.
const SourceColumn& SourceTable::column(std::string_view wanted) const {
  for (const SourceColumn& c : columns) {
    if (c.name == wanted) return c;
  }
  throw std::runtime_error(name + " has no column " + std::string(wanted));
}

// The texts of several tables, joined by commas, form the root structure that StoredTables sets.
std::string SourceTable::description() const {
  std::string text = name + "[";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += ",";
    text += columns[i].name + ":" + columns[i].type;
  }
  return text + "]";
}

namespace {

std::string directoryPath(const std::string& file) {
  return std::string(VEK_DIRECTORY) + "/" + file;
}

std::string readWholeFile(const std::string& path) {
  // Binary mode keeps line ends as stored on every platform; sampleDirectory strips the trailing
  // ones itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table named `view` of the structure, its columns typed as the structure says.
SourceTable readTsvTable(const Field& root, const std::string& view, const std::string& file) {
  // Borrowed from root, which must stay alive until the columns are read.
  const Field* shape = nullptr;
  for (int16_t c = 0; c < root.columnCount(); ++c) {
    if (root.columnAt(c)->bareName() == view) shape = root.columnAt(c);
  }
  if (shape == nullptr) throw std::runtime_error("structure.txt has no view " + view);
  TsvTable tsv = readTsvFile(directoryPath(file));

  SourceTable table;
  table.name = view;
  for (int16_t c = 0; c < shape->columnCount(); ++c) {
    const Field& f = *shape->columnAt(c);
    // Columns are matched by header name, so the file may order them differently from the
    // structure or hold more of them; only a missing one is an error.
    size_t at = 0;
    while (at < tsv.header.size() && tsv.header[at] != f.bareName()) ++at;
    if (at == tsv.header.size()) throw std::runtime_error(file + " lacks " + f.bareName());
    SourceColumn column;
    column.name = f.bareName();
    // A field without a type counts as text, and of a longer type text only the first character is
    // kept.
    column.type = f.typeText().empty() ? 'S' : f.typeText()[0];
    for (const TsvRow& row : tsv.rows) {
      if (column.type == 'I') {
        // An empty cell or one that doesn't start with a number becomes 0, and reading stops at
        // the first other character: "12a" gives 12.
        column.ints.push_back(int32_t(std::strtol(row.cells[at].c_str(), nullptr, 10)));
      } else {
        column.texts.push_back(row.cells[at]);
      }
    }
    table.columns.push_back(std::move(column));
  }
  return table;
}

// A small fixed generator, so that every run has the same rows.
class Random {
 public:
  // The seed must not be 0: shifts and exclusive-ors of 0 give 0, so each number drawn would be 0.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint32_t next() {
    // The shift widths and their order fix the sequence; changing one changes the synthetic rows
    // and any figures measured on them.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return uint32_t(state_ >> 16);
  }
  // Gives 0 .. n - 1; n must not be 0.
  uint32_t below(uint32_t n) { return next() % n; }

 private:
  uint64_t state_;
};

std::string inventedWord(Random& random, bool capital) {
  static const char* const kSyllables[] = {"ba", "ko", "ri", "sen", "ta",  "mu", "lor", "vek",
                                           "di", "an", "zo", "per", "qui", "ne", "sha", "tel"};
  std::string word;
  // below(3) gives 0 to 2, hence two to four syllables. The number of draws varies with it, so an
  // added or dropped draw shifts all values after it.
  int syllables = 2 + int(random.below(3));
  // 16 is the length of kSyllables and must change with it.
  for (int i = 0; i < syllables; ++i) word += kSyllables[random.below(16)];
  // Relies on each syllable starting with a lower-case ASCII letter: 'k' - 'a' + 'A' is 'K'.
  if (capital) word[0] = char(word[0] - 'a' + 'A');
  return word;
}

SourceTable makeSynthetic() {
  Random random(0x5eed1994);
  std::vector<std::string> cities;
  // The cities are drawn before any row, from a small pool, so that a city recurs: 30,000 rows
  // over 300 entries is about 100 rows for each.
  for (int i = 0; i < 300; ++i) cities.push_back(inventedWord(random, true));
  SourceTable t;
  t.name = "rows";
  // The loop below fills the columns by these positions, 0 to 4, so the order here and there must
  // agree.
  t.columns = {{"id", 'I', {}, {}},
               {"grp", 'I', {}, {}},
               {"name", 'S', {}, {}},
               {"city", 'S', {}, {}},
               {"score", 'I', {}, {}}};
  for (int i = 0; i < kSyntheticRows; ++i) {
    t.columns[0].ints.push_back(i + 1);
    t.columns[1].ints.push_back(int32_t(random.below(100)));
    // Mixed case, so that the case-insensitive order differs from the byte order.
    t.columns[2].texts.push_back(inventedWord(random, random.below(2) == 0) + " " +
                                 inventedWord(random, true));
    t.columns[3].texts.push_back(cities[random.below(uint32_t(cities.size()))]);
    t.columns[4].ints.push_back(int32_t(random.below(1000000)));
  }
  return t;
}

}  // namespace

const SampleDirectory& sampleDirectory() {
  // Built by the first call; if a file can't be read the exception leaves it unbuilt, and the next
  // call tries again.
  static const SampleDirectory kDirectory = [] {
    SampleDirectory d;
    d.structure = readWholeFile(directoryPath("structure.txt"));
    while (!d.structure.empty() && (d.structure.back() == '\n' || d.structure.back() == '\r')) {
      d.structure.pop_back();
    }
    // Needed only while the tables are read: they hold copies of the names and types, not pointers
    // into the tree.
    std::unique_ptr<Field> root = Field::parse(Field::rootText(d.structure));
    d.authors = readTsvTable(*root, "authors", "authors.tsv");
    d.products = readTsvTable(*root, "products", "products.tsv");
    return d;
  }();
  return kDirectory;
}

const SourceTable& syntheticTable() {
  static const SourceTable kTable = makeSynthetic();
  return kTable;
}

void appendRows(const View& view, const SourceTable& source) {
  std::vector<Property> props;
  for (const SourceColumn& c : source.columns) props.emplace_back(c.type, c.name);
  RowSet& rows = *view.rowSet();
  // One row serves for all: each pass sets every property again, so no value of the row before
  // remains.
  OwnedRow row;
  for (RowIndex r = 0; r < source.rows(); ++r) {
    for (size_t c = 0; c < props.size(); ++c) {
      const SourceColumn& column = source.columns[c];
      if (column.type == 'I') {
        row[props[c]].setInt(column.ints[size_t(r)]);
      } else {
        row[props[c]].setString(column.texts[size_t(r)]);
      }
    }
    // Inserting at the current count appends, which keeps the source order even if the view
    // already had rows.
    rows.insertRows(rows.rowCount(), row, 1);
  }
}

StoredTables::StoredTables(const std::vector<const SourceTable*>& tables) {
  std::string structure;
  for (const SourceTable* t : tables) {
    if (!structure.empty()) structure += ",";
    structure += t->description();
  }
  // The structure has to be set before any row goes in, since it creates the views that view(i)
  // looks up.
  root_.setRootStructure(structure);
  for (size_t i = 0; i < tables.size(); ++i) appendRows(view(i), *tables[i]);
}

View StoredTables::view(size_t index) {
  // Column 0 of the root is its own cell; the top-level views follow in order.
  return View(root_.childAt(int16_t(index + 1), 0)->rowSet());
}

void loadIntoSqlite(Database& db, const SourceTable& source) {
  // Names go into the SQL unquoted, so they must be plain identifiers; the values are bound as
  // parameters and may hold any text.
  std::string create = "CREATE TABLE " + source.name + "(";
  std::string insert = "INSERT INTO " + source.name + " VALUES(";
  for (size_t c = 0; c < source.columns.size(); ++c) {
    if (c > 0) {
      create += ", ";
      insert += ", ";
    }
    create += source.columns[c].name + (source.columns[c].type == 'I' ? " INTEGER" : " TEXT");
    insert += "?";
  }
  db.exec(create + ")");
  // One transaction around all inserts; otherwise SQLite would commit after each row, which is far
  // slower.
  db.exec("BEGIN");
  Statement add(db.get(), insert + ")");
  for (RowIndex r = 0; r < source.rows(); ++r) {
    for (size_t c = 0; c < source.columns.size(); ++c) {
      const SourceColumn& column = source.columns[c];
      if (column.type == 'I') {
        // SQLite numbers parameters from 1, so column 0 is bound as parameter 1.
        add.bind(int(c + 1), int64_t(column.ints[size_t(r)]));
      } else {
        add.bind(int(c + 1), std::string_view(column.texts[size_t(r)]));
      }
    }
    add.run();
  }
  db.exec("COMMIT");
}

void rowsOf(const View& base, const View& derived, std::vector<int>& rows) {
  rows.clear();
  RowIndex n = derived.rowCount();
  // Each derived row is mapped back to its position in base, so the order of the result is that of
  // derived.
  for (RowIndex i = 0; i < n; ++i) rows.push_back(base.indexOf(derived.rowAt(i)));
}

void rowsOf(Statement& query, std::vector<int>& rows) {
  rows.clear();
  while (query.step()) rows.push_back(int(query.columnInt(0) - 1));
  // Makes the prepared query ready to be stepped from its start again, as repeated timings need.
  query.reset();
}

void timeSortOn(benchmark::State& state, const View& view, const char* property) {
  // Made outside the loop, so that its cost isn't timed; the sort and the reading of its rows are.
  View keys = View::structureOf(StringProperty(property));
  std::vector<int> rows;
  for (auto _ : state) {
    View sorted = sortOn(view, keys);
    rowsOf(view, sorted, rows);
    // Keeps the compiler from dropping the work because nobody reads the rows.
    benchmark::DoNotOptimize(rows.data());
  }
}

void deleteRowids(Statement& remove, const std::vector<int64_t>& rowids) {
  for (int64_t rowid : rowids) {
    remove.bind(1, rowid);
    remove.run();
  }
}

void checkSameCount(const std::string& scenario, size_t ours, size_t peer) {
  // Compares counts only, not which rows or their order, and a difference adds a note without
  // stopping the run.
  if (ours != peer) {
    Results::instance().addNote(scenario + ": ours gives " + std::to_string(ours) +
                                " rows, sqlite " + std::to_string(peer));
  }
}

View companyOrder(const View& authors) {
  StringProperty company("company");
  // The lower bound "0" leaves out authors with an empty company, as an empty text sorts before
  // it; the empty row given as the upper bound names no property to limit.
  return sortOn(selectRange(authors, stringKeyRow(company, "0"), OwnedRow()),
                View::structureOf(company));
}

// NOCASE stands at both the comparison and the ordering, as SQLite otherwise compares by bytes.
// The rowid comes first because rowsOf reads column 0.
const char* const kCompanySql =
    "SELECT rowid FROM authors WHERE company >= '0' COLLATE NOCASE ORDER BY company COLLATE NOCASE";

namespace {

// The smallest width of the adaptive integer columns that holds every value.
int intWidth(const std::vector<int32_t>& values) {
  // Both start at 0, so the range includes 0 and an empty list gives width 0. Values 3 and 7 give
  // 0 .. 7 and so 4 bits; a single -1 needs 8, since the narrower widths hold no negative numbers.
  int32_t lo = 0, hi = 0;
  for (int32_t v : values) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (lo == 0 && hi == 0) return 0;
  if (lo >= 0 && hi <= 1) return 1;
  if (lo >= 0 && hi <= 3) return 2;
  if (lo >= 0 && hi <= 15) return 4;
  if (lo >= -128 && hi <= 127) return 8;
  if (lo >= -32768 && hi <= 32767) return 16;
  return 32;
}

}  // namespace

double formatFloorBytes(const std::vector<const View*>& views, const std::string& description) {
  const double header = 8;
  double bytes = header + double(description.size());
  for (const View* view : views) {
    RowSet* rows = view->rowSet();
    for (int16_t c = 0; c < view->propertyCount(); ++c) {
      int16_t id = view->propertyAt(c);
      char type = PropertyRegistry::instance().type(id);
      ValueBuffer value;
      if (type == 'S') {
        for (RowIndex r = 0; r < view->rowCount(); ++r) {
          value.clear();
          rows->getCell(r, id, value);
          // The 1 is the terminator, so an empty text still costs a byte.
          bytes += double(value.length()) + 1;
        }
      } else if (type == 'I') {
        std::vector<int32_t> values;
        for (RowIndex r = 0; r < view->rowCount(); ++r) {
          rows->getCell(r, id, value);
          values.push_back(value.get<int32_t>());
        }
        // The bits are rounded up to whole bytes per column, not per value: five values of 2 bits
        // are 10 bits, so 2 bytes.
        bytes += std::ceil(double(intWidth(values)) * double(values.size()) / 8);
      }
    }
  }
  return bytes;
}

void loadViewIntoSqlite(Database& db, const std::string& name, const View& view) {
  std::vector<int16_t> ids;
  std::string create = "CREATE TABLE " + name + "(";
  std::string insert = "INSERT INTO " + name + " VALUES(";
  for (int16_t c = 0; c < view.propertyCount(); ++c) {
    int16_t id = view.propertyAt(c);
    char type = PropertyRegistry::instance().type(id);
    // Other types are left out, so parameters follow positions in ids, not in the view: with one
    // skipped column between two kept ones, the later is parameter 2.
    if (type != 'I' && type != 'S') continue;
    if (!ids.empty()) {
      create += ", ";
      insert += ", ";
    }
    ids.push_back(id);
    create += PropertyRegistry::instance().name(id) + (type == 'I' ? " INTEGER" : " TEXT");
    insert += "?";
  }
  db.exec(create + ")");
  db.exec("BEGIN");
  Statement add(db.get(), insert + ")");
  RowSet* rows = view.rowSet();
  ValueBuffer value;
  for (RowIndex r = 0; r < view.rowCount(); ++r) {
    for (size_t c = 0; c < ids.size(); ++c) {
      // The buffer is reused for all cells, so it is emptied before each read.
      value.clear();
      rows->getCell(r, ids[c], value);
      if (PropertyRegistry::instance().type(ids[c]) == 'I') {
        add.bind(int(c + 1), int64_t(value.get<int32_t>()));
      } else {
        // An empty text, not a null: the bytes' address is never null.
        add.bind(int(c + 1), value.empty() ? std::string_view("") : value.bytes());
      }
    }
    add.run();
  }
  db.exec("COMMIT");
}

}  // namespace vek::bench
