// Writes the seed corpus of every fuzz target: OUTPUT_DIR/TARGET/NAME.
#include <cstdio>
#include <fstream>

#include "fuzz/checks/seeds.h"

// Creates one folder per target and writes its seeds there, replacing files of the same name and
// leaving others alone. A failed open also shows up in the check after the write; the first
// failure ends the run, keeping seeds already written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path out = argv[1];
  for (const vek::fuzz::Target& target : vek::fuzz::targets()) {
    std::filesystem::create_directories(out / target.name);
    for (const vek::fuzz::Seed& seed : vek::fuzz::seedsFor(target.name, VEK_SOURCE_DIR)) {
      std::ofstream file(out / target.name / seed.name, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(seed.bytes.data()),
                 static_cast<std::streamsize>(seed.bytes.size()));
      if (!file) {
        std::fprintf(stderr, "cannot write %s\n", (out / target.name / seed.name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
