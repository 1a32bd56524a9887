// commit and the sizes: a random-access datafile's commit against SQLite's on a file; what the
// embedded datafile takes on disk (against the SQLite image and the floor of its format) and in
// the program.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/prebuilt_index.h"
#include "bench/fixtures.h"
#include "bench/report.h"
#include "bench/scale.h"
#include "bench/scenarios.h"
#include "engine/core/property.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/column.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "resources/browser_resources.h"

namespace vek::bench {

namespace {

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
  std::string compressed;
  if (!runProgram({"gzip", "-9", "-n", "-c", file}, &compressed)) return 0;
  return double(compressed.size());
}

// Not timed: the sizes, recorded once.
void sizes(benchmark::State& state) {
  for (auto _ : state) {
  }
  setUnscrambleRoutine(descrambleSpan);
  ResourceProvider& resources = browserResources();

  // The datafile as the chunks carry it, and the chunks' payloads (without their header words).
  std::vector<uint8_t> datafile;
  {
    ResourceStream stream(resources, kFirstChunkId);
    std::vector<uint8_t> buffer(kChunkCapacity);
    while (uint32_t got = stream.read(buffer.data(), uint32_t(buffer.size()))) {
      datafile.insert(datafile.end(), buffer.begin(), buffer.begin() + got);
    }
  }
  double payload = 0, resourceBytes = 0;
  for (uint32_t id = kFirstChunkId; id <= 0xFFFF; ++id) {
    ResourceHandle handle = resources.find(resource_type::kRcData, uint16_t(id));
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
  Results::instance().setValue("size/sqlite", double(sampleSqliteImage().size()));
  // The word indexes packed beside the chunks, against the image whose FTS5 indexes the start-up
  // peer opens.
  double indexes = 0;
  for (const char* view : {"authors", "products"}) {
    ResourceHandle handle = resources.find(resource_type::kRcData, prebuiltIndexName(view));
    if (handle == nullptr || !resources.load(handle)) continue;
    uint32_t size = 0;
    if (resources.lock(handle, &size) != nullptr) indexes += size;
    resources.unlock(handle);
    resources.free(handle);
  }
  Results::instance().setValue("size/withindexes", payload + indexes);
  Results::instance().setValue("size/sqlitefts", double(sampleSearchImage().size()));
  const DirectoryViews& views = storedDirectory();
  Results::instance().setValue("size/floor", formatFloorBytes({&views.authors, &views.products},
                                                              sampleDirectory().structure));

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
      text, terminators, (text + terminators) / double(sampleSqliteImage().size()),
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
  configure(benchmark::RegisterBenchmark("commit/ours", commitOurs), 9);
  configure(benchmark::RegisterBenchmark("commit/sqlite", commitSqlite), 9);
  benchmark::RegisterBenchmark("sizes", sizes)->Iterations(1);
}

}  // namespace vek::bench
