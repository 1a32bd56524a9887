// vekdb: the command-line tool for people who maintain datafiles, and for tests that treat the
// engine as a black box.
#include <iostream>
#include <string>
#include <vector>

#include "tools/vekdb/command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vek::vekdb::runTool(args, std::cout, std::cerr);
}
