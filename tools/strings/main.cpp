// vekstrings: writes the browser's string table for embedding, one file <id>.txt of Windows-1252
// bytes per string, from resources/strings.txt and the directory's own strings.txt.
//   vekstrings OUT_DIR BASE.txt [OVERRIDES.txt]
// Writes only files whose bytes change, and removes those of strings no longer there. Faults go
// to standard error, all of them, and then nothing is written (exit status 1).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>

#include "tools/strings/string_table.h"

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "Usage: vekstrings OUT_DIR BASE.txt [OVERRIDES.txt]\n";
    return 2;
  }
  const fs::path out = argv[1];
  vek::StringTable table = vek::readStringTable(argv[2]);
  if (argc == 4) vek::overrideStrings(table, vek::readStringTable(argv[3], &table));
  if (!table.faults.empty()) {
    for (const std::string& fault : table.faults) std::cerr << fault << "\n";
    std::cerr << "vekstrings: " << table.faults.size()
              << (table.faults.size() == 1 ? " fault" : " faults") << "; nothing written\n";
    return 1;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  const std::regex stringFile("[0-9]+\\.txt");
  for (const auto& entry : fs::directory_iterator(out, ec)) {
    const std::string name = entry.path().filename().string();
    if (!std::regex_match(name, stringFile)) continue;
    const unsigned long id = std::stoul(name);
    if (id > 65535 || table.texts.count(static_cast<uint16_t>(id)) == 0) fs::remove(entry, ec);
  }
  for (const auto& [id, text] : table.texts) {
    const fs::path file = out / (std::to_string(id) + ".txt");
    if (fs::exists(file) && contentOf(file) == text) continue;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    if (contentOf(file) != text) {
      std::cerr << "vekstrings: cannot write " << file.string() << "\n";
      return 2;
    }
  }
  return 0;
}
