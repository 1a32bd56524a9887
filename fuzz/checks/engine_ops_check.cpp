#include "fuzz/checks/engine_ops_check.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/collation.h"
#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "engine/views/computed_view.h"
#include "engine/views/projection.h"
#include "engine/views/sorted_view.h"
#include "fuzz/checks/fuzz_input.h"
#include "tests/support/storages.h"

namespace vek::fuzz {
namespace {

constexpr int kSlots = 8;
constexpr int kMaxRows = 40;
constexpr int kMaxLiveNodes = 8;
constexpr size_t kMaxNodes = 24;
constexpr int kMaxSteps = 200;
// Every this many steps, and after the last one, the check reads every value of every view; after
// the other steps it reads the table's values and every view's rows and columns.
constexpr int kFullCheckEvery = 8;

// The properties the operations use, by slot. Two of a kind, so that ties on one leave the order
// to the next.
struct Slot {
  char type;
  const char* name;
};
constexpr Slot kSlotSpecs[kSlots] = {{'I', "fz_int"}, {'S', "fz_text"}, {'B', "fz_bytes"},
                                     {'D', "fz_dbl"}, {'I', "fz_int2"}, {'S', "fz_text2"},
                                     {'F', "fz_flt"}, {'M', "fz_memo"}};

const Property& prop(int slot) {
  static const std::vector<std::unique_ptr<Property>>* all = [] {
    auto* made = new std::vector<std::unique_ptr<Property>>;
    for (const Slot& s : kSlotSpecs) made->push_back(std::make_unique<Property>(s.type, s.name));
    return made;
  }();
  return *(*all)[static_cast<size_t>(slot)];
}

char typeOf(int slot) {
  return kSlotSpecs[slot].type;
}

template <typename T>
std::string bytesOf(T value) {
  std::string out(sizeof value, '\0');
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

template <typename T>
T valueAs(const std::string& bytes) {
  T value{};
  std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
  return value;
}

std::string defaultOf(int slot) {
  switch (typeOf(slot)) {
    case 'I':
    case 'F':
      return std::string(4, '\0');
    case 'D':
      return std::string(8, '\0');
    default:
      return std::string();
  }
}

// Small domains, so that ties are frequent; texts that differ only in case (also accented ones),
// a zero byte inside a text (texts compare up to it), values on both sides of the inline limit.
// An empty written value stores the type's empty value. No NaN: unordered values admit no order.
std::string pickValue(int slot, uint8_t pick) {
  if (pick % 16 == 15) return std::string();
  switch (typeOf(slot)) {
    case 'I': {
      static const int32_t values[] = {0, 1, -1, 2, 7, INT32_MIN, INT32_MAX, 65536};
      return bytesOf(values[pick % 8]);
    }
    case 'F': {
      static const float values[] = {0.0f,  -0.0f, 1.5f,   -2.25f,
                                     1e30f, 3.0f,  1e-40f, std::numeric_limits<float>::infinity()};
      return bytesOf(values[pick % 8]);
    }
    case 'D': {
      static const double values[] = {0.0,
                                      -0.0,
                                      1.5,
                                      -1e300,
                                      5e-324,
                                      2.0,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
      return bytesOf(values[pick % 8]);
    }
    case 'S': {
      static const std::string values[] = {"",     "a",    "A",
                                           "b",    "\xE1", "\xC1",
                                           "0",    "ab",   std::string("a\0z", 3),
                                           "\xFF", "\xDF", "a text past the inline area"};
      return values[pick % 12];
    }
    default: {
      static const std::string values[] = {
          "",   std::string(1, '\0'), std::string(2, '\0'), "a", "A", "\xFF",
          "ab", "seventeen bytes.."};
      return values[pick % 8];
    }
  }
}

const std::string& defaultRef(int slot) {
  static const std::vector<std::string>* all = [] {
    auto* made = new std::vector<std::string>;
    for (int i = 0; i < kSlots; ++i) made->push_back(defaultOf(i));
    return made;
  }();
  return (*all)[static_cast<size_t>(slot)];
}

// The value a column keeps of a written one: the type's empty value for an empty one, and in a
// stored table a text up to its first zero byte (a stored text ends at its zero byte).
std::string stored(int slot, const std::string& written, bool storedTable) {
  if (written.empty()) return defaultOf(slot);
  if (storedTable && typeOf(slot) == 'S') return written.substr(0, written.find('\0'));
  return written;
}

int sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The comparison of each type, written from its rule rather than taken from the handlers.
int compareCells(int slot, const std::string& a, const std::string& b) {
  switch (typeOf(slot)) {
    case 'I': {
      int32_t x = valueAs<int32_t>(a), y = valueAs<int32_t>(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 'F': {
      float x = valueAs<float>(a), y = valueAs<float>(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 'D': {
      double x = valueAs<double>(a), y = valueAs<double>(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 'S': {
      // Case-insensitive, each text ending at its first zero byte.
      for (size_t i = 0;; ++i) {
        uint8_t x = i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
        uint8_t y = i < b.size() ? static_cast<uint8_t>(b[i]) : 0;
        uint8_t ux = upperAnsi(x), uy = upperAnsi(y);
        if (ux != uy) return ux < uy ? -1 : 1;
        if (x == 0) return 0;
      }
    }
    default: {
      size_t n = std::min(a.size(), b.size());
      int r = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
      if (r != 0) return sign(r);
      return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
  }
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

bool contains(const std::vector<int>& list, int slot) {
  return std::find(list.begin(), list.end(), slot) != list.end();
}

int indexIn(const std::vector<int>& list, int slot) {
  auto at = std::find(list.begin(), list.end(), slot);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

using Cells = std::vector<std::string>;

// A row's columns (slots) and values as the row set that holds it shows them.
struct Source {
  std::vector<int> slots;
  Cells values;

  // The value of a slot, or the slot's empty value when the row lacks it.
  std::string valueOr(int slot) const {
    int at = indexIn(slots, slot);
    return at < 0 ? defaultOf(slot) : values[static_cast<size_t>(at)];
  }
};

// The model: the table's columns in order and its rows, nothing else.
struct Model {
  std::vector<int> columns;
  std::vector<Cells> rows;
};

enum class Kind { table, sorted, selection, projection, slice, group };

struct Node {
  Kind kind = Kind::table;
  int base = -1;
  std::optional<View> handle;  // empty once the test has dropped the view
  RowSet* rowSet = nullptr;    // valid while the node or a node over it is held
  // A projection's shown slots; a sorted view's leading slots (its keys the parent had).
  std::vector<int> shown;
  std::vector<bool> descending;  // per position of a sorted view
  Source low, high;              // a selection's key rows
  std::vector<int> indices;      // a slice's rows of its parent, fixed when it was built
  std::vector<int> keys;         // a grouping's keys
  int countSlot = -1;            // a grouping's summary property
  size_t builtColumns = 0;       // a computed view's columns when built; later ones read empty
  // A view beneath it tells nothing of changes (a sorted or a computed view), or it is a
  // grouping: after a change the model no longer says what it shows.
  bool overSorted = false;
  bool stale = false;  // overSorted, and the table has changed since; or left on a replaced table
  bool fresh = true;   // no change since it was built
  std::string recipe;
  bool orphan = false;  // built over a table the storage has since replaced
};

constexpr int kDefaultColumn = -1;  // a column that reads as its empty value in every row
constexpr int kCountColumn = -2;    // a grouping's count

// What a view shows, as the model says: its columns, and for each of its rows the table row it
// shows (views show the table's values unchanged; a row -1 is one of empty values).
struct Content {
  std::vector<int> columns;
  std::vector<int> tableColumns;  // each column's index in the table, or kDefaultColumn, ...
  std::vector<RowIndex> rows;
  std::vector<std::string> counts;  // per row, the bytes of its kCountColumn
  bool mapsToTable = true;          // rows map to table rows (no computed view in between)
};

class Harness {
 public:
  // On an in-memory table, or on a stored table of a storage with every slot in its structure.
  Harness(InputReader& in, bool storedTable) : in_(in), storedTable_(storedTable) {
    Node table;
    table.handle = View();
    table.recipe = "table";
    if (storedTable_) {
      file_ = std::make_unique<MemoryFile>();
      storage_ = std::make_unique<Storage>(file_.get());
      std::string text = "t[";
      for (int slot = 0; slot < kSlots; ++slot) {
        text += std::string(slot ? "," : "") + kSlotSpecs[slot].name + ":" + typeOf(slot);
        model_.columns.push_back(slot);
      }
      storage_->core().root().setRootStructure(text + "]");
      table.handle = storage_->viewRef("t").asView();
    }
    table.rowSet = table.handle->rowSet();
    nodes_.push_back(std::move(table));
    verify(Check::everything);
  }

  void run() {
    for (int step = 0; step < kMaxSteps && !in_.done(); ++step) {
      changedTable_ = false;
      this->step();
      const bool last = step + 1 == kMaxSteps || in_.done();
      Check check = Check::newViews;
      if (last || (step + 1) % kFullCheckEvery == 0) {
        check = Check::everything;
      } else if (changedTable_) {
        check = Check::shapes;
      }
      try {
        verify(check);
      } catch (const CheckFailure& failure) {
        fail(failure.what() + history());
      }
    }
  }

 private:
  // ---- What the model says -------------------------------------------------------------------

  std::vector<int> columnsOf(int n) const {
    const Node& node = nodes_[static_cast<size_t>(n)];
    switch (node.kind) {
      case Kind::table:
        return model_.columns;
      case Kind::selection:
        return columnsOf(node.base);
      case Kind::projection:
        return node.shown;
      case Kind::sorted: {
        std::vector<int> columns = node.shown;
        for (int slot : columnsOf(node.base)) {
          if (!contains(columns, slot)) columns.push_back(slot);
        }
        return columns;
      }
      case Kind::slice:
      case Kind::group:
        // Fixed when built, plus the properties added to the computed view itself.
        return node.shown;
    }
    return {};
  }

  bool shows(int n, int slot) const { return contains(columnsOf(n), slot); }

  // Descending flags per position: a sorted view's own, and a selection's parent's (its row
  // comparison is the parent's).
  std::vector<bool> directionsOf(int n) const {
    const Node& node = nodes_[static_cast<size_t>(n)];
    if (node.kind == Kind::sorted) return node.descending;
    if (node.kind == Kind::selection) return directionsOf(node.base);
    return {};
  }

  // Whether changes made through the node reach the table (only projections lie between).
  bool reachesTable(int n) const {
    while (nodes_[static_cast<size_t>(n)].kind == Kind::projection) {
      n = nodes_[static_cast<size_t>(n)].base;
    }
    return nodes_[static_cast<size_t>(n)].kind == Kind::table;
  }

  int rowCountOf(int n) const {
    if (reachesTable(n)) return static_cast<int>(model_.rows.size());
    return static_cast<int>(contents_[static_cast<size_t>(n)].rows.size());
  }

  // Held by the test, or by a node built over it that is.
  bool alive(int n) const {
    if (nodes_[static_cast<size_t>(n)].handle) return true;
    for (size_t m = static_cast<size_t>(n) + 1; m < nodes_.size(); ++m) {
      if (nodes_[m].base == n && alive(static_cast<int>(m))) return true;
    }
    return false;
  }

  bool hasDependents(int n) const {
    for (size_t m = static_cast<size_t>(n) + 1; m < nodes_.size(); ++m) {
      if (nodes_[m].base == n && !nodes_[m].orphan && alive(static_cast<int>(m))) return true;
    }
    return false;
  }

  void addTableColumn(int slot) {
    model_.columns.push_back(slot);
    for (Cells& row : model_.rows) row.push_back(defaultOf(slot));
  }

  // findHandler with create on the node's row set.
  void createColumn(int n, int slot) {
    if (shows(n, slot)) return;
    Node& node = nodes_[static_cast<size_t>(n)];
    switch (node.kind) {
      case Kind::table:
        addTableColumn(slot);
        break;
      case Kind::projection:
        createColumn(node.base, slot);
        if (!contains(nodes_[static_cast<size_t>(n)].shown, slot)) {
          nodes_[static_cast<size_t>(n)].shown.push_back(slot);
        }
        break;
      case Kind::slice:
      case Kind::group:
        node.shown.push_back(slot);
        break;
      default:
        createColumn(node.base, slot);
        break;
    }
  }

  // Before a projection copies a row in, it shows the row's columns that its parent lacks.
  void showNewColumnsOf(int n, const Source& source, int sourceNode) {
    if (nodes_[static_cast<size_t>(n)].kind != Kind::projection || sourceNode == n) return;
    std::vector<int> missing;
    for (int slot : source.slots) {
      if (!shows(nodes_[static_cast<size_t>(n)].base, slot)) missing.push_back(slot);
    }
    for (int slot : missing) createColumn(n, slot);
  }

  void tableCopyIn(Cells& row, const Source& source, int sourceNode) {
    if (sourceNode != 0) {
      for (int slot : source.slots) {
        if (indexIn(model_.columns, slot) < 0) addTableColumn(slot);
      }
    }
    row.resize(model_.columns.size());
    for (size_t c = 0; c < model_.columns.size(); ++c) row[c] = source.valueOr(model_.columns[c]);
  }

  void applyInsert(int n, int position, const Source& source, int sourceNode, int count) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    if (node.kind == Kind::table) {
      if (sourceNode != 0) {
        for (int slot : source.slots) {
          if (indexIn(model_.columns, slot) < 0) addTableColumn(slot);
        }
      }
      Cells row;
      tableCopyIn(row, source, 0);
      model_.rows.insert(model_.rows.begin() + position, static_cast<size_t>(count), row);
    } else if (node.kind == Kind::projection) {
      int rows = rowCountOf(n);
      if (position >= 0 && position <= rows && count >= 0 &&
          int64_t{rows} + count <= kMaxRowCount) {
        showNewColumnsOf(n, source, sourceNode);
      }
      applyInsert(node.base, position, source, sourceNode, count);
    }
  }

  // Each change returns false when the engine must refuse it, and then changes nothing.
  bool insertRows(int n, int position, const Source& source, int sourceNode, int count) {
    if (reachesTable(n)) {
      int rows = static_cast<int>(model_.rows.size());
      if (position < 0 || position > rows || count < 0 || int64_t{rows} + count > kMaxRowCount) {
        return false;
      }
    }
    applyInsert(n, position, source, sourceNode, count);
    return true;
  }

  bool removeRows(int n, int position, int count) {
    if (!reachesTable(n)) return true;
    int rows = static_cast<int>(model_.rows.size());
    if (position < 0 || count < 0 || position > rows - count) return false;
    model_.rows.erase(model_.rows.begin() + position, model_.rows.begin() + position + count);
    return true;
  }

  bool moveRow(int n, int from, int to) {
    if (!reachesTable(n)) return true;
    int rows = static_cast<int>(model_.rows.size());
    if (from < 0 || from >= rows || to < 0 || to > rows) return false;
    if (from != to) {
      int target = to > from ? to - 1 : to;
      Cells row = model_.rows[static_cast<size_t>(from)];
      model_.rows.erase(model_.rows.begin() + from);
      model_.rows.insert(model_.rows.begin() + target, row);
    }
    return true;
  }

  void applySetCell(int n, int row, int slot, const std::string& value) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    if (node.kind == Kind::table) {
      createColumn(0, slot);
      model_.rows[static_cast<size_t>(row)][static_cast<size_t>(indexIn(model_.columns, slot))] =
          value;
    } else if (node.kind == Kind::projection) {
      int base = node.base;
      if (row >= 0 && row < rowCountOf(n) && !shows(base, slot)) createColumn(n, slot);
      applySetCell(base, row, slot, value);
    }
  }

  // Through a ValueRef, which refuses rows outside the view whatever the view is.
  bool setCell(int n, int row, int slot, const std::string& value) {
    if (row < 0 || row >= rowCountOf(n)) return false;
    applySetCell(n, row, slot, value);
    return true;
  }

  void applySetRow(int n, int row, const Source& source, int sourceNode) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    if (node.kind == Kind::table) {
      tableCopyIn(model_.rows[static_cast<size_t>(row)], source, sourceNode);
    } else if (node.kind == Kind::projection) {
      int base = node.base;
      if (row >= 0 && row < rowCountOf(n)) showNewColumnsOf(n, source, sourceNode);
      applySetRow(base, row, source, sourceNode);
    }
  }

  bool setRow(int n, int row, const Source& source, int sourceNode) {
    if (reachesTable(n) && (row < 0 || row >= static_cast<int>(model_.rows.size()))) return false;
    applySetRow(n, row, source, sourceNode);
    return true;
  }

  bool setRowCount(int n, int64_t count) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    switch (node.kind) {
      case Kind::table:
        if (count < 0 || count > kMaxRowCount) return false;
        model_.rows.resize(static_cast<size_t>(count), Cells(model_.columns.size()));
        return true;
      case Kind::projection: {
        if (count < 0 || count > kMaxRowCount) return false;
        int rows = rowCountOf(n);
        if (count > rows) return insertRows(node.base, rows, Source{}, -1, int(count - rows));
        if (count < rows) return removeRows(node.base, int(count), int(rows - count));
        return true;
      }
      default:
        return true;
    }
  }

  // View::setSize.
  bool setSize(int n, int64_t count) {
    if (columnsOf(n).empty() && !hasDependents(n)) return setRowCount(n, count);
    int rows = rowCountOf(n);
    if (count > rows) {
      if (count - rows > kMaxRowCount) return false;
      return insertRows(n, rows, Source{}, -1, int(count - rows));
    }
    if (count < rows) {
      if (count < 0) return false;
      return removeRows(n, int(count), int(rows - count));
    }
    return true;
  }

  // ---- Expected contents -------------------------------------------------------------------

  const std::string& cell(const Content& content, size_t row, size_t column) const {
    const int at = content.tableColumns[column];
    const RowIndex t = content.rows[row];
    if (at == kCountColumn) return content.counts[row];
    if (at < 0 || t < 0) return defaultRef(content.columns[column]);
    return model_.rows[static_cast<size_t>(t)][static_cast<size_t>(at)];
  }

  // A row's value of a slot as a view reads it: the empty value when the view lacks it.
  const std::string& valueIn(const Content& content, size_t row, int slot) const {
    int at = indexIn(content.columns, slot);
    return at < 0 ? defaultRef(slot) : cell(content, row, static_cast<size_t>(at));
  }

  Content expected(int n) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    Content out;
    out.columns = columnsOf(n);
    for (int slot : out.columns) {
      // Views over a computed view may show properties the table lacks.
      int at = indexIn(model_.columns, slot);
      out.tableColumns.push_back(at < 0 ? kDefaultColumn : at);
    }
    if (node.kind == Kind::table) {
      for (size_t r = 0; r < model_.rows.size(); ++r) out.rows.push_back(static_cast<RowIndex>(r));
      return out;
    }
    const Content& base = contents_[static_cast<size_t>(node.base)];
    out.mapsToTable = base.mapsToTable;
    if (node.kind != Kind::slice && node.kind != Kind::group) {
      // A derived view reads its parent's columns, whatever they hold.
      for (size_t c = 0; c < out.columns.size(); ++c) {
        int at = indexIn(base.columns, out.columns[c]);
        FUZZ_CHECK(at >= 0, "model: a derived view shows a column its parent lacks");
        out.tableColumns[c] = base.tableColumns[static_cast<size_t>(at)];
      }
    }
    switch (node.kind) {
      case Kind::projection:
        out.rows = base.rows;
        out.counts = base.counts;
        break;
      case Kind::selection:
        for (size_t r = 0; r < base.rows.size(); ++r) {
          if (!inRange(node, base, r)) continue;
          out.rows.push_back(base.rows[r]);
          if (!base.counts.empty()) out.counts.push_back(base.counts[r]);
        }
        break;
      case Kind::sorted:
        out.rows = sortedRows(n, base, out);
        break;
      case Kind::slice:
        out.mapsToTable = false;
        // Columns added to the computed view itself read as empty.
        for (size_t c = node.builtColumns; c < out.columns.size(); ++c) {
          out.tableColumns[c] = kDefaultColumn;
        }
        for (size_t c = 0; c < node.builtColumns && c < out.columns.size(); ++c) {
          int at = indexIn(base.columns, out.columns[c]);
          out.tableColumns[c] =
              at < 0 ? kDefaultColumn : base.tableColumns[static_cast<size_t>(at)];
        }
        for (int i : node.indices) {
          bool inside = static_cast<size_t>(i) < base.rows.size();
          out.rows.push_back(inside ? base.rows[size_t(i)] : RowIndex{-1});
          if (!base.counts.empty()) {
            out.counts.push_back(inside ? base.counts[size_t(i)] : bytesOf(int32_t(0)));
          }
        }
        break;
      case Kind::group:
        out.mapsToTable = false;
        groupRows(node, base, out);
        break;
      case Kind::table:
        break;
    }
    return out;
  }

  bool inRange(const Node& node, const Content& base, size_t row) const {
    for (size_t i = 0; i < node.low.slots.size(); ++i) {
      int slot = node.low.slots[i];
      if (compareCells(slot, node.low.values[i], valueIn(base, row, slot)) > 0) return false;
    }
    for (size_t i = 0; i < node.high.slots.size(); ++i) {
      int slot = node.high.slots[i];
      if (compareCells(slot, node.high.values[i], valueIn(base, row, slot)) < 0) return false;
    }
    return true;
  }

  // Two rows of a content compared over its columns, descending ones reversed.
  int compareRowsOf(const Content& content, const std::vector<bool>& descending, size_t a,
                    size_t b) const {
    for (size_t c = 0; c < content.columns.size(); ++c) {
      int r = compareCells(content.columns[c], cell(content, a, c), cell(content, b, c));
      if (r != 0) return c < descending.size() && descending[c] ? -r : r;
    }
    return 0;
  }

  // A sorted view's rows as it holds them, once they are shown to be its parent's rows in order.
  std::vector<RowIndex> sortedRows(int n, const Content& base, Content& content) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    RowSet* rs = node.rowSet;
    RowSet* parent = nodes_[static_cast<size_t>(node.base)].rowSet;
    FUZZ_CHECK(rs->rowCount() == static_cast<RowIndex>(base.rows.size()),
               node.recipe + ": " + std::to_string(rs->rowCount()) + " rows where its parent has " +
                   std::to_string(base.rows.size()));
    // Which parent row each row shows, then the same rows as the parent's content has them.
    std::vector<bool> seen(base.rows.size(), false);
    std::vector<size_t> order;
    for (RowIndex r = 0; r < rs->rowCount(); ++r) {
      RowIndex p = rs->mapRow(r, parent);
      FUZZ_CHECK(p >= 0 && static_cast<size_t>(p) < seen.size() && !seen[static_cast<size_t>(p)],
                 node.recipe + ": row " + std::to_string(r) + " maps to parent row " +
                     std::to_string(p) + ", not one of its rows, or one shown twice");
      seen[static_cast<size_t>(p)] = true;
      order.push_back(static_cast<size_t>(p));
    }
    // Compared through the parent's content, in this view's column order.
    Content byParent = content;
    byParent.rows = base.rows;
    byParent.counts = base.counts;
    const std::vector<bool>& descending = node.descending;
    for (size_t r = 1; r < order.size(); ++r) {
      FUZZ_CHECK(compareRowsOf(byParent, descending, order[r - 1], order[r]) <= 0,
                 node.recipe + ": rows " + std::to_string(r - 1) + " and " + std::to_string(r) +
                     " are out of order");
    }
    if (node.fresh) {
      std::vector<size_t> stable(base.rows.size());
      for (size_t i = 0; i < stable.size(); ++i) stable[i] = i;
      std::stable_sort(stable.begin(), stable.end(), [&](size_t a, size_t b) {
        return compareRowsOf(byParent, descending, a, b) < 0;
      });
      FUZZ_CHECK(order == stable,
                 node.recipe + ": a new sorted view is not the stable sort of its parent");
    }
    std::vector<RowIndex> rows;
    for (size_t p : order) {
      rows.push_back(base.rows[p]);
      if (!base.counts.empty()) content.counts.push_back(base.counts[p]);
    }
    return rows;
  }

  // A grouping just built: the parent's rows in the order of sortOn keys, one row per run of
  // equal keys, showing the keys of its first row and the run's length.
  void groupRows(const Node& node, const Content& base, Content& out) {
    std::vector<int> order;  // the reordered columns a sortOn keys compares
    for (int slot : node.keys) {
      if (contains(base.columns, slot) && !contains(order, slot)) order.push_back(slot);
    }
    std::vector<int> keysShown = order;
    for (int slot : base.columns) {
      if (!contains(order, slot)) order.push_back(slot);
    }
    auto compareOn = [&](const std::vector<int>& slots, size_t a, size_t b) {
      for (int slot : slots) {
        int r = compareCells(slot, valueIn(base, a, slot), valueIn(base, b, slot));
        if (r != 0) return r;
      }
      return 0;
    };
    std::vector<size_t> sorted(base.rows.size());
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](size_t a, size_t b) { return compareOn(order, a, b) < 0; });
    std::vector<int32_t> counts;
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (i > 0 && compareOn(keysShown, sorted[i - 1], sorted[i]) == 0) {
        ++counts.back();
        continue;
      }
      out.rows.push_back(base.rows[sorted[i]]);
      counts.push_back(1);
    }
    for (int32_t count : counts) out.counts.push_back(bytesOf(count));
    for (size_t c = 0; c < out.columns.size(); ++c) {
      int slot = out.columns[c];
      if (c >= node.builtColumns || !contains(base.columns, slot)) {
        out.tableColumns[c] = kDefaultColumn;
      }
      if (c < node.builtColumns && slot == node.countSlot && !contains(node.keys, slot)) {
        out.tableColumns[c] = typeOf(slot) == 'I' ? kCountColumn : kDefaultColumn;
      }
    }
  }

  // ---- Comparing the engine with the model -------------------------------------------------

  // How much a check compares. Only a change can alter what a view shows, so a step that changed
  // nothing leaves only the views it built to be compared; after a change every view's rows and
  // columns are compared, and the values of the table, where every change lands; now and then
  // every value of every view, and every view that no longer follows its table is read through.
  enum class Check { newViews, shapes, everything };

  void verify(Check check) {
    size_t first = 0;
    if (check == Check::newViews) {
      first = contents_.size();
      contents_.resize(nodes_.size());
    } else {
      contents_.assign(nodes_.size(), Content{});
    }
    for (size_t n = first; n < nodes_.size(); ++n) {
      verifyNode(n, check == Check::everything, check != Check::shapes || n == 0);
    }
  }

  // Compares one view with the model and keeps what the model says it shows in contents_.
  void verifyNode(size_t n, bool readStale, bool values) {
    const Node& node = nodes_[n];
    if (!alive(static_cast<int>(n))) return;
    if (node.stale) {
      if (readStale) readEverything(node.rowSet);
      return;
    }
    Content content = expected(static_cast<int>(n));
    RowSet* rs = node.rowSet;
    RowSet* table = nodes_[0].rowSet;
    const std::string& what = node.recipe;
    FUZZ_CHECK(rs->rowCount() == static_cast<RowIndex>(content.rows.size()),
               what + ": " + std::to_string(rs->rowCount()) + " rows, the model has " +
                   std::to_string(content.rows.size()));
    FUZZ_CHECK(rs->handlerCount() == static_cast<int16_t>(content.columns.size()),
               what + ": " + std::to_string(rs->handlerCount()) + " columns, the model has " +
                   std::to_string(content.columns.size()));
    for (size_t c = 0; c < content.columns.size(); ++c) {
      FUZZ_CHECK(rs->handlerAt(static_cast<int16_t>(c))->propId() == prop(content.columns[c]).id(),
                 what + ": column " + std::to_string(c) + " is not " +
                     kSlotSpecs[content.columns[c]].name);
    }
    for (size_t r = 0; r < content.rows.size(); ++r) {
      RowIndex row = static_cast<RowIndex>(r);
      RowIndex want = content.mapsToTable ? content.rows[r] : RowIndex{-1};
      FUZZ_CHECK(rs->mapRow(row, table) == want, what + ": row " + std::to_string(r) +
                                                     " maps to table row " +
                                                     std::to_string(rs->mapRow(row, table)) +
                                                     ", the model says " + std::to_string(want));
    }
    if (values) {
      // Column by column, as a caller reading a column would.
      for (size_t c = 0; c < content.columns.size(); ++c) {
        int slot = content.columns[c];
        for (size_t r = 0; r < content.rows.size(); ++r) {
          ValueBuffer value;
          FUZZ_CHECK(rs->getCell(static_cast<RowIndex>(r), prop(slot).id(), value),
                     what + ": no value for " + kSlotSpecs[slot].name);
          const std::string& want = cell(content, r, c);
          FUZZ_CHECK(value.bytes() == want,
                     what + ": row " + std::to_string(r) + " " + kSlotSpecs[slot].name + " is " +
                         hex(std::string(value.bytes())) + ", the model has " + hex(want));
        }
      }
      if (!content.rows.empty()) {
        for (int slot = 0; slot < kSlots; ++slot) {
          ValueBuffer value;
          FUZZ_CHECK(contains(content.columns, slot) || !rs->getCell(0, prop(slot).id(), value),
                     what + ": a value for " + kSlotSpecs[slot].name + ", which it does not show");
        }
      }
    }
    contents_[n] = std::move(content);
  }

  // A view that is not told of changes beneath it: whatever it shows, reading must not fail.
  static void readEverything(RowSet* rs) {
    ValueBuffer value;
    for (int16_t c = 0; c < rs->handlerCount(); ++c) {
      for (RowIndex r = 0; r < rs->rowCount(); ++r) {
        rs->getColumnValue(r, c, value);
        rs->getCell(r, rs->handlerAt(c)->propId(), value);
      }
    }
  }

  // ---- Decoding and performing one step ----------------------------------------------------

  void step() {
    switch (in_.byte() % (storedTable_ ? 17 : 16)) {
      case 16:
        doPersist();
        break;
      case 0:
      case 1:
        doInsert();
        break;
      case 2:
        doRemove();
        break;
      case 3:
      case 4:
        doSetCell();
        break;
      case 5:
        doSetRow();
        break;
      case 6:
        doMove();
        break;
      case 7:
        doSetSize();
        break;
      case 8:
        doAdd();
        break;
      case 9:
        doAddProperty();
        break;
      case 10:
      case 11:
      case 15:
        doBuild();
        break;
      case 12:
        doDrop();
        break;
      case 13:
        doFind();
        break;
      case 14:
        doCompare();
        break;
    }
  }

  std::vector<int> usable() const {
    std::vector<int> out;
    for (size_t n = 0; n < nodes_.size(); ++n) {
      if (nodes_[n].handle && !nodes_[n].stale) out.push_back(static_cast<int>(n));
    }
    return out;
  }

  // The table most of the time, otherwise any view the test holds.
  int pickNode() {
    uint8_t b = in_.byte();
    if (b < 96) return 0;
    std::vector<int> nodes = usable();
    return nodes[b % nodes.size()];
  }

  // A row or position: usually in range, sometimes just outside or far off.
  int pickIndex(int rows, bool end) {
    uint8_t b = in_.byte();
    int span = rows + (end ? 1 : 0);
    if (b >= 244 || span == 0) {
      static const int far[] = {-1, kMaxRowCount, INT32_MIN};
      switch (b % 4) {
        case 0:
          return span;
        case 1:
          return rows + 2;
        default:
          return far[b % 3];
      }
    }
    return b % span;
  }

  int pickCount(int rows) {
    uint8_t b = in_.byte();
    // A count that would take the table one row past the limit (a table without rows gets -1).
    if (b >= 250) return b % 2 == 0 && rows > 0 ? kMaxRowCount - rows + 1 : -1;
    return 1 + b % 4;
  }

  int pickSlot() { return in_.below(kSlots); }

  // A literal row of up to three columns, in an owned row.
  Source literal(OwnedRow& row, int maxColumns = 3) {
    Source source;
    int columns = static_cast<int>(in_.below(static_cast<uint32_t>(maxColumns) + 1));
    for (int i = 0; i < columns; ++i) {
      int slot = pickSlot();
      std::string written = pickValue(slot, in_.byte());
      if (contains(source.slots, slot)) continue;
      ValueBuffer value;
      if (!written.empty()) value.borrow(written.data(), written.size());
      row[prop(slot)].setRaw(value);
      source.slots.push_back(slot);
      source.values.push_back(stored(slot, written, storedTable_));
    }
    return source;
  }

  std::string describe(const Source& source) const {
    std::string out = "{";
    for (size_t i = 0; i < source.slots.size(); ++i) {
      out += (i ? " " : "") + std::string(kSlotSpecs[source.slots[i]].name) + "=" +
             hex(source.values[i]);
    }
    return out + "}";
  }

  // The row a change copies: a literal row, or a row of a view (the table itself included).
  struct Picked {
    Source source;
    int node = -1;
    std::optional<RowHandle> handle;
    std::string text;
  };

  void pickSource(Picked& picked, OwnedRow& literalRow) {
    uint8_t b = in_.byte();
    std::vector<int> nodes = usable();
    int n = nodes[b % nodes.size()];
    const Content& content = contents_[static_cast<size_t>(n)];
    if (b < 160 || content.rows.empty()) {
      picked.source = literal(literalRow);
      picked.handle = literalRow;
      picked.text = describe(picked.source);
      return;
    }
    int row = static_cast<int>(in_.below(static_cast<uint32_t>(content.rows.size())));
    picked.node = n;
    picked.source.slots = content.columns;
    for (size_t c = 0; c < content.columns.size(); ++c) {
      picked.source.values.push_back(cell(content, static_cast<size_t>(row), c));
    }
    picked.handle = RowHandle(nodes_[static_cast<size_t>(n)].rowSet, static_cast<RowIndex>(row));
    picked.text = "row " + std::to_string(row) + " of " + nodes_[static_cast<size_t>(n)].recipe;
  }

  template <typename Change>
  bool attempt(Change change) {
    try {
      change();
      return true;
    } catch (const EngineError&) {
      return false;
    }
  }

  // After a change: the model and the engine agreed on refusing it or not; views over sorted
  // views stop following.
  void changed(const std::string& what, bool modelAccepts, bool engineAccepts) {
    log(what);
    changedTable_ = true;
    FUZZ_CHECK(
        modelAccepts == engineAccepts,
        what + (modelAccepts ? ": refused by the engine" : ": accepted by the engine") + history());
    for (Node& node : nodes_) {
      node.fresh = false;
      if (node.overSorted) node.stale = true;
    }
  }

  RowSet* rowSetOf(int n) const { return nodes_[static_cast<size_t>(n)].rowSet; }
  const std::string& name(int n) const { return nodes_[static_cast<size_t>(n)].recipe; }

  void doInsert() {
    int n = pickNode();
    int rows = rowCountOf(n);
    int position = pickIndex(rows, true);
    int count = pickCount(rows);
    if (count > 0 && count <= 4 && static_cast<int>(model_.rows.size()) + count > kMaxRows) return;
    OwnedRow literalRow;
    Picked picked;
    pickSource(picked, literalRow);
    bool model = insertRows(n, position, picked.source, picked.node, count);
    bool engine = attempt([&] {
      rowSetOf(n)->insertRows(static_cast<RowIndex>(position), *picked.handle,
                              static_cast<RowIndex>(count));
    });
    changed("insert " + std::to_string(count) + " at " + std::to_string(position) + " of " +
                name(n) + " copying " + picked.text,
            model, engine);
  }

  void doRemove() {
    int n = pickNode();
    int rows = rowCountOf(n);
    int position = pickIndex(rows, false);
    int count = pickCount(rows);
    if (count > kMaxRows) count = rows + 1;
    bool model = removeRows(n, position, count);
    bool engine = attempt([&] {
      rowSetOf(n)->removeRows(static_cast<RowIndex>(position), static_cast<RowIndex>(count));
    });
    changed(
        "remove " + std::to_string(count) + " at " + std::to_string(position) + " of " + name(n),
        model, engine);
  }

  void doSetCell() {
    int n = pickNode();
    int row = pickIndex(rowCountOf(n), false);
    int slot = pickSlot();
    std::string written = pickValue(slot, in_.byte());
    ValueBuffer value;
    if (!written.empty()) value.borrow(written.data(), written.size());
    bool model = setCell(n, row, slot, stored(slot, written, storedTable_));
    View view(rowSetOf(n));
    bool engine = attempt([&] { view[static_cast<RowIndex>(row)][prop(slot)].setRaw(value); });
    changed("set " + std::string(kSlotSpecs[slot].name) + " of row " + std::to_string(row) +
                " of " + name(n) + " to " + hex(written),
            model, engine);
  }

  void doSetRow() {
    int n = pickNode();
    int row = pickIndex(rowCountOf(n), false);
    OwnedRow literalRow;
    Picked picked;
    pickSource(picked, literalRow);
    bool model = setRow(n, row, picked.source, picked.node);
    bool engine = attempt([&] { rowSetOf(n)->setRow(static_cast<RowIndex>(row), *picked.handle); });
    changed("set row " + std::to_string(row) + " of " + name(n) + " from " + picked.text, model,
            engine);
  }

  void doMove() {
    int n = pickNode();
    int rows = rowCountOf(n);
    int from = pickIndex(rows, false);
    int to = pickIndex(rows, true);
    bool model = moveRow(n, from, to);
    bool engine = attempt(
        [&] { rowSetOf(n)->moveRow(static_cast<RowIndex>(from), static_cast<RowIndex>(to)); });
    changed("move row " + std::to_string(from) + " to " + std::to_string(to) + " in " + name(n),
            model, engine);
  }

  void doSetSize() {
    int n = pickNode();
    uint8_t b = in_.byte();
    int64_t count = b >= 250 ? (b % 2 == 0 ? int64_t{kMaxRowCount} + 1 : -1) : b % (kMaxRows + 1);
    bool model = setSize(n, count);
    View view(rowSetOf(n));
    bool engine = attempt([&] { view.setSize(count); });
    changed("set size of " + name(n) + " to " + std::to_string(count), model, engine);
  }

  void doAdd() {
    int n = pickNode();
    if (static_cast<int>(model_.rows.size()) >= kMaxRows) return;
    // The row is read before the view grows, even when the growth moves it (in a sorted view of
    // the table, say): its values are those of the model before the step.
    OwnedRow literalRow;
    Picked picked;
    pickSource(picked, literalRow);
    int index = rowCountOf(n);
    bool model = setSize(n, index + 1);
    int expectedIndex = -1;
    if (model && rowCountOf(n) > index) {
      applySetRow(n, index, picked.source, picked.node);
      expectedIndex = index;
    }
    View view(rowSetOf(n));
    RowIndex got = -2;
    bool engine = attempt([&] { got = view.add(*picked.handle); });
    changed("add " + picked.text + " to " + name(n), model, engine);
    if (model) {
      FUZZ_CHECK(got == expectedIndex, "add to " + name(n) + " gave " + std::to_string(got) +
                                           ", the model says " + std::to_string(expectedIndex) +
                                           history());
    }
  }

  void doAddProperty() {
    int n = pickNode();
    int slot = pickSlot();
    createColumn(n, slot);
    View view(rowSetOf(n));
    int16_t column = -2;
    bool engine = attempt([&] { column = view.addProperty(prop(slot)); });
    changed("add property " + std::string(kSlotSpecs[slot].name) + " to " + name(n), true, engine);
    int want = indexIn(columnsOf(n), slot);
    FUZZ_CHECK(column == want, "addProperty on " + name(n) + " gave column " +
                                   std::to_string(column) + ", the model says " +
                                   std::to_string(want) + history());
  }

  // A structure view of up to four slots, and the slots it lists.
  View structure(std::vector<int>& slots, int most) {
    View view;
    int count = static_cast<int>(in_.below(static_cast<uint32_t>(most) + 1));
    for (int i = 0; i < count; ++i) {
      int slot = pickSlot();
      if (contains(slots, slot)) continue;
      slots.push_back(slot);
      view.addProperty(prop(slot));
    }
    return view;
  }

  std::string names(const std::vector<int>& slots) const {
    std::string out;
    for (int slot : slots) out += (out.empty() ? "" : ",") + std::string(kSlotSpecs[slot].name);
    return out;
  }

  void doBuild() {
    size_t live = 0;
    for (const Node& node : nodes_) live += node.handle ? 1 : 0;
    if (live >= kMaxLiveNodes || nodes_.size() >= kMaxNodes) return;
    std::vector<int> bases = usable();
    int base = bases[in_.byte() % bases.size()];
    const Node& parent = nodes_[static_cast<size_t>(base)];
    View parentView(parent.rowSet);
    Node node;
    node.base = base;
    // Sorted and computed views tell nothing of changes to the views built over them.
    node.overSorted = parent.kind == Kind::sorted || parent.kind == Kind::slice ||
                      parent.kind == Kind::group || parent.overSorted;
    std::string label = "#" + std::to_string(nodes_.size()) + " ";
    std::string over = " over " + parent.recipe.substr(0, parent.recipe.find(' '));
    const uint8_t kind = in_.byte();
    if (kind % 6 >= 4 && (kind / 6) % 3 == 2) {
      buildComputed(base, kind / 18 % 2 == 0, label, over);
      return;
    }
    switch (kind % 6) {
      case 0:
      case 1: {
        std::vector<int> keys;
        View keyView = structure(keys, 3);
        node.kind = Kind::sorted;
        for (int slot : keys) {
          if (shows(base, slot)) node.shown.push_back(slot);
        }
        std::vector<int> descendingSlots;
        bool descending = in_.byte() % 3 == 0;
        if (descending) {
          View descendingView = structure(descendingSlots, 3);
          View ordered(new Projection(parent.rowSet, keyView.rowSet(), true));
          node.handle = View(new SortedView(ordered.rowSet(), descendingView.rowSet()));
        } else {
          node.handle = parentView.sortOn(keyView);
        }
        node.recipe = label + "sort on " + names(keys) +
                      (descending ? " descending " + names(descendingSlots) : "") + over;
        nodes_.push_back(std::move(node));
        Node& made = nodes_.back();
        std::vector<int> columns = columnsOf(static_cast<int>(nodes_.size() - 1));
        for (int slot : columns) made.descending.push_back(contains(descendingSlots, slot));
        made.rowSet = made.handle->rowSet();
        log("build " + made.recipe);
        return;
      }
      case 2:
      case 3: {
        OwnedRow low, high;
        node.kind = Kind::selection;
        node.low = literal(low, 2);
        if (in_.byte() % 2 == 0) {
          node.high = node.low;
          node.handle = parentView.select(low);
          node.recipe = label + "select " + describe(node.low) + over;
        } else {
          node.high = literal(high, 2);
          node.handle = parentView.selectRange(low, high);
          node.recipe =
              label + "select from " + describe(node.low) + " to " + describe(node.high) + over;
        }
        break;
      }
      default: {
        std::vector<int> list;
        View listView = structure(list, 4);
        node.kind = Kind::projection;
        if (in_.byte() % 2 == 0) {
          for (int slot : list) {
            if (shows(base, slot)) node.shown.push_back(slot);
          }
          node.handle = parentView.project(listView);
          node.recipe = label + "project " + names(list) + over;
        } else {
          for (int slot : columnsOf(base)) {
            if (!contains(list, slot)) node.shown.push_back(slot);
          }
          node.handle = parentView.projectWithout(listView);
          node.recipe = label + "project without " + names(list) + over;
        }
        break;
      }
    }
    node.rowSet = node.handle->rowSet();
    log("build " + node.recipe);
    nodes_.push_back(std::move(node));
  }

  // A slice or a grouping of the base, built through the view operations. Half the slices are of
  // the table itself, which every change reaches: rows copied from them into the table must be
  // read before the table changes.
  void buildComputed(int base, bool isSlice, const std::string& label, std::string over) {
    if (isSlice && in_.byte() % 2 == 0) {
      base = 0;
      over = " over table";
    }
    const Node& parent = nodes_[static_cast<size_t>(base)];
    View parentView(parent.rowSet);
    Node node;
    node.base = base;
    node.overSorted = parent.overSorted;
    if (isSlice) {
      int rows = rowCountOf(base);
      uint8_t b = in_.byte();
      int start = b >= 250 ? -1 : int(in_.below(uint32_t(rows + 2)));
      int end = b % 4 == 0 ? -1 : int(in_.below(uint32_t(rows + 3)));
      static const int steps[] = {1, 2, 3, -1, -2, 0};
      int step = steps[in_.byte() % 6];
      std::string what = label + "slice " + std::to_string(start) + ":" + std::to_string(end) +
                         ":" + std::to_string(step) + over;
      log("build " + what);
      bool model = step != 0 && start >= 0;
      std::optional<View> made;
      bool engine = attempt([&] { made = slice(parentView, start, end, step); });
      FUZZ_CHECK(engine == model, what + (engine ? ": accepted" : ": refused") + history());
      if (!engine) return;
      int last = end >= 0 ? std::min(end, rows) : rows;
      if (last < start) last = start;
      int stride = step > 0 ? step : -step;
      int count = (stride + last - start - 1) / stride;
      for (int r = 0; r < count; ++r) {
        node.indices.push_back(step > 0 ? start + r * step : start + stride * (count - 1 - r));
      }
      node.kind = Kind::slice;
      node.shown = columnsOf(base);
      node.handle = *made;
      node.recipe = what;
    } else {
      for (int n = base; n >= 0; n = nodes_[static_cast<size_t>(n)].base) {
        if (nodes_[static_cast<size_t>(n)].kind == Kind::group) return;  // one count at a time
      }
      std::vector<int> keys;
      View keyView = structure(keys, 2);
      int countSlot = pickSlot();
      node.kind = Kind::group;
      node.keys = keys;
      node.countSlot = countSlot;
      node.shown = keys;
      if (!contains(keys, countSlot)) node.shown.push_back(countSlot);
      node.overSorted = true;  // its keys and counts are fixed when built
      node.handle = groupBy(parentView, keyView, prop(countSlot));
      node.recipe =
          label + "group by " + names(keys) + " counting in " + kSlotSpecs[countSlot].name + over;
      log("build " + node.recipe);
    }
    node.builtColumns = node.shown.size();
    node.rowSet = node.handle->rowSet();
    nodes_.push_back(std::move(node));
  }

  // A stored table only: the storage writes itself and is read back, or replaced by what it
  // wrote; the views built over the old table then keep an in-memory copy of it.
  void doPersist() {
    switch (in_.byte() % 4) {
      case 0: {
        log("commit, and open the file");
        storage_->commit();
        MemoryFile copy(file_->bytes());
        Storage opened(&copy);
        FUZZ_CHECK(opened.loadError().empty(),
                   "the committed file does not open: " + opened.loadError() + history());
        expectModel(opened.viewRef("t").asView(), "the committed file");
        return;
      }
      case 1:
        log("commit, and open the file in place of the storage");
        storage_->commit();
        storage_.reset();
        storage_ = std::make_unique<Storage>(file_.get());
        FUZZ_CHECK(storage_->loadError().empty(),
                   "the committed file does not open: " + storage_->loadError() + history());
        break;
      case 2: {
        log("write to a stream, and load that into the storage");
        test::ForwardStream in(test::sequentialBytes(*storage_));
        FUZZ_CHECK(storage_->loadFrom(in),
                   "the stream does not load: " + storage_->loadError() + history());
        break;
      }
      default: {
        log("write to a stream, and load that into a new storage on a new file");
        test::ForwardStream in(test::sequentialBytes(*storage_));
        storage_.reset();
        file_ = std::make_unique<MemoryFile>();
        storage_ = std::make_unique<Storage>(file_.get());
        FUZZ_CHECK(storage_->loadFrom(in),
                   "the stream does not load: " + storage_->loadError() + history());
        break;
      }
    }
    changedTable_ = true;
    for (size_t n = 1; n < nodes_.size(); ++n) {
      nodes_[n].orphan = true;
      nodes_[n].stale = true;
    }
    nodes_[0].handle = storage_->viewRef("t").asView();
    nodes_[0].rowSet = nodes_[0].handle->rowSet();
  }

  // A view read back from a datafile holds exactly the model's table.
  void expectModel(const View& view, const std::string& what) {
    FUZZ_CHECK(view.rowCount() == static_cast<RowIndex>(model_.rows.size()) &&
                   view.propertyCount() == static_cast<int16_t>(model_.columns.size()),
               what + " has other rows or columns" + history());
    for (size_t c = 0; c < model_.columns.size(); ++c) {
      int slot = model_.columns[c];
      FUZZ_CHECK(view.propertyAt(int16_t(c)) == prop(slot).id(),
                 what + ": column " + std::to_string(c) + " is another property" + history());
      for (size_t r = 0; r < model_.rows.size(); ++r) {
        ValueBuffer value;
        view.getCellAt(RowIndex(r), int16_t(c), value);
        FUZZ_CHECK(value.bytes() == model_.rows[r][c],
                   what + ": row " + std::to_string(r) + " " + kSlotSpecs[slot].name + " is " +
                       hex(std::string(value.bytes())) + ", the model has " +
                       hex(model_.rows[r][c]) + history());
      }
    }
  }

  void doDrop() {
    std::vector<int> held;
    for (size_t n = 1; n < nodes_.size(); ++n) {
      if (nodes_[n].handle) held.push_back(static_cast<int>(n));
    }
    if (held.empty()) return;
    int n = held[in_.byte() % held.size()];
    log("drop " + name(n));
    nodes_[static_cast<size_t>(n)].handle.reset();
  }

  void doFind() {
    int n = pickNode();
    OwnedRow key;
    Source source = literal(key, 2);
    const Content& content = contents_[static_cast<size_t>(n)];
    int start = pickIndex(static_cast<int>(content.rows.size()), true);
    int want = -1;
    if (start >= 0) {
      for (size_t r = static_cast<size_t>(start); r < content.rows.size() && want < 0; ++r) {
        bool match = true;
        for (size_t i = 0; i < source.slots.size() && match; ++i) {
          int slot = source.slots[i];
          match = compareCells(slot, source.values[i], valueIn(content, r, slot)) == 0;
        }
        if (match) want = static_cast<int>(r);
      }
    }
    View view(rowSetOf(n));
    RowIndex got = -2;
    bool engine = attempt([&] { got = view.find(key, static_cast<RowIndex>(start)); });
    std::string what =
        "find " + describe(source) + " from " + std::to_string(start) + " in " + name(n);
    log(what);
    FUZZ_CHECK(engine == (start >= 0), what + (engine ? ": accepted" : ": refused") + history());
    if (engine) {
      FUZZ_CHECK(got == want, what + " gave " + std::to_string(got) + ", the model says " +
                                  std::to_string(want) + history());
    }
  }

  void doCompare() {
    std::vector<int> nodes = usable();
    int a = nodes[in_.byte() % nodes.size()];
    int b = nodes[in_.byte() % nodes.size()];
    const Content& left = contents_[static_cast<size_t>(a)];
    const Content& right = contents_[static_cast<size_t>(b)];
    if (left.rows.empty() || right.rows.empty()) return;
    size_t i = in_.below(static_cast<uint32_t>(left.rows.size()));
    size_t j = in_.below(static_cast<uint32_t>(right.rows.size()));
    std::vector<bool> descending = directionsOf(a);
    int want = 0;
    for (size_t c = 0; c < left.columns.size() && want == 0; ++c) {
      int slot = left.columns[c];
      want = compareCells(slot, cell(left, i, c), valueIn(right, j, slot));
      if (c < descending.size() && descending[c]) want = -want;
    }
    int got = rowSetOf(a)->compareRows(static_cast<RowIndex>(i),
                                       RowHandle(rowSetOf(b), static_cast<RowIndex>(j)));
    std::string what = "compare row " + std::to_string(i) + " of " + name(a) + " with row " +
                       std::to_string(j) + " of " + name(b);
    log(what);
    FUZZ_CHECK(sign(got) == want, what + " gave " + std::to_string(got) + ", the model says " +
                                      std::to_string(want) + history());
  }

  void log(const std::string& what) {
    log_.push_back(what);
    if (log_.size() > 40) log_.erase(log_.begin());
  }

  std::string history() const {
    std::string out = "\nafter:";
    for (const std::string& line : log_) out += "\n  " + line;
    return out;
  }

  InputReader& in_;
  const bool storedTable_;
  // A stored table's file and storage; the file outlives the storage.
  std::unique_ptr<MemoryFile> file_;
  std::unique_ptr<Storage> storage_;
  Model model_;
  std::vector<Node> nodes_;
  std::vector<Content> contents_;
  bool changedTable_ = false;  // by the step under way
  std::vector<std::string> log_;
};

}  // namespace

void checkEngineOps(std::span<const uint8_t> input) {
  InputReader in(input);
  Harness harness(in, false);
  harness.run();
}

void checkStoredOps(std::span<const uint8_t> input) {
  InputReader in(input);
  Harness harness(in, true);
  harness.run();
}

}  // namespace vek::fuzz
