/*
 * Checks the dialog template parser against the templates the program ships and against small
 * texts written in place. The layout tests fetch a template by resource id through shipped and
 * hand it, with a table of expected classes, style bits, bounds and texts, to checkControls; what
 * a table cannot say, such as how controls lie to each other, is found by scanning the template's
 * control list. Other tests feed text straight to parseDialogTemplate to pin what it refuses, what
 * it fills in by default and which control a resize statement belongs to. The last checks the
 * arithmetic from dialog units to pixels. No window is created.
 */
#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include "platform/styles.h"
#include "tests/platform/test_support.h"

namespace vek::test {
namespace {

// Finds the resource, locks its bytes and parses them as text. The checks are EXPECT, not ASSERT,
// because ASSERT needs a function returning void; a template that fails to parse is reported with
// the parser's message and comes back empty, so the caller's own checks then fail too.
DialogTemplate shipped(uint16_t id) {
  ResourceProvider& r = test::resources();
  ResourceHandle h = r.find(resource_type::kDialog, id);
  EXPECT_NE(h, nullptr);
  uint32_t size = 0;
  const uint8_t* data = r.lock(h, &size);
  std::string error;
  auto t = parseDialogTemplate(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  EXPECT_TRUE(t.has_value()) << error;
  return t.value_or(DialogTemplate{});
}

// One row of a layout table. The kind is compared for buttons and statics only; rows of other
// classes leave it 0 and put the style bits they care about in required or forbidden.
struct Expected {
  int id;
  ControlClass cls;
  uint32_t kind;       // the control's kind bits (button, static or combo kind), if checked
  uint32_t required;   // style bits that must be set
  uint32_t forbidden;  // style bits that must not be set
  Rect bounds;         // x, y, x + cx, y + cy
  const char* text;    // nullptr: not checked
};

// The ASSERT on a missing control leaves only this helper: the rows after it go unchecked, while
// the calling test carries on.
void checkControls(const DialogTemplate& t, const std::vector<Expected>& table) {
  for (const Expected& e : table) {
    SCOPED_TRACE(e.id);
    const ControlTemplate* c = t.control(e.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->controlClass, e.cls);
    EXPECT_EQ(c->style & e.required, e.required);
    EXPECT_EQ(c->style & e.forbidden, 0u);
    if (e.cls == ControlClass::button) {
      // The kind is a number held in the masked bits, not a set of flags, so it is compared whole.
      // In Win32 BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1), and a test for
      // required bits would take one for the other.
      EXPECT_EQ(c->style & style::kButtonKindMask, e.kind);
    }
    if (e.cls == ControlClass::staticText) {
      EXPECT_EQ(c->style & style::kStaticKindMask, e.kind);
    }
    EXPECT_EQ(c->bounds, e.bounds);
    // An empty string is still a check: the control must have no text.
    if (e.text != nullptr) {
      EXPECT_EQ(c->text, e.text);
    }
  }
}

using CC = ControlClass;
namespace s = style;
// Required of both list boxes of the main window. Their rows also forbid kHasStrings: an
// owner-drawn Win32 list box without it keeps a value for each item instead of a text.
constexpr uint32_t kList = s::kOwnerDrawFixed | s::kNotify | s::kVScroll | s::kNoIntegralHeight;

TEST(DialogTemplate, MainWindowHoldsItsControlsAsLaidOut) {
  DialogTemplate t = shipped(100);
  EXPECT_EQ(t.className, "RIZIVIVOD");
  EXPECT_EQ(t.caption, "The Off-line VEK");
  EXPECT_EQ(t.fontFace, "MS Sans Serif");
  EXPECT_EQ(t.fontPointSize, 8);
  EXPECT_EQ(t.width, 339);
  EXPECT_EQ(t.height, 250);
  EXPECT_EQ(t.style & (s::kCaption | s::kSysMenu | s::kMinimizeBox),
            s::kCaption | s::kSysMenu | s::kMinimizeBox);
  // Bounds hold edges, not sizes: the prefix box 1000, 40 wide and 12 high at 34, 8, is {34, 8,
  // 74, 20}. Of the two radio buttons the first must have kGroup and the second must not, or each
  // would start a group of its own and choosing one would not clear the other.
  checkControls(
      t,
      {
          {1016, CC::button, s::kOwnerDrawButton, 0, 0, {174, 9, 335, 25}, nullptr},
          {1000, CC::edit, 0, s::kTabStop, s::kMultiLine, {34, 8, 74, 20}, ""},
          {1014, CC::comboBox, 0, s::kDropDownList, 0, {118, 8, 166, 89}, nullptr},
          {1008, CC::button, s::kAutoRadioButton, s::kGroup, 0, {185, 38, 245, 48}, "by &Author"},
          {1009, CC::button, s::kAutoRadioButton, 0, s::kGroup, {250, 38, 315, 48}, "by &Company"},
          {1002, CC::listBox, 0, kList, s::kHasStrings, {10, 31, 165, 191}, nullptr},
          {1001, CC::listBox, 0, kList, s::kHasStrings, {185, 60, 320, 108}, nullptr},
          {1030, CC::staticText, s::kLeftNoWordWrap, 0, s::kNoPrefix, {10, 21, 165, 30}, ""},
          {1031, CC::staticText, s::kLeftNoWordWrap, 0, s::kNoPrefix, {185, 50, 320, 59}, ""},
          {1004,
           CC::staticText,
           s::kLeftNoWordWrap,
           s::kNoPrefix | s::kDisabled,
           0,
           {185, 113, 284, 123},
           "(click above for details)"},
          {1011, CC::staticText, s::kLeftNoWordWrap, s::kNoPrefix, 0, {185, 125, 221, 189}, ""},
          {1005, CC::staticText, s::kLeftNoWordWrap, s::kNoPrefix, 0, {226, 125, 321, 189}, ""},
          {1013,
           CC::staticText,
           s::kRightText,
           s::kNoPrefix | s::kDisabled,
           0,
           {285, 113, 319, 121},
           "(id)"},
          {1006,
           CC::staticText,
           s::kLeftNoWordWrap,
           s::kNoPrefix | s::kDisabled,
           0,
           {56, 200, 221, 210},
           "(click above for product details)"},
          {1010, CC::staticText, s::kLeftNoWordWrap, s::kNoPrefix, 0, {9, 212, 51, 247}, ""},
          {1007, CC::staticText, s::kLeftNoWordWrap, s::kNoPrefix, 0, {56, 212, 331, 247}, nullptr},
          {1012, CC::staticText, s::kRightText, s::kNoPrefix, 0, {225, 200, 328, 210}, ""},
          {1026, CC::button, s::kPushButton, s::kDisabled, 0, {9, 198, 21, 209}, "&<"},
          {1027, CC::button, s::kPushButton, s::kDisabled, 0, {23, 198, 35, 209}, "&>"},
      });
  const ControlTemplate* combo = t.control(1014);
  // Order counts as well as content, since list entries are reached by position.
  EXPECT_EQ(combo->items, (std::vector<std::string>{"Any", "MS-DOS", "Windows", "OS/2", "Macintosh",
                                                    "Unix", "Web"}));
  // The credits text is three lines.
  const std::string& credits = t.control(1007)->text;
  // Three lines have two breaks between them.
  EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 2);
  EXPECT_EQ(credits.find("\r\n") != std::string::npos, true);
  // The labels and the frame round the author area.
  bool frame = false, select = false, platformLabel = false;
  for (const ControlTemplate& c : t.controls) {
    // Labels and frames share the id -1, so a lookup by id cannot tell them apart; they are
    // recognised by text, kind and bounds.
    if (c.id != -1) continue;
    frame |=
        (c.style & s::kStaticKindMask) == s::kBlackFrame && c.bounds == Rect{175, 31, 330, 191};
    select |= c.text == "&Select:";
    platformLabel |= c.text == "&Platform:";
  }
  EXPECT_TRUE(frame && select && platformLabel);
  // The counts above the lists have room of their own: they cross no other control (the author
  // count lies inside the frame round the author area; a combo box counts as the one line it
  // shows closed, as its drop-down list opens over everything).
  for (int id : {1030, 1031}) {
    const Rect count = t.control(id)->bounds;
    for (const ControlTemplate& c : t.controls) {
      if (c.id == id) continue;
      Rect r = c.bounds;
      // The combo box 1014 spans 8 to 89 with its list, which would cross the count 1030 at 21 to
      // 30. Cut to one line it ends at 20, just above.
      if (c.controlClass == CC::comboBox) r.bottom = r.top + 12;
      // Touching edges count as apart.
      bool apart = r.right <= count.left || count.right <= r.left || r.bottom <= count.top ||
                   count.bottom <= r.top;
      // Strictly inside on all four sides: the count 1031, {185, 50, 320, 59}, lies so within the
      // frame {175, 31, 330, 191}.
      bool inside = r.left < count.left && count.right < r.right && r.top < count.top &&
                    count.bottom < r.bottom;
      EXPECT_TRUE(apart || (inside && (c.style & s::kStaticKindMask) == s::kBlackFrame))
          << id << " and " << c.id;
    }
  }
  // The prefix box is the first control that takes the focus.
  for (const ControlTemplate& c : t.controls) {
    // The table above requires this bit on 1000, so an earlier control with it is what would fail
    // here.
    if (c.style & s::kTabStop) {
      EXPECT_EQ(c.id, 1000);
      break;
    }
  }
}

TEST(DialogTemplate, AboutBoxAndDetailsReport) {
  DialogTemplate about = shipped(101);
  EXPECT_EQ(about.caption, "About...");
  EXPECT_EQ(about.width, 253);
  EXPECT_EQ(about.height, 186);
  EXPECT_TRUE(about.className.empty());
  checkControls(
      about,
      {
          {1024, CC::staticText, s::kLeftNoWordWrap, s::kNoPrefix, 0, {55, 66, 240, 74}, nullptr},
          {1016, CC::button, s::kOwnerDrawButton, 0, 0, {25, 105, 95, 140}, nullptr},
          {1022,
           CC::staticText,
           s::kLeftNoWordWrap,
           s::kNoPrefix,
           0,
           {121, 107, 239, 115},
           nullptr},
          {1023,
           CC::staticText,
           s::kLeftNoWordWrap,
           s::kNoPrefix,
           0,
           {121, 131, 239, 139},
           nullptr},
          {1, CC::button, s::kDefPushButton, s::kTabStop, 0, {205, 11, 240, 25}, "OK"},
      });
  bool group = false;
  for (const ControlTemplate& c : about.controls) {
    // The spaces at both ends belong to the caption and are compared too.
    group |= c.controlClass == CC::button && (c.style & s::kButtonKindMask) == s::kGroupBox &&
             c.text == " Yet another service of: " && c.bounds == Rect{15, 85, 240, 163};
  }
  EXPECT_TRUE(group);

  DialogTemplate details = shipped(108);
  EXPECT_EQ(details.caption, "Quorvel details");
  EXPECT_EQ(details.width, 269);
  EXPECT_EQ(details.height, 173);
  EXPECT_TRUE(details.style & s::kModalFrame);
  uint32_t report =
      s::kMultiLine | s::kReadOnly | s::kVScroll | s::kBorder | s::kAutoHScroll | s::kNoHideSel;
  // The report box must not be a tab stop, which leaves "Copy &All" as the first control to take
  // the focus.
  checkControls(
      details,
      {
          {1023, CC::edit, 0, report, s::kTabStop, {2, 2, 267, 149}, ""},
          {1024, CC::button, s::kPushButton, s::kTabStop, 0, {109, 154, 159, 169}, "Copy &All"},
          {1, CC::button, s::kDefPushButton, s::kTabStop, 0, {189, 154, 239, 169}, "OK"},
      });
}

TEST(DialogTemplate, RefusesMalformedText) {
  // Where a case opens with a good DIALOG 1 line, the refusal has to come from what follows it.
  // The last case is one past the limit: a share may be at most 100.
  const char* cases[] = {
      "",
      "SIZE 10 10",                                              // no DIALOG first
      "DIALOG 1\nDIALOG 2",                                      // two dialogs
      "DIALOG x",                                                // id not a number
      "DIALOG 1\nSIZE 10",                                       // missing height
      "DIALOG 1\nSIZE -1 10",                                    // negative size
      "DIALOG 1\nSTYLE WS_NOSUCH",                               // unknown style
      "DIALOG 1\nCAPTION \"open",                                // unterminated text
      "DIALOG 1\nCAPTION \"bad \\q escape\"",                    // unknown escape
      "DIALOG 1\nCONTROL 5 SLIDER 0 0 1 1",                      // unknown class
      "DIALOG 1\nCONTROL 5 STATIC SS_LEFT 0 0 1",                // short position
      "DIALOG 1\nCONTROL 5 STATIC 0 0 1 1 \"a\" \"b\"",          // two texts
      "DIALOG 1\nCONTROL 5 STATIC 0 0 70000 1",                  // beyond 16 bits
      "DIALOG 1\nITEMS 7 \"a\"",                                 // no such combo box
      "DIALOG 1\nFONT 0 \"MS Sans Serif\"",                      // no size
      "DIALOG 1\nFROB",                                          // unknown statement
      "DIALOG 1\nRESIZE 0 0 100 100",                            // no control to resize
      "DIALOG 1\nCONTROL 5 STATIC 0 0 1 1\nRESIZE 0 0 100",      // three shares
      "DIALOG 1\nCONTROL 5 STATIC 0 0 1 1\nRESIZE 0 0 101 100",  // past the whole
  };
  for (const char* text : cases) {
    // Fresh for each case, so that a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(parseDialogTemplate(text, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DialogTemplate, ReadsEscapesCommentsAndDefaults) {
  auto t = parseDialogTemplate(
      "# comment\r\nDIALOG 7\r\n  # indented comment\r\n"
      "CONTROL 3 static 1 2 3 4 \"a\\r\\nb \\\"q\\\" \\\\ \\t\"\r\n"
      "CONTROL -1 BUTTON BS_GROUPBOX 0 0 1 1\r\n");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->id, 7);
  ASSERT_EQ(t->controls.size(), 2u);
  EXPECT_EQ(t->controls[0].text, "a\r\nb \"q\" \\ \t");
  // Position and size become edges: 1 + 3 = 4 and 2 + 4 = 6.
  EXPECT_EQ(t->controls[0].bounds, (Rect{1, 2, 4, 6}));
  // The control names no style, yet the parser adds these two bits.
  EXPECT_EQ(t->controls[0].style, s::kChild | s::kVisible);
  EXPECT_EQ(t->controls[1].id, -1);
  EXPECT_EQ(t->fontFace, "MS Sans Serif");
}

// Shares are percentages of the window's growth taken by the left, top, right and bottom edges.
// With 40 units more width, the right edge of list 1002 (50) and the left edge of list 1001 (50)
// both move 20, so the gap between them stays; the OK button of 108, all 100, moves without
// growing.
TEST(DialogTemplate, TheMainWindowAndTheReportGrowTheirListsAndTheirReport) {
  for (int id : {100, 108}) {
    EXPECT_TRUE(shipped(id).style & s::kThickFrame) << id;
  }
  EXPECT_FALSE(shipped(101).style & s::kThickFrame);
  struct Case {
    int dialog, control;
    EdgeShares shares;
  };
  const Case cases[] = {
      {100, 1002, {0, 0, 50, 100}},     {100, 1001, {50, 0, 100, 100}},
      {100, 1005, {50, 100, 100, 100}}, {100, 1007, {0, 100, 100, 100}},
      {100, 1000, {0, 0, 50, 0}},       {100, 1014, {50, 0, 50, 0}},
      {100, 1016, {50, 0, 100, 0}},     {108, 1023, {0, 0, 100, 100}},
      {108, 1, {100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    // The template is a temporary that lives to the end of this statement; a control pointer kept
    // beyond it would dangle.
    EXPECT_EQ(shipped(c.dialog).control(c.control)->resize, c.shares) << c.control;
  }
  auto t = parseDialogTemplate(
      "DIALOG 1\nSTYLE WS_THICKFRAME WS_MAXIMIZEBOX\nCONTROL 5 STATIC 0 0 1 1\nRESIZE 10 20 30 "
      "40\nCONTROL 6 STATIC 0 0 1 1\n");
  ASSERT_TRUE(t.has_value());
  // Unlike a control's style, the dialog's holds exactly the words listed, with nothing added.
  EXPECT_EQ(t->style, s::kThickFrame | s::kMaximizeBox);
  EXPECT_EQ(t->control(5)->resize, (EdgeShares{10, 20, 30, 40}));
  // RESIZE applies to the control just before it, so the one declared afterwards keeps the default
  // shares.
  EXPECT_EQ(t->control(6)->resize, EdgeShares{});
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height: 339 * 6 / 4 = 508.5 gives 509. Each edge is rounded by itself, not the size. Negative
// values need care: -3 * 13 / 8 = -4.875 must give -5, where adding a half and truncating would
// give -4.
TEST(DialogTemplate, DialogUnitsRoundToTheNearestPixel) {
  struct Case {
    Rect units;
    DialogBaseUnits base;
    Rect pixels;
  } cases[] = {
      {{0, 0, 4, 8}, {6, 13}, {0, 0, 6, 13}},
      {{339, 250, 339, 250}, {6, 13}, {509, 406, 509, 406}},  // 508.5 and 406.25
      {{1, 1, 3, 3}, {7, 15}, {2, 2, 5, 6}},                  // 1.75, 1.875, 5.25, 5.625
      {{-2, -3, 0, 0}, {6, 13}, {-3, -5, 0, 0}},              // halves away from zero
  };
  for (const Case& c : cases) EXPECT_EQ(mapDialogRect(c.units, c.base), c.pixels);
}

}  // namespace
}  // namespace vek::test
