// A small program on the vek engine: it creates a datafile of shareware authors, each with a
// nested view of products, commits it, sorts and selects in it, changes it and commits again,
// and finally reads the file back.
//
//   storage_example FILE     (FILE must not exist yet)
//
// Build it inside the vek tree, or against an installed vek:
//   cmake -S examples -B build -DCMAKE_PREFIX_PATH=<prefix> && cmake --build build
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/vek.h"

namespace {

// The properties: a column's type letter and name. Declaring the same one twice gives one id.
const vek::IntProperty id("id");
const vek::StringProperty author("author");
const vek::StringProperty country("country");
const vek::ViewProperty products("products");  // a nested view per author
const vek::StringProperty product("product");
const vek::IntProperty year("year");
const vek::Property price('D', "price");  // D: a double

void addProduct(vek::View list, const char* name, int32_t released, double cost) {
  vek::OwnedRow row;
  row[product].setString(name);
  row[year].setInt(released);
  row[price].setDouble(cost);
  list.add(row);
}

// Appends an author and returns the author's own (still empty) view of products.
vek::View addAuthor(vek::View authors, int32_t number, const char* name, const char* land) {
  vek::OwnedRow row;
  row[id].setInt(number);
  row[author].setString(name);
  row[country].setString(land);
  return authors[authors.add(row)][products].asView();
}

void printAuthors(const char* title, const vek::View& view) {
  std::printf("%s:\n", title);
  for (int16_t r = 0; r < view.rowCount(); ++r) {
    vek::RowHandle row = view[r];
    const int count = row[products].asView().rowCount();
    std::printf("  %-4d %-16s %-8s %d product%s\n", row[id].asInt(), row[author].asString().c_str(),
                row[country].asString().c_str(), count, count == 1 ? "" : "s");
  }
}

void printProducts(const char* title, const vek::View& view) {
  std::printf("%s:\n", title);
  for (int16_t r = 0; r < view.rowCount(); ++r) {
    vek::RowHandle row = view[r];
    std::printf("  %-16s %d %7.2f\n", row[product].asString().c_str(), row[year].asInt(),
                row[price].asDouble());
  }
}

// Creates the datafile, fills it, sorts and selects in it, and commits it twice.
void create(const std::string& path) {
  // A writable storage makes its file and holds it locked until it goes. A new file holds no
  // datafile yet, so the storage starts empty; getAs gives it one top-level view, authors, whose
  // products column holds a nested view in every row.
  vek::Storage storage(path, true);
  vek::View authors =
      storage.getAs("authors[id:I,author:S,country:S,products[product:S,year:I,price:D]]");

  vek::View list = addAuthor(authors, 117, "Mats Lindgren", "Sweden");
  addProduct(list, "Ferry Clock", 1998, 15.00);
  addProduct(list, "Ferry Notes", 1996, 10.00);
  addProduct(list, "Ferry Backup", 1999, 25.50);
  list = addAuthor(authors, 42, "Anne Dubois", "France");
  addProduct(list, "Petit Paint", 1997, 20.00);
  addAuthor(authors, 2001, "Carl Berg", "Sweden");  // no products yet
  list = addAuthor(authors, 308, "Bob Miller", "USA");
  addProduct(list, "Disk Doctor", 1995, 29.95);
  addProduct(list, "Tape Doctor", 1999, 19.95);
  std::printf("committed: %s\n", storage.commit() ? "yes" : "nothing changed");
  std::printf("description: %s\n", storage.description().c_str());

  // Derived views follow the rows beneath them, so they are made once and kept.
  vek::View byName = vek::sortOn(authors, vek::View::structureOf(author));
  vek::View swedes =
      vek::select(authors, vek::stringKeyRow(country, "sweden"));  // texts ignore case
  printAuthors("by name", byName);
  printAuthors("in Sweden", swedes);

  vek::View ferry = authors[0][products].asView();
  printProducts("Mats Lindgren's products by year",
                vek::sortOn(ferry, vek::View::structureOf(year)));
  printProducts("released 1996 to 1998",
                vek::selectRange(ferry, vek::intKeyRow(year, 1996), vek::intKeyRow(year, 1998)));

  // A change, then a second commit into the same file: only what changed is written again.
  list = addAuthor(authors, 55, "Eva Nilsson", "Sweden");
  addProduct(list, "Quick Menu", 1999, 12.00);
  ferry[ferry.find(vek::stringKeyRow(product, "Ferry Notes"))][price].setDouble(12.50);
  printAuthors("in Sweden, after the change", swedes);
  std::printf("committed: %s\n", storage.commit() ? "yes" : "nothing changed");
}

// Opens the datafile again, read-only, and shows what it holds.
int readBack(const std::string& path) {
  vek::Storage storage(path, false);
  if (!storage.loadError().empty()) {
    std::fprintf(stderr, "storage_example: %s: %s\n", path.c_str(), storage.loadError().c_str());
    return 1;
  }
  vek::View authors = storage.viewRef("authors").asView();
  printAuthors("read back", authors);
  printProducts("Mats Lindgren's products, read back", authors[0][products].asView());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: storage_example FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  if (std::filesystem::exists(path)) {
    std::fprintf(stderr, "storage_example: %s exists already; give the name of a new file\n",
                 path.c_str());
    return 2;
  }
  try {
    create(path);
    return readBack(path);
  } catch (const std::exception& error) {  // vek::FileError, vek::EngineError, std::bad_alloc
    std::fprintf(stderr, "storage_example: %s: %s\n", path.c_str(), error.what());
    return 1;
  }
}
