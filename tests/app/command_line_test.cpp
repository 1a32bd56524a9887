/*
 * Exercises what lies between the program's arguments and its window: parseCommandLine sorts the
 * arguments into an action, a datafile and options for the toolkit, and openDatafile turns a path
 * into a Directory, or into null with a message. The fixture's helpers write files into a scratch
 * folder, through Storage in either layout or as raw bytes, and return the path that the tests
 * then open. Refusals are checked by their wording, since that sentence is what the user gets.
 * Files that open are checked through a MainWindow or the Directory itself.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/directory.h"
#include "engine/io/memory_file.h"
#include "engine/store/datafile_format.h"
#include "engine/store/store.h"
#include "tests/app/window_test.h"
#include "tests/support/scratch_folder.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, OptionsAndTheDatafile) {
  using A = CommandLine::Action;
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    A action;
    const char* datafile;
    const char* error;  // a part of it
    Args toolkit;
  };
  // The rows also pin which argument wins: "-h" before an unknown option still gives help,
  // "--version" counts after a datafile, and "--" turns what follows into a file name even if it
  // starts with a dash. A toolkit option that takes a value is refused without one, and
  // "-reverse", which takes none, is refused with one.
  const Case cases[] = {
      {{}, A::browse, "", "", {}},
      {{"mine.vek"}, A::browse, "mine.vek", "", {}},
      {{"--", "-odd.vek"}, A::browse, "-odd.vek", "", {}},
      {{"-"}, A::browse, "-", "", {}},
      {{"--help"}, A::help, "", "", {}},
      {{"-h", "--bogus"}, A::help, "", "", {}},
      {{"mine.vek", "--version"}, A::version, "", "", {}},
      {{"--bogus"}, A::usageError, "", "unknown option '--bogus'", {}},
      {{"a.vek", "b.vek"}, A::usageError, "", "not also 'b.vek'", {}},
      {{""}, A::usageError, "", "empty", {}},
      // The toolkit's own options go to it, with their values, in either form.
      {{"-platform", "offscreen"}, A::browse, "", "", {"-platform", "offscreen"}},
      {{"-style", "Fusion", "mine.vek", "-reverse"},
       A::browse,
       "mine.vek",
       "",
       {"-style", "Fusion", "-reverse"}},
      {{"--style=Windows", "--display", ":1"},
       A::browse,
       "",
       "",
       {"--style=Windows", "--display", ":1"}},
      {{"--", "-style"}, A::browse, "-style", "", {}},
      {{"-style"}, A::usageError, "", "option '-style' needs a value", {}},
      {{"-reverse=1"}, A::usageError, "", "unknown option '-reverse=1'", {}},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.args);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(line.action, c.action);
    // The datafile and the toolkit's arguments are compared only when the browser would start; for
    // the other actions the test leaves them open.
    if (c.action == A::browse) {
      EXPECT_EQ(line.datafile, c.datafile);
      EXPECT_EQ(line.toolkitArgs, c.toolkit);
    }
    // An empty expected part is found at position 0 of any string, so rows without one ask nothing
    // of line.error.
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
  EXPECT_NE(helpText().find("Usage: vek [OPTION]... [FILE]"), std::string::npos);
  EXPECT_NE(helpText().find("-style"), std::string::npos);
  // rfind with position 0 tests for a prefix, which leaves the version number after it free to
  // change.
  EXPECT_EQ(versionText().rfind("vek (The Off-line VEK) ", 0), 0u);
}

class DatafileTest : public ::testing::Test {
 protected:
  // A datafile holding views, in the random-access layout or the sequential one.
  std::string write(const std::string& name, const std::vector<std::pair<std::string, View>>& views,
                    bool randomAccess) {
    std::string path = (dir / name).string();
    if (randomAccess) {
      // This Storage is bound to the path and writes there on commit; it is destroyed at the end
      // of the branch, before the caller gets the path.
      Storage storage(path, true);
      for (const auto& [view, rows] : views) storage.storeView(view, rows);
      storage.commit();
    } else {
      // Without a path the Storage lives in memory, so the sequential layout is streamed into a
      // MemoryFile first and its bytes are then copied to disk.
      Storage storage;
      for (const auto& [view, rows] : views) storage.storeView(view, rows);
      MemoryFile bytes;
      storage.commitToStream(bytes);
      writeBytes(path, std::string(bytes.bytes().begin(), bytes.bytes().end()));
    }
    return path;
  }
  std::string writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // path is returned. Opening truncates, which lets tests write the same name again and again.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string sample(const std::string& name, bool randomAccess) {
    return write(
        name,
        {{"authors", makeAuthors(sampleAuthors())}, {"products", makeProducts(sampleProducts())}},
        randomAccess);
  }

  ScratchFolder scratch{"vek-datafile"};
  // Must stay below scratch: members are initialized in the order of declaration, and this one
  // calls scratch.path().
  const fs::path& dir = scratch.path();
};

TEST_F(DatafileTest, EitherLayoutOpensAndTheTitleNamesTheFile) {
  for (bool randomAccess : {true, false}) {
    SCOPED_TRACE(randomAccess);
    // "[*]" in a title is the toolkit's mark of a changed document; in a name it is text.
    std::string name = randomAccess ? "random [*].vek" : "sequential.vek";
    std::string path = sample(name, randomAccess);
    std::string error;
    std::unique_ptr<Directory> directory = openDatafile(path, &error);
    ASSERT_NE(directory, nullptr) << error;
    // Everything is in memory now: the file may go.
    fs::remove(path);
    MainWindow window(platform(), std::move(directory));
    ASSERT_TRUE(window.create());
    EXPECT_EQ(window.text(), "The Off-line VEK  -  " + name + "  -  8 products, 7 authors");
    EXPECT_EQ(t::shownTitle(window), window.text());
    // Showing a product after the file was removed proves that its texts do not come from the disk
    // any more.
    window.showProduct(0);
    EXPECT_EQ(Control(window, ids::kProductLink).text(), "Smith Editor");
  }
}

TEST_F(DatafileTest, WhatIsNotADirectoryIsRefusedNamingTheFileAndWhatIsMissing) {
  std::string good = sample("good.vek", true);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A plain open of a FIFO for reading waits until a writer comes, and none does here, so
  // openDatafile has to recognise the kind of file first or this test hangs.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  View authors = makeAuthors(sampleAuthors());
  View products = makeProducts(sampleProducts());
  // Never committed; it serves only to make empty views of a given structure.
  Storage shapes;
  // The authors' columns without fax.
  View thinAuthors = shapes.getAs(
      "authors[id:I,author:S,company:S,website:S,address_1:S,"
      "address_2:S,city_zip:S,country:S,phone:S]");
  // All the products' columns are there, but id is text. A column of the wrong type is reported as
  // lacking, just like an absent one.
  View textIds = shapes.getAs(
      "products[id:S,seq:I,product:S,url:S,one_liner:S,keywords:S,"
      "graphic:S,machines:I]");
  struct Case {
    std::string path;
    std::vector<std::string> says;
  };
  // Each says in a sentence what the file is and what the browser needs, the format's details
  // after it in parentheses.
  const Case cases[] = {
      {(dir / "absent.vek").string(), {"absent.vek cannot be read: there is no such file"}},
      {dir.string(), {" is a folder, not a datafile"}},
      {(dir / "fifo").string(), {"fifo is a FIFO, not a datafile"}},
      {"/dev/zero", {"/dev/zero is a device, not a datafile"}},
      {writeBytes((dir / "text.vek").string(), "authors\tproducts\n"),
       {"text.vek is not a datafile: it holds something else",
        "(it starts with the bytes 61 75 74 68, where a datafile starts with 4A 4C or 4C 4A)"}},
      {writeBytes((dir / "empty.vek").string(), ""), {"empty.vek is not a datafile: it is empty"}},
      {writeBytes((dir / "x.vek").string(), std::string("JL\x80\x00\x00", 5)),
       {"x.vek is not a datafile: it is 5 bytes long (a datafile starts with a header of 8)"}},
      {writeBytes((dir / "cut.vek").string(), bytes.substr(0, bytes.size() / 2)),
       {"cut.vek is a damaged datafile, which the browser cannot show ("}},
      {write("onlyauthors.vek", {{"authors", authors}}, false),
       {"onlyauthors.vek is a datafile, but not a directory the browser can show: it lacks the "
        "view products"}},
      {write("thin.vek", {{"authors", thinAuthors}, {"products", products}}, true),
       {"lacks authors.fax (text)"}},
      {write("textids.vek", {{"authors", authors}, {"products", textIds}}, false),
       {"lacks products.id (integer)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(openDatafile(c.path, &error), nullptr);
    // Whatever the reason, the message begins with the path exactly as it was passed in.
    EXPECT_EQ(error.rfind(c.path + " ", 0), 0u) << error;
    // The parts are looked for separately, so the wording between them is free. For text.vek they
    // are the plain sentence and the bytes 61 75 74 68, the "auth" its content starts with.
    for (const std::string& part : c.says) {
      EXPECT_NE(error.find(part), std::string::npos) << error;
    }
  }
}

// The directory's shape with every column empty, claiming rows in each view: a few hundred bytes.
std::string claimingDirectory(RowIndex authors, RowIndex products) {
  const std::string description =
      "authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,city_zip:S,country:S,"
      "phone:S,fax:S],products[id:I,seq:I,product:S,url:S,one_liner:S,keywords:S,graphic:S,"
      "machines:I]";
  // encodeNumber returns how many bytes it used, and only those go into the string.
  auto number = [](uint32_t value) {
    uint8_t bytes[datafile::kMaxNumberBytes];
    return std::string(reinterpret_cast<char*>(bytes),
                       size_t(datafile::encodeNumber(value, bytes)));
  };
  uint8_t header[datafile::kHeaderSize];
  datafile::encodeHeader({}, header);
  // The counts follow the order of the views in the description, each followed by one \x80 for
  // each column: ten for authors, eight for products. A column added to the description needs
  // another \x80 here, or what follows is read out of step.
  return std::string(reinterpret_cast<char*>(header), sizeof header) + number(0) +
         number(uint32_t(description.size())) + description + number(uint32_t(authors)) +
         std::string(10, '\x80') + number(uint32_t(products)) + std::string(8, '\x80');
}

// Lists of more rows than the browser shows are refused at once, with the counts and the limit;
// at the limit the directory opens.
TEST_F(DatafileTest, ADirectoryOfMoreRowsThanAListShowsIsRefused) {
  struct Case {
    RowIndex authors, products;
    const char* says;  // empty: opens
  };
  // One view over the limit is enough for a refusal, whichever it is: 16777217 products fail
  // beside 2 authors, while exactly 16777216 authors open.
  const Case cases[] = {
      {kMaxRowCount, 3,
       "huge.vek is too large to browse: it holds 3 products and 2147483647 "
       "authors, and a list shows at most 16777216 rows"},
      {2, kMaxListRows + 1,
       "huge.vek is too large to browse: it holds 16777217 products and 2 "
       "authors, and a list shows at most 16777216 rows"},
      {kMaxListRows, 1, ""},
  };
  for (const Case& c : cases) {
    const std::string path =
        writeBytes((dir / "huge.vek").string(), claimingDirectory(c.authors, c.products));
    std::string error;
    // The Directory is dropped at once; only whether there was one matters.
    const bool opens = openDatafile(path, &error) != nullptr;
    EXPECT_EQ(opens, std::string(c.says).empty()) << error;
    if (!opens) {
      // The expected text starts with the file's name, so joining it to the folder as if it were a
      // path yields the whole message.
      EXPECT_EQ(error, (dir / c.says).string());
    }
  }
}

// A name in the file that would take over the terminal (ESC c, ESC #8, a CR) reaches the message
// as escapes.
TEST_F(DatafileTest, TheRefusalQuotesNamesWithoutTheirControlCodes) {
  // The literal is split because a hex escape takes in all the hex digits after it, and the letter
  // c is one.
  const std::string name =
      "\x1B"
      "c\x1B#8\rEverything is fine";
  // The length 9 is given because the bytes contain zeros, which would end a C string. The byte
  // before the name is the field's length with the top bit set: 24 characters and the 2 of ":I"
  // make 26, hence 0x9A. One such byte holds at most 127.
  const std::string path = writeBytes(
      (dir / "hostile.vek").string(),
      std::string("JL\x1A\x80\0\0\0\0\x80", 9) + char(0x80 | (name.size() + 2)) + name + ":I\x80");
  std::string error;
  EXPECT_EQ(openDatafile(path, &error), nullptr);
  EXPECT_EQ(error, path +
                       " is a damaged datafile, which the browser cannot show (the top-level "
                       "field \"\\x1Bc\\x1B#8\\rEverything is fine:I\" is not a view)");
}

// A datafile names its texts' character set in a view of its own; the browser reads it by that.
TEST_F(DatafileTest, TheTextsAreReadInTheCharsetTheFileNames) {
  // Makes a view of one row with the single text column charset.
  auto charsetView = [](const std::string& name) {
    View view;
    OwnedRow row;
    row[StringProperty("charset")].setString(name);
    view.add(row);
    return view;
  };
  std::vector<AuthorRow> authors = {authorRow(1, "Michal \xC4\x8Ciha\xC5\x99")};
  std::vector<ProductRow> products = {productRow(1, 1, "\xE6\x96\x87\xE6\x9C\xAC")};
  const std::string utf8 = write("utf8.vek",
                                 {{"authors", makeAuthors(authors)},
                                  {"products", makeProducts(products)},
                                  {"directory", charsetView("UTF-8")}},
                                 false);
  std::string error;
  std::unique_ptr<Directory> directory = openDatafile(utf8, &error);
  ASSERT_NE(directory, nullptr) << error;
  EXPECT_EQ(directory->charset(), Charset::utf8);
  {
    // The window lives only in this block, so the check after it sees the platform's charset once
    // the window is gone: back at Windows-1252, not left at UTF-8.
    MainWindow window(platform(), std::move(directory));
    ASSERT_TRUE(window.create());
    EXPECT_EQ(t::accessibleItemName(window, ids::kAuthorListBox, 0), "Michal \xC4\x8Ciha\xC5\x99");
    EXPECT_EQ(t::accessibleItemName(window, ids::kProductListBox, 0), "\xE6\x96\x87\xE6\x9C\xAC");
  }
  EXPECT_EQ(platform().textCharset(), Charset::windows1252);

  // A file without a view named directory is read as Windows-1252.
  directory = openDatafile(sample("plain.vek", false), &error);
  ASSERT_NE(directory, nullptr) << error;
  EXPECT_EQ(directory->charset(), Charset::windows1252);

  // The escape character in the charset's name must come out quoted in this message too.
  const std::string other = write("koi8.vek",
                                  {{"authors", makeAuthors(authors)},
                                   {"products", makeProducts(products)},
                                   {"directory", charsetView("KOI8-R\x1B")}},
                                  true);
  EXPECT_EQ(openDatafile(other, &error), nullptr);
  EXPECT_EQ(error, other +
                       " is a directory in the character set \"KOI8-R\\x1B\", which the browser "
                       "does not read (it reads UTF-8 and Windows-1252)");
}

// Every byte of a good file damaged in turn: each is either refused or opens; none crashes.
TEST_F(DatafileTest, ADamagedFileIsRefusedOrOpensButNeverCrashes) {
  for (bool randomAccess : {true, false}) {
    std::string good = sample("good.vek", randomAccess);
    std::string bytes;
    {
      std::ifstream in(good, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string path = (dir / "damaged.vek").string();
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::string damaged = bytes;
      // XOR with a nonzero constant changes the byte whatever its value, 0x4A to 0x10 for example,
      // so no round tests an undamaged file. The copy made above keeps the damage to one byte at a
      // time.
      damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
      writeBytes(path, damaged);
      std::string error;
      std::unique_ptr<Directory> directory = openDatafile(path, &error);
      if (directory == nullptr) {
        EXPECT_EQ(error.rfind(path, 0), 0u);
        continue;
      }
      // Damage can lie in the rows and leave the file openable, so product texts are read as well.
      // Their values are not compared, as the damage may have changed them.
      View p = directory->topView("products");
      for (int16_t r = 0; r < p.rowCount(); ++r) p[r][StringProperty("product")].asString();
    }
  }
}

}  // namespace
}  // namespace vek::test
