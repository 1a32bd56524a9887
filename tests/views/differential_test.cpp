// The invariant of the derived views: after any sequence of changes to a table, every sorted view,
// selection and projection built over it (and views built over selections and projections) reads
// the same values, row by row in the same order, as the same view built afresh on the changed
// table. Rows equal under the views' comparison may stand in either order in a sorted view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/projection.h"
#include "engine/views/sorted_view.h"

namespace vek {
namespace {

constexpr uint32_t kSeed = 20240611;
constexpr int kSteps = 4000;
constexpr int kRebuildEvery = 250;
constexpr int kMaxRows = 40;

// Small domains, so that ties and range edges are frequent. "0" is the companies view's bound;
// "a" and "A" are equal to the views but differ in their bytes.
const char* const kCompanies[] = {"", "0", "00", "/", "a", "A", "b"};
const char* const kNames[] = {"", "x", "X", "y"};

struct Props {
  StringProperty company{"df_company"};
  IntProperty id{"df_id"};
  StringProperty name{"df_name"};
  IntProperty late{"df_late"};  // made by the first change that writes it
};

struct Recipe {
  const char* what;
  bool sorted;      // the order of rows equal under the comparison is free
  bool listedOnly;  // a listed-only projection in the chain: properties made later stay hidden
  std::function<View(const View&)> build;
};

std::vector<Recipe> recipes(const Props& p) {
  auto companies = [&p](const View& t) {
    return selectRange(t, stringKeyRow(p.company, "0"), OwnedRow());
  };
  auto between = [](const Property& prop, int low, int high) {
    return std::pair(intKeyRow(prop, low), intKeyRow(prop, high));
  };
  return {
      {"sort on company", true, false,
       [&p](const View& t) { return sortOn(t, View::structureOf(p.company)); }},
      {"sort on id, name", true, false,
       [&p](const View& t) { return sortOn(t, View::structureOf(p.id, p.name)); }},
      {"sort with id descending", true, false,
       [&p](const View& t) {
         View ordered(new Projection(t.rowSet(), View::structureOf(p.name).rowSet(), true));
         return View(new SortedView(ordered.rowSet(), View::structureOf(p.id).rowSet()));
       }},
      {"select id 2", false, false, [&p](const View& t) { return select(t, intKeyRow(p.id, 2)); }},
      {"companies", false, false, companies},
      {"company order", true, false,
       [&p, companies](const View& t) {
         return sortOn(companies(t), View::structureOf(p.company));
       }},
      {"two-key range", false, false,
       [&p](const View& t) {
         OwnedRow low = intKeyRow(p.id, 1);
         low[p.company].setString("a");
         return selectRange(t, low, intKeyRow(p.id, 2));
       }},
      {"project name, company", false, true,
       [&p](const View& t) { return project(t, View::structureOf(p.name, p.company)); }},
      {"project without id", false, true,
       [&p](const View& t) { return projectWithout(t, View::structureOf(p.id)); }},
      {"select over project", false, true,
       [&p](const View& t) {
         return select(project(t, View::structureOf(p.company, p.id)), intKeyRow(p.id, 1));
       }},
      {"select over select", false, false,
       [&p, companies, between](const View& t) {
         auto [low, high] = between(p.id, 1, 2);
         return selectRange(companies(t), low, high);
       }},
      {"sort over select over select", true, false,
       [&p, companies, between](const View& t) {
         auto [low, high] = between(p.id, 1, 2);
         return sortOn(selectRange(companies(t), low, high), View::structureOf(p.name));
       }},
      {"sort over select over project", true, true,
       [&p](const View& t) {
         return sortOn(selectRange(project(t, View::structureOf(p.id, p.name)),
                                   stringKeyRow(p.name, "x"), OwnedRow()),
                       View::structureOf(p.id));
       }},
      {"project over select", false, true,
       [&p](const View& t) {
         return project(select(t, intKeyRow(p.id, 1)), View::structureOf(p.name));
       }},
      {"select on a property made later", false, false,
       [&p, between](const View& t) {
         auto [low, high] = between(p.late, 1, 2);
         return selectRange(t, low, high);
       }},
  };
}

// The bytes of a row's values of the properties, for exact comparison.
std::vector<std::string> cells(const View& v, RowIndex row, const std::vector<int16_t>& props) {
  std::vector<std::string> out;
  for (int16_t propId : props) {
    ValueBuffer value;
    if (!v.rowSet()->getCell(row, propId, value)) return {"(missing)"};
    out.emplace_back(value.bytes());
  }
  return out;
}

std::vector<int16_t> ids(const View& v) {
  std::vector<int16_t> out;
  for (int16_t c = 0; c < v.propertyCount(); ++c) out.push_back(v.propertyAt(c));
  return out;
}

class DifferentialTest : public ::testing::Test {
 protected:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  // A row of random values for a random choice of the properties.
  OwnedRow randomRow() {
    OwnedRow row;
    if (pick(4) != 0) row[p_.company].setString(kCompanies[pick(7)]);
    if (pick(4) != 0) row[p_.id].setInt(pick(4));
    if (pick(4) != 0) row[p_.name].setString(kNames[pick(4)]);
    if (pick(6) == 0) row[p_.late].setInt(lateValue());
    return row;
  }

  // Past the 16-bit rows, the late property takes values of every width as well.
  int32_t lateValue() {
    static const int32_t kWide[] = {0, 1, 2, 3, 15, -1, 200, -40000, 70000, INT32_MIN};
    return focus_ < 0 ? pick(4) : kWide[pick(10)];
  }

  // A row or position below n: any, or while a boundary is in focus one of the rows around it.
  RowIndex pickRow(RowIndex n) {
    if (focus_ < 0) return pick(n);
    return std::clamp<RowIndex>(focus_ - 4 + pick(9), 0, n - 1);
  }

  std::string describe(const RowHandle& row) {
    std::ostringstream out;
    RowSet* rs = row.rowSet();
    out << "{";
    for (int16_t c = 0; c < rs->handlerCount(); ++c) {
      Property prop(rs->handlerAt(c)->propId());
      RowHandle h(rs, row.row());
      out << (c ? " " : "") << prop.name() << "=";
      if (prop.type() == 'S') {
        out << '"' << h[prop].asString() << '"';
      } else {
        out << h[prop].asInt();
      }
    }
    return out.str() + "}";
  }

  // One random change of the table, written down in log_.
  void change() {
    RowSet* t = table_.rowSet();
    RowIndex rows = t->rowCount();
    // A projection forwards its row changes to the table: some changes go that way.
    RowSet* through = pick(8) == 0 ? forwarder_.rowSet() : t;
    const char* via = through == t ? "" : " via projection";
    int kind = rows == 0 ? 0 : pick(6);
    std::ostringstream log;
    switch (kind) {
      case 0: {  // insert
        if (rows >= kMaxRows && focus_ < 0) return;
        RowIndex at = pickRow(rows + 1);
        RowIndex count = 1 + pick(3);
        if (rows > 0 && pick(4) == 0) {
          RowIndex from = pickRow(rows);
          log << "insert " << count << " at " << at << " copying own row " << from << via;
          through->insertRows(at, RowHandle(t, from), count);
        } else {
          OwnedRow row = randomRow();
          log << "insert " << count << " at " << at << " of " << describe(row) << via;
          through->insertRows(at, row, count);
        }
        break;
      }
      case 1: {  // remove
        RowIndex at = pickRow(rows);
        RowIndex count = 1 + pick(std::min<int>(3, rows - at));
        log << "remove " << count << " at " << at << via;
        through->removeRows(at, count);
        break;
      }
      case 2:
      case 3: {  // set a cell
        RowIndex row = pickRow(rows);
        ValueBuffer value;
        std::string text;
        const Property* props[] = {&p_.company, &p_.id, &p_.name, &p_.late};
        const Property& prop = *props[pick(4)];
        if (prop.type() == 'S') {
          text = prop.id() == p_.company.id() ? kCompanies[pick(7)] : kNames[pick(4)];
          value.borrow(text.data(), text.size());
        } else if (pick(5) != 0) {
          value.set<int32_t>(prop.id() == p_.late.id() ? lateValue() : pick(4));
        }
        log << "set row " << row << " " << prop.name() << " to \"" << value.bytes().size()
            << " bytes\""
            << (prop.type() == 'I' && !value.empty()
                    ? " (" + std::to_string(value.get<int32_t>()) + ")"
                    : " (" + text + ")")
            << via;
        through->setCell(row, prop.id(), value);
        break;
      }
      case 4: {  // set a row
        RowIndex row = pickRow(rows);
        if (pick(4) == 0) {
          RowIndex from = pickRow(rows);
          log << "set row " << row << " from own row " << from;
          t->setRow(row, RowHandle(t, from));
        } else {
          OwnedRow source = randomRow();
          log << "set row " << row << " from " << describe(source);
          t->setRow(row, source);
        }
        break;
      }
      case 5: {  // move a row
        RowIndex from = pickRow(rows);
        RowIndex to = pickRow(rows + 1);
        log << "move row " << from << " to " << to << via;
        through->moveRow(from, to);
        break;
      }
    }
    log_.push_back(log.str());
  }

  void rebuild() {
    maintained_.clear();
    for (const Recipe& r : recipes_) maintained_.push_back(r.build(table_));
    forwarder_ = project(table_, View::structureOf(p_.name, p_.company));
    birth_.clear();
    for (int16_t c = 0; c < table_.propertyCount(); ++c) birth_.insert(table_.propertyAt(c));
    log_.clear();
    std::ostringstream state;
    state << "table of " << table_.rowCount() << " rows when the views were built";
    if (table_.rowCount() <= kMaxRows) {
      state << ":";
      for (RowIndex r = 0; r < table_.rowCount(); ++r)
        state << "\n  " << r << " " << describe(table_[r]);
    }
    built_ = state.str();
  }

  // Compares every maintained view with the same view built afresh; on a difference, reports the
  // table the views were built on and every change since.
  void check(int step) {
    for (size_t i = 0; i < recipes_.size(); ++i) {
      std::string problem = difference(recipes_[i], maintained_[i]);
      if (problem.empty()) continue;
      std::ostringstream out;
      out << "step " << step << ", " << recipes_[i].what << ": " << problem << "\n"
          << built_ << "\nchanges since:";
      for (const std::string& line : log_) out << "\n  " << line;
      FAIL() << out.str();
    }
  }

  std::string difference(const Recipe& recipe, const View& kept) {
    View fresh = recipe.build(table_);
    std::vector<int16_t> expected = ids(fresh);
    if (recipe.listedOnly) {
      std::erase_if(expected, [this](int16_t id) { return birth_.count(id) == 0; });
    }
    if (ids(kept) != expected) return "different properties";
    if (kept.rowCount() != fresh.rowCount()) {
      return "rows " + std::to_string(kept.rowCount()) + ", afresh " +
             std::to_string(fresh.rowCount());
    }
    std::set<RowIndex> parents, freshParents;
    for (RowIndex r = 0; r < kept.rowCount(); ++r) {
      std::vector<std::string> keptRow = cells(kept, r, expected);
      bool same = recipe.sorted ? kept.rowSet()->compareRows(r, fresh[r]) == 0
                                : keptRow == cells(fresh, r, expected);
      if (!same) return "row " + std::to_string(r) + " differs";
      // Each row leads back to a distinct table row holding its values.
      RowIndex parent = table_.indexOf(kept[r]);
      if (parent < 0 || parent >= table_.rowCount() || !parents.insert(parent).second) {
        return "row " + std::to_string(r) + " maps to table row " + std::to_string(parent);
      }
      if (cells(table_, parent, expected) != keptRow) {
        return "row " + std::to_string(r) + " differs from its table row";
      }
      if (recipe.sorted) freshParents.insert(table_.indexOf(fresh[r]));
    }
    // Rows in the same order are the same rows; a sorted view holds the table rows the fresh one
    // does, whatever the order of equal rows.
    if (recipe.sorted && parents != freshParents) return "different rows";
    return "";
  }

  Props p_;
  std::vector<Recipe> recipes_ = recipes(p_);
  std::mt19937 rng_{kSeed};
  View table_;
  View forwarder_;
  std::vector<View> maintained_;
  std::set<int16_t> birth_;
  std::vector<std::string> log_;
  std::string built_;
  // The row that changes are made around, or -1 for changes anywhere.
  RowIndex focus_ = -1;
};

TEST_F(DifferentialTest, ViewsFollowRandomChangesLikeViewsBuiltAfresh) {
  // The table starts with its columns and no rows, so the first views are built empty.
  table_.addProperty(p_.company);
  table_.addProperty(p_.id);
  table_.addProperty(p_.name);
  rebuild();
  for (int step = 1; step <= kSteps; ++step) {
    change();
    check(step);
    if (HasFatalFailure()) return;
    if (step % kRebuildEvery == 0) rebuild();
  }
}

// Past the 16-bit row numbers: the table starts at 32760 rows, the changes are made around rows
// 32767 and then (the table grown in between) 65535, and after each run of changes the views are
// compared with fresh ones, where a row number still cut to 16 bits would show.
TEST_F(DifferentialTest, ViewsFollowChangesPastTheSixteenBitRows) {
  table_.addProperty(p_.company);
  table_.addProperty(p_.id);
  table_.addProperty(p_.name);
  int step = 0;
  for (RowIndex boundary : {32767, 65535}) {
    while (table_.rowCount() < boundary - 7) {
      OwnedRow row = randomRow();
      RowIndex count = std::min<RowIndex>(1 + pick(500), boundary - 7 - table_.rowCount());
      table_.rowSet()->insertRows(table_.rowCount(), row, count);
    }
    rebuild();
    focus_ = boundary;
    for (int i = 0; i < 40; ++i) change();
    check(++step);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vek
