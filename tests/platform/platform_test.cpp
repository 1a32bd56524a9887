#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/test_support.h"

namespace vek::test {
namespace {

// The test main sets the offscreen variable only if the environment has not set it already, so a
// value given from outside stays in force and can make this fail.
TEST(Platform, RunsOffscreenInTests) {
  EXPECT_TRUE(test::platform().isOffscreen());
}

// The user's choice of style stands: -style among the toolkit's arguments, in any of its forms,
// or QT_STYLE_OVERRIDE; only without one does the Platform choose.
TEST(Platform, AStyleTheUserChoseIsKept) {
  const char* saved = std::getenv("QT_STYLE_OVERRIDE");
  std::string before = saved != nullptr ? saved : "";
  unsetenv("QT_STYLE_OVERRIDE");
  struct Case {
    std::vector<std::string> args;
    bool chosen;
  };
  const Case cases[] = {
      {{"vek"}, false},
      {{"vek", "-style", "Windows"}, true},
      {{"vek", "-style=Windows"}, true},
      {{"vek", "--style", "Windows"}, true},
      {{"vek", "-stylesheet", "x.qss"}, false},
      {{"vek", "-platform", "offscreen"}, false},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(Platform::styleChosen(static_cast<int>(args.size()), argv.data()), c.chosen)
        << ::testing::PrintToString(c.args);
  }
  char name[] = "vek";
  char* alone[] = {name, nullptr};
  setenv("QT_STYLE_OVERRIDE", "Windows", 1);
  EXPECT_TRUE(Platform::styleChosen(1, alone));
  setenv("QT_STYLE_OVERRIDE", "", 1);
  EXPECT_FALSE(Platform::styleChosen(1, alone));
  if (saved != nullptr) {
    setenv("QT_STYLE_OVERRIDE", before.c_str(), 1);
  } else {
    unsetenv("QT_STYLE_OVERRIDE");
  }
}

TEST(Platform, ClipboardKeepsWindows1252TextAndLineEnds) {
  Platform& p = test::platform();
  // é, en dash, ë, euro sign, œ, curly quotes, and a byte Windows-1252 leaves undefined (0x81).
  const std::string text = "Caf\xE9 \x96 Zo\xEB \x80 5\r\n\x9C\x93quoted\x94\r\n\x81";
  p.setClipboardText(text);
  EXPECT_EQ(p.clipboardText(), text);
  // The second text is shorter, so anything left over from the first would show.
  p.setClipboardText("one\r\ntwo");
  EXPECT_EQ(p.clipboardText(), "one\r\ntwo");
}

TEST(Platform, ShellOpensOnlyWebAndMailAddresses) {
  Platform& p = test::platform();
  std::vector<std::string> opened;
  p.setShellHandler([&](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  struct Case {
    std::string address;
    bool handedOn;
  } cases[] = {
      {"http://www.example.org/cgi-bin/vek?1234", true},
      {"HTTPS://example.org/", true},
      {"ftp://ftp.example.org/pub/", true},
      {"mailto:vek@example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"www.example.org", false},
      {"http:relative", false},
      {"http:///nohost", false},
      {"mailto:", false},
      {"http://example.org/\nsecond", false},
      {"", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(p.shellOpen(c.address), c.handedOn) << c.address;
    EXPECT_EQ(opened.size(), c.handedOn ? 1u : 0u) << c.address;
    if (c.handedOn && !opened.empty()) {
      EXPECT_EQ(opened[0], c.address);
    }
  }
  // An address longer than the launcher takes is refused before it reaches the desktop, saying so.
  std::string why;
  const std::string longest = "http://example.org/" + std::string(131071 - 19, 'a');
  EXPECT_TRUE(p.shellOpen(longest));
  opened.clear();
  EXPECT_FALSE(p.shellOpen(longest + "a", &why));
  EXPECT_EQ(opened.size(), 0u);
  EXPECT_EQ(why,
            "It is too long for the desktop's launcher: 131072 characters, where it takes at "
            "most 131071.");
  // A handler reporting failure is the shell's failure.
  p.setShellHandler([](const std::string&) { return false; });
  EXPECT_FALSE(p.shellOpen("http://example.org/"));
  // Without a handler, nothing is opened on the offscreen platform.
  p.setShellHandler({});
  EXPECT_FALSE(p.shellOpen("http://example.org/"));
}

TEST(Platform, BeepsAreCounted) {
  Platform& p = test::platform();
  int before = p.beepCount();
  p.beep();
  p.beep();
  EXPECT_EQ(p.beepCount(), before + 2);
}

TEST(Platform, ResourcesByIdAndByNameInAnyCase) {
  Platform& p = test::platform();
  test::resources().add(resource_type::kString, 900, {'c', 'a', 'f', 0xE9});
  EXPECT_EQ(p.loadString(900), "caf\xE9");
  // A missing string gives an empty one, not an error.
  EXPECT_EQ(p.loadString(901), "");
  // Each picture comes with a version at twice its size for screens that scale.
  struct Case {
    const char* name;
    int width, height, versions;
  } bitmaps[] = {{"LOGO", 272, 16, 2}, {"logo", 272, 16, 2}, {"DuvOVO", 114, 46, 2}};
  for (const Case& c : bitmaps) {
    Bitmap b = p.loadBitmap(c.name);
    ASSERT_FALSE(b.isNull()) << c.name;
    // Width and height are those of the plain picture, 272 x 16 for the logo, even though a larger
    // version comes with it.
    EXPECT_EQ(b.width(), c.width);
    EXPECT_EQ(b.height(), c.height);
    EXPECT_EQ(b.versions(), c.versions);
  }
  EXPECT_TRUE(p.loadBitmap("NOSUCH").isNull());
  EXPECT_TRUE(p.loadBitmap(uint16_t{272}).isNull());
  ResourceProvider& r = p.resources();
  // Both spellings must lead to the very same handle, not just to equal pictures.
  EXPECT_EQ(r.find(resource_type::kBitmap, "LoGo"), r.find(resource_type::kBitmap, "LOGO"));
  EXPECT_EQ(r.find(resource_type::kDialog, 999), nullptr);
  EXPECT_EQ(r.find(resource_type::kString, "LOGO"), nullptr);  // the type matters

  // A resource that is there but holds no picture gives a null handle, not a broken one.
  test::resources().add(resource_type::kBitmap, "BROKEN", {1, 2, 3});
  EXPECT_TRUE(p.loadBitmap("broken").isNull());
}

TEST(Platform, ASharperVersionCountsOnlyAtTwiceOrThreeTimesThePicturesSize) {
  Platform& p = test::platform();
  auto png = [&](const char* logo) {
    std::vector<uint8_t> bytes;
    ResourceProvider& r = p.resources();
    ResourceHandle h = r.find(resource_type::kBitmap, logo);
    r.load(h);
    uint32_t size = 0;
    const uint8_t* data = r.lock(h, &size);
    bytes.assign(data, data + size);
    r.unlock(h);
    r.free(h);
    return bytes;
  };
  // The logo (272 x 16) as a picture of its own, with versions of the right and the wrong size.
  test::resources().add(resource_type::kBitmap, "SHARP", png("LOGO"));
  test::resources().add(resource_type::kBitmap, "SHARP_2X", png("LOGO_2X"));
  test::resources().add(resource_type::kBitmap, "SHARP_3X", png("LOGO_2X"));  // only twice
  test::resources().add(resource_type::kBitmap, 77, png("LOGO"));
  test::resources().add(resource_type::kBitmap, "N77_2X", png("LOGO_2X"));
  // A version that is no picture is left out too, though its size is known only when drawn.
  test::resources().add(resource_type::kBitmap, 78, png("LOGO"));
  test::resources().add(resource_type::kBitmap, "N78_2X", {1, 2, 3});
  struct Case {
    Bitmap bitmap;
    int versions;
  } cases[] = {
      {p.loadBitmap("sharp"), 2}, {p.loadBitmap(uint16_t{77}), 2}, {p.loadBitmap(uint16_t{78}), 1}};
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bitmap.isNull());
    EXPECT_EQ(c.bitmap.width(), 272);
    EXPECT_EQ(c.bitmap.versions(), c.versions);
  }
}

TEST(Platform, CursorsFromResourcesAndTheSystem) {
  Platform& p = test::platform();
  Cursor hand = p.loadCursor(110);
  ASSERT_FALSE(hand.isNull());
  // The same 5 and 1 that lead the cursor resource's bytes.
  EXPECT_EQ(hand.hotSpot(), (Point{5, 1}));
  EXPECT_TRUE(p.loadCursor(111).isNull());
  EXPECT_FALSE(p.arrowCursor().isNull());
  EXPECT_FALSE(hand == p.arrowCursor());
  p.setCursor(hand);
  EXPECT_EQ(p.currentCursor(), hand);
  p.setCursor(p.arrowCursor());
  EXPECT_EQ(p.currentCursor(), p.arrowCursor());
  // A hot spot outside the picture is refused.
  std::vector<uint8_t> bad = {40, 0, 1, 0};
  ResourceProvider& r = p.resources();
  uint32_t size = 0;
  const uint8_t* png = r.lock(r.find(resource_type::kGroupCursor, 110), &size);
  // Puts the new four-byte hot spot, x 40 and y 1, in front of the unchanged picture, which starts
  // at offset 4. Since y is the same as in the good cursor, x alone causes the refusal.
  bad.insert(bad.end(), png + 4, png + size);
  test::resources().add(resource_type::kGroupCursor, 112, bad);
  EXPECT_TRUE(p.loadCursor(112).isNull());
}

TEST(Platform, TemplateFacesMapToTheDesktopFonts) {
  Platform& p = test::platform();
  Font normal = p.createFont(FontDesc{-8, 0, false, false, "MS Sans Serif"});
  Font bold = p.createFont(FontDesc{-8, 700, false, false, "MS Sans Serif"});
  Font fixed = p.createFont(FontDesc{-9, 0, false, false, "Courier"});
  Font big = p.createFont(FontDesc{-24, 0, false, false, "MS Sans Serif"});
  for (const Font* f : {&normal, &bold, &fixed, &big}) ASSERT_FALSE(f->isNull());
  TextMetrics m = normal.metrics();
  EXPECT_GT(m.height, 8);  // legible: never below the smallest size of the face named
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_GT(m.averageCharWidth, 0);
  EXPECT_GT(bold.textWidth("Off-line VEK"), normal.textWidth("Off-line VEK"));
  EXPECT_GT(big.metrics().height, m.height);
  // The fixed-pitch face: every character as wide as every other.
  EXPECT_EQ(fixed.textWidth("iiii"), fixed.textWidth("WWWW"));
  EXPECT_NE(normal.textWidth("iiii"), normal.textWidth("WWWW"));
}

TEST(Platform, SystemColoursContrast) {
  Platform& p = test::platform();
  // Each text colour must differ from the background it is drawn on, and a selected row from a
  // plain one; the colours themselves are left open.
  EXPECT_NE(p.sysColor(SysColor::window), p.sysColor(SysColor::windowText));
  EXPECT_NE(p.sysColor(SysColor::highlight), p.sysColor(SysColor::highlightText));
  EXPECT_NE(p.sysColor(SysColor::highlight), p.sysColor(SysColor::window));
}

TEST(Platform, WindowClassesCompareWithoutCase) {
  Platform& p = test::platform();
  // The test main registers this class in capitals.
  EXPECT_TRUE(p.isWindowClassRegistered("rizivivod"));
  EXPECT_FALSE(p.isWindowClassRegistered("OTHER"));
}

}  // namespace
}  // namespace vek::test
