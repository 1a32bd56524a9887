/*
 * Drives edit boxes, statics, buttons and the combo box inside dialogs and compares their state
 * with the commands the dialog received. Each test creates a RecordingDialog, binds wrappers to
 * its controls by id, then acts either through a wrapper, as the program does, or through the
 * helpers of platform/testing.h, as a user does. The difference matters: setText notifies the
 * dialog, while setChecked and setSelection send nothing. The dialog's counts add up over a test,
 * so later expected counts include the earlier ones.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>

#include "platform/testing.h"
#include "tests/platform/recording_dialog.h"
#include "tests/platform/test_support.h"

namespace vek::test {
namespace {

using test::Command;
using test::RecordingDialog;
namespace t = vek::test;

TEST(EditBox, EveryChangeNotifiesAlsoTheProgramsOwn) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  Edit prefix(d, 1000);
  t::typeText(d, 1000, "smi");
  EXPECT_EQ(d.count(1000, Notify::change), 3);
  // The text recorded with a notification already holds the new character, so the first entry is
  // "s" and not an empty string.
  EXPECT_EQ(d.editTexts, (std::vector<std::string>{"s", "sm", "smi"}));
  t::pressKey(d, 1000, t::Key::backspace);
  EXPECT_EQ(prefix.text(), "sm");
  EXPECT_EQ(d.count(1000, Notify::change), 4);
  // The program's own change notifies once, also when the text stays the same.
  prefix.setText("");
  EXPECT_EQ(d.count(1000, Notify::change), 5);
  EXPECT_EQ(d.editTexts.back(), "");
  prefix.setText("");
  EXPECT_EQ(d.count(1000, Notify::change), 6);
  prefix.setText("Caf\xE9");
  EXPECT_EQ(d.editTexts.back(), "Caf\xE9");
  EXPECT_EQ(prefix.text(), "Caf\xE9");
}

TEST(EditBox, SelectRangeAndCopyToTheClipboard) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  Edit prefix(d, 1000);
  prefix.setText("Zo\xEB and more");
  // An end of -1 means the end of the text; selection() then reports the real position, here 12,
  // with "\xEB" counting as one character.
  prefix.setSelection(0, -1);
  EXPECT_EQ(prefix.selection(), (std::pair<int, int>{0, 12}));
  prefix.copy();
  EXPECT_EQ(test::platform().clipboardText(), "Zo\xEB and more");
  prefix.setSelection(4, 7);
  EXPECT_EQ(prefix.selection(), (std::pair<int, int>{4, 7}));
  prefix.copy();
  EXPECT_EQ(test::platform().clipboardText(), "and");
}

TEST(EditBox, MultiLineReportKeepsItsLineEnds) {
  RecordingDialog d(test::platform(), 108);
  ASSERT_TRUE(d.create());
  Edit report(d, 1023);
  const std::string text =
      "VEK page: http://example.org/cgi-bin/vek?12\r\n\r\nAuthor:   J\xF6rg\r\n";
  report.setText(text);
  EXPECT_EQ(report.text(), text);
  EXPECT_EQ(d.count(1023, Notify::change), 1);
  report.setSelection(0, -1);
  EXPECT_EQ(report.selection(), (std::pair<int, int>{0, static_cast<int>(text.size())}));
  report.copy();
  EXPECT_EQ(test::platform().clipboardText(), text);
  // Positions count "\r\n" as two characters, as the program's text does.
  report.setSelection(47, 53);
  // The first line has 43 characters and two line ends add four, so "Author" starts at 47; with
  // one character per line end it would start at 45.
  EXPECT_EQ(report.selection(), (std::pair<int, int>{47, 53}));
  report.copy();
  EXPECT_EQ(test::platform().clipboardText(), "Author");
}

TEST(Statics, TextsAsSetWithoutMarkupOrMnemonics) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  Static values(d, 1005);
  // Datafile text is shown as it is: no markup, and "&" stays in a static without prefixes.
  values.setText("<b>Smith & Sons</b>\r\nLondon\r\n");
  EXPECT_EQ(values.text(), "<b>Smith & Sons</b>\r\nLondon\r\n");
  // Assistive technology gets each "\r\n" as a plain "\n", while text() returns the characters as
  // set.
  EXPECT_EQ(t::accessibleName(d, 1005), "<b>Smith & Sons</b>\nLondon\n");
  Static link(d, 1004);
  // Template 100 creates 1004 disabled, so the expectation below depends on this call.
  link.enable();
  EXPECT_TRUE(link.isEnabled());
  link.setColors(Color{0, 0, 224}, test::platform().sysColor(SysColor::window));
  link.clearColors();
  link.setFont(test::platform().createFont(FontDesc{-8, 700, false, true, "MS Sans Serif"}));
  EXPECT_EQ(link.text(), "(click above for details)");
}

TEST(Buttons, RadioGroupAndClicks) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  RadioButton byAuthor(d, 1008), byCompany(d, 1009);
  byAuthor.setChecked(true);
  EXPECT_TRUE(byAuthor.isChecked());
  EXPECT_TRUE(d.commands.empty());  // checking by program sends nothing
  t::click(d, 1009);
  EXPECT_TRUE(byCompany.isChecked());
  EXPECT_FALSE(byAuthor.isChecked());
  // One click gives one command: 1008 loses its check because it shares a group with 1009, and
  // that sends nothing.
  EXPECT_EQ(d.commands, (std::vector<Command>{{1009, Notify::clicked}}));
  byCompany.setChecked(false);
  EXPECT_FALSE(byCompany.isChecked());
  // Disabled buttons take no clicks; enabled ones do.
  t::click(d, 1027);
  EXPECT_EQ(d.count(1027, Notify::clicked), 0);
  Control(d, 1027).enable();
  t::click(d, 1027);
  EXPECT_EQ(d.count(1027, Notify::clicked), 1);
  // The bitmap button shows its picture and reports clicks too.
  BitmapButton logo(d, 1016);
  logo.setBitmap(test::platform().loadBitmap("LOGO"));
  t::click(d, 1016);
  EXPECT_EQ(d.count(1016, Notify::clicked), 1);
  // Mnemonics: Alt+C clicks "by &Company".
  byAuthor.setChecked(true);
  // 1009 has been unchecked since setChecked(false) above, so it takes this key press to check it.
  t::pressAlt(d, 'c');
  EXPECT_TRUE(byCompany.isChecked());
}

TEST(ComboBox, SelectionByProgramAndByUser) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  ComboBox platforms(d, 1014);
  EXPECT_TRUE(platforms.setSelection(0));
  EXPECT_EQ(platforms.selection(), 0);
  EXPECT_TRUE(d.commands.empty());
  // The template gives seven items, 0 to 6, so 7 is refused through the return value; addItem
  // below then hands out 7 as the new item's index.
  EXPECT_FALSE(platforms.setSelection(7));
  t::chooseComboItem(d, 1014, 6);
  EXPECT_EQ(platforms.selection(), 6);
  EXPECT_EQ(platforms.itemText(platforms.selection()), "Web");
  EXPECT_GE(d.count(1014, Notify::selChange), 1);
  EXPECT_EQ(platforms.addItem("BeOS"), 7);
  // -1 clears the selection and counts as success, unlike an index past the last item.
  EXPECT_TRUE(platforms.setSelection(-1));
  EXPECT_EQ(platforms.selection(), -1);
}

TEST(Controls, FocusAndEnable) {
  RecordingDialog d(test::platform(), 100);
  ASSERT_TRUE(d.create());
  Control list(d, 1001);
  list.setFocus();
  EXPECT_TRUE(list.hasFocus());
  EXPECT_FALSE(Control(d, 1000).hasFocus());
  t::pressKey(d, t::Key::escape);
  EXPECT_EQ(d.cancels, 1);
  Control(d, 1000).setFocus();
  EXPECT_TRUE(Control(d, 1000).hasFocus());
  list.enable(false);
  EXPECT_FALSE(list.isEnabled());
}

}  // namespace
}  // namespace vek::test
