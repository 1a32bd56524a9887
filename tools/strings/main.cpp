// vekstrings: writes the browser's string table for embedding, one file <id>.txt per string in the
// character set of the directory (Windows-1252, or UTF-8 as the folder's settings.txt says, with
// the string that names it), from resources/strings.txt and the directory's own strings.txt.
//   vekstrings OUT_DIR BASE.txt [OVERRIDES.txt] [--settings=SETTINGS.txt]
// Writes only files whose bytes change, and removes those of strings no longer there. Faults go
// to standard error, all of them, and then nothing is written (exit status 1).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tools/strings/string_table.h"
#include "tools/vekdb/directory_settings.h"
#include "tools/vekdb/tool_error.h"

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  std::string settingsFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--settings=", 0) == 0) {
      settingsFile = arg.substr(std::string("--settings=").size());
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() < 2 || files.size() > 3) {
    std::cerr << "Usage: vekstrings OUT_DIR BASE.txt [OVERRIDES.txt] [--settings=SETTINGS.txt]\n";
    return 2;
  }
  vek::Charset charset = vek::Charset::windows1252;
  if (!settingsFile.empty()) {
    try {
      charset = vek::vekdb::readDirectorySettings(settingsFile).charset.value_or(charset);
    } catch (const vek::vekdb::ToolError& e) {
      std::cerr << "vekstrings: " << e.what() << "\n";
      return e.status();
    }
  }
  const fs::path out = files[0];
  vek::StringTable table = vek::readStringTable(files[1], nullptr, charset);
  if (files.size() == 3) {
    vek::overrideStrings(table, vek::readStringTable(files[2], &table, charset));
  }
  if (charset == vek::Charset::utf8) {
    table.texts[vek::kCharsetStringId] = std::string(vek::charsetName(charset));
  }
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
