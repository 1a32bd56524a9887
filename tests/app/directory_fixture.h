// In-memory directories with the index schema of the browser, for its tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/directory.h"
#include "engine/core/view.h"

namespace vek::test {

struct AuthorRow {
  int32_t id = 0;
  std::string author, company, website, address_1, address_2, city_zip, country, phone, fax;
};

struct ProductRow {
  int32_t id = 0;
  int32_t seq = 0;
  std::string product, url, one_liner, keywords, graphic;
  int32_t machines = 0;
};

// Rows with only the fields a test cares about; every other field is empty.
AuthorRow authorRow(int32_t id, const std::string& name);
ProductRow productRow(int32_t id, int32_t seq, const std::string& name, int32_t machines = 0);

View makeAuthors(const std::vector<AuthorRow>& rows);
View makeProducts(const std::vector<ProductRow>& rows);
std::unique_ptr<Directory> makeDirectory(const std::vector<AuthorRow>& authors,
                                         const std::vector<ProductRow>& products);

// The small directory most tests use: every path of the panes and the lists in a few rows.
const std::vector<AuthorRow>& sampleAuthors();
const std::vector<ProductRow>& sampleProducts();

// The sample directory the program ships with, read from its sources in resources/directory
// (the directory's columns with their types, common/directory_columns.h; any other a text).
std::unique_ptr<Directory> loadSampleDirectory();

}  // namespace vek::test
