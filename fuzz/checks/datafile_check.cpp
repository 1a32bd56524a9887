#include "fuzz/checks/datafile_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "fuzz/checks/cost_budget.h"
#include "fuzz/checks/fuzz_input.h"
#include "tests/support/storages.h"

namespace vek::fuzz {
namespace {

using test::Bytes;
using test::dumpStorage;
using test::ForwardStream;
using test::sequentialBytes;

// Enough to read every value of any ordinary input; a datafile of millions of empty cells is read
// that far, the same way each time.
constexpr size_t kCellBudget = 100000;

void expectRefusedAndEmpty(const Storage& storage, const char* how) {
  FUZZ_CHECK(!storage.loadError().empty(), std::string(how) + ": refused without a reason");
  FUZZ_CHECK(storage.viewCount() == 0 && storage.description().empty(),
             std::string(how) + ": a refused datafile left views behind");
}

// Loads sequential bytes into a new storage.
std::string reloadedDump(const Bytes& bytes, const std::string& what) {
  Storage copy;
  ForwardStream in(bytes);
  FUZZ_CHECK(copy.loadFrom(in), what + " does not load: " + copy.loadError());
  return dumpStorage(copy, kCellBudget);
}

// The walks over a whole datafile that cost what it holds, not the rows it claims (vekdb's verify,
// dump and convert make them): a walk that reads every cell before the last value of its column
// and passes over the rest takes a few steps for each byte of the input, and a copy of every
// top-level view into a new storage reads the same.
void expectWalksInProportion(const Storage& storage, size_t inputBytes, const std::string& dump) {
  const PropertyRegistry& registry = PropertyRegistry::instance();
  uint64_t steps = 0;
  std::vector<View> views;
  for (int16_t i = 0; i < storage.viewCount(); ++i) views.push_back(storage.viewAt(i));
  ValueBuffer value;
  while (!views.empty()) {
    const View view = views.back();
    views.pop_back();
    ++steps;
    for (int16_t c = 0; c < view.propertyCount(); ++c) {
      const int16_t id = view.propertyAt(c);
      for (RowIndex row = 0, rows = view.rowsWithValues(c); row < rows; ++row) {
        ++steps;
        view.getCellAt(row, c, value);
        if (registry.type(id) == 'V') views.push_back(View(rowSetFromValue(value)));
      }
    }
  }
  // A value of one bit is an eighth of a byte; a nested table, a row count of one byte.
  FUZZ_CHECK(steps <= 32 * uint64_t(inputBytes) + 64,
             "a walk of the stored values took " + std::to_string(steps) +
                 " steps for an input of " + std::to_string(inputBytes) + " bytes");

  Storage copy;
  TableNode& root = copy.core().root();
  root.setRootStructure(storage.description());
  try {
    for (int16_t i = 0; i < storage.viewCount(); ++i) {
      root.assignChild(int16_t(i + 1), 0, storage.viewAt(i).rowSet());
    }
  } catch (const EngineError& e) {
    fail(std::string("a copy of the storage was refused: ") + e.what());
  }
  FUZZ_CHECK(dumpStorage(copy, kCellBudget) == dump, "a copy of the storage reads differently");
}

// A few changes of every top-level view: a cell of its first data column, a copy of its first
// row appended, its first row removed. A change the engine refuses changes nothing.
void change(Storage& storage, uint32_t seed) {
  const PropertyRegistry& registry = PropertyRegistry::instance();
  for (int16_t i = 0; i < storage.viewCount() && i < 4; ++i) {
    View view = storage.viewAt(i);
    RowIndex rows = view.rowCount();
    // The try stands inside the loop, so a refusal ends the changes of this view only and the next
    // view still gets its own. If setCell throws, the append and the removal below are skipped.
    try {
      for (int16_t c = 0; c < view.propertyCount() && rows > 0; ++c) {
        int16_t id = view.propertyAt(c);
        char type = registry.type(id);
        if (type == 'V' || std::string_view("IFDSBM").find(type) == std::string_view::npos) {
          continue;
        }
        ValueBuffer value;
        switch (type) {
          case 'I':
          case 'F':
            // The product wraps modulo 2^32, which spreads nearby seeds over the whole range. An F
            // cell gets the same four raw bytes, whatever number they make as a float.
            value.set<uint32_t>(seed * 2654435761u);
            break;
          case 'D':
            value.set<double>(double(seed) / 7.0);
            break;
          case 'S':
            value.copyFrom("changed " + std::to_string(seed));
            break;
          default:
            // An even seed writes 5000 bytes and an odd one 3, so both long and short values
            // occur.
            value.copyFrom(std::string(seed % 2 == 0 ? 5000 : 3, char(seed)));
            break;
        }
        view.rowSet()->setCell(RowIndex(seed % uint32_t(rows)), id, value);
        break;
      }
      // rows is the count from before the append, so the copy goes in at the end, while the next
      // line counts afresh. A view of 2 rows grows to 3 and drops back to 2; a view of 1 row grows
      // to 2 and keeps both.
      if (rows > 0 && rows < kMaxRowCount) view.rowSet()->insertRows(rows, view[0], 1);
      if (view.rowCount() > 2) view.rowSet()->removeRows(0, 1);
    } catch (const EngineError&) {
    }
  }
}

}  // namespace

void checkDatafileStream(std::span<const uint8_t> input) {
  const CostBudget budget(input.size());
  Storage storage;
  ForwardStream in(Bytes(input.begin(), input.end()));
  if (!storage.loadFrom(in)) {
    expectRefusedAndEmpty(storage, "loadFrom");
    budget.check("a refused load");
    return;
  }
  FUZZ_CHECK(storage.loadError().empty(), "a datafile that loads still reports an error");
  bool complete = false;
  const std::string dump = dumpStorage(storage, kCellBudget, &complete);
  expectWalksInProportion(storage, input.size(), dump);
  budget.check("the load and the walks");

  const Bytes written = sequentialBytes(storage);
  FUZZ_CHECK(reloadedDump(written, "the storage written to a stream") == dump,
             "the storage written to a stream reads back differently");
  FUZZ_CHECK(sequentialBytes(storage) == written, "writing the storage again gave other bytes");
  FUZZ_CHECK(dumpStorage(storage, kCellBudget) == dump,
             "writing the storage changed what it reads");
  budget.check("writing the storage");
  if (!complete) return;

  // Into a file of its own, random-access, and opened from there.
  MemoryFile disk;
  {
    Storage onDisk(&disk);
    ForwardStream again(written);
    FUZZ_CHECK(onDisk.loadFrom(again), "the written stream does not load: " + onDisk.loadError());
    onDisk.commit();
  }
  Storage opened(&disk);
  FUZZ_CHECK(opened.loadError().empty(), "the committed file does not open: " + opened.loadError());
  FUZZ_CHECK(dumpStorage(opened, kCellBudget) == dump, "the committed file reads differently");
  budget.check("the whole check");
}

void checkDatafileFile(std::span<const uint8_t> input) {
  const CostBudget budget(input.size());
  const Bytes original(input.begin(), input.end());
  MemoryFile disk(original);
  Storage storage(&disk);
  if (!storage.loadError().empty()) {
    expectRefusedAndEmpty(storage, "opening the file");
    // What could not be read is not overwritten: only the header changes.
    storage.commit();
    const Bytes& now = disk.bytes();
    FUZZ_CHECK(now.size() >= original.size() &&
                   (original.size() <= 8 ||
                    std::equal(original.begin() + 8, original.end(), now.begin() + 8)),
               "a commit after a refused open overwrote the file's bytes");
    budget.check("a refused open");
    return;
  }
  bool complete = false;
  const std::string loaded = dumpStorage(storage, kCellBudget, &complete);
  expectWalksInProportion(storage, input.size(), loaded);
  budget.check("the open and the walks");
  if (!complete) return;

  uint32_t seed = uint32_t(input.size());
  for (uint8_t b : input.first(std::min<size_t>(input.size(), 64))) seed = seed * 31 + b;
  change(storage, seed);
  const std::string changed = dumpStorage(storage, kCellBudget);
  const Bytes before = disk.bytes();
  try {
    storage.commit();
  } catch (const EngineError&) {
    // A structure that would not load back as the commit writes it (its description grown past
    // what a datafile holds) is refused before anything is written.
    FUZZ_CHECK(disk.bytes() == before, "a refused commit changed the file");
    FUZZ_CHECK(dumpStorage(storage, kCellBudget) == changed,
               "a refused commit changed what the storage reads");
    budget.check("a refused commit");
    return;
  }
  FUZZ_CHECK(dumpStorage(storage, kCellBudget) == changed,
             "the commit changed what the storage reads");
  {
    MemoryFile copy(disk.bytes());
    Storage opened(&copy);
    FUZZ_CHECK(opened.loadError().empty(),
               "the committed file does not open: " + opened.loadError());
    FUZZ_CHECK(dumpStorage(opened, kCellBudget) == changed, "the committed file reads differently");
  }

  FUZZ_CHECK(!storage.commit(), "a second commit found something changed");
  MemoryFile copy(disk.bytes());
  Storage opened(&copy);
  FUZZ_CHECK(opened.loadError().empty(),
             "the file committed twice does not open: " + opened.loadError());
  FUZZ_CHECK(dumpStorage(opened, kCellBudget) == changed,
             "the file committed twice reads differently");
  budget.check("the whole check");
}

}  // namespace vek::fuzz
