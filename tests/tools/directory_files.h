// The files of a directory's folder as the tools' tests write them: the sample's structure and
// TSV files of the directory's columns with only the cells a test cares about.
#pragma once

#include <string>
#include <vector>

#include "tool_runner.h"

namespace vek::vekdb {

inline std::string directoryStructure() {
  std::string text = readFile(std::string(VEK_SOURCE_DIR) + "/resources/directory/structure.txt");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// An authors.tsv of rows "id\tauthor\tcompany\twebsite", the address and phone cells empty.
inline std::string authorsTsv(const std::vector<std::string>& rows) {
  std::string text =
      "id\tauthor\tcompany\twebsite\taddress_1\taddress_2\tcity_zip\tcountry\tphone\tfax\n";
  for (const std::string& row : rows) text += row + "\t\t\t\t\t\t\n";
  return text;
}

// A products.tsv of rows "id\tseq\tproduct\turl\tmachines", the one-liner, keywords and graphic
// empty.
inline std::string productsTsv(const std::vector<std::string>& rows) {
  std::string text = "id\tseq\tproduct\turl\tone_liner\tkeywords\tgraphic\tmachines\n";
  for (const std::string& row : rows) {
    const size_t last = row.rfind('\t');
    text += row.substr(0, last) + "\t\t\t" + row.substr(last) + "\n";
  }
  return text;
}

}  // namespace vek::vekdb
