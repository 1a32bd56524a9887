#include "engine/store/field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vek {
namespace {

// Every table of a tree with its columns: "table: col,col; table: ...", tables in text order,
// the root shown as ^ and nameless fields as ~.
std::string tables(const Field& root) {
  auto label = [](const Field* f) {
    if (f->isRoot()) return std::string("^");
    return f->name().empty() ? std::string("~") : f->name();
  };
  std::string out;
  std::vector<const Field*> stack = {&root};
  while (!stack.empty()) {
    const Field* f = stack.back();
    stack.pop_back();
    if (f->isView()) {
      if (!out.empty()) out += "; ";
      out += label(f) + ":";
      for (int i = 0; i < f->columnCount(); ++i) out += (i ? "," : "") + label(f->columnAt(i));
    }
    for (int i = f->subfieldCount() - 1; i >= 0; --i) stack.push_back(f->subfieldAt(i));
  }
  return out;
}

TEST(Field, StructureTexts) {
  struct Case {
    const char* stored;
    const char* printed;  // the stored form of describe's output
    const char* tables;
    size_t unread = 0;  // characters left after the root field
  } cases[] = {
      {"", "", "^:_; _:_"},
      {"a[x:I]", "a[x:I]", "^:_,a; _:_; a:x:I"},
      {"people[name:S,age:I,pets[kind:S]]", "people[name:S,age:I,pets[kind:S]]",
       "^:_,people; _:_; people:name:S,age:I,pets; pets:kind:S"},
      {"a[x:I,b[y:S]]", "a[x:I,b[y:S]]", "^:_,a; _:_; a:x:I,b; b:y:S"},
      {"a[],b[]", "a[],b[]", "^:_,a,b; _:_; a:; b:"},
      // A level number sends a field out: 1x:I in a top-level view is a column of the root.
      {"p[1x:I]", "p[1x:I]", "^:_,p,x:I; _:_; p:"},
      {"p[q[r[2x:I]]]", "p[q[r[2x:I]]]", "^:_,p; _:_; p:q,x:I; q:r; r:"},
      // Inside q the depth is 1, below the level: a column of no table.
      {"p[q[2x:I]]", "p[q[2x:I]]", "^:_,p; _:_; p:q; q:"},
      {"v[a:I,g{x:I,y:S},b:I]", "v[a:I,g{x:I,y:S},b:I]", "^:_,v; _:_; v:a:I,x:I,y:S,b:I"},
      {"v[g{h{x:I},y:S}]", "v[g{h{x:I},y:S}]", "^:_,v; _:_; v:x:I,y:S"},
      // An empty group is no column and keeps its braces when printed.
      {"v[g{},x:I]", "v[g{},x:I]", "^:_,v; _:_; v:x:I"},
      // Missing closing brackets are supplied by the end of the text.
      {"a[x:I", "a[x:I]", "^:_,a; _:_; a:x:I"},
      {"a[b[c[x:I", "a[b[c[x:I]]]", "^:_,a; _:_; a:b; b:c; c:x:I"},
      // A stray character after a field closes the list around it.
      {"a[x[]z,y:I]", "a[x[]],y:I", "^:_,a,y:I; _:_; a:x; x:", 1},
      // Any closing character closes a list.
      {"a[x:I},b[]", "a[x:I],b[]", "^:_,a,b; _:_; a:x:I; b:"},
      {"a b:S:x", "a b:S:x", "^:_,a b:S:x; _:_"},
      // A level number on a view moves the view out while its implicit child stays one level
      // in: v is no column, and its implicit child is a nameless column of p.
      {"p[1v[x:I]]", "p[1v[x:I]]", "^:_,p; _:_; p:~; v:x:I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string rootText = Field::rootText(c.stored);
    size_t consumed = 0;
    std::unique_ptr<Field> root = Field::parse(rootText, &consumed);
    EXPECT_EQ(consumed + c.unread, rootText.size());
    EXPECT_TRUE(root->isRoot());
    EXPECT_EQ(Field::storedText(root->describe()), c.printed);
    EXPECT_EQ(tables(*root), c.tables);
    // What is printed reads back as the same tree.
    EXPECT_EQ(tables(*Field::parse(root->describe())), c.tables);
  }
}

TEST(Field, RootTextAndStoredTextConvert) {
  EXPECT_EQ(Field::rootText(""), "[_[_]]");
  EXPECT_EQ(Field::storedText("[_[_]]"), "");
  EXPECT_EQ(Field::rootText("a[x:I]"), "[_[_],a[x:I]]");
  EXPECT_EQ(Field::storedText("[_[_],a[x:I]]"), "a[x:I]");
  EXPECT_EQ(Field::storedText("[_[_],]"), "");
  EXPECT_EQ(Field::storedText("[_[_"), "");
}

TEST(Field, ColumnIndicesSpansAndImplicitChildren) {
  std::unique_ptr<Field> root = Field::parse(Field::rootText("a[x:I,g{y:I,z:I},b[w:S]],c[]"));
  ASSERT_EQ(root->columnCount(), 3);
  const Field* a = root->columnAt(1);
  const Field* c = root->columnAt(2);
  EXPECT_EQ(a->name(), "a");
  EXPECT_EQ(c->name(), "c");
  // A view's implicit child tells which column of the enclosing table holds its cells.
  EXPECT_EQ(root->columnAt(0)->subfieldAt(0)->columnIndex(), 0);
  EXPECT_EQ(a->subfieldAt(0)->columnIndex(), 1);
  EXPECT_EQ(c->subfieldAt(0)->columnIndex(), 2);
  EXPECT_EQ(a->subfieldAt(0)->levelNumber(), 1);
  EXPECT_TRUE(a->subfieldAt(0)->name().empty());
  // The root's own implicit child is attached nowhere.
  EXPECT_EQ(root->subfieldAt(0)->columnIndex(), 0);
  EXPECT_NE(root->columnAt(0), root->subfieldAt(0));

  EXPECT_EQ(a->columnIndex(), 1);
  EXPECT_EQ(a->columnSpan(), 1);
  EXPECT_EQ(a->owner(), root.get());
  ASSERT_EQ(a->subfieldCount(), 4);  // implicit, x, g, b
  const Field* g = a->subfieldAt(2);
  EXPECT_TRUE(g->isGroup());
  EXPECT_FALSE(g->isView());
  EXPECT_EQ(g->columnIndex(), 1);
  EXPECT_EQ(g->columnSpan(), 2);
  EXPECT_EQ(g->siblingIndex(), 2);
  EXPECT_EQ(g->subfieldAt(1)->owner(), a);
  EXPECT_EQ(g->subfieldAt(1)->columnIndex(), 2);
  EXPECT_EQ(a->columnAt(3)->name(), "b");
  EXPECT_EQ(a->columnAt(3)->columnSpan(), 1);
  EXPECT_EQ(root->columnSpan(), 3);
}

TEST(Field, NamesAndTypes) {
  struct Case {
    const char* text;
    const char* bare;
    const char* type;
  } cases[] = {
      {"age:I", "age", "I"},   {"a b:S:x", "a b", "S:x"}, {"plain", "plain", ""},
      {"colon:", "colon", ""}, {":I", "", "I"},           {"", "", ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Field> f = Field::parse(c.text);
    EXPECT_EQ(f->bareName(), c.bare) << c.text;
    EXPECT_EQ(f->typeText(), c.type) << c.text;
  }
  const std::string longType = "x:" + std::string(300, 'T');
  EXPECT_EQ(Field::parse(longType)->typeText(), std::string(255, 'T'));
  EXPECT_EQ(Field::parse(longType)->name(), longType);
}

TEST(Field, LevelNumbersReadLikeStrtolAndPrintBack) {
  struct Case {
    const char* text;
    int level;
    const char* name;
  } cases[] = {
      {"12abc", 12, "abc"}, {" 3x", 3, "x"},        {"+2x", 2, "x"},          {"-1x", -1, "x"},
      {"0 5", 0, " 5"},     {"1 2x", 1, " 2x"},     {" x", 0, " x"},          {"-x", 0, "-x"},
      {"007", 7, ""},       {"99999x", 32767, "x"}, {"-99999x", -32768, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<Field> f = Field::parse(c.text);
    EXPECT_EQ(f->levelNumber(), c.level);
    EXPECT_EQ(f->name(), c.name);
    std::unique_ptr<Field> again = Field::parse(f->describe());
    EXPECT_EQ(again->levelNumber(), c.level);
    EXPECT_EQ(again->name(), c.name);
  }
  EXPECT_EQ(Field::parse("x:I")->describe(), "x:I");
  EXPECT_EQ(Field::parse("0x:I")->describe(), "x:I");
}

TEST(Field, CorrespondenceIsByBareNameAndTypeTextCaseSensitively) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"x:I", "x:I", true},        {"x:I", "X:I", false},    {"x:I", "x:i", false},
      {"x:I", "x:S", false},       {"x:I", "x", false},      {"x", "x:", true},
      {"v[a:I]", "v[b:S]", true},  // views by bare name alone
      {"v[a:I]", "V[a:I]", false}, {"x:S:y", "x:S:y", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Field::parse(c.a)->correspondsTo(*Field::parse(c.b)), c.same) << c.a << " / " << c.b;
  }
}

TEST(Field, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "a[";
  text += "x:I";
  std::unique_ptr<Field> root = Field::parse(text);
  const Field* f = root.get();
  int depth = 1;
  while (f->columnCount() > 0 && f->columnAt(0)->isView()) {
    f = f->columnAt(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(f->columnAt(0)->name(), "x:I");
  EXPECT_EQ(root->describe(), text + std::string(kDepth, ']'));

  std::string groups(kDepth, '{');
  EXPECT_EQ(Field::parse("[" + groups + "x")->describe(),
            "[" + groups + "x" + std::string(kDepth, '}') + "]");
}

TEST(Field, AnyTextGivesATree) {
  struct Case {
    std::string text;
    size_t consumed;
  } cases[] = {
      {"", 0},
      {"]]]", 0},
      {"a]b", 1},
      {",", 0},
      {"[", 1},
      {"[,,]", 4},
      {std::string("a[x]\0b[y]", 9), 4},  // a zero byte ends the text
  };
  for (const Case& c : cases) {
    size_t consumed = 99;
    std::unique_ptr<Field> f = Field::parse(c.text, &consumed);
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }

  // A view gets at most 32767 columns, so column indices stay 16-bit.
  std::string wide = "[";
  for (int i = 0; i < 40000; ++i) wide += "x,";
  std::unique_ptr<Field> root = Field::parse(wide);
  EXPECT_EQ(root->columnCount(), 32767);
  EXPECT_EQ(root->subfieldCount(), 40002);
  EXPECT_EQ(root->columnAt(32766)->columnIndex(), 32766);
}

TEST(Field, PrintedTextReadsBackAsTheSameTree) {
  // Random texts from the characters that matter: whatever parse makes of them, describe
  // prints a text that parses into the same tables and prints the same again.
  std::mt19937 rng(7);
  const std::string alphabet = "ab:I,[]{}[]{}01 2-";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = int(rng() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
    std::unique_ptr<Field> first = Field::parse(text);
    const std::string printed = first->describe();
    std::unique_ptr<Field> second = Field::parse(printed);
    ASSERT_EQ(second->describe(), printed) << "text: " << text;
    ASSERT_EQ(tables(*second), tables(*first)) << "text: " << text << "\nprinted: " << printed;
  }
}

}  // namespace
}  // namespace vek
