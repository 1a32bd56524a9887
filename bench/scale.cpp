/*
 * Generates the test directories the benchmarks run on, keeps them on disk, loads them into memory
 * and runs other programs for building and measuring. Each pair of size and character set has its
 * own folder, which scaleFiles fills when its stamp does not match and otherwise reuses.
 * ScaleDirectory loads such a folder once per process and derives the SQLite and full-text peers
 * from the same two views on first request. The list of sizes is shared state that
 * takeScaleArguments extends, so the command line has to be read before scales() or scaleSizes()
 * is used.
 */
#include "bench/scale.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

#include "app/filtered_list.h"
#include "bench/data.h"
#include "bench/startup_peer.h"
#include "common/number_text.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/folder_resources.h"
#include "engine/io/resource_stream.h"

extern char** environ;

namespace vek::bench {

namespace {

// The list is created at the first call and changed in place by takeScaleArguments. The two
// default sizes stay in it whatever the command line adds.
std::vector<RowIndex>& sizes() {
  static std::vector<RowIndex> list = {10000, 100000};
  return list;
}

// A file that cannot be opened gives an empty string, not an error. The stamp check relies on
// this: a missing stamp reads as empty, which no generated stamp equals.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return text;
}

// The generator's settings and its files (the script and its word lists): any change writes the
// directories again, since the rules vekdb build applies follow the generator.
constexpr uint32_t kSeed = 17;
// There is one author for every ten products, rounded down, so the smallest size accepted on the
// command line, 10, still gives one author. These arguments are also part of the stamp, so
// changing one makes the folders stale.
std::vector<std::string> generatorArguments(const Scale& scale) {
  std::vector<std::string> args = {"--products", std::to_string(scale.products),
                                   "--authors",  std::to_string(scale.products / 10),
                                   "--seed",     std::to_string(kSeed)};
  if (scale.charset == Charset::utf8) args.insert(args.end(), {"--charset", "utf-8"});
  return args;
}
// For 10000 products in Windows-1252 the stamp is "gen_directory.py --products 10000 --authors
// 1000 --seed 17", then the hash of the files in parentheses and a newline.
std::string generatorStamp(const Scale& scale) {
  const std::string tools = std::string(VEK_SOURCE_DIR) + "/tools/";
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  for (const char* file :
       {"gen_directory.py", "gen_directory/companies.txt", "gen_directory/people.txt",
        "gen_directory/places.txt", "gen_directory/products.txt", "gen_directory/scripts.txt"}) {
    // The hash runs on across the files, so their order counts. The byte has to be unsigned: a
    // signed 0xE9 would be sign-extended and flip the upper 56 bits as well. The product wraps
    // modulo 2^64, as FNV-1a expects.
    for (unsigned char c : readFile(tools + file)) hash = (hash ^ c) * 0x100000001b3ull;
  }
  char digest[20];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(hash));
  std::string stamp = "gen_directory.py";
  for (const std::string& a : generatorArguments(scale)) stamp += " " + a;
  return stamp + " (" + digest + ")\n";
}

// The Python the generator runs on: the system's, whose packages tools/install-deps.sh installs
// (PyICU orders a UTF-8 directory), when there is one beside any other on the path.
std::string python() {
  // The bare name has no slash, so posix_spawnp looks it up on the path.
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// vekdb build of the source files in a directory's folder (with the generator's settings.txt,
// which names the character set of a UTF-8 one).
std::vector<std::string> buildCommandIn(const std::string& folder, const std::string& out) {
  const std::string source = folder + "/source";
  std::string structure = readFile(source + "/structure.txt");
  // The whole text becomes a single argument, and the line end that closes the file must not
  // become part of it. No shell is involved, so the structure needs no quoting.
  while (!structure.empty() && (structure.back() == '\n' || structure.back() == '\r')) {
    structure.pop_back();
  }
  std::vector<std::string> build = {std::string(VEK_BINARY_DIR) + "/bin/vekdb",
                                    "build",
                                    out,
                                    "--structure=" + structure,
                                    "authors=" + source + "/authors.tsv",
                                    "products=" + source + "/products.tsv"};
  if (std::filesystem::exists(source + "/settings.txt")) {
    build.push_back("--settings=" + source + "/settings.txt");
  }
  return build;
}

}  // namespace

const std::vector<RowIndex>& scaleSizes() {
  return sizes();
}

// Removes the --scale arguments from argv by moving the others down, and lowers argc to match.
// Sizes are added to the defaults: --scale=1000000 gives 10000, 100000 and 1000000. On a bad item
// it returns false with argc unchanged, and sizes read before that item stay in the list.
bool takeScaleArguments(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!arg.starts_with("--scale=")) {
      argv[kept++] = argv[i];
      continue;
    }
    std::string list(arg.substr(8));
    // With "20000,5000" the first comma is at 5, the second item starts at 6 and ends at 10, and
    // at becomes 11, which ends the loop. Because the test is <=, an empty list or a trailing
    // comma still produces an empty item, which is then refused.
    for (size_t at = 0; at <= list.size();) {
      size_t comma = std::min(list.find(',', at), list.size());
      std::string item = list.substr(at, comma - at);
      char* end = nullptr;
      long n = std::strtol(item.c_str(), &end, 10);
      // The test of *end refuses trailing text such as "10k". The range test also catches a number
      // too large for long, since strtol then returns the largest or smallest long.
      if (item.empty() || *end != 0 || n < 10 || n > 10000000) {
        std::cerr << "vek-bench: --scale takes numbers of products from 10 to 10000000, not '"
                  << item << "'\n";
        return false;
      }
      if (std::find(sizes().begin(), sizes().end(), RowIndex(n)) == sizes().end()) {
        sizes().push_back(RowIndex(n));
      }
      at = comma + 1;
    }
  }
  argc = kept;
  std::sort(sizes().begin(), sizes().end());
  return true;
}

// A unit is used just where it divides exactly: 2000000 gives "2M", 1500000 gives "1500k" and
// 12345 stays as it is. Different sizes therefore get different names, which matters because the
// name is also that of the folder on disk.
std::string sizeName(RowIndex products) {
  if (products % 1000000 == 0) return std::to_string(products / 1000000) + "M";
  if (products % 1000 == 0) return std::to_string(products / 1000) + "k";
  return std::to_string(products);
}

std::string sizeLabel(RowIndex products) {
  return withThousands(uint64_t(products));
}

// All sizes in Windows-1252 come first, then the same sizes in UTF-8, each group in ascending
// order once the arguments have been taken.
std::vector<Scale> scales() {
  std::vector<Scale> list;
  for (Charset charset : {Charset::windows1252, Charset::utf8}) {
    for (RowIndex size : sizes()) list.push_back({size, charset});
  }
  return list;
}

std::string scaleName(const Scale& scale) {
  return sizeName(scale.products) + (scale.charset == Charset::utf8 ? "-utf8" : "");
}

std::string scaleLabel(const Scale& scale) {
  return sizeLabel(scale.products) + (scale.charset == Charset::utf8 ? " UTF-8" : "");
}

// Carries the exact number, not the short name, so that fromChildArgument can read it back:
// "--scale-child=100000,utf-8".
std::string childArgument(const Scale& scale) {
  return "--scale-child=" + std::to_string(scale.products) +
         (scale.charset == Charset::utf8 ? ",utf-8" : "");
}

bool fromChildArgument(std::string_view arg, Scale& scale) {
  constexpr std::string_view kPrefix = "--scale-child=";
  if (!arg.starts_with(kPrefix)) return false;
  const std::string value(arg.substr(kPrefix.size()));
  // strtol stops at the comma, so the character set does not disturb the number. Text without a
  // number gives 0, and the function returns false.
  scale.products = RowIndex(std::strtol(value.c_str(), nullptr, 10));
  scale.charset = value.ends_with(",utf-8") ? Charset::utf8 : Charset::windows1252;
  return scale.products > 0;
}

// Runs a program to its end and returns true if it exits with status 0; a death by signal counts
// as failure. Output is appended to the string, while a null pointer leaves the child writing to
// this process's own standard output. args must hold at least the program.
bool runProgram(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output != nullptr) {
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  }
  pid_t child = 0;
  int rc = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    // This process has to give up its write end before reading, otherwise read would wait forever
    // for an end of file.
    close(pipeEnds[1]);
    // The pipe is drained before waitpid. A child that writes more than the pipe holds would
    // otherwise block, and the wait would not end.
    if (rc == 0) {
      char buffer[4096];
      ssize_t got;
      while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output->append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
  }
  // A non-zero rc means no child was created, so there is nothing to wait for.
  if (rc != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// The word indexes of the browser's lists packed beside the chunks, as the build packs them.
bool writeIndexes(const std::string& folder) {
  return runProgram(
      {std::string(VEK_BINARY_DIR) + "/bin/vekindex", folder + "/rcdata", folder + "/rcindex"});
}

}  // namespace

// Returns the folder for a scale, writing it first when the stamp differs from the current
// generator's. Throws if a step fails.
std::string scaleFiles(const Scale& scale) {
  namespace fs = std::filesystem;
  const std::string folder = std::string(VEK_BINARY_DIR) + "/bench-scale/" + scaleName(scale);
  const std::string stamp = folder + "/complete";
  const std::string vekdb = std::string(VEK_BINARY_DIR) + "/bin/vekdb";
  const std::string random = folder + "/directory-random.vek";
  if (readFile(stamp) == generatorStamp(scale)) {
    // A folder written before the indexes were packed beside the chunks gets them now.
    if (!fs::exists(folder + "/rcindex") && !writeIndexes(folder)) {
      throw std::runtime_error("could not write the indexes in " + folder);
    }
    return folder;
  }

  std::cerr << "vek-bench: writing the directory of " << scaleLabel(scale) << " products in "
            << folder << " (once; a million take a few minutes)\n";
  // Clears what an interrupted run or an older generator left, so that old and new files do not
  // mix.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string source = folder + "/source";
  std::vector<std::string> generate = {python(),
                                       std::string(VEK_SOURCE_DIR) + "/tools/gen_directory.py"};
  for (const std::string& a : generatorArguments(scale)) generate.push_back(a);
  generate.insert(generate.end(), {"--out", source});
  // Each step reads what an earlier one wrote, from source files to datafile to chunks to indexes,
  // so the first failure skips the rest.
  bool ok = runProgram(generate, nullptr);
  ok = ok && runProgram(buildCommandIn(folder, folder + "/directory.vek"));
  ok =
      ok && runProgram({vekdb, "convert", folder + "/directory.vek", random, "--layout", "random"});
  // Catches the output of pack, which is dropped, to keep it off the console.
  std::string quiet;
  ok = ok && runProgram({vekdb, "pack", folder + "/directory.vek", folder + "/rcdata"}, &quiet);
  ok = ok && writeIndexes(folder);
  if (!ok) throw std::runtime_error("could not write the directory in " + folder);
  // Written last, so a run that stops earlier leaves no stamp and the next call starts over.
  std::ofstream(stamp) << generatorStamp(scale);
  return folder;
}

std::vector<std::string> vekdbBuildCommand(const Scale& scale, const std::string& out) {
  return buildCommandIn(scaleFiles(scale), out);
}

// Chunks are added under their numbers, the indexes under their file names without the extension.
void loadScaleChunks(const Scale& scale, MemoryResources& chunks) {
  const std::string folder = scaleFiles(scale);
  loadChunks(folder + "/rcdata", chunks);
  for (const auto& entry : std::filesystem::directory_iterator(folder + "/rcindex")) {
    if (entry.path().extension() != ".bin") continue;
    const std::string bytes = readFile(entry.path().string());
    chunks.add(resource_type::kRcData, entry.path().stem().string(),
               std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
}

// Starts this same executable again to do the measuring, so the measured program is spawned from a
// fresh process and not from one that may hold loaded directories.
bool measureProgram(const std::vector<std::string>& argv, ProcessRun& run) {
  std::vector<std::string> args = {"/proc/self/exe", "--measure"};
  args.insert(args.end(), argv.begin(), argv.end());
  std::string output;
  if (!runProgram(args, &output)) return false;
  // The format must match what measureChild prints, for example "seconds 0.125000 peak 52428800"
  // for a peak of 51200 kilobytes. Both numbers have to be read for the run to count.
  return std::sscanf(output.c_str(), "seconds %lf peak %lf", &run.seconds, &run.peakBytes) == 2;
}

// argv[0] is the program to measure, not this one. Returns 2 without a program, 1 if it could not
// be run or failed, and 0 once the measurement is printed.
int measureChild(int argc, char** argv) {
  if (argc < 1) return 2;
  // The program's output would be taken for the measurement.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args(argv, argv + argc);
  args.push_back(nullptr);
  // The time covers creating the process and loading the program, up to the moment its exit is
  // collected.
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 1;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return 1;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  // ru_maxrss is in kilobytes.
  std::printf("seconds %.6f peak %.0f\n", seconds, double(usage.ru_maxrss) * 1024);
  return 0;
}

// Reads consecutive ids until the first file that is missing or cannot be read in full, so a gap
// hides the chunks after it. The counter is wider than an id because a 16-bit one could never pass
// 0xFFFF and end the loop.
void loadChunks(const std::string& folder, MemoryResources& chunks) {
  // Each chunk in a block of its own size, as the program's image holds them: no slack.
  for (uint32_t id = kFirstChunkId; id <= 0xFFFF; ++id) {
    std::string path = folder + "/" + FolderResources::fileName(uint16_t(id));
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) break;
    std::vector<uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) break;
    chunks.add(resource_type::kRcData, uint16_t(id), std::move(bytes));
  }
}

// Directories are kept until the process exits, so the references stay valid. If the constructor
// throws, the slot stays null and the next call tries again.
ScaleDirectory& ScaleDirectory::of(const Scale& scale) {
  static std::map<Scale, std::unique_ptr<ScaleDirectory>> directories;
  std::unique_ptr<ScaleDirectory>& d = directories[scale];
  if (d == nullptr) d.reset(new ScaleDirectory(scale));
  return *d;
}

ScaleDirectory::ScaleDirectory(const Scale& scale) : scale_(scale), folder_(scaleFiles(scale)) {
  const std::string& folder = folder_;
  datafile_ = folder + "/directory.vek";
  datafileBytes_ = std::filesystem::file_size(datafile_);
  loadScaleChunks(scale, chunks_);
  // As the browser's start-up does before anything reads.
  setUnscrambleRoutine(descrambleSpan);
  directory_ = loadEmbeddedDatafile(chunks_, kFirstChunkId);
  authors_ = directory_->topView("authors");
  products_ = directory_->topView("products");
}

std::string ScaleDirectory::randomAccessDatafile() const {
  return folder_ + "/directory-random.vek";
}

Database& ScaleDirectory::sqlite() {
  if (sqlite_ == nullptr) {
    sqlite_ = std::make_unique<Database>();
    loadViewIntoSqlite(*sqlite_, "authors", authors_);
    loadViewIntoSqlite(*sqlite_, "products", products_);
  }
  return *sqlite_;
}

// Uses a database of its own rather than sqlite(), so the image does not depend on whether a
// full-text peer was made there first.
const std::vector<uint8_t>& ScaleDirectory::sqliteImage() {
  if (image_.empty()) {
    Database copy;
    loadViewIntoSqlite(copy, "authors", authors_);
    loadViewIntoSqlite(copy, "products", products_);
    // Rewrites the database without free pages before it is serialized.
    copy.exec("VACUUM");
    image_ = copy.serialize();
  }
  return image_;
}

const std::vector<uint8_t>& ScaleDirectory::searchImage() {
  if (searchImage_.empty()) {
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    searchImage_ = bench::searchImage(
        [this](Database& db) {
          loadViewIntoSqlite(db, "authors", authors_);
          loadViewIntoSqlite(db, "products", products_);
        },
        [this](Database& db) {
          // The two peers last just for this callback; they are constructed for what that leaves
          // in db.
          FtsPeer products(db, "products", products_, kProductSearchColumns, scale_.charset);
          FtsPeer authors(db, "authors", authors_, kAuthorSearchColumns, scale_.charset);
        });
  }
  return searchImage_;
}

// The first call may also load both views through sqlite(), so a benchmark should make it before
// its timing starts. Both full-text peers share that database.
FtsPeer& ScaleDirectory::ftsProducts() {
  if (ftsProducts_ == nullptr) {
    ftsProducts_ = std::make_unique<FtsPeer>(sqlite(), "products", products_, kProductSearchColumns,
                                             scale_.charset);
  }
  return *ftsProducts_;
}

FtsPeer& ScaleDirectory::ftsAuthors() {
  if (ftsAuthors_ == nullptr) {
    ftsAuthors_ = std::make_unique<FtsPeer>(sqlite(), "authors", authors_, kAuthorSearchColumns,
                                            scale_.charset);
  }
  return *ftsAuthors_;
}

}  // namespace vek::bench
