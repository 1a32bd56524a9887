// Group-by and join against the same results worked out by hand (ordered maps and nested loops)
// over small tables, with key distributions that exercise the halving search for group
// boundaries: long runs, runs of 2 to 4 rows, single rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/owned_row.h"
#include "engine/views/computed_view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/group_source.h"
#include "engine/views/join_source.h"
#include "tests/views/view_text.h"

namespace vek {
namespace {

using Rows = std::vector<std::string>;

struct Book {
  std::string author;
  int year;
  std::string title;
};

class JoinGroupTest : public ::testing::Test {
 protected:
  View booksView(const std::vector<Book>& books) {
    View view;
    for (const Book& book : books) {
      OwnedRow row = stringKeyRow(author_, book.author);
      row[year_].setInt(book.year);
      row[title_].setString(book.title);
      view.add(row);
    }
    return view;
  }

  // Runs of equal authors whose lengths come from the list, cycling through the authors, with
  // years from a small domain so that (author, year) groups split the runs further.
  static std::vector<Book> runs(const std::vector<int>& lengths, uint32_t seed) {
    std::mt19937 random(seed);
    const char* authors[] = {"ann", "bob", "cy", "dee"};
    std::vector<Book> books;
    for (size_t k = 0; k < lengths.size(); ++k) {
      for (int i = 0; i < lengths[k]; ++i) {
        int year = 1990 + static_cast<int>(random() % 3);
        std::string title = std::to_string(books.size());
        books.push_back({authors[k % 4], year, title.insert(0, 1, 't')});
      }
    }
    std::shuffle(books.begin(), books.end(), random);
    return books;
  }

  StringProperty author_{"jg_author"};
  IntProperty year_{"jg_year"};
  StringProperty title_{"jg_title"};
  StringProperty city_{"jg_city"};
  IntProperty count_{"jg_count"};
  ViewProperty group_{"jg_group"};
};

TEST_F(JoinGroupTest, GroupByCountsTheRowsOfEachAuthor) {
  View books = booksView({{"b", 1, "x"}, {"a", 2, "y"}, {"b", 3, "z"}});
  View grouped = groupBy(books, View::structureOf(author_), count_);
  EXPECT_EQ(namesOf(grouped), "jg_author,jg_count");
  EXPECT_EQ(rowsOf(grouped), (Rows{"a,1", "b,2"}));
}

TEST_F(JoinGroupTest, GroupByMatchesGroupsWorkedOutByHand) {
  const std::vector<std::vector<int>> distributions = {
      {},
      {1},
      {40},
      {1, 1, 1, 1, 1, 1, 1, 1},
      {2, 3, 4, 5},
      {1, 30, 2, 60, 4},
      {100, 1, 100, 3},
      {7, 9, 11, 13, 15, 17},
  };
  View keys = View::structureOf(author_, year_);
  for (size_t d = 0; d < distributions.size(); ++d) {
    SCOPED_TRACE("distribution " + std::to_string(d));
    std::vector<Book> books = runs(distributions[d], static_cast<uint32_t>(d + 1));
    std::map<std::pair<std::string, int>, std::vector<std::string>> byHand;
    for (const Book& book : books) byHand[{book.author, book.year}].push_back(book.title);
    Rows counts;
    Rows groups;
    for (auto& [key, titles] : byHand) {
      std::string keyText = key.first + "," + std::to_string(key.second) + ",";
      counts.push_back(keyText + std::to_string(titles.size()));
      // Inside a group the rows follow the sort: the remaining property, title, ascending.
      std::sort(titles.begin(), titles.end());
      std::string list;
      for (const std::string& title : titles) list += (list.empty() ? "" : ";") + title;
      groups.push_back(keyText + "{" + list + "}");
    }

    View view = booksView(books);
    EXPECT_EQ(rowsOf(groupBy(view, keys, count_)), counts);
    View nested = groupBy(view, keys, group_);
    EXPECT_EQ(namesOf(nested), "jg_author,jg_year,jg_group");
    EXPECT_EQ(rowsOf(nested), groups);
  }
}

TEST_F(JoinGroupTest, GroupByEdgeCases) {
  View books = booksView({{"Ann", 1, "x"}, {"ann", 1, "y"}, {"bob", 2, "z"}});
  StringProperty label("jg_label");
  struct Case {
    const char* what;
    View keys;
    const Property& prop;
    std::string names;
    Rows rows;
  } cases[] = {
      {"texts that differ in case form one group, keyed by its first row",
       View::structureOf(author_),
       count_,
       "jg_author,jg_count",
       {"Ann,2", "bob,1"}},
      {"no keys: one group of every row", View(), count_, "jg_count", {"3"}},
      {"a key the view lacks reads as its default",
       View::structureOf(city_, year_),
       count_,
       "jg_city,jg_year,jg_count",
       {",1,2", ",2,1"}},
      {"a property of another type reads as its default",
       View::structureOf(year_),
       label,
       "jg_year,jg_label",
       {"1,", "2,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View grouped = groupBy(books, c.keys, c.prop);
    EXPECT_EQ(namesOf(grouped), c.names);
    EXPECT_EQ(rowsOf(grouped), c.rows);
  }
  View empty = groupBy(View::structureOf(author_), View::structureOf(author_), count_);
  EXPECT_EQ(empty.rowCount(), 0);
}

// Reading many group views, in any order, never invalidates one read before: a sort on the
// group column compares the subviews of two groups with each other.
TEST_F(JoinGroupTest, GroupViewsStayValidWhileOtherGroupsAreRead) {
  View books = booksView({{"ann", 1, "c"}, {"bob", 1, "a"}, {"cy", 1, "b"}, {"ann", 2, "d"}});
  View nested = groupBy(books, View::structureOf(author_), group_);
  View sorted = sortOn(nested, View::structureOf(group_));
  EXPECT_EQ(rowsOf(sorted), (Rows{"{1,a},bob", "{1,b},cy", "{1,c;2,d},ann"}));
  View first = nested[0][group_].asView();
  for (int16_t g = 0; g < nested.rowCount(); ++g) nested[g][group_].asView();
  EXPECT_EQ(rowsOf(first), (Rows{"1,c", "2,d"}));
}

struct Home {
  std::string author;
  std::string city;
};

TEST_F(JoinGroupTest, JoinMatchesNestedLoopsWorkedOutByHand) {
  // ann lives in two cities, so her books come twice; eve has no books; the books of al, before
  // every author, of cyd, between two, and of zed, after every author, have no author row.
  std::vector<Home> homes = {
      {"bob", "oslo"}, {"ann", "rome"}, {"eve", "kiev"}, {"ann", "bern"}, {"cy", "lima"}};
  std::vector<Book> books = {{"ann", 1995, "t2"}, {"zed", 1990, "t9"}, {"cy", 2001, "t5"},
                             {"ann", 1991, "t1"}, {"bob", 1999, "t3"}, {"ann", 1991, "t0"},
                             {"al", 1980, "t7"},  {"cyd", 1985, "t6"}, {"cy", 1999, "t4"}};
  View a;
  for (const Home& home : homes) {
    OwnedRow row = stringKeyRow(author_, home.author);
    row[city_].setString(home.city);
    a.add(row);
  }
  View b = booksView(books);

  // By hand: a in the order of its sort on author (city breaking ties), each row followed by
  // b's rows of the same author in the order of b's sort (year, then title).
  std::sort(homes.begin(), homes.end(), [](const Home& p, const Home& q) {
    return std::tie(p.author, p.city) < std::tie(q.author, q.city);
  });
  std::sort(books.begin(), books.end(), [](const Book& p, const Book& q) {
    return std::tie(p.author, p.year, p.title) < std::tie(q.author, q.year, q.title);
  });
  for (bool outer : {false, true}) {
    SCOPED_TRACE(outer ? "outer" : "inner");
    Rows byHand;
    for (const Home& home : homes) {
      bool matched = false;
      for (const Book& book : books) {
        if (book.author != home.author) continue;
        matched = true;
        byHand.push_back(home.author + "," + home.city + "," + std::to_string(book.year) + "," +
                         book.title);
      }
      if (!matched && outer) byHand.push_back(home.author + "," + home.city + ",0,");
    }
    View joined = viewOf(std::make_unique<JoinSource>(a, View::structureOf(author_), b, outer));
    EXPECT_EQ(namesOf(joined), "jg_author,jg_city,jg_year,jg_title");
    EXPECT_EQ(rowsOf(joined), byHand);
  }
}

TEST_F(JoinGroupTest, JoinEdgeCases) {
  auto homesView = [&](const std::vector<Home>& homes) {
    View view;
    for (const Home& home : homes) {
      OwnedRow row = stringKeyRow(author_, home.author);
      row[city_].setString(home.city);
      view.add(row);
    }
    return view;
  };
  View a = homesView({{"Ann", "rome"}});
  View b = booksView({{"ann", 1990, "t1"}});
  View keys = View::structureOf(author_);
  // A key property that one side lacks reads as its default value there, as a cell would.
  View twoHomes = homesView({{"x", "rome"}, {"y", ""}});
  View twoBooks = booksView({{"ann", 1990, "t1"}, {"bob", 0, "t0"}});
  struct Case {
    const char* what;
    View a, keys, b;
    bool outer;
    Rows rows;
  } cases[] = {
      {"keys match without regard to case", a, keys, b, false, {"Ann,rome,1990,t1"}},
      {"an empty second view, inner", a, keys, View::structureOf(author_), false, {}},
      {"an empty second view, outer", a, keys, View::structureOf(author_), true, {"Ann,rome"}},
      {"an empty first view", View::structureOf(author_, city_), keys, b, true, {}},
      {"a key only the first view has",
       twoHomes,
       View::structureOf(city_),
       twoBooks,
       true,
       {"y,,1990,t1", "y,,0,t0", "x,rome,0,"}},
      {"a key only the second view has",
       twoHomes,
       View::structureOf(year_),
       twoBooks,
       false,
       {"x,rome,0,t0", "y,,0,t0"}},
      {"no keys: every row matches every row",
       twoHomes,
       View(),
       twoBooks,
       false,
       {"x,rome,1990,t1", "x,rome,0,t0", "y,,1990,t1", "y,,0,t0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View joined = viewOf(std::make_unique<JoinSource>(c.a, c.keys, c.b, c.outer));
    EXPECT_EQ(rowsOf(joined), c.rows);
  }
}

}  // namespace
}  // namespace vek
