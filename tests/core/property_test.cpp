#include "engine/core/property.h"

#include <gtest/gtest.h>

#include "engine/core/error.h"

namespace vek {
namespace {

PropertyRegistry& registry() {
  return PropertyRegistry::instance();
}

// The registry is process-wide and shared by every test in the executable, so each test uses
// names of its own and states expectations relative to what it finds.
int16_t lowestFreeId() {
  for (int16_t i = 0; i < registry().size(); ++i) {
    if (registry().refCount(i) == 0) return i;
  }
  return registry().size();
}

TEST(Property, SameKeySharesOneIdAndKeepsItsFirstSpelling) {
  int16_t id;
  {
    StringProperty a("author");
    StringProperty b("author");
    id = a.id();
    EXPECT_EQ(b.id(), id);
    EXPECT_EQ(registry().refCount(id), 2);
  }
  EXPECT_EQ(registry().refCount(id), 0);
  EXPECT_EQ(registry().key(id), "Sauthor");  // a released key stays in its slot

  StringProperty again("AUTHOR");
  EXPECT_EQ(again.id(), id);
  EXPECT_EQ(again.name(), "author");
  EXPECT_EQ(registry().refCount(id), 1);
}

TEST(Property, TypeLetterIsPartOfTheKey) {
  IntProperty asInt("ident");
  StringProperty asText("ident");
  EXPECT_NE(asInt.id(), asText.id());
  EXPECT_EQ(asInt.type(), 'I');
  EXPECT_EQ(asText.type(), 'S');
  EXPECT_EQ(asInt.name(), "ident");
  EXPECT_EQ(asText.name(), "ident");
  // The whole key, letter included, matches without regard to case.
  Property lower('s', "IDENT");
  EXPECT_EQ(lower.id(), asText.id());
}

TEST(Property, AccentedLettersMatchThroughTheCollation) {
  StringProperty a("m\xFCller_city");
  StringProperty b("M\xDCLLER_CITY");
  EXPECT_EQ(a.id(), b.id());
}

TEST(Property, NewKeyTakesOverTheLowestReleasedSlot) {
  StringProperty holder("slot_reuse_b");
  int16_t releasedId;
  {
    IntProperty a("slot_reuse_a");
    releasedId = a.id();
  }
  int16_t expected = lowestFreeId();
  ASSERT_LE(expected, releasedId);

  IntProperty c("slot_reuse_c");
  EXPECT_EQ(c.id(), expected);
  EXPECT_EQ(registry().key(c.id()), "Islot_reuse_c");
  if (expected == releasedId) {
    // a's key was overwritten, so declaring it again finds another slot.
    IntProperty a("slot_reuse_a");
    EXPECT_NE(a.id(), c.id());
    EXPECT_EQ(a.name(), "slot_reuse_a");
  }
}

TEST(Property, ReferencesFollowEveryWayOfMakingOne) {
  ViewProperty p("refs_follow");
  int16_t id = p.id();
  {
    Property copy(p);
    Property byId(id);
    EXPECT_EQ(copy.id(), id);
    EXPECT_EQ(byId.type(), 'V');
    EXPECT_EQ(registry().refCount(id), 3);
  }
  p.adjustRefs(2);
  EXPECT_EQ(registry().refCount(id), 3);
  p.adjustRefs(-2);
  EXPECT_EQ(registry().refCount(id), 1);
}

TEST(Property, EmptyNameAndNamesEndingAtAZeroByte) {
  Property empty('B', "");
  EXPECT_EQ(registry().key(empty.id()), "B");
  EXPECT_EQ(empty.name(), "");

  Property cut('I', std::string_view("zero_cut\0tail", 13));
  IntProperty plain("zero_cut");
  EXPECT_EQ(cut.id(), plain.id());
}

TEST(Property, ZeroTypeByteIsRefused) {
  int16_t size = registry().size();
  EXPECT_THROW(Property('\0', "nothing"), EngineError);
  EXPECT_EQ(registry().size(), size);
}

}  // namespace
}  // namespace vek
