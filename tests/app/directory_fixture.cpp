/*
 * Turns plain row structs, or the TSV files under resources/directory, into the two views of an
 * in-memory directory for tests. Each source row is copied field by field into an OwnedRow and
 * appended to a View, so the order of the rows in the input is their order in the view. An authors
 * view and a products view are then handed together to a MemoryDirectory. Products refer to their
 * author by id alone, and nothing here checks that the author exists, which lets the samples
 * include an orphan product.
 */
#include "tests/app/directory_fixture.h"

#include <string>

#include "common/directory_columns.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "tools/tsv/tsv.h"

namespace vek::test {

namespace {

// Inserts one copy at index rowCount(), just past the last row, so a row's index in the view
// equals its index in the input.
void append(View& view, const OwnedRow& row) {
  view.rowSet()->insertRows(view.rowCount(), row, 1);
}

}  // namespace

AuthorRow authorRow(int32_t id, const std::string& name) {
  AuthorRow row;
  row.id = id;
  row.author = name;
  return row;
}

ProductRow productRow(int32_t id, int32_t seq, const std::string& name, int32_t machines) {
  ProductRow row;
  row.id = id;
  row.seq = seq;
  row.product = name;
  row.machines = machines;
  return row;
}

// The view starts without a declared structure; its columns come from the rows. Every field is set
// even when its string is empty, so all rows carry the same ten columns. An empty vector returns
// the view untouched.
View makeAuthors(const std::vector<AuthorRow>& rows) {
  IntProperty id(column::kAuthorId.name);
  StringProperty author(column::kAuthor.name), company(column::kCompany.name),
      website(column::kWebsite.name), a1(column::kAddress1.name), a2(column::kAddress2.name),
      city(column::kCityZip.name), country(column::kCountry.name), phone(column::kPhone.name),
      fax(column::kFax.name);
  View view;
  for (const AuthorRow& r : rows) {
    OwnedRow row;
    row[id].setInt(r.id);
    row[author].setString(r.author);
    row[company].setString(r.company);
    row[website].setString(r.website);
    row[a1].setString(r.address_1);
    row[a2].setString(r.address_2);
    row[city].setString(r.city_zip);
    row[country].setString(r.country);
    row[phone].setString(r.phone);
    row[fax].setString(r.fax);
    append(view, row);
  }
  return view;
}

View makeProducts(const std::vector<ProductRow>& rows) {
  IntProperty id(column::kProductId.name), seq(column::kSeq.name), machines(column::kMachines.name);
  StringProperty product(column::kProduct.name), url(column::kUrl.name),
      oneLiner(column::kOneLiner.name), keywords(column::kKeywords.name),
      graphic(column::kGraphic.name);
  View view;
  // A fresh OwnedRow for each product keeps values of the previous one from carrying over.
  for (const ProductRow& r : rows) {
    OwnedRow row;
    row[id].setInt(r.id);
    row[seq].setInt(r.seq);
    row[product].setString(r.product);
    row[url].setString(r.url);
    row[oneLiner].setString(r.one_liner);
    row[keywords].setString(r.keywords);
    row[graphic].setString(r.graphic);
    row[machines].setInt(r.machines);
    append(view, row);
  }
  return view;
}

// The authors view goes first and the products view second; both have the same C++ type, so the
// compiler would not notice a swap.
std::unique_ptr<Directory> makeDirectory(const std::vector<AuthorRow>& authors,
                                         const std::vector<ProductRow>& products) {
  return std::make_unique<MemoryDirectory>(makeAuthors(authors), makeProducts(products));
}

// Built on the first call and shared by reference afterwards. The numbers in the comments are row
// indexes, so add new rows at the end to keep them true.
const std::vector<AuthorRow>& sampleAuthors() {
  static const std::vector<AuthorRow> kRows = {
      // 0: everything filled in, address_2 empty.
      {1234, "John Smith", "Smith Software", "http://www.smithsoft.com/", "12 Main Street", "",
       "Springfield, IL 62701", "USA", "+1 217 555 0100", "+1 217 555 0101"},
      // 1: no company, no website, only city and country.
      {1235, "Jane Osmith", "", "", "", "", "Oslo", "Norway", "", ""},
      // 2: a three-digit id; an accented company.
      {987, "Pierre Dupont", "Z\xC9NITH Logiciels", "http://dupont.example.fr/", "3 rue Haute",
       "BP 12", "75001 Paris", "France", "", "+33 1 55 55 55 55"},
      // 3: a website without a trailing slash.
      {2001, "Alice Archer", "Archer Games", "http://archer.example.com", "", "", "Leeds", "UK", "",
       ""},
      // 4: a company that sorts below "0".
      {555, "Bob (Tools) Baker", "!Best Tools", "http://baker.example.com/", "", "", "Berlin",
       "Germany", "", ""},
      // 5: no products.
      {3000, "Carla Nobody", "Nobody Inc", "", "", "", "Rome", "Italy", "", ""},
      // 6: a second author of company 0's company.
      {4000, "Dave Second", "Smith Software", "http://www.smithsoft.com/dave/", "", "", "Boston",
       "USA", "", ""},
  };
  return kRows;
}

// Smith's products stand at 0, 2 and 5, apart from each other but with seq 1, 2 and 3 in order.
// The machines values combine bits: 1 | 2 gives 3, and 24 is 8 + 16. In "\xE9lan" the escape ends
// at the l; a following letter from a to f would be read as part of it.
const std::vector<ProductRow>& sampleProducts() {
  static const std::vector<ProductRow> kRows = {
      // 0, 2, 5: the three products of John Smith.
      {1234, 1, "Smith Editor", "editor.html", "A text editor for DOS", "editor text",
       "http://www.smithsoft.com/ed.gif", 1},
      // 1: the single product of Alice Archer.
      {2001, 1, "Archer Quest", "quest.html", "An adventure game", "game adventure", "", 2},
      {1234, 2, "Smith Calc", "ftp://ftp.smithsoft.com/calc.zip", "Spreadsheet", "calc", "", 3},
      // 3: no homepage, no platform.
      {987, 1, "Dupont Paint", "", "Painting program", "(paint) graphics", "", 0},
      // 4: relative address of an author without a website.
      {1235, 1, "Osmith Notes", "notes.html", "Notes on the web", "", "", 32},
      {1234, 3, "Smith Draw", "http://draw.example.com/", "Drawing for Macintosh and Unix",
       "draw vector", "", 24},
      // 6: its id names no author.
      {9999, 1, "Orphan Tool", "orphan.html", "Nobody's tool", "", "", 4},
      // 7: a digit word and an accented word.
      {555, 1, "Baker 7Zip", "7zip.html", "Compression tools", "\xE9lan archive", "", 1 | 2},
  };
  return kRows;
}

namespace {

// The view's file, every column of the directory's with its type, any other a text.
View readTable(DirectoryView of) {
  TsvTable table = readTsvFile(std::string(VEK_SOURCE_DIR) + "/resources/directory/" +
                               directoryViewName(of) + ".tsv");
  std::vector<Property> columns;
  // The header fixes the order of the columns, and cell c of each row belongs to column c, so each
  // row needs at least as many cells as the header has names.
  for (const std::string& name : table.header) {
    const DirectoryColumn* known = findDirectoryColumn(of, name);
    columns.emplace_back(known != nullptr ? known->type : 'S', name);
  }
  View view;
  for (const TsvRow& r : table.rows) {
    OwnedRow row;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].type() == 'I') {
        // std::stol throws on an empty or non-numeric cell, so an integer column needs a number in
        // every row.
        row[columns[c]].setInt(static_cast<int32_t>(std::stol(r.cells[c])));
      } else {
        row[columns[c]].setString(r.cells[c]);
      }
    }
    append(view, row);
  }
  return view;
}

}  // namespace

// Reads both files anew on each call, so every caller gets a directory of its own.
std::unique_ptr<Directory> loadSampleDirectory() {
  return std::make_unique<MemoryDirectory>(readTable(DirectoryView::authors),
                                           readTable(DirectoryView::products));
}

}  // namespace vek::test
