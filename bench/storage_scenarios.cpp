// start-up load, commit and the sizes: the embedded datafile against the physical floor (expanding
// its chunks) and against the same directory as a SQLite image; a random-access datafile's commit
// against SQLite's on a file; what the datafile takes on disk and in the program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/fixtures.h"
#include "bench/report.h"
#include "bench/scenarios.h"
#include "engine/core/property.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "engine/store/column.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "resources/browser_resources.h"

extern char** environ;

namespace vek::bench {

namespace {

// Sums what every value of a view reads as: integers by value, texts and bytes by length. Both
// sides of start-up load add up the same, which shows they read the same cells.
int64_t readEveryValue(const View& view) {
  RowSet* rows = view.rowSet();
  const int16_t columns = view.propertyCount();
  std::vector<int16_t> ids;
  std::vector<char> types;
  for (int16_t c = 0; c < columns; ++c) {
    ids.push_back(view.propertyAt(c));
    types.push_back(PropertyRegistry::instance().type(ids.back()));
  }
  int64_t sum = 0;
  ValueBuffer value;
  const RowIndex n = view.rowCount();
  for (RowIndex r = 0; r < n; ++r) {
    for (int16_t c = 0; c < columns; ++c) {
      rows->getCell(r, ids[size_t(c)], value);
      sum += types[size_t(c)] == 'I' ? value.get<int32_t>() : value.length();
    }
  }
  return sum;
}

int64_t readEveryValue(Database& db, const char* table) {
  Statement all(db.get(), std::string("SELECT * FROM ") + table);
  const int columns = sqlite3_column_count(all.get());
  int64_t sum = 0;
  while (all.step()) {
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(all.get(), c) == SQLITE_INTEGER) {
        sum += sqlite3_column_int(all.get(), c);
      } else {
        sqlite3_column_text(all.get(), c);
        sum += sqlite3_column_bytes(all.get(), c);
      }
    }
  }
  return sum;
}

// The sample directory as a SQLite database image: the two tables, no index, vacuumed. It is
// what a program would embed instead of the chunks.
const std::vector<uint8_t>& sqliteImage() {
  static const std::vector<uint8_t> image = [] {
    Database db;
    loadIntoSqlite(db, sampleDirectory().authors);
    loadIntoSqlite(db, sampleDirectory().products);
    db.exec("VACUUM");
    return db.serialize();
  }();
  return image;
}

void checkSums(const char* what, int64_t ours, int64_t peer) {
  if (ours != peer) {
    Results::instance().addNote(std::string(what) + ": the values read add up to " +
                                std::to_string(ours) + " here and " + std::to_string(peer) +
                                " in sqlite");
  }
}

void startupOurs(benchmark::State& state) {
  setUnscrambleRoutine(DescrambleSpan);
  ResourceProvider& resources = browserResources();
  int64_t sum = 0;
  for (auto _ : state) {
    Storage storage;
    ResourceStream stream(resources, firstChunkId);
    storage.loadFrom(stream);
    sum = readEveryValue(storage.viewRef("authors").asView()) +
          readEveryValue(storage.viewRef("products").asView());
    benchmark::DoNotOptimize(sum);
  }
  Database db;
  db.deserializeReadOnly(sqliteImage());
  checkSums("start-up load", sum, readEveryValue(db, "authors") + readEveryValue(db, "products"));
}

// The part of start-up load before any value is read.
void startupLoadOnly(benchmark::State& state) {
  setUnscrambleRoutine(DescrambleSpan);
  ResourceProvider& resources = browserResources();
  for (auto _ : state) {
    Storage storage;
    ResourceStream stream(resources, firstChunkId);
    storage.loadFrom(stream);
    benchmark::DoNotOptimize(storage.viewCount());
  }
}

void startupFloor(benchmark::State& state) {
  setUnscrambleRoutine(DescrambleSpan);
  ResourceProvider& resources = browserResources();
  std::vector<uint8_t> buffer(chunkCapacity);
  uint64_t total = 0;
  for (auto _ : state) {
    ResourceStream stream(resources, firstChunkId);
    total = 0;
    while (uint32_t got = stream.read(buffer.data(), uint32_t(buffer.size()))) total += got;
    benchmark::DoNotOptimize(total);
  }
}

void startupSqlite(benchmark::State& state) {
  const std::vector<uint8_t>& image = sqliteImage();
  for (auto _ : state) {
    Database db;
    db.deserializeReadOnly(image);
    int64_t sum = readEveryValue(db, "authors") + readEveryValue(db, "products");
    benchmark::DoNotOptimize(sum);
  }
}

// A File that passes everything on to another and counts the bytes written.
class CountingFile : public File {
 public:
  explicit CountingFile(File& inner) : inner_(inner) {}
  uint32_t read(void* buffer, uint32_t count) override { return inner_.read(buffer, count); }
  void write(const void* buffer, uint32_t count) override {
    written_ += count;
    inner_.write(buffer, count);
  }
  void seek(uint32_t position) override { inner_.seek(position); }
  uint32_t position() override { return inner_.position(); }
  uint32_t length() override { return inner_.length(); }
  void setLength(uint32_t length) override { inner_.setLength(length); }
  void flush() override { inner_.flush(); }

  uint64_t written() const { return written_; }

 private:
  File& inner_;
  uint64_t written_ = 0;
};

// The synthetic table in a random-access datafile of its own, committed once.
struct CommitFixture {
  CommitFixture() {
    std::filesystem::remove(path);
    disk = PosixFile::open(path, PosixFile::Mode::createReadWrite);
    counting = std::make_unique<CountingFile>(*disk);
    storage = std::make_unique<Storage>(counting.get());
    rows = storage->getAs(syntheticTable().description());
    appendRows(rows, syntheticTable());
    storage->commit();
  }

  // The bytes a commit has to write when only the score column changed: that column, the
  // structure area and the header. A commit that changes nothing writes the last two.
  double neededBytes() {
    uint64_t before = counting->written();
    storage->commit();
    uint64_t structureAndHeader = counting->written() - before;
    int16_t score = rows.columnOf(IntProperty("score"));
    TableNode& node = *storage->core().root().childAt(1, 0);
    return double(node.columnAt(score).size() + structureAndHeader);
  }

  std::string path = scratchFolder() + "/commit.vek";
  std::unique_ptr<PosixFile> disk;
  std::unique_ptr<CountingFile> counting;
  std::unique_ptr<Storage> storage;  // after the files it uses, so that it goes first
  View rows;
};

void commitOurs(benchmark::State& state) {
  CommitFixture fixture;
  Results::instance().setValue("commit/needed", fixture.neededBytes());
  IntProperty score("score");
  const RowIndex n = fixture.rows.rowCount();
  uint64_t bytes = 0;
  for (auto _ : state) {
    for (RowIndex r = 0; r < n; ++r) {
      ValueRef cell = fixture.rows[r][score];
      cell.setInt(cell.asInt() + 1);
    }
    uint64_t before = fixture.counting->written();
    fixture.storage->commit();
    bytes = fixture.counting->written() - before;
  }
  Results::instance().setValue("commit/bytes", double(bytes));
}

void commitSqlite(benchmark::State& state) {
  std::string path = scratchFolder() + "/commit.sqlite";
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
  Database db(path);
  loadIntoSqlite(db, syntheticTable());
  for (auto _ : state) {
    db.exec("BEGIN");
    db.exec("UPDATE rows SET score = score + 1");
    db.exec("COMMIT");
  }
}

// The bytes gzip -9 makes of a file: the program itself, run without a shell.
double gzipSize(const std::string& file) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string path = file;
  char gzip[] = "gzip", best[] = "-9", keepName[] = "-n", toOutput[] = "-c";
  char* argv[] = {gzip, best, keepName, toOutput, path.data(), nullptr};
  pid_t child = 0;
  int rc = posix_spawnp(&child, "gzip", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  double total = 0;
  if (rc == 0) {
    char buffer[65536];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) total += double(got);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) total = 0;
  }
  close(pipeEnds[0]);
  return total;
}

// Not timed: the sizes, recorded once.
void sizes(benchmark::State& state) {
  for (auto _ : state) {
  }
  setUnscrambleRoutine(DescrambleSpan);
  ResourceProvider& resources = browserResources();

  // The datafile as the chunks carry it, and the chunks' payloads (without their header words).
  std::vector<uint8_t> datafile;
  {
    ResourceStream stream(resources, firstChunkId);
    std::vector<uint8_t> buffer(chunkCapacity);
    while (uint32_t got = stream.read(buffer.data(), uint32_t(buffer.size()))) {
      datafile.insert(datafile.end(), buffer.begin(), buffer.begin() + got);
    }
  }
  double payload = 0, resourceBytes = 0;
  for (uint32_t id = firstChunkId; id <= 0xFFFF; ++id) {
    ResourceHandle handle = resources.find(resource_type::rcData, uint16_t(id));
    if (handle == nullptr || !resources.load(handle)) break;
    uint32_t size = 0;
    const uint8_t* bytes = resources.lock(handle, &size);
    if (bytes != nullptr && size >= 2) {
      uint32_t meaningful = uint32_t(bytes[0] | bytes[1] << 8) >> 1;
      payload += meaningful >= 2 ? meaningful - 2 : 0;
      resourceBytes += size;
    }
    resources.unlock(handle);
    resources.free(handle);
  }
  Results::instance().setValue("size/datafile", double(datafile.size()));
  Results::instance().setValue("size/payload", payload);
  Results::instance().setValue("size/resources", resourceBytes);
  Results::instance().setValue("size/sqlite", double(sqliteImage().size()));

  // What the format cannot do without: every text's bytes and its terminating zero. Against the
  // SQLite file, that alone shows how close the datafile is to the floor of its format.
  double text = 0, terminators = 0;
  for (const SourceTable* table : {&sampleDirectory().authors, &sampleDirectory().products}) {
    for (const SourceColumn& column : table->columns) {
      for (const std::string& cell : column.texts) text += double(cell.size());
      terminators += double(column.texts.size());
    }
  }
  char note[256];
  std::snprintf(
      note, sizeof note,
      "size on disk: the texts' own bytes (%.0f B) and one terminating zero each (%.0f B) "
      "are %.3f x the SQLite file; integers and structure take the other %.0f B",
      text, terminators, (text + terminators) / double(sqliteImage().size()),
      double(datafile.size()) - text - terminators);
  Results::instance().addNote(note);

  std::string copy = scratchFolder() + "/directory.vek";
  {
    std::unique_ptr<PosixFile> out = PosixFile::open(copy, PosixFile::Mode::createReadWrite);
    out->setLength(0);
    out->write(datafile.data(), uint32_t(datafile.size()));
  }
  Results::instance().setValue("size/gzip", gzipSize(copy));
}

}  // namespace

void registerStorageScenarios() {
  configure(benchmark::RegisterBenchmark("startup/ours", startupOurs));
  configure(benchmark::RegisterBenchmark("startup/floor", startupFloor));
  configure(benchmark::RegisterBenchmark("startup/loadonly", startupLoadOnly));
  configure(benchmark::RegisterBenchmark("startup/sqlite", startupSqlite));
  configure(benchmark::RegisterBenchmark("commit/ours", commitOurs), 9);
  configure(benchmark::RegisterBenchmark("commit/sqlite", commitSqlite), 9);
  benchmark::RegisterBenchmark("sizes", sizes)->Iterations(1);
}

}  // namespace vek::bench
