// The limits of a storage, each refused with EngineError before anything changes: a table past
// 2^31 - 1 rows, a value past 2^31 - 1 bytes, a Column past 2^32 - 1 bytes, a product or join past
// 2^31 - 1 rows. A stored column of zeros or empty values holds its rows without bytes, so the
// tables here reach the limits without the memory their rows would otherwise take, and every
// refusal is found from counts and sizes before any allocation.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "engine/views/join_source.h"
#include "engine/views/row_sources.h"
#include "tests/store/datafile_test_util.h"
#include "tests/support/allocations.h"
#include "tests/support/fault_loop.h"

namespace vek {
namespace {

constexpr RowIndex kHalf = RowIndex{1} << 30;

class StorageLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    test::shape(storage_,
                "full[i:I,s:S,b:B,m:M],half[i:I,m:M],texts[s:S],bytes[b:B],doubles[d:D],"
                "views[v[x:I]],keys[k:I]");
    full_ = view("full");
    half_ = view("half");
    keys_ = view("keys");
    full_.setSize(kMaxRowCount);
    half_.setSize(kHalf);
    keys_.setSize(65536);
    // Values at the start cost nothing more; an unchanged storage shows them unchanged.
    full_[0][s_].setString("first");
    view("texts").add(stringKeyRow(s_, "kept"));
  }

  View view(const char* name) { return storage_.viewRef(name).asView(); }

  Storage storage_;
  View full_, half_, keys_;
  IntProperty i_{"i"}, k_{"k"};
  StringProperty s_{"s"};
  Property b_{'B', "b"}, d_{'D', "d"}, m_{'M', "m"};
};

TEST_F(StorageLimits, RefusalsLeaveTheStorageUnchanged) {
  const std::string few(8, 'x');
  ValueBuffer four;
  four.copyFrom("abcd");
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* message;  // a part of the refusal's
  } cases[] = {
      {"a row past 2^31 - 1", [&] { full_.rowSet()->insertRows(0, OwnedRow(), 1); },
       "a row count of 2147483648"},
      {"a size past 2^31 - 1", [&] { full_.setSize(int64_t{kMaxRowCount} + 1); },
       "a row count of 2147483648"},
      {"a copy of a row past 2^31 - 1", [&] { full_.add(full_[0]); }, "a row count of 2147483648"},
      {"a value of 2^31 bytes",
       [&] {
         ValueBuffer value;
         value.borrow(few.data(), size_t{kMaxRowCount} + 1);
         full_[0][b_].setBytes(value);
       },
       "2147483648 bytes is longer"},
      // 2^30 rows at 32 bits a row: 2^32 bytes.
      {"an integer column widened past 2^32 - 1 bytes", [&] { half_[5][i_].setInt(70000); },
       "'i' would hold 4294967296 bytes"},
      {"memo counts widened past 2^32 - 1 bytes",
       [&] { half_[5][m_].setString(std::string(70000, 'm')); }, "'m' would hold 4294967296 bytes"},
      // After the first text (and the end it gets), 2^30 texts of three bytes and their ends.
      {"a text column past 2^32 - 1 bytes",
       [&] { view("texts").rowSet()->insertRows(1, stringKeyRow(s_, "abc"), kHalf); },
       "'s' would hold 4294967301 bytes"},
      {"a bytes column past 2^32 - 1 bytes",
       [&] { view("bytes").rowSet()->insertRows(0, bytesKeyRow(b_, four), kHalf); },
       "'b' would hold 4294967296 bytes"},
      // A double takes 64 bits a row, zeros too: the column made for it leaves again.
      {"a double column added past 2^32 - 1 bytes",
       [&] { half_[0][Property('D', "extra")].setDouble(1.0); }, "'extra' would hold 8589934592"},
      {"a double column past 2^32 - 1 bytes",
       [&] { view("doubles").rowSet()->insertRows(0, OwnedRow(), RowIndex{1} << 29); },
       "'d' would hold 4294967296 bytes"},
      // 16-byte subview cells.
      {"a view column past 2^32 - 1 bytes",
       [&] { view("views").rowSet()->insertRows(0, OwnedRow(), RowIndex{1} << 28); },
       "'v' would hold 4294967296 bytes"},
      {"a product past 2^31 - 1 rows",
       [&] { viewOf(std::make_unique<ProductSource>(full_, keys_)); }, "a product would have"},
      // Every row holds k = 0: 65536 * 65536 pairs.
      {"a join past 2^31 - 1 rows",
       [&] { viewOf(std::make_unique<JoinSource>(keys_, View::structureOf(k_), keys_, false)); },
       "a join would have 4294967296 rows"},
  };
  const test::Bytes before = test::sequentialBytes(storage_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.change();
      ADD_FAILURE() << "taken";
    } catch (const EngineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    ASSERT_EQ(test::sequentialBytes(storage_), before);
  }
  EXPECT_EQ(full_.rowCount(), kMaxRowCount);
  EXPECT_EQ(full_[0][s_].asString(), "first");
  EXPECT_EQ(half_.rowCount(), kHalf);
  EXPECT_EQ(half_.propertyCount(), 2);
  half_.rowSet()->removeRows(0, 1);
  EXPECT_EQ(half_.rowCount(), kHalf - 1);
  EXPECT_EQ(view("texts").rowCount(), 1);
  EXPECT_EQ(view("texts")[0][s_].asString(), "kept");
}

// A column that runs out of memory while it takes the empty value for every row leaves the table
// again, whichever allocation fails: every column keeps a value for every row, which reads.
TEST(TableColumns, AColumnThatCannotBeFilledLeavesAgain) {
  View table;
  IntProperty kept("kept");
  for (int r = 0; r < 3; ++r) table.add(intKeyRow(kept, r));
  Property added('S', "added");
  test::atEveryFault([&](int k, bool& failed) {
    failed = test::withAllocationFailing(k, [&] { table[1][added].setString("new"); }).threw;
    if (!failed) return;
    for (RowIndex r = 0; r < table.rowCount(); ++r) {
      for (int16_t c = 0; c < table.propertyCount(); ++c) {
        ValueBuffer value;
        table.getCellAt(r, c, value);
      }
    }
    ASSERT_EQ(table[2][kept].asInt(), 2);
  });
  EXPECT_EQ(table.propertyCount(), 2);
  EXPECT_EQ(table[1][added].asString(), "new");
}

// Just inside the limits, the same tables take the change, and a datafile holds them.
TEST_F(StorageLimits, ChangesJustInsideTheLimitsAreTaken) {
  full_.rowSet()->removeRows(1, 1);
  full_.add(full_[1]);
  EXPECT_EQ(full_.rowCount(), kMaxRowCount);
  View one;
  one.setSize(1);
  EXPECT_EQ(viewOf(std::make_unique<ProductSource>(one, full_)).rowCount(), kMaxRowCount);

  Storage reloaded;
  test::ForwardStream in(test::sequentialBytes(storage_));
  ASSERT_TRUE(reloaded.loadFrom(in)) << reloaded.loadError();
  View full = reloaded.viewRef("full").asView();
  ASSERT_EQ(full.rowCount(), kMaxRowCount);
  EXPECT_EQ(full[0][s_].asString(), "first");
  EXPECT_EQ(full[kMaxRowCount - 1][s_].asString(), "");
  EXPECT_EQ(reloaded.viewRef("half").asView().rowCount(), kHalf);
}

}  // namespace
}  // namespace vek
