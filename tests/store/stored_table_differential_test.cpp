// The same random row inserts, removals, cell writes, row moves and nested changes applied to a
// stored table (every type letter, two levels of nested subviews) and to an in-memory table; after
// every step both read the same rows and values, the packed columns have exactly the size their
// width gives, and from time to time a copy of the stored tree made from its Column bytes alone
// reads the same again. Small value domains make the integer widths change often.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/handlers/int_column_handler.h"
#include "engine/io/column.h"
#include "engine/store/table_node.h"
#include "tests/store/stored_table_util.h"

namespace vek {
namespace {

using test::copyThroughBytes;
using test::StoredTree;

// The properties of one table level; a V property's rows are tables of the nested level.
struct Level {
  std::vector<Property> props;
  const Level* nested = nullptr;
};

const char kDescription[] = "t[i:I,f:F,d:D,s:S,b:B,m:M,v[j:I,e:D,t:S,x:M,w[k:I,u:B]]]";

struct Schema {
  Level low{{Property('I', "k"), Property('B', "u")}};
  Level mid{{Property('I', "j"), Property('D', "e"), Property('S', "t"), Property('M', "x"),
             Property('V', "w")},
            &low};
  Level top{{Property('I', "i"), Property('F', "f"), Property('D', "d"), Property('S', "s"),
             Property('B', "b"), Property('M', "m"), Property('V', "v")},
            &mid};
};

class Differential {
 public:
  Differential(uint32_t seed, uint16_t byteOrderFlag)
      : random_(seed), tree_(kDescription, byteOrderFlag), flag_(byteOrderFlag) {
    stored_ = View(tree_.top().rowSet());
  }

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(::testing::Message() << "step " << step);
      operate(stored_.rowSet(), model_.rowSet(), schema_.top, 0);
      expectSame(stored_.rowSet(), model_.rowSet(), schema_.top);
      expectExactColumns(tree_.top());
      if (::testing::Test::HasFailure()) return;
      if (step % 97 == 0) expectSameAfterReload();
    }
    if (flag_ != 0) {
      tree_.root.fixByteOrder();
      tree_.io.setByteOrderFlag(0);
      flag_ = 0;
      expectSame(stored_.rowSet(), model_.rowSet(), schema_.top);
      expectSameAfterReload();
    }
  }

  // Past the 16-bit row numbers: from start rows of plain values, steps changing the rows around
  // each boundary in turn (the table grown first to just below it), with the rows around the
  // boundary compared after every step and the whole table after each boundary's steps.
  void runAcross(RowIndex start, std::initializer_list<RowIndex> boundaries, int steps) {
    fill(start);
    for (RowIndex boundary : boundaries) {
      SCOPED_TRACE(::testing::Message() << "around row " << boundary);
      fill(boundary - 7);
      focus_ = boundary;
      for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        operate(stored_.rowSet(), model_.rowSet(), schema_.top, 0);
        expectSame(stored_.rowSet(), model_.rowSet(), schema_.top, boundary - 16, boundary + 16);
        if (step % 16 == 0) expectExactColumns(tree_.top());
        if (::testing::Test::HasFailure()) return;
      }
      focus_ = -1;
      expectSame(stored_.rowSet(), model_.rowSet(), schema_.top);
      expectExactColumns(tree_.top());
      if (::testing::Test::HasFailure()) return;
    }
    expectSameAfterReload();
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int percent) { return pick(100) < percent; }

  // A row below n: any, or while a boundary is in focus one of the few rows around it.
  RowIndex pickRow(RowIndex n, bool focused) {
    if (!focused) return pick(n);
    return std::clamp<RowIndex>(focus_ - 4 + pick(9), 0, n - 1);
  }

  // Appends runs of rows of random plain values (no nested views) until there are rows rows.
  void fill(RowIndex rows) {
    while (stored_.rowCount() < rows) {
      OwnedRow row;
      for (const Property& prop : schema_.top.props) {
        if (prop.type() != 'V' && chance(80)) row[prop].setRaw(randomValue(prop.type()));
      }
      const RowIndex count = std::min<RowIndex>(1 + pick(700), rows - stored_.rowCount());
      stored_.rowSet()->insertRows(stored_.rowCount(), row, count);
      model_.rowSet()->insertRows(model_.rowCount(), row, count);
    }
  }

  ValueBuffer randomValue(char type) {
    static const int32_t kInts[] = {0,     1,      15, 16, -1,  127,   128,
                                    32767, -32769, 2,  3,  200, 40000, INT_MIN};
    static const int32_t kFloatBits[] = {0, 1, 3, 15, 200, 0x3FC00000, int32_t(0xC0000000)};
    static const double kDoubles[] = {0.0, 2.0, -1.5, 1e300};
    static const std::vector<std::string> texts = {
        "", "a", "ab", "xyz", "hello world", std::string(300, 's'), std::string(5000, 'L')};
    static const std::vector<std::string> blobs = {
        "",    std::string(1, '\0'),    std::string("a\0b", 3),
        "xyz", std::string(40, '\x7F'), std::string(5000, '\xFE')};
    ValueBuffer value;
    switch (type) {
      case 'I':
        value.set(kInts[pick(14)]);
        break;
      case 'F':
        value.set(kFloatBits[pick(7)]);
        break;
      case 'D':
        if (chance(20)) {
          value.set(uint64_t(pick(4)));
        } else {
          value.set(kDoubles[pick(4)]);
        }
        break;
      case 'S':
        value.copyFrom(texts[size_t(pick(int(texts.size())))]);
        break;
      default: {
        std::string blob = blobs[size_t(pick(int(blobs.size())))];
        if (blob.size() > 100) blob[size_t(pick(int(blob.size())))] = char(pick(256));
        value.copyFrom(blob);
        break;
      }
    }
    return value;
  }

  // A new in-memory view of the level, 0 to 3 rows of random values.
  View randomView(const Level& level) {
    View view;
    const int rows = pick(4);
    for (int r = 0; r < rows; ++r) {
      OwnedRow row;
      for (const Property& prop : level.props) {
        if (!chance(70)) continue;
        if (prop.type() == 'V') {
          row[prop].setView(randomView(*level.nested));
        } else {
          row[prop].setRaw(randomValue(prop.type()));
        }
      }
      view.rowSet()->insertRows(view.rowCount(), row, 1);
    }
    return view;
  }

  // What storing source into a row of the level gives: its rows, with the level's properties
  // (the others dropped, missing ones empty), nested views copied in turn.
  View deepCopy(RowSet* source, const Level& level) {
    View copy;
    const RowIndex rows = source != nullptr ? source->rowCount() : 0;
    for (RowIndex r = 0; r < rows; ++r) {
      OwnedRow row;
      for (const Property& prop : level.props) {
        ValueBuffer value;
        if (!source->getCell(r, prop.id(), value)) continue;
        if (prop.type() == 'V') {
          row[prop].setView(deepCopy(rowSetFromValue(value), *level.nested));
        } else {
          row[prop].setRaw(value);
        }
      }
      copy.rowSet()->insertRows(r, row, 1);
    }
    return copy;
  }

  void setView(RowSet* rowSet, RowIndex row, const Property& prop, RowSet* view) {
    ValueBuffer value;
    setRowSetValue(value, view);
    rowSet->setCell(row, prop.id(), value);
  }

  // The nested tables of a row on both sides; the model's is made when it has none.
  std::pair<View, View> nestedOf(RowSet* stored, RowSet* model, RowIndex row, const Property& v) {
    ValueBuffer s, m;
    stored->getCell(row, v.id(), s);
    View modelNested;
    if (model->getCell(row, v.id(), m) && rowSetFromValue(m) != nullptr) {
      modelNested = View(rowSetFromValue(m));
    } else {
      setView(model, row, v, modelNested.rowSet());
    }
    return {View(rowSetFromValue(s)), modelNested};
  }

  void operate(RowSet* stored, RowSet* model, const Level& level, int depth) {
    const RowIndex rows = stored->rowCount();
    const Property& prop = level.props[size_t(pick(int(level.props.size())))];
    const int kind = pick(100);
    const bool focused = depth == 0 && focus_ >= 0;
    const int limit = depth == 0 ? 40 : 12;

    if (kind < 25 && (rows < limit || focused)) {
      // Insert rows holding random values (a view among them copied into every row).
      const RowIndex at = pickRow(rows + 1, focused);
      const RowIndex count = chance(20) ? 1 + pick(12) : 1 + pick(3);
      OwnedRow row, plain;
      View view;
      bool withView = false;
      for (const Property& p : level.props) {
        if (!chance(60)) continue;
        if (p.type() == 'V') {
          view = randomView(*level.nested);
          row[p].setView(view);
          withView = true;
        } else {
          ValueBuffer value = randomValue(p.type());
          row[p].setRaw(value);
          plain[p].setRaw(value);
        }
      }
      stored->insertRows(at, row, count);
      model->insertRows(at, plain, count);
      if (!withView) return;
      for (RowIndex k = 0; k < count; ++k) {
        setView(model, at + k, level.props.back(), deepCopy(view.rowSet(), *level.nested).rowSet());
      }
      return;
    }
    if (rows == 0) return;
    const RowIndex row = pickRow(rows, focused);

    if (kind < 40) {
      const RowIndex count = 1 + pick(std::min<int>(rows - row, chance(20) ? 12 : 3));
      stored->removeRows(row, count);
      model->removeRows(row, count);
    } else if (kind < 50) {
      const RowIndex to = pickRow(rows + 1, focused);
      stored->moveRow(row, to);
      model->moveRow(row, to);
    } else if (kind < 62 && level.nested != nullptr) {
      const Property& v = level.props.back();
      auto [storedNested, modelNested] = nestedOf(stored, model, row, v);
      operate(storedNested.rowSet(), modelNested.rowSet(), *level.nested, depth + 1);
    } else if (kind < 72) {
      // One row set from another row of the same table: the value read may be lent by the very
      // column being changed, and a nested view is copied from its sibling.
      const RowIndex from = pickRow(rows, focused);
      ValueBuffer lent;
      if (prop.type() == 'V') {
        auto [storedNested, modelNested] = nestedOf(stored, model, from, prop);
        setView(stored, row, prop, storedNested.rowSet());
        setView(model, row, prop, deepCopy(modelNested.rowSet(), *level.nested).rowSet());
        return;
      }
      stored->getCell(from, prop.id(), lent);
      stored->setCell(row, prop.id(), lent);
      model->getCell(from, prop.id(), lent);
      model->setCell(row, prop.id(), lent);
    } else if (kind < 76 && level.nested != nullptr && level.nested->nested != nullptr) {
      // A view of another level stored into a row: only the properties both share are kept.
      const Property& v = level.props.back();
      auto [storedNested, modelNested] = nestedOf(stored, model, row, v);
      if (storedNested.rowCount() == 0) return;
      const Property& w = level.nested->props.back();
      auto [storedDeep, modelDeep] = nestedOf(storedNested.rowSet(), modelNested.rowSet(), 0, w);
      const RowIndex target = pickRow(rows, focused);
      setView(stored, target, v, storedDeep.rowSet());
      setView(model, target, v, deepCopy(modelDeep.rowSet(), *level.nested).rowSet());
    } else if (prop.type() == 'V') {
      if (chance(25)) {
        ValueBuffer none;
        stored->setCell(row, prop.id(), none);
        model->setCell(row, prop.id(), none);
        return;
      }
      View view = randomView(*level.nested);
      setView(stored, row, prop, view.rowSet());
      setView(model, row, prop, deepCopy(view.rowSet(), *level.nested).rowSet());
    } else {
      ValueBuffer value = randomValue(prop.type());
      if (chance(10)) value.clear();
      stored->setCell(row, prop.id(), value);
      model->setCell(row, prop.id(), value);
    }
  }

  void expectSame(RowSet* stored, RowSet* model, const Level& level, RowIndex first = 0,
                  RowIndex end = kMaxRowCount) {
    const RowIndex rows = stored->rowCount();
    ASSERT_EQ(rows, model != nullptr ? model->rowCount() : 0);
    ValueBuffer none;
    setRowSetValue(none, nullptr);
    for (RowIndex r = std::max<RowIndex>(first, 0); r < std::min(rows, end); ++r) {
      for (const Property& prop : level.props) {
        ValueBuffer s, m;
        if (!model->getCell(r, prop.id(), m)) defaultForType(prop.type(), m);
        RowSet* nested = prop.type() == 'V' ? rowSetFromValue(m) : nullptr;
        if (prop.type() == 'V' && (nested == nullptr || nested->rowCount() == 0)) {
          // An empty nested view is seen by comparison, which makes no nested table.
          const int16_t column = stored->findHandler(prop.id(), false);
          ASSERT_EQ(stored->compareColumnValue(r, column, none), 0)
              << "row " << r << " " << prop.name();
          continue;
        }
        if (!stored->getCell(r, prop.id(), s)) defaultForType(prop.type(), s);
        if (prop.type() != 'V') {
          ASSERT_EQ(s.bytes(), m.bytes()) << "row " << r << " " << prop.name();
          continue;
        }
        SCOPED_TRACE(::testing::Message() << "row " << r << " " << prop.name());
        expectSame(rowSetFromValue(s), nested, *level.nested);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }

  // Every packed column is exactly as long as its width and row count make it.
  void expectExactColumns(TableNode& node) {
    Table& table = *node.rowSet();
    for (int16_t c = 0; c < table.handlerCount(); ++c) {
      auto* packed = dynamic_cast<IntColumnHandler*>(table.handlerAt(c));
      if (packed != nullptr) {
        const uint64_t size = IntColumnHandler::columnSize(packed->widthBits(), table.rowCount());
        ASSERT_EQ(packed->column().size(), size) << "column " << c;
        if (packed->typeLetter() == 'D') {
          ASSERT_TRUE(packed->widthBits() == 0 || packed->widthBits() == 64);
        }
      }
      if (!node.field()->columnAt(c)->isView()) continue;
      for (RowIndex r = 0; r < table.rowCount(); ++r) {
        TableNode* child = node.cellNode(c, r);
        if (child == nullptr) continue;
        ASSERT_EQ(child->rowIndex(), r);
        ASSERT_EQ(node.cellRowCount(c, r), child->rowSet()->rowCount());
        expectExactColumns(*child);
      }
    }
  }

  void expectSameAfterReload() {
    StoredTree fresh(kDescription, flag_);
    TableNode& top = fresh.top();
    top.rowSet()->setRowCount(stored_.rowCount());
    copyThroughBytes(tree_.top(), top);
    expectSame(top.rowSet(), model_.rowSet(), schema_.top);
  }

  std::mt19937 random_;
  Schema schema_;
  StoredTree tree_;
  uint16_t flag_;
  View stored_;
  View model_;
  // The row that positions are picked around, or -1.
  RowIndex focus_ = -1;
};

TEST(StoredTableDifferential, MatchesAnInMemoryTable) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Differential(seed, 0).run(1500);
    if (HasFailure()) return;
  }
}

// Integer values of every width in every column, texts past 64 KiB and row numbers past 32767 and
// 65535, where a number still cut to 16 bits would show.
TEST(StoredTableDifferential, MatchesPastTheSixteenBitRows) {
  for (uint16_t flag : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "byte order flag " << flag);
    Differential(21u + flag, flag).runAcross(32760, {32767, 65535}, 150);
    if (HasFailure()) return;
  }
}

TEST(StoredTableDifferential, MatchesInTheOtherByteOrder) {
  for (uint32_t seed : {11u, 12u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Differential(seed, 1).run(1500);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vek
