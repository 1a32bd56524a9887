// What a screen reader finds in the window, through the toolkit's accessibility interfaces:
// every control with its role, name, states and actions, the panes' values each labelled by its
// caption, and the actions that do what the keys and the mouse do.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/details_dialog.h"
#include "app/settings.h"
#include "tests/app/window_test.h"

namespace vek::test {
namespace {

using AccessibilityTest = WindowTest;

bool has(const std::vector<std::string>& all, const std::string& one) {
  return std::find(all.begin(), all.end(), one) != all.end();
}

TEST_F(AccessibilityTest, EveryControlSaysWhatItIs) {
  clickValue(ids::kProductListBox, 0);
  const std::string home = "http://www.smithsoft.com/editor.html";
  struct Case {
    int id;
    std::string role, name, description;
    std::vector<std::string> states, actions;
  };
  const Case cases[] = {
      {ids::kPrefixBox, "text", "Select:", "", {"focusable"}, {}},
      // A list's description is its count, which the label above it shows.
      {ids::kProductListBox, "list", "Products", "8 of 8", {"focusable"}, {}},
      {ids::kAuthorListBox, "list", "Authors", "7 of 7", {"focusable"}, {}},
      {ids::kByAuthor,
       "radio button",
       "by Author",
       "",
       {"checkable", "checked", "focusable"},
       {"Toggle", "SetFocus"}},
      {ids::kByCompany,
       "radio button",
       "by Company",
       "",
       {"checkable", "focusable"},
       {"Toggle", "SetFocus"}},
      {ids::kProductLink,
       "link",
       "Smith Editor",
       home,
       {"focusable", "linked"},
       {"Press", "SetFocus"}},
      {ids::kAuthorLink,
       "link",
       "John Smith",
       "http://www.smithsoft.com/",
       {"focusable", "linked"},
       {"Press", "SetFocus"}},
      {ids::kAuthorPageLink,
       "link",
       "1234",
       settings::authorPageAddress(1234),
       {"focusable", "linked"},
       {"Press", "SetFocus"}},
      {ids::kPlatforms, "label", " DOS", "", {"read-only"}, {}},
      {ids::kLogo, "push button", "About The Off-line VEK", "", {"focusable"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    AccessibleNode node = t::accessibleNode(w(), c.id);
    EXPECT_EQ(node.role, c.role);
    EXPECT_EQ(node.name, c.name);
    EXPECT_EQ(node.description, c.description);
    for (const std::string& state : c.states) EXPECT_TRUE(has(node.states, state)) << state;
    if (!c.actions.empty()) {
      EXPECT_EQ(node.actions, c.actions);
    }
  }
  EXPECT_FALSE(has(t::accessibleNode(w(), ids::kByCompany).states, "checked"));
  typePrefix("smi");
  EXPECT_EQ(t::accessibleNode(w(), ids::kProductListBox).description, "3 of 8");
  // The order buttons are one choice: both in one group, which holds nothing else.
  AccessibleNode group = t::accessibleParent(w(), ids::kByAuthor);
  EXPECT_EQ(group.role, "grouping");
  EXPECT_EQ(group.name, "List order");
  EXPECT_EQ(group.children, 2);
  EXPECT_EQ(t::accessibleParent(w(), ids::kByCompany), group);
  std::vector<AccessibleNode> top = t::accessibleChildren(w(), 0);
  EXPECT_EQ(std::count(top.begin(), top.end(), group), 1);
  EXPECT_EQ(std::count_if(top.begin(), top.end(),
                          [](const AccessibleNode& n) { return n.role == "radio button"; }),
            0);
}

// Each row of a pane is one object per value, labelled by its caption; the lines of an address
// are all labelled by "Address:", and an empty value is no object.
TEST_F(AccessibilityTest, EachPaneValueIsLabelledByItsCaption) {
  clickValue(ids::kProductListBox, 0);
  using Row = std::pair<std::string, std::vector<std::string>>;
  auto rows = [&](int id, bool labels) {
    std::vector<Row> out;
    for (const AccessibleNode& n : t::accessibleChildren(w(), id)) {
      EXPECT_EQ(n.role, "label");
      out.emplace_back(n.name, labels ? n.labelFor : n.labelledBy);
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(rows(ids::kAuthorValues, false),
            (std::vector<Row>{{"Smith Software", V{"Company:"}},
                              {"http://www.smithsoft.com/", V{"Website:"}},
                              {"12 Main Street", V{"Address:"}},
                              {"Springfield, IL 62701", V{"Address:"}},
                              {"USA", V{"Address:"}},
                              {"+1 217 555 0100", V{"Phone:"}},
                              {"+1 217 555 0101", V{"Fax:"}}}));
  EXPECT_EQ(rows(ids::kAuthorLabels, true),
            (std::vector<Row>{{"Company:", V{"Smith Software"}},
                              {"Website:", V{"http://www.smithsoft.com/"}},
                              {"Address:", V{"12 Main Street", "Springfield, IL 62701", "USA"}},
                              {"Phone:", V{"+1 217 555 0100"}},
                              {"Fax:", V{"+1 217 555 0101"}}}));
  EXPECT_EQ(rows(ids::kProductValues, false),
            (std::vector<Row>{{"http://www.smithsoft.com/editor.html", V{"Homepage:"}},
                              {"A text editor for DOS", V{"Description:"}},
                              {"editor text", V{"Keywords:"}},
                              {"http://www.smithsoft.com/ed.gif", V{"Icon GIF:"}}}));
  EXPECT_EQ(t::accessibleNode(w(), ids::kAuthorValues).role, "grouping");

  // Another author's pane: fewer values, each still with its own caption.
  clickValue(ids::kProductListBox, 3);
  EXPECT_EQ(rows(ids::kAuthorValues, false),
            (std::vector<Row>{{"Z\xC9NITH Logiciels", V{"Company:"}},
                              {"http://dupont.example.fr/", V{"Website:"}},
                              {"3 rue Haute", V{"Address:"}},
                              {"BP 12", V{"Address:"}},
                              {"75001 Paris", V{"Address:"}},
                              {"France", V{"Address:"}},
                              {"+33 1 55 55 55 55", V{"Fax:"}}}));
}

TEST_F(AccessibilityTest, TheReportIsNamedAfterItsTitle) {
  AccessibleNode report;
  std::string title;
  t::setModalHook([&](Dialog& d) {
    title = d.text();
    report = t::accessibleNode(d, details_ids::kReport);
    d.endDialog(kIdOk);
  });
  w().showReport(1234);
  t::setModalHook(nullptr);
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(report.name, title);
  EXPECT_EQ(report.role, "text");
  EXPECT_TRUE(has(report.states, "read-only"));
}

TEST_F(AccessibilityTest, ActionsDoWhatTheMouseDoes) {
  ShellRecorder shell;
  clickValue(ids::kProductListBox, 0);
  EXPECT_TRUE(t::doAccessibleAction(w(), ids::kProductLink, "Press"));
  EXPECT_EQ(shell.opened, std::vector<std::string>{"http://www.smithsoft.com/editor.html"});
  EXPECT_TRUE(t::doAccessibleAction(w(), ids::kByCompany, "Toggle"));
  EXPECT_TRUE(w().byCompany());
  EXPECT_TRUE(RadioButton(w(), ids::kByCompany).isChecked());
  EXPECT_TRUE(t::doAccessibleAction(w(), ids::kByAuthor, "Toggle"));
  EXPECT_FALSE(w().byCompany());
  // A list item is chosen through the list's table as by a click.
  EXPECT_TRUE(t::selectAccessibleRow(w(), ids::kProductListBox, 3));
  EXPECT_EQ(w().currentProduct(), 3);
  EXPECT_EQ(Control(w(), ids::kProductLink).text(), "Dupont Paint");
  // A text that is not a link has no action.
  EXPECT_FALSE(t::doAccessibleAction(w(), ids::kPlatforms, "Press"));
}

}  // namespace
}  // namespace vek::test
