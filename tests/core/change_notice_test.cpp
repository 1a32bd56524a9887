/*
 * Pins down how a row set tells the row sets built over it about a change: prepareChange arrives
 * while the old rows are still in place, applyChange when the new ones are. A Recorder turns each
 * notice into a line in a log that the test owns, so one vector comparison checks order, arguments
 * and timing together. Further tests cover which dependents are told, how the list changes when
 * one leaves, and how references keep a chain of row sets alive. The last ones check that a
 * derived row set passes reads and writes to its inner one and does not keep stale column
 * positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/derived_row_set.h"
#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"

namespace vek {
namespace {

// A derived row set that writes down every notice it sees, with the row count of the row set it
// is built over at that moment.
class Recorder : public DerivedRowSet {
 public:
  // Constructing one enters it among the dependents of inner and takes a reference to inner. The
  // log and the flag are borrowed, so both must outlive the Recorder.
  Recorder(RowSet* inner, std::string name, std::vector<std::string>* log,
           bool* destroyed = nullptr)
      : DerivedRowSet(inner), name_(std::move(name)), log_(log), destroyed_(destroyed) {}
  // Reports the deletion through a flag outside the object, as a test cannot ask a deleted object
  // anything.
  ~Recorder() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

  // Writes its line before calling the base and hands back the base's result unchanged, so
  // recording does not alter what the row sets built over this one are told.
  std::unique_ptr<ChangeNotice> prepareChange(const ChangeNotice& notice) override {
    log_->push_back("prepare " + describe(notice));
    return DerivedRowSet::prepareChange(notice);
  }
  // Forwards nothing, and it need not: in the test with dependents of dependents, c still hears
  // the apply although a just logs it here.
  void applyChange(const ChangeNotice& notice) override {
    log_->push_back("apply " + describe(notice));
  }

  std::string name_;

 private:
  // An owner that is not a Recorder is written as "table". The row count is read from the inner
  // row set at the moment of the call, which is how a line shows whether the change had happened
  // yet.
  std::string describe(const ChangeNotice& n) {
    std::string owner = "table";
    if (auto* r = dynamic_cast<Recorder*>(n.owner)) owner = r->name_;
    return name_ + " of " + owner + " kind " + std::to_string(static_cast<int>(n.kind)) + " row " +
           std::to_string(n.row) + " count " + std::to_string(n.count) + " prop " +
           std::to_string(n.propId) + (n.source != nullptr ? " source" : "") +
           (n.value != nullptr ? " value" : "") + " rows " + std::to_string(inner()->rowCount());
  }

  // Shared by all recorders of a test, so the order of lines also shows the order in which
  // different dependents were told.
  std::vector<std::string>* log_;
  bool* destroyed_;
};

class ChangeNoticeTest : public ::testing::Test {
 protected:
  // The rows and the first cell are set before a Recorder exists, so these changes leave no lines
  // in the log.
  ChangeNoticeTest() {
    table_.rowSet()->setRowCount(3);
    table_[0][num_].setInt(1);
  }
  IntProperty num_{"cn_num"};
  View table_;
  std::vector<std::string> log_;
};

TEST_F(ChangeNoticeTest, EveryChangeIsAnnouncedBeforeAndAfterWithItsArguments) {
  View dependent(new Recorder(table_.rowSet(), "d", &log_));
  OwnedRow row;
  ValueBuffer seven;
  seven.set<int32_t>(7);
  // The cases run in order on one table, so each starts from the count the previous one left: 3,
  // then 3 + 4 = 7, then 7 - 2 = 5. For moveRow the count field carries the target row, and a move
  // onto itself is announced all the same. A prop of -1 means that the notice concerns whole rows.
  struct Case {
    std::function<void()> change;
    std::string notice;  // as both prepare and apply see it, without the row counts
    int before, after;
  } cases[] = {
      {[&] { table_.rowSet()->setRow(1, row); }, "kind 1 row 1 count 0 prop -1 source", 3, 3},
      {[&] { table_.rowSet()->insertRows(2, row, 4); }, "kind 2 row 2 count 4 prop -1 source", 3,
       7},
      {[&] { table_.rowSet()->removeRows(1, 2); }, "kind 3 row 1 count 2 prop -1", 7, 5},
      {[&] { table_.rowSet()->moveRow(4, 0); }, "kind 4 row 4 count 0 prop -1", 5, 5},
      {[&] { table_.rowSet()->moveRow(2, 2); }, "kind 4 row 2 count 2 prop -1", 5, 5},
      {[&] { table_.rowSet()->setCell(0, num_.id(), seven); },
       "kind 5 row 0 count 0 prop " + std::to_string(num_.id()) + " value", 5, 5},
  };
  for (const Case& c : cases) {
    log_.clear();
    c.change();
    // Comparing the whole log also proves that each change gives exactly one prepare and one
    // apply.
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "prepare d of table " + c.notice + " rows " + std::to_string(c.before),
                        "apply d of table " + c.notice + " rows " + std::to_string(c.after)}));
  }
}

TEST_F(ChangeNoticeTest, DependentsOfDependentsHearOfTheChangeInTurn) {
  // The plain pointer is kept because c is built over this row set, not over the table.
  auto* a = new Recorder(table_.rowSet(), "a", &log_);
  View viewA(a);
  View viewB(new Recorder(table_.rowSet(), "b", &log_));
  View viewC(new Recorder(a, "c", &log_));
  table_.rowSet()->removeRows(0, 1);
  // Both rounds go depth first: c is told straight after a and before b, although b depends on the
  // table directly. The notice c gets names a as its owner, since each level is told about the row
  // set it is built over.
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "prepare a of table kind 3 row 0 count 1 prop -1 rows 3",
                      "prepare c of a kind 3 row 0 count 1 prop -1 rows 3",
                      "prepare b of table kind 3 row 0 count 1 prop -1 rows 3",
                      "apply a of table kind 3 row 0 count 1 prop -1 rows 2",
                      "apply c of a kind 3 row 0 count 1 prop -1 rows 2",
                      "apply b of table kind 3 row 0 count 1 prop -1 rows 2",
                  }));
}

TEST_F(ChangeNoticeTest, RefusedChangesAnnounceNothing) {
  View dependent(new Recorder(table_.rowSet(), "d", &log_));
  Property odd('X', "cn_odd");
  // Each call fails a different check: X has no handler, the insert would pass the row limit, and
  // rows 2 to 6 do not exist in a table of three. An empty log means that the checks come before
  // the prepare round, so dependents need no way to undo one.
  EXPECT_THROW(table_.rowSet()->setCell(0, odd.id(), ValueBuffer()), EngineError);
  EXPECT_THROW(table_.rowSet()->insertRows(0, table_[0], kMaxRowCount), EngineError);
  EXPECT_THROW(table_.rowSet()->removeRows(2, 5), EngineError);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ChangeNoticeTest, LeavingDependentIsReplacedByTheLastOne) {
  auto* a = new Recorder(table_.rowSet(), "a", &log_);
  auto* b = new Recorder(table_.rowSet(), "b", &log_);
  auto* c = new Recorder(table_.rowSet(), "c", &log_);
  { View viewA(a); }
  // The gap left by a is filled with the last entry: {a, b, c} becomes {c, b}. Code that walks
  // this list must not count on the order in which dependents were added.
  EXPECT_EQ(table_.rowSet()->dependents(), (std::vector<RowSet*>{c, b}));
  View viewB(b), viewC(c);
  // Takes away the last handle on b, which dies and leaves the list; c now has two handles.
  viewB = viewC;
  EXPECT_EQ(table_.rowSet()->dependents(), (std::vector<RowSet*>{c}));
  viewB = table_;
  viewC = table_;
  EXPECT_FALSE(table_.rowSet()->hasDependents());
  // One reference each for table_, viewB and viewC.
  EXPECT_EQ(table_.rowSet()->refCount(), 3);
}

TEST_F(ChangeNoticeTest, ChainOfViewsDiesFromTheOutsideIn) {
  bool destroyed = false;
  // A plain pointer adds no reference, so the counts below come from table_ and the derived row
  // set alone.
  RowSet* table = table_.rowSet();
  {
    View derived(new Recorder(table, "d", &log_, &destroyed));
    EXPECT_EQ(table->refCount(), 2);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(table->hasDependents());
  EXPECT_EQ(table->refCount(), 1);
  EXPECT_EQ(table_[0][num_].asInt(), 1);

  // The derived view keeps its inner alive after every other handle has gone.
  destroyed = false;
  // No View holds the new table; the single reference counted below is the one the derived row set
  // took.
  auto* derived = new Recorder(new Table, "d", &log_, &destroyed);
  {
    View view(derived);
    view.rowSet()->setRowCount(2);
    EXPECT_EQ(derived->inner()->refCount(), 1);
    EXPECT_EQ(derived->inner()->rowCount(), 2);
  }
  EXPECT_TRUE(destroyed);
}

TEST_F(ChangeNoticeTest, DerivedRowSetForwardsToItsInner) {
  auto* derived = new Recorder(table_.rowSet(), "d", &log_);
  View view(derived);
  EXPECT_EQ(view.rowCount(), 3);
  EXPECT_EQ(view.propertyCount(), 1);
  // The column belongs to the row set that stores it, even when asked for through the derived one.
  EXPECT_EQ(derived->columnOwner(0), table_.rowSet());
  EXPECT_EQ(view[0][num_].asInt(), 1);

  StringProperty text("cn_text");
  view[2][text].setString("through");  // base setCell, handlers of the inner
  EXPECT_EQ(table_[2][text].asString(), "through");
  EXPECT_EQ(table_.propertyCount(), 2);

  EXPECT_EQ(derived->mapRow(2, derived), 2);
  EXPECT_EQ(derived->mapRow(2, table_.rowSet()), 2);
  EXPECT_EQ(view.indexOf(table_[1]), -1);  // the table is not built over the view
  // A row of the view can be traced down to the table under it, but not the other way round.
  EXPECT_EQ(table_.indexOf(view[1]), 1);
  View unrelated;
  EXPECT_EQ(unrelated.indexOf(view[1]), -1);
}

TEST_F(ChangeNoticeTest, HandlerCacheNeverOutlivesARebuiltHandlerList) {
  StringProperty text("cn_cache");
  table_[0][text].setString("x");
  View view(new Recorder(table_.rowSet(), "d", &log_));
  EXPECT_EQ(view.columnOf(text), 1);  // cached in the derived row set

  auto* table = static_cast<Table*>(table_.rowSet());
  // Makes the cached position 1 wrong without going through the view. The lookup below must answer
  // -1 and not the remembered 1.
  table->clearHandlers();
  EXPECT_EQ(view.columnOf(text), -1);
  // The columns are made again in their old order, since text gets position 1 only if num is there
  // first. The -1 found in between must not stick either.
  table->findHandler(num_.id(), true);
  table->findHandler(text.id(), true);
  EXPECT_EQ(view.columnOf(text), 1);
}

}  // namespace
}  // namespace vek
