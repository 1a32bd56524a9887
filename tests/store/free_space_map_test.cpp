#include "engine/store/free_space_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace vek {
namespace {

using Entries = std::vector<uint32_t>;
constexpr uint32_t kOpen = FreeSpaceMap::kOpenEnd;

TEST(FreeSpaceMap, FreshMapHasOnlyTheHeaderInUse) {
  FreeSpaceMap map;
  EXPECT_EQ(map.entries(), (Entries{0, 0, 8, kOpen}));
  EXPECT_EQ(map.endOfUse(), 8u);
}

TEST(FreeSpaceMap, AllocateIsFirstFit) {
  FreeSpaceMap map;
  EXPECT_EQ(map.allocate(100), 8u);
  EXPECT_EQ(map.entries(), (Entries{0, 0, 108, kOpen}));

  // Holes at 200..250 and 300..310: a request of 10 takes the first hole, one of 40 skips the
  // too-small rest of it.
  ASSERT_TRUE(map.markUsed(108, 92));
  ASSERT_TRUE(map.markUsed(250, 50));
  ASSERT_TRUE(map.markUsed(310, 90));
  EXPECT_EQ(map.entries(), (Entries{0, 0, 200, 250, 300, 310, 400, kOpen}));
  EXPECT_EQ(map.allocate(10), 200u);
  EXPECT_EQ(map.allocate(40), 210u);  // exactly fills the rest: the pair goes
  EXPECT_EQ(map.entries(), (Entries{0, 0, 300, 310, 400, kOpen}));
  EXPECT_EQ(map.allocate(11), 400u);
  EXPECT_EQ(map.allocate(kOpen), 0u);  // nothing holds it; the map is untouched
  EXPECT_EQ(map.entries(), (Entries{0, 0, 300, 310, 411, kOpen}));
}

TEST(FreeSpaceMap, MarkUsedSplitsTrimsAndRemovesPairs) {
  FreeSpaceMap map;
  ASSERT_TRUE(map.markUsed(20, 10));
  EXPECT_EQ(map.entries(), (Entries{0, 0, 8, 20, 30, kOpen}));
  ASSERT_TRUE(map.markUsed(8, 12));
  EXPECT_EQ(map.entries(), (Entries{0, 0, 30, kOpen}));
  ASSERT_TRUE(map.markUsed(30, 5));
  EXPECT_EQ(map.entries(), (Entries{0, 0, 35, kOpen}));
  ASSERT_TRUE(map.markUsed(50, 10));
  ASSERT_TRUE(map.markUsed(40, 10));  // ends where the pair ends
  EXPECT_EQ(map.entries(), (Entries{0, 0, 35, 40, 60, kOpen}));
  EXPECT_TRUE(map.markUsed(70, 0));
  EXPECT_EQ(map.entries(), (Entries{0, 0, 35, 40, 60, kOpen}));
}

// Ranges that are not inside one free range, as overlapping Columns of a damaged datafile give:
// refused, the map unchanged.
TEST(FreeSpaceMap, MarkUsedRefusesRangesOutsideOneFreeRange) {
  FreeSpaceMap map;
  ASSERT_TRUE(map.markUsed(20, 10));  // free: 8..20, 30..
  const Entries before = map.entries();
  struct Case {
    uint32_t start, length;
  } cases[] = {
      {0, 1},            // the sentinel
      {0, 8},            // the header
      {4, 10},           // starts in the header
      {20, 1},           // the first used byte
      {25, 2},           // inside used space
      {15, 10},          // runs from free into used space
      {8, 13},           // from a pair start past its end
      {10, 30},          // across a whole used range
      {30, kOpen - 29},  // past the 32-bit end
      {kOpen, 1},        // the open range's end itself
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(map.markUsed(c.start, c.length)) << c.start << "+" << c.length;
    EXPECT_EQ(map.entries(), before) << c.start << "+" << c.length;
  }
}

TEST(FreeSpaceMap, FindReturnsEqualOrNextGreaterEntry) {
  FreeSpaceMap map;
  ASSERT_TRUE(map.markUsed(20, 10));  // 0 0 8 20 30 open
  EXPECT_EQ(map.find(8), 2u);
  EXPECT_EQ(map.find(9), 3u);
  EXPECT_EQ(map.find(20), 3u);
  EXPECT_EQ(map.find(21), 4u);
  EXPECT_EQ(map.find(kOpen), 5u);
}

// Thousands of holes: the map compacts past 7500 entries, dropping the smallest holes, and keeps
// the open range and the order of what it keeps. Nothing it drops is handed out again.
TEST(FreeSpaceMap, CompactionBoundsTheMapAndKeepsItSound) {
  FreeSpaceMap map;
  // Used 8..8+10k; every tenth hole is large.
  uint32_t at = 8;
  for (int i = 0; i < 4000; ++i) {
    uint32_t hole = i % 10 == 0 ? 4096 : 3;
    ASSERT_TRUE(map.markUsed(at, 10));
    at += 10 + hole;
  }
  const Entries& e = map.entries();
  EXPECT_LT(e.size(), FreeSpaceMap::kCompactAbove + 2);
  EXPECT_EQ(e[0], 0u);
  EXPECT_EQ(e[1], 0u);
  EXPECT_EQ(e.back(), kOpen);
  EXPECT_EQ(e[e.size() - 2], at - (3999 % 10 == 0 ? 4096 : 3));
  for (size_t i = 2; i + 1 < e.size(); ++i) EXPECT_LT(e[i], e[i + 1]) << i;
  // Only the large holes survived a compaction; small ones were forgotten.
  size_t small = 0;
  for (size_t i = 2; i + 3 < e.size(); i += 2) small += e[i + 1] - e[i] < 100;
  EXPECT_LT(small, 2000u);
  // Allocation still works on what is left.
  EXPECT_NE(map.allocate(4000), 0u);
}

}  // namespace
}  // namespace vek
