#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/testing.h"
#include "tests/platform/recording_dialog.h"
#include "tests/platform/test_support.h"

namespace vek::test {
namespace {

using test::RecordingDialog;
namespace t = vek::test;

TEST(Dialog, MainTemplateBuildsEveryControlWithItsText) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  EXPECT_EQ(d.inits, 1);
  EXPECT_EQ(d.text(), "The Off-line VEK");
  for (int id : {1016, 1000, 1014, 1008, 1009, 1002, 1001, 1004, 1011, 1005, 1013, 1006, 1010, 1007,
                 1012, 1026, 1027}) {
    EXPECT_TRUE(Control(d, id).exists()) << id;
    EXPECT_TRUE(t::isVisible(d, id)) << id;
  }
  // An id without a control is no error; the handle just answers that nothing exists.
  EXPECT_FALSE(Control(d, 1003).exists());
  struct Case {
    int id;
    const char* text;
    bool enabled;
  } cases[] = {
      {1004, "(click above for details)", false},
      {1013, "(id)", false},
      {1006, "(click above for product details)", false},
      {1026, "&<", false},
      {1027, "&>", false},
      {1008, "by &Author", true},
      {1009, "by &Company", true},
      {1000, "", true},
      {1005, "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Control(d, c.id).text(), c.text) << c.id;
    EXPECT_EQ(Control(d, c.id).isEnabled(), c.enabled) << c.id;
  }
  EXPECT_NE(Control(d, 1007).text().find("\r\n"), std::string::npos);
  ComboBox platforms(d, 1014);
  ASSERT_EQ(platforms.count(), 7);
  const char* items[] = {"Any", "MS-DOS", "Windows", "OS/2", "Macintosh", "Unix", "Web"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(platforms.itemText(i), items[i]);
  // The template fills the list but selects nothing; the program has to choose an item.
  EXPECT_EQ(platforms.selection(), -1);
  // The first control in tab order has the focus.
  EXPECT_TRUE(Control(d, 1000).hasFocus());
}

TEST(Dialog, ControlsSitWhereTheirDialogUnitsSay) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  DialogBaseUnits base = d.baseUnits();
  // The dialog font's average character width (of the 52 letters, rounded) and its height.
  TextMetrics m = d.font().metrics();
  EXPECT_EQ(base.y, m.height);
  int letters = d.font().textWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(base.x, (letters / 26 + 1) / 2);
  EXPECT_EQ(d.clientRect(), mapDialogRect(Rect{0, 0, 339, 250}, base));
  struct Case {
    int id;
    Rect units;
  } cases[] = {
      {1002, {10, 31, 165, 191}},  {1001, {185, 60, 320, 108}}, {1016, {174, 9, 335, 25}},
      {1007, {56, 212, 331, 247}}, {1026, {9, 198, 21, 209}},   {1000, {34, 8, 74, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(t::controlRect(d, c.id), d.mapDialogRect(c.units)) << c.id;
  // The combo box is as tall as one line; its template height is its drop-down list's.
  Rect combo = t::controlRect(d, 1014);
  EXPECT_EQ(combo.left, d.mapDialogRect({118, 8, 166, 89}).left);
  EXPECT_LT(combo.height(), d.mapDialogRect({0, 0, 0, 30}).height());
  // Screen rectangles and client-to-screen agree.
  Rect list = ListBox(d, 1002).windowRect();
  Point corner = d.clientToScreen(Point{t::controlRect(d, 1002).left, t::controlRect(d, 1002).top});
  EXPECT_EQ((Point{list.left, list.top}), corner);
}

TEST(Dialog, MissingTemplateOrWindowClassFails) {
  RecordingDialog none(test::platform(), 4321);
  EXPECT_EQ(none.runModal(), -1);
  EXPECT_FALSE(none.create());
  // This text parses but names a class that is not registered, so the dialog fails before its
  // initialisation runs. Template 601 already fails in the parser, on the unknown control class.
  test::addTemplate(600, "DIALOG 600\nSIZE 10 10\nCLASS \"NOSUCHCLASS\"\n");
  RecordingDialog unregistered(test::platform(), 600);
  EXPECT_EQ(unregistered.runModal(), -1);
  EXPECT_EQ(unregistered.inits, 0);
  test::addTemplate(601, "DIALOG 601\nSIZE 10 10\nCONTROL 1 SLIDER 0 0 1 1\n");
  RecordingDialog broken(test::platform(), 601);
  EXPECT_EQ(broken.runModal(), -1);
  // Control handles of a dialog without a window do nothing.
  ListBox list(broken, 1002);
  EXPECT_EQ(list.addItem(1), -1);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.selection(), -1);
  EXPECT_EQ(list.itemData(0), ListBox::kErrorValue);
  EXPECT_EQ(Control(broken, 1000).text(), "");
}

TEST(Dialog, EnterIsOkEscapeIsCancelAndCloseIsItsOwn) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  t::pressKey(d, 1000, t::Key::enter);
  EXPECT_EQ(d.oks, 1);
  t::pressKey(d, 1002, t::Key::enter);  // from a list box too
  EXPECT_EQ(d.oks, 2);
  t::pressKey(d, 1000, t::Key::escape);
  EXPECT_EQ(d.cancels, 1);
  EXPECT_TRUE(d.isCreated());  // neither ends the dialog by itself
  // A push button with the focus takes Enter as its click.
  Control(d, 1026).enable();
  t::pressKey(d, 1026, t::Key::enter);
  EXPECT_EQ(d.count(1026, Notify::clicked), 1);
  // Unchanged: the focused button used up the key, so no OK followed the click.
  EXPECT_EQ(d.oks, 2);
  // Closing has its own handler: cancels stays at the 1 left by Escape.
  t::requestClose(d);
  EXPECT_EQ(d.closes, 1);
  EXPECT_EQ(d.cancels, 1);
}

TEST(Dialog, RunModalReturnsTheResultOfEndDialog) {
  test::platform().registerWindowClass("RIZIVIVOD", 2);
  struct Case {
    // Runs from the modal hook, while runModal() has the dialog open and the test itself waits for
    // it to return.
    std::function<void(Dialog&)> drive;
    int result;
  } cases[] = {
      {[](Dialog& d) { t::requestClose(d); }, 7},      // onClose ends with 7
      {[](Dialog& d) { t::click(d, kIdOk); }, kIdOk},  // the OK button of 108
      {[](Dialog& d) { d.endDialog(42); }, 42},
  };
  for (const Case& c : cases) {
    RecordingDialog d(test::platform(), 108);
    // Without this an OK is only counted, and the click on the OK button would not end the dialog.
    d.endOnOk = true;
    t::setModalHook(c.drive);
    EXPECT_EQ(d.runModal(), c.result);
    EXPECT_FALSE(d.isCreated());
  }
  // The hook stays set until replaced, so it is cleared before another dialog can run it.
  t::setModalHook({});
  // Ending during initialisation returns without a modal loop.
  RecordingDialog early(test::platform(), 108);
  early.init = [](RecordingDialog& d) { d.endDialog(3); };
  // The 3 has to come from init, as no hook is left to end the dialog.
  EXPECT_EQ(early.runModal(), 3);
}

TEST(Dialog, DefaultButtonAnswersEnterInTheReport) {
  RecordingDialog d(test::platform(), 108);
  d.endOnOk = true;
  // 1023 is a multi-line edit box, yet Enter pressed there must reach the default button, OK.
  t::setModalHook([](Dialog& dialog) { t::pressKey(dialog, 1023, t::Key::enter); });
  EXPECT_EQ(d.runModal(), kIdOk);
  t::setModalHook({});
  EXPECT_EQ(d.oks, 1);
  // The report's focus starts on "Copy &All", the first control in tab order.
  RecordingDialog again(test::platform(), 108);
  ASSERT_TRUE(again.create());
  EXPECT_TRUE(Control(again, 1024).hasFocus());
}

TEST(Dialog, NestedModalDialogCentresOverItsOwner) {
  RecordingDialog main(test::platform(), 100);
  ASSERT_TRUE(main.create());
  RecordingDialog about(test::platform(), 101, &main);
  Rect ownerRect = main.windowRect();
  Rect aboutRect;
  t::setModalHook([&](Dialog& d) {
    // Taken inside the hook because the window is gone once runModal() returns.
    aboutRect = d.windowRect();
    d.endDialog(kIdOk);
  });
  EXPECT_EQ(about.runModal(), kIdOk);
  t::setModalHook({});
  int dx = (aboutRect.left + aboutRect.right) / 2 - (ownerRect.left + ownerRect.right) / 2;
  int dy = (aboutRect.top + aboutRect.bottom) / 2 - (ownerRect.top + ownerRect.bottom) / 2;
  EXPECT_LE(std::abs(dx), 2);  // halves of two sizes, each rounded
  EXPECT_LE(std::abs(dy), 2);
  EXPECT_TRUE(main.isCreated());
}

// A modeless dialog lives in its owner's window: when the owner's window goes first, or the
// owner itself, the dialog is left without a window, and destroying it afterwards does nothing
// more.
TEST(Dialog, AnOwnerTornDownBeforeItsModelessDialogLeavesItWithoutAWindow) {
  auto main = std::make_unique<RecordingDialog>(test::platform(), 100);
  ASSERT_TRUE(main->create());
  RecordingDialog about(test::platform(), 101, main.get());
  ASSERT_TRUE(about.create());
  main->destroy();
  EXPECT_FALSE(about.isCreated());
  EXPECT_EQ(about.text(), "");
  EXPECT_FALSE(Control(about, kIdOk).exists());
  about.destroy();

  ASSERT_TRUE(main->create());
  ASSERT_TRUE(about.create());
  EXPECT_EQ(about.inits, 2);
  EXPECT_TRUE(Control(about, kIdOk).exists());
  main.reset();
  EXPECT_FALSE(about.isCreated());
  about.destroy();
}

TEST(Dialog, MouseOverStaticsReachesTheDialogOverOtherControlsNot) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  Rect link = t::controlRect(d, 1013);
  Point inLink{link.left + 2, link.top + 2};
  t::mouseMove(d, inLink);
  ASSERT_EQ(d.moves.size(), 1u);
  EXPECT_EQ(d.moves[0], inLink);
  Rect frame = d.mapDialogRect({175, 31, 330, 191});
  // The controls in the frame start at unit 185 and the frame at 175, so a point three pixels in
  // from its left edge meets none of them.
  t::mouseMove(d, Point{frame.left + 3, frame.bottom - 3});  // inside the frame, on no control
  EXPECT_EQ(d.moves.size(), 2u);
  Rect list = t::controlRect(d, 1002);
  t::mouseMove(d, Point{list.left + 5, list.top + 5});
  EXPECT_EQ(d.moves.size(), 2u);
  t::mouseClick(d, inLink);
  ASSERT_EQ(d.presses.size(), 1u);
  EXPECT_EQ(d.presses[0], inLink);
  // The app hit-tests with screen rectangles, as a link would.
  Point screen = d.clientToScreen(d.presses[0]);
  EXPECT_TRUE(Control(d, 1013).windowRect().contains(screen));
  // 1004 ends at unit 284 and 1013 begins at 285, so the point lies just beyond the neighbouring
  // link.
  EXPECT_FALSE(Control(d, 1004).windowRect().contains(screen));
}

TEST(Dialog, SetCursorGoesToTheWindowUnderTheMouse) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  Platform& p = test::platform();
  Cursor hand = p.loadCursor(110);
  // The mouse has to be over the dialog first, since setCursor() acts on the window below it.
  t::mouseMove(d, Point{2, 2});
  p.setCursor(hand);
  EXPECT_EQ(p.currentCursor(), hand);
  p.setCursor(p.arrowCursor());
  EXPECT_EQ(p.currentCursor(), p.arrowCursor());
  // A control's own cursor, for the logo button.
  BitmapButton logo(d, 1016);
  logo.setCursor(hand);
  logo.setCursor(Cursor());
  EXPECT_TRUE(logo.exists());
}

TEST(Dialog, EveryControlNamesItselfToAssistiveTechnology) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  struct Case {
    int id;
    const char* name;
  } cases[] = {
      {1000, "Select:"},    // the edit box, by its label
      {1014, "Platform:"},  // the combo box, by its label
      {1008, "by Author"},  // buttons, by their label
      {1026, "<"},
      {1016, "About The Off-line VEK"},     // the bitmap button, by its text
      {1004, "(click above for details)"},  // statics and links, by their text
      {1013, "(id)"},
  };
  // The "&" of a mnemonic is left out here, though text() returns it: "by &Author" is read as "by
  // Author".
  for (const Case& c : cases) EXPECT_EQ(t::accessibleName(d, c.id), c.name) << c.id;
  Static(d, 1006).setText("Widget Maker 2.0");
  EXPECT_EQ(t::accessibleName(d, 1006), "Widget Maker 2.0");
  ListBox products(d, 1002);
  products.addItem(17);
  products.addItem(4);
  EXPECT_EQ(t::accessibleItemCount(d, 1002), 2);
  // The list holds just the values 17 and 4, so a name has to be made from the value; the items
  // stay in the order added.
  EXPECT_EQ(t::accessibleItemName(d, 1002, 0), "product 17");
  EXPECT_EQ(t::accessibleItemName(d, 1002, 1), "product 4");
  Control(d, 1002).setAccessibleName("Products");
  EXPECT_EQ(t::accessibleName(d, 1002), "Products");
}

TEST(Dialog, ScreenshotOfTheMainWindow) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  std::string path = std::string(VEK_BINARY_DIR) + "/screenshots/platform_test_main.png";
  // The directory must exist before the file is written; one left by an earlier run is no error.
  std::filesystem::create_directories(std::string(VEK_BINARY_DIR) + "/screenshots");
  EXPECT_TRUE(t::saveScreenshot(d, path));
  // A lower limit on the size catches an empty picture file; the pixels are not compared.
  EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
}

}  // namespace
}  // namespace vek::test
