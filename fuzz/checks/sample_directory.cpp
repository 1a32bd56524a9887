/*
 * Fills a storage with the leading rows of two tab-separated files, under the structure read from
 * a text file beside them. The structure is set on the root before the views are asked for, and
 * each table is cut to size as text before it is parsed. A file that cannot be opened reads as
 * empty text.
 */
#include "fuzz/checks/sample_directory.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/view.h"
#include "engine/store/table_node.h"
#include "tools/tsv/tsv.h"
#include "tools/tsv/tsv_import.h"

namespace vek::fuzz {

void buildSampleDirectory(Storage& storage, const std::filesystem::path& sourceDir, int authors,
                          int products) {
  std::filesystem::path folder = sourceDir / "resources" / "directory";
  auto read = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // The first lines of a file: its header and that many rows.
  auto head = [](const std::string& text, int rows) {
    size_t at = 0;
    // Runs rows + 1 times to count the header: 2 rows end after the third line break. A text with
    // fewer lines is returned whole.
    for (int line = 0; line <= rows && at != std::string::npos; ++line) {
      at = text.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? text : text.substr(0, at);
  };
  std::string structureText = read("structure.txt");
  while (!structureText.empty() && (structureText.back() == '\n' || structureText.back() == '\r')) {
    structureText.pop_back();
  }
  ImportStructure structure(structureText);
  storage.core().root().setRootStructure(structure.text());
  const struct {
    const char* view;
    const char* file;
    int rows;
  } parts[] = {{"authors", "authors.tsv", authors}, {"products", "products.tsv", products}};
  for (const auto& part : parts) {
    const Field* field = structure.findView(part.view);
    // A view the structure does not name is passed over.
    if (field == nullptr) continue;
    TsvTable table = parseTsv(head(read(part.file), part.rows), part.file);
    importRows(storage.viewRef(part.view).asView(), *field, table);
  }
}

}  // namespace vek::fuzz
