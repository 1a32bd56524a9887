/*
 * Turns the input's bytes into steps on a table and the views derived from it, performs each on a
 * model and on the engine, and fails when the two differ in what they refuse, return or show. Node
 * 0 is the table; a derived view is appended as a node that names its base by index, and nodes are
 * never erased, so indices stay good. A changing step draws its choices, applies them to the
 * model, then to the engine, and hands both verdicts to changed; run then has the views verified.
 * The stored variant also writes the storage out and reads it back.
 */
#include "fuzz/checks/engine_ops_check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "engine/views/computed_view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/projection.h"
#include "engine/views/sorted_view.h"
#include "fuzz/checks/engine_ops_compare.h"
#include "fuzz/checks/engine_ops_expected.h"
#include "fuzz/checks/engine_ops_model.h"
#include "fuzz/checks/engine_ops_values.h"
#include "fuzz/checks/fuzz_input.h"
#include "tests/support/storages.h"

namespace vek::fuzz {
namespace ops {
namespace {

// Growth past this is skipped or kept out by the choice of count; the deliberately impossible
// counts are not held to it, as they are there to compare refusals.
constexpr int kMaxRows = 40;
constexpr int kMaxLiveNodes = 8;
// Counts every node made, dropped ones too, while kMaxLiveNodes counts only those that still have
// a handle, the table among them.
constexpr size_t kMaxNodes = 24;
constexpr int kMaxSteps = 200;
// Every this many steps, and after the last one, the check reads every value of every view; after
// the other steps it reads the table's values and every view's rows and columns.
constexpr int kFullCheckEvery = 8;

// Decodes the steps from the input and performs each on the engine and on the model, then has the
// views compared with the model.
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
      // The model gets its columns in the order the structure text lists them, since expectModel
      // compares the two column by column.
      for (int slot = 0; slot < kSlots; ++slot) {
        text += std::string(slot ? "," : "") + kSlotKinds[slot].name + ":" + typeOf(slot);
        model_.table.columns.push_back(slot);
      }
      storage_->core().root().setRootStructure(text + "]");
      table.handle = storage_->viewRef("t").asView();
    }
    table.rowSet = table.handle->rowSet();
    model_.nodes.push_back(std::move(table));
    verify(model_, expected_, Scope::everything);
  }

  void run() {
    for (int step = 0; step < kMaxSteps && !in_.done(); ++step) {
      changedTable_ = false;
      // The loop's counter hides the method of the same name, hence this->.
      this->step();
      const bool last = step + 1 == kMaxSteps || in_.done();
      Scope scope = Scope::newViews;
      // With kFullCheckEvery at 8, the step with index 7 is the eighth and gets the full check.
      if (last || (step + 1) % kFullCheckEvery == 0) {
        scope = Scope::everything;
      } else if (changedTable_) {
        scope = Scope::shapes;
      }
      // A failure found by verify carries no account of the steps, so it is raised again with the
      // history added; the checks made inside the steps add it themselves.
      try {
        verify(model_, expected_, scope);
      } catch (const CheckFailure& failure) {
        fail(failure.what() + history());
      }
    }
  }

 private:
  void step() {
    // Without a stored table the byte is taken modulo 16, so case 16, which needs storage_ and
    // file_, cannot come up. Inserting and setting a cell have two cases and building has three,
    // which makes them more frequent.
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

  // Indices of the nodes a step may work on. Dropping and persisting start at node 1, so the table
  // stays in the list and callers can take a byte modulo its size.
  std::vector<int> usable() const {
    std::vector<int> out;
    for (size_t n = 0; n < model_.nodes.size(); ++n) {
      if (model_.nodes[n].handle && !model_.nodes[n].stale) out.push_back(static_cast<int>(n));
    }
    return out;
  }

  // The table most of the time, otherwise any view the test holds.
  int pickNode() {
    uint8_t b = in_.byte();
    if (b < 96) return 0;
    std::vector<int> nodes = usable();
    // The table is a candidate here too: with 5 usable nodes, a byte of 100 gives nodes[0].
    return nodes[b % nodes.size()];
  }

  // A row or position: usually in range, sometimes just outside or far off.
  int pickIndex(int rows, bool end) {
    uint8_t b = in_.byte();
    int span = rows + (end ? 1 : 0);
    // The test for an empty span also keeps the modulo below from dividing by zero. For 5 rows
    // without the end position, 244 gives 5 (just past the last row), 245 gives 7, 246 gives -1,
    // 247 gives kMaxRowCount and 251 gives INT32_MIN.
    if (b >= 244 || span == 0) {
      static const int kFar[] = {-1, kMaxRowCount, INT32_MIN};
      switch (b % 4) {
        case 0:
          return span;
        case 1:
          return rows + 2;
        default:
          return kFar[b % 3];
      }
    }
    return b % span;
  }

  int pickCount(int rows) {
    uint8_t b = in_.byte();
    // A count that would take the table one row past the limit (a table without rows gets -1).
    if (b >= 250) return b % 2 == 0 && rows > 0 ? kMaxRowCount - rows + 1 : -1;
    // From 1 to 4: a byte of 7 gives 1 + 3 = 4.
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
      // A slot drawn twice keeps its first value. The value byte has been read by then, so a
      // repeated slot uses up the input just as a new one does.
      if (contains(source.slots, slot)) continue;
      ValueBuffer value;
      if (!written.empty()) value.borrow(written.data(), written.size());
      row[prop(slot)].setRaw(value);
      source.slots.push_back(slot);
      // The model keeps what stored() makes of the bytes for this kind of table, while the engine
      // is given the bytes as written.
      source.values.push_back(stored(slot, written, storedTable_));
    }
    return source;
  }

  std::string describe(const Source& source) const {
    std::string out = "{";
    for (size_t i = 0; i < source.slots.size(); ++i) {
      out += (i ? " " : "") + std::string(kSlotKinds[source.slots[i]].name) + "=" +
             hex(source.values[i]);
    }
    return out + "}";
  }

  // The row a change copies: a literal row, or a row of a view (the table itself included).
  struct Picked {
    Source source;
    // Stays -1 for a literal row; otherwise the node the row belongs to, which the model is told
    // along with the values.
    int node = -1;
    std::optional<RowHandle> handle;
    std::string text;
  };

  void pickSource(Picked& picked, OwnedRow& literalRow) {
    uint8_t b = in_.byte();
    std::vector<int> nodes = usable();
    int n = nodes[b % nodes.size()];
    const Content& content = model_.contents[static_cast<size_t>(n)];
    // One byte chooses both the view and the kind of source. With 3 usable nodes, 200 picks
    // nodes[2] and copies one of its rows; a view without rows falls back to a literal row
    // whatever the byte.
    if (b < 160 || content.rows.empty()) {
      picked.source = literal(literalRow);
      // The row belongs to the caller, who must keep it alive until the engine has used the
      // handle.
      picked.handle = literalRow;
      picked.text = describe(picked.source);
      return;
    }
    int row = static_cast<int>(in_.below(static_cast<uint32_t>(content.rows.size())));
    picked.node = n;
    picked.source.slots = content.columns;
    // The values are copied out now, so the model can use them after the row itself has been
    // moved, changed or removed.
    for (size_t c = 0; c < content.columns.size(); ++c) {
      picked.source.values.push_back(expected_.cell(content, static_cast<size_t>(row), c));
    }
    picked.handle =
        RowHandle(model_.nodes[static_cast<size_t>(n)].rowSet, static_cast<RowIndex>(row));
    picked.text =
        "row " + std::to_string(row) + " of " + model_.nodes[static_cast<size_t>(n)].recipe;
  }

  template <typename Change>
  bool attempt(Change change) {
    // Only an EngineError counts as a refusal; an exception of an unrelated type passes through
    // and ends the run.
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
    // Logged before the comparison, so that the history of a failure ends with the step that
    // caused it.
    log(what);
    changedTable_ = true;
    FUZZ_CHECK(
        modelAccepts == engineAccepts,
        what + (modelAccepts ? ": refused by the engine" : ": accepted by the engine") + history());
    // Done after a refused change as well: every node loses its fresh mark, and a view marked
    // overSorted is not picked again.
    for (Node& node : model_.nodes) {
      node.fresh = false;
      if (node.overSorted) node.stale = true;
    }
  }

  RowSet* rowSetOf(int n) const { return model_.nodes[static_cast<size_t>(n)].rowSet; }
  const std::string& name(int n) const { return model_.nodes[static_cast<size_t>(n)].recipe; }

  void doInsert() {
    int n = pickNode();
    int rows = model_.rowCountOf(n);
    int position = pickIndex(rows, true);
    int count = pickCount(rows);
    // The limit is on the table's rows, not the view's: at 38 rows an insert of 3 is skipped and
    // one of 2 goes ahead. Counts of -1 or near kMaxRowCount pass this test, so that both sides
    // get to judge them.
    if (count > 0 && count <= 4 && static_cast<int>(model_.table.rows.size()) + count > kMaxRows)
      return;
    OwnedRow literalRow;
    Picked picked;
    pickSource(picked, literalRow);
    // The model works from the copied values, the engine from the handle, which may point into the
    // very view being changed; the engine has to read the row before it moves.
    bool model = model_.insertRows(n, position, picked.source, picked.node, count);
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
    int rows = model_.rowCountOf(n);
    int position = pickIndex(rows, false);
    int count = pickCount(rows);
    // Replaces the huge count by one more than the view has: with 10 rows, 11. It is still too
    // many from any position, but close to the limit.
    if (count > kMaxRows) count = rows + 1;
    bool model = model_.removeRows(n, position, count);
    bool engine = attempt([&] {
      rowSetOf(n)->removeRows(static_cast<RowIndex>(position), static_cast<RowIndex>(count));
    });
    changed(
        "remove " + std::to_string(count) + " at " + std::to_string(position) + " of " + name(n),
        model, engine);
  }

  void doSetCell() {
    int n = pickNode();
    int row = pickIndex(model_.rowCountOf(n), false);
    int slot = pickSlot();
    std::string written = pickValue(slot, in_.byte());
    ValueBuffer value;
    if (!written.empty()) value.borrow(written.data(), written.size());
    bool model = model_.setCell(n, row, slot, stored(slot, written, storedTable_));
    View view(rowSetOf(n));
    // The indexing is inside the attempt as well, since the row may be out of range and a refusal
    // there counts like one from setRaw.
    bool engine = attempt([&] { view[static_cast<RowIndex>(row)][prop(slot)].setRaw(value); });
    changed("set " + std::string(kSlotKinds[slot].name) + " of row " + std::to_string(row) +
                " of " + name(n) + " to " + hex(written),
            model, engine);
  }

  void doSetRow() {
    int n = pickNode();
    int row = pickIndex(model_.rowCountOf(n), false);
    OwnedRow literalRow;
    Picked picked;
    pickSource(picked, literalRow);
    bool model = model_.setRow(n, row, picked.source, picked.node);
    bool engine = attempt([&] { rowSetOf(n)->setRow(static_cast<RowIndex>(row), *picked.handle); });
    changed("set row " + std::to_string(row) + " of " + name(n) + " from " + picked.text, model,
            engine);
  }

  void doMove() {
    int n = pickNode();
    int rows = model_.rowCountOf(n);
    int from = pickIndex(rows, false);
    // The target may also be the position after the last row: with 5 rows, from is usually 0 to 4
    // and to is 0 to 5.
    int to = pickIndex(rows, true);
    bool model = model_.moveRow(n, from, to);
    bool engine = attempt(
        [&] { rowSetOf(n)->moveRow(static_cast<RowIndex>(from), static_cast<RowIndex>(to)); });
    changed("move row " + std::to_string(from) + " to " + std::to_string(to) + " in " + name(n),
            model, engine);
  }

  void doSetSize() {
    int n = pickNode();
    uint8_t b = in_.byte();
    // Usually 0 to kMaxRows: a byte of 100 gives 100 % 41 = 18. The count has 64 bits so that it
    // can hold one more than kMaxRowCount.
    int64_t count = b >= 250 ? (b % 2 == 0 ? int64_t{kMaxRowCount} + 1 : -1) : b % (kMaxRows + 1);
    bool model = model_.setSize(n, count);
    View view(rowSetOf(n));
    bool engine = attempt([&] { view.setSize(count); });
    changed("set size of " + name(n) + " to " + std::to_string(count), model, engine);
  }

  void doAdd() {
    int n = pickNode();
    if (static_cast<int>(model_.table.rows.size()) >= kMaxRows) return;
    // The row is read before the view grows, even when the growth moves it (in a sorted view of
    // the table, say): its values are those of the model before the step.
    OwnedRow literalRow;
    Picked picked;
    pickSource(picked, literalRow);
    int index = model_.rowCountOf(n);
    bool model = model_.setSize(n, index + 1);
    int expectedIndex = -1;
    // In the model an add is growing by one row and then setting that row. A view may accept the
    // growth and yet show no more rows than before; then there is no row to set and add is
    // expected to return -1.
    if (model && model_.rowCountOf(n) > index) {
      model_.applySetRow(n, index, picked.source, picked.node);
      expectedIndex = index;
    }
    View view(rowSetOf(n));
    // A value the model never expects, so an add that leaves it unset cannot pass for a right
    // answer.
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
    model_.createColumn(n, slot);
    View view(rowSetOf(n));
    int16_t column = -2;
    bool engine = attempt([&] { column = view.addProperty(prop(slot)); });
    // The model has no refusal for this step, so the engine must accept the property on whichever
    // view was picked.
    changed("add property " + std::string(kSlotKinds[slot].name) + " to " + name(n), true, engine);
    int want = indexIn(model_.columnsOf(n), slot);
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
      // Repeated slots are passed over so that the list and the view's columns stay in step; the
      // structure may end up shorter than count, or empty.
      if (contains(slots, slot)) continue;
      slots.push_back(slot);
      view.addProperty(prop(slot));
    }
    return view;
  }

  std::string names(const std::vector<int>& slots) const {
    std::string out;
    for (int slot : slots) out += (out.empty() ? "" : ",") + std::string(kSlotKinds[slot].name);
    return out;
  }

  void doBuild() {
    size_t live = 0;
    for (const Node& node : model_.nodes) live += node.handle ? 1 : 0;
    if (live >= kMaxLiveNodes || model_.nodes.size() >= kMaxNodes) return;
    std::vector<int> bases = usable();
    int base = bases[in_.byte() % bases.size()];
    // A reference into the vector of nodes: it must not be used once a node has been pushed, as
    // that may move them all.
    const Node& parent = model_.nodes[static_cast<size_t>(base)];
    View parentView(parent.rowSet);
    Node node;
    node.base = base;
    // Sorted and computed views tell nothing of changes to the views built over them.
    node.overSorted = parent.kind == Kind::sorted || parent.kind == Kind::slice ||
                      parent.kind == Kind::group || parent.overSorted;
    // The number is the index the new node is about to get.
    std::string label = "#" + std::to_string(model_.nodes.size()) + " ";
    // Names the parent by the first word of its recipe, so recipes don't grow with depth: a parent
    // "#3 sort on ..." gives " over #3", and the table, whose recipe has no space, gives " over
    // table".
    std::string over = " over " + parent.recipe.substr(0, parent.recipe.find(' '));
    const uint8_t kind = in_.byte();
    // The one byte is split by division: 10 leaves 4 with a quotient of 1 and makes a projection,
    // 16 leaves 4 with a quotient of 2 and makes a slice, 34 leaves 4 with a quotient of 5 and
    // makes a grouping.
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
        // The engine is given every key, but the model lists only those the parent shows.
        for (int slot : keys) {
          if (model_.shows(base, slot)) node.shown.push_back(slot);
        }
        std::vector<int> descendingSlots;
        bool descending = in_.byte() % 3 == 0;
        if (descending) {
          View descendingView = structure(descendingSlots, 3);
          // A descending sort is put together here from a projection and a sorted view over it,
          // while the plain one goes through sortOn, so both ways of making one are exercised.
          View ordered(new Projection(parent.rowSet, keyView.rowSet(), true));
          node.handle = View(new SortedView(ordered.rowSet(), descendingView.rowSet()));
        } else {
          node.handle = sortOn(parentView, keyView);
        }
        node.recipe = label + "sort on " + names(keys) +
                      (descending ? " descending " + names(descendingSlots) : "") + over;
        // The node goes into the model before its directions are known, because columnsOf takes a
        // node's index. The directions then run parallel to the columns: for columns 2, 0, 1 with
        // slot 0 descending they are false, true, false.
        model_.nodes.push_back(std::move(node));
        Node& made = model_.nodes.back();
        std::vector<int> columns = model_.columnsOf(static_cast<int>(model_.nodes.size() - 1));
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
          node.handle = select(parentView, low);
          node.recipe = label + "select " + describe(node.low) + over;
        } else {
          // Drawn independently of the low row, so the bounds may name different columns or be the
          // wrong way round.
          node.high = literal(high, 2);
          node.handle = selectRange(parentView, low, high);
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
            if (model_.shows(base, slot)) node.shown.push_back(slot);
          }
          node.handle = project(parentView, listView);
          node.recipe = label + "project " + names(list) + over;
        } else {
          // The remaining columns keep the parent's order, whereas project above takes the order
          // of the list.
          for (int slot : model_.columnsOf(base)) {
            if (!contains(list, slot)) node.shown.push_back(slot);
          }
          node.handle = projectWithout(parentView, listView);
          node.recipe = label + "project without " + names(list) + over;
        }
        break;
      }
    }
    node.rowSet = node.handle->rowSet();
    log("build " + node.recipe);
    model_.nodes.push_back(std::move(node));
  }

  // A slice or a grouping of the base, built through the view operations. Half the slices are of
  // the table itself, which every change reaches: rows copied from them into the table must be
  // read before the table changes.
  void buildComputed(int base, bool isSlice, const std::string& label, std::string over) {
    if (isSlice && in_.byte() % 2 == 0) {
      base = 0;
      over = " over table";
    }
    const Node& parent = model_.nodes[static_cast<size_t>(base)];
    View parentView(parent.rowSet);
    Node node;
    node.base = base;
    node.overSorted = parent.overSorted;
    if (isSlice) {
      int rows = model_.rowCountOf(base);
      uint8_t b = in_.byte();
      // Start can reach rows + 1 and end rows + 2, so slices that begin or stop beyond the last
      // row are tried too. The byte b decides both whether start is -1 and whether end is -1,
      // which stands for no end.
      int start = b >= 250 ? -1 : int(in_.below(uint32_t(rows + 2)));
      int end = b % 4 == 0 ? -1 : int(in_.below(uint32_t(rows + 3)));
      static const int kSteps[] = {1, 2, 3, -1, -2, 0};
      int step = kSteps[in_.byte() % 6];
      std::string what = label + "slice " + std::to_string(start) + ":" + std::to_string(end) +
                         ":" + std::to_string(step) + over;
      // Logged before the attempt, since a slice that is refused leaves no node to tell of it.
      log("build " + what);
      bool model = step != 0 && start >= 0;
      std::optional<View> made;
      bool engine = attempt([&] { made = slice(parentView, start, end, step); });
      FUZZ_CHECK(engine == model, what + (engine ? ": accepted" : ": refused") + history());
      if (!engine) return;
      int last = end >= 0 ? std::min(end, rows) : rows;
      // Makes a slice that starts at or after its end an empty one: the count becomes (stride - 1)
      // / stride, which is 0.
      if (last < start) last = start;
      int stride = step > 0 ? step : -step;
      // Rounds up, so a last partial stride still gives a row. Start 1, end 8 and step 3 give 9 /
      // 3 = 3 rows: 1, 4, 7. Step -2 over the same range gives 8 / 2 = 4 rows, the ones step 2
      // would take but from the last back: 7, 5, 3, 1.
      int count = (stride + last - start - 1) / stride;
      for (int r = 0; r < count; ++r) {
        node.indices.push_back(step > 0 ? start + r * step : start + stride * (count - 1 - r));
      }
      node.kind = Kind::slice;
      node.shown = model_.columnsOf(base);
      node.handle = *made;
      node.recipe = what;
    } else {
      // Looks at the base and everything beneath it, and builds nothing when a grouping is already
      // among them.
      for (int n = base; n >= 0; n = model_.nodes[static_cast<size_t>(n)].base) {
        if (model_.nodes[static_cast<size_t>(n)].kind == Kind::group)
          return;  // one count at a time
      }
      std::vector<int> keys;
      View keyView = structure(keys, 2);
      int countSlot = pickSlot();
      node.kind = Kind::group;
      node.keys = keys;
      node.countSlot = countSlot;
      node.shown = keys;
      // The count may go into one of the key columns, which must then not be listed a second time.
      if (!contains(keys, countSlot)) node.shown.push_back(countSlot);
      node.overSorted = true;  // its keys and counts are fixed when built
      node.handle = groupBy(parentView, keyView, prop(countSlot));
      node.recipe =
          label + "group by " + names(keys) + " counting in " + kSlotKinds[countSlot].name + over;
      log("build " + node.recipe);
    }
    node.builtColumns = node.shown.size();
    node.rowSet = node.handle->rowSet();
    model_.nodes.push_back(std::move(node));
  }

  // A stored table only: the storage writes itself and is read back, or replaced by what it
  // wrote; the views built over the old table then keep an in-memory copy of it.
  void doPersist() {
    switch (in_.byte() % 4) {
      case 0: {
        log("commit, and open the file");
        storage_->commit();
        // Opened from a copy of the bytes, so the storage in use and the views over it are
        // untouched; that is why this case returns before the nodes are marked stale.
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
        // The old storage has to go before another is opened on the same file.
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
        // The stream's bytes were taken above, while the storage still existed. It must be gone
        // before file_ is replaced, because it works on that file through a plain pointer.
        storage_.reset();
        file_ = std::make_unique<MemoryFile>();
        storage_ = std::make_unique<Storage>(file_.get());
        FUZZ_CHECK(storage_->loadFrom(in),
                   "the stream does not load: " + storage_->loadError() + history());
        break;
      }
    }
    changedTable_ = true;
    // The old views are no longer picked for steps, but they keep their handles and count as live
    // until doDrop takes them.
    for (size_t n = 1; n < model_.nodes.size(); ++n) {
      model_.nodes[n].orphan = true;
      model_.nodes[n].stale = true;
    }
    // The table now belongs to the reloaded storage, so handle and row set are both fetched anew;
    // the row set is taken from the new handle and must follow it.
    model_.nodes[0].handle = storage_->viewRef("t").asView();
    model_.nodes[0].rowSet = model_.nodes[0].handle->rowSet();
  }

  // A view read back from a datafile holds exactly the model's table.
  void expectModel(const View& view, const std::string& what) {
    FUZZ_CHECK(view.rowCount() == static_cast<RowIndex>(model_.table.rows.size()) &&
                   view.propertyCount() == static_cast<int16_t>(model_.table.columns.size()),
               what + " has other rows or columns" + history());
    for (size_t c = 0; c < model_.table.columns.size(); ++c) {
      int slot = model_.table.columns[c];
      FUZZ_CHECK(view.propertyAt(int16_t(c)) == prop(slot).id(),
                 what + ": column " + std::to_string(c) + " is another property" + history());
      for (size_t r = 0; r < model_.table.rows.size(); ++r) {
        ValueBuffer value;
        view.getCellAt(RowIndex(r), int16_t(c), value);
        // Compared byte for byte, so even a text that came back with only its case changed would
        // fail.
        FUZZ_CHECK(value.bytes() == model_.table.rows[r][c],
                   what + ": row " + std::to_string(r) + " " + kSlotKinds[slot].name + " is " +
                       hex(std::string(value.bytes())) + ", the model has " +
                       hex(model_.table.rows[r][c]) + history());
      }
    }
  }

  void doDrop() {
    std::vector<int> held;
    for (size_t n = 1; n < model_.nodes.size(); ++n) {
      if (model_.nodes[n].handle) held.push_back(static_cast<int>(n));
    }
    if (held.empty()) return;
    int n = held[in_.byte() % held.size()];
    log("drop " + name(n));
    // Only the handle goes. The node keeps its place, so the base indices of later nodes stay
    // right and views built over this one can still be used.
    model_.nodes[static_cast<size_t>(n)].handle.reset();
  }

  void doFind() {
    int n = pickNode();
    OwnedRow key;
    Source source = literal(key, 2);
    const Content& content = model_.contents[static_cast<size_t>(n)];
    int start = pickIndex(static_cast<int>(content.rows.size()), true);
    int want = -1;
    // The expected answer is the first row from start on that equals the key in every slot it has.
    // A key without slots matches at once, so from 2 in 5 rows it gives 2; a start past the last
    // row gives -1.
    if (start >= 0) {
      for (size_t r = static_cast<size_t>(start); r < content.rows.size() && want < 0; ++r) {
        bool match = true;
        for (size_t i = 0; i < source.slots.size() && match; ++i) {
          int slot = source.slots[i];
          match = compareCells(slot, source.values[i], expected_.valueIn(content, r, slot)) == 0;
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
    // Only a negative start is to be refused; one far beyond the rows is accepted and finds
    // nothing.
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
    const Content& left = model_.contents[static_cast<size_t>(a)];
    const Content& right = model_.contents[static_cast<size_t>(b)];
    if (left.rows.empty() || right.rows.empty()) return;
    size_t i = in_.below(static_cast<uint32_t>(left.rows.size()));
    size_t j = in_.below(static_cast<uint32_t>(right.rows.size()));
    std::vector<bool> descending = model_.directionsOf(a);
    int want = 0;
    // The left view's columns decide, in their order, and the first difference settles it. The
    // right value is looked up by slot, so the two views may have different columns.
    for (size_t c = 0; c < left.columns.size() && want == 0; ++c) {
      int slot = left.columns[c];
      want = compareCells(slot, expected_.cell(left, i, c), expected_.valueIn(right, j, slot));
      // Columns beyond the list of directions count as ascending.
      if (c < descending.size() && descending[c]) want = -want;
    }
    int got = rowSetOf(a)->compareRows(static_cast<RowIndex>(i),
                                       RowHandle(rowSetOf(b), static_cast<RowIndex>(j)));
    std::string what = "compare row " + std::to_string(i) + " of " + name(a) + " with row " +
                       std::to_string(j) + " of " + name(b);
    log(what);
    // Only the sign of the engine's answer matters: 5 agrees with an expected 1.
    FUZZ_CHECK(sign(got) == want, what + " gave " + std::to_string(got) + ", the model says " +
                                      std::to_string(want) + history());
  }

  void log(const std::string& what) {
    log_.push_back(what);
    // A failure therefore shows at most the last 40 entries, not the whole run.
    if (log_.size() > 40) log_.erase(log_.begin());
  }

  std::string history() const {
    std::string out = "\nafter:";
    for (const std::string& line : log_) out += "\n  " + line;
    return out;
  }

  // Held by reference, so the reader must outlive the harness.
  InputReader& in_;
  const bool storedTable_;
  // A stored table's file and storage; the file outlives the storage.
  std::unique_ptr<MemoryFile> file_;
  std::unique_ptr<Storage> storage_;
  // Declared after the storage and so destroyed before it, which releases the views the nodes hold
  // while the storage still exists.
  Model model_;
  Expected expected_{model_};
  bool changedTable_ = false;  // by the step under way
  std::vector<std::string> log_;
};

}  // namespace
}  // namespace ops

void checkEngineOps(std::span<const uint8_t> input) {
  InputReader in(input);
  ops::Harness harness(in, false);
  harness.run();
}

// The same input makes other steps here than in checkEngineOps, as the step byte is taken modulo
// 17: a byte of 16 persists the table here and inserts rows there.
void checkStoredOps(std::span<const uint8_t> input) {
  InputReader in(input);
  ops::Harness harness(in, true);
  harness.run();
}

}  // namespace vek::fuzz
