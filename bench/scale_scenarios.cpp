// The scenarios at 10,000, 100,000 and (with --scale) 1,000,000 products, each against SQLite on
// the same rows in the same run, under names "scale/SIZE/SCENARIO/SIDE":
//   startup    the browser's start-up: the datafile loaded from its chunks, the window made, both
//              lists filled and the word indexes read from their images beside the chunks;
//              against the floor of expanding the chunks and against SQLite opening the same rows
//              from a memory image and reading every name of both lists; and the same start-up
//              building the indexes instead ("unpacked"), the work vek FILE does
//   load       loadFrom alone, against the same floor
//   window     the keystroke script typed into the real window, each keystroke timed (the first
//              after start-up among them)
//   narrowing  the script in the lists without a window, against an FTS5 prefix query per key
//   ten        a keystroke whose text matches about 10 rows, to show that its cost follows the
//              matches and not the rows
//   company, sort, select, edit, commit   as on the sample, on the directory's own rows
//   memory     the peak memory of a browser process that starts and takes the script, and the
//              sizes on disk (not timed)
//   build      vekdb build of the directory's files, as a process (from 100,000 products)
// Each size comes twice: in Windows-1252 ("10k") and in UTF-8 with names in many scripts
// ("10k-utf8"), which has the scenarios whose cost the texts' character set changes (start-up,
// window, narrowing, ten, company, memory, build).
// The sample directory's start-up is measured the same way, as "startup/SIDE".
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/collated_companies.h"
#include "app/main_window.h"
#include "app/search_properties.h"
#include "app/unicode_folding.h"
#include "bench/fixtures.h"
#include "bench/narrowing.h"
#include "bench/report.h"
#include "bench/scale.h"
#include "bench/scenarios.h"
#include "bench/startup_peer.h"
#include "engine/core/cores.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_stream.h"
#include "engine/store/store.h"
#include "engine/views/derived_view_ops.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "resources/browser_resources.h"

namespace vek::bench {

namespace {

using Clock = std::chrono::steady_clock;

Platform* gPlatform = nullptr;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string nameOf(Scale size, const std::string& scenario) {
  return "scale/" + scaleName(size) + "/" + scenario;
}

// Fewer repetitions where one takes long.
int repetitionsFor(Scale size) {
  return size.products >= 1000000 ? 3 : (size.products >= 100000 ? 5 : 9);
}

// Start-up.

// What the browser does from its first read of the datafile to both lists shown: the window
// built on the directory loaded from the chunks.
// The chunks of a scale directory, or for size 0 those the program embeds (the sample's).
ResourceProvider& chunksOf(Scale size) {
  return size.products == 0 ? browserResources() : ScaleDirectory::of(size).chunks();
}

void startupFrom(benchmark::State& state, ResourceProvider& chunks) {
  setUnscrambleRoutine(descrambleSpan);
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    auto window = std::make_unique<MainWindow>(*gPlatform, MainWindow::loadDirectory(chunks));
    if (!window->create()) {
      state.SkipWithError("the main window did not open");
      return;
    }
    test::processEvents();
    state.SetIterationTime(secondsSince(start));
  }
}

void startupOurs(benchmark::State& state, Scale size) {
  startupFrom(state, chunksOf(size));
}

// The chunks without the word indexes packed beside them: what the start-up costs when it builds
// the indexes, as vek FILE does.
class WithoutPackedIndexes : public ResourceProvider {
 public:
  explicit WithoutPackedIndexes(ResourceProvider& resources) : resources_(resources) {}
  ResourceHandle find(uint16_t type, uint16_t id) override { return resources_.find(type, id); }
  ResourceHandle find(uint16_t, std::string_view) override { return nullptr; }
  bool load(ResourceHandle handle) override { return resources_.load(handle); }
  const uint8_t* lock(ResourceHandle handle, uint32_t* size) override {
    return resources_.lock(handle, size);
  }
  void unlock(ResourceHandle handle) override { resources_.unlock(handle); }
  void free(ResourceHandle handle) override { resources_.free(handle); }

 private:
  ResourceProvider& resources_;
};

void startupUnpacked(benchmark::State& state, Scale size) {
  WithoutPackedIndexes chunks(chunksOf(size));
  startupFrom(state, chunks);
}

void loadOurs(benchmark::State& state, Scale size) {
  ResourceProvider* chunks = &chunksOf(size);
  setUnscrambleRoutine(descrambleSpan);
  for (auto _ : state) {
    std::unique_ptr<Directory> directory = loadEmbeddedDatafile(*chunks, kFirstChunkId);
    benchmark::DoNotOptimize(directory.get());
  }
}

void startupFloor(benchmark::State& state, Scale size) {
  ResourceProvider* chunks = &chunksOf(size);
  setUnscrambleRoutine(descrambleSpan);
  std::vector<uint8_t> buffer(kChunkCapacity);
  for (auto _ : state) {
    ResourceStream stream(*chunks, kFirstChunkId);
    uint64_t total = 0;
    while (uint32_t got = stream.read(buffer.data(), uint32_t(buffer.size()))) total += got;
    benchmark::DoNotOptimize(total);
  }
}

// A datafile of the user's named on the command line (vek FILE), in either layout.
void startupFile(benchmark::State& state, Scale size, bool randomAccess) {
  ScaleDirectory& d = ScaleDirectory::of(size);
  const std::string path = randomAccess ? d.randomAccessDatafile() : d.datafile();
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    std::string error;
    std::unique_ptr<Directory> directory = openDatafile(path, &error);
    if (directory == nullptr) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto window = std::make_unique<MainWindow>(*gPlatform, std::move(directory));
    if (!window->create()) {
      state.SkipWithError("the main window did not open");
      return;
    }
    test::processEvents();
    state.SetIterationTime(secondsSince(start));
  }
}

// The peer a user might pick instead: from its image with the search indexes built to the same
// kind of window with both lists filled (startup_peer.h).
void startupSqlite(benchmark::State& state, Scale size) {
  // Made before the first start, outside the time.
  const std::vector<uint8_t>* image =
      size.products == 0 ? &sampleSearchImage() : &ScaleDirectory::of(size).searchImage();
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    auto window = std::make_unique<PeerWindow>(*gPlatform, *image);
    if (!window->create()) {
      state.SkipWithError("the peer's window did not open");
      return;
    }
    test::processEvents();
    state.SetIterationTime(secondsSince(start));
    if (ListBox(*window, main_ids::kProductListBox).count() != window->productCount() ||
        ListBox(*window, main_ids::kAuthorListBox).count() != window->authorCount()) {
      state.SkipWithError("the peer's lists do not hold every name");
      return;
    }
  }
}

// The names both lists show, every product's and every author's, read from the image without
// its indexes: what opening the data costs SQLite, without a window.
void startupSqliteNames(benchmark::State& state, Scale size) {
  const std::vector<uint8_t>* image =
      size.products == 0 ? &sampleSqliteImage() : &ScaleDirectory::of(size).sqliteImage();
  for (auto _ : state) {
    Database db;
    db.deserializeReadOnly(*image);
    int64_t bytes = 0;
    for (const char* sql : {"SELECT product FROM products", "SELECT author FROM authors"}) {
      Statement names(db.get(), sql);
      while (names.step()) bytes += int64_t(names.columnText(0).size());
    }
    benchmark::DoNotOptimize(bytes);
  }
}

benchmark::internal::Benchmark* manualTime(benchmark::internal::Benchmark* b, int reps) {
  return b->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(reps)
      ->ReportAggregatesOnly(true);
}

void registerStartup(const std::string& prefix, Scale size, int reps) {
  manualTime(benchmark::RegisterBenchmark((prefix + "startup/ours").c_str(), startupOurs, size),
             reps);
  configure(benchmark::RegisterBenchmark((prefix + "startup/floor").c_str(), startupFloor, size),
            reps);
  configure(benchmark::RegisterBenchmark((prefix + "load/ours").c_str(), loadOurs, size), reps);
  manualTime(benchmark::RegisterBenchmark((prefix + "startup/sqlite").c_str(), startupSqlite, size),
             reps);
  configure(benchmark::RegisterBenchmark((prefix + "startup/sqlitenames").c_str(),
                                         startupSqliteNames, size),
            reps);
  if (size.products == 0) return;
  manualTime(
      benchmark::RegisterBenchmark((prefix + "startup/unpacked").c_str(), startupUnpacked, size),
      reps);
  for (bool randomAccess : {false, true}) {
    const std::string name =
        prefix + (randomAccess ? "startupfile/random" : "startupfile/sequential");
    manualTime(benchmark::RegisterBenchmark(name.c_str(), startupFile, size, randomAccess), reps);
  }
}

// The keystroke script in the real window, from a fresh start each time.
void windowKeystrokes(benchmark::State& state, Scale size) {
  ScaleDirectory& d = ScaleDirectory::of(size);
  KeystrokeTimes times;
  std::vector<double> firsts;
  for (auto _ : state) {
    state.PauseTiming();
    MainWindow window(*gPlatform, MainWindow::loadDirectory(d.chunks()));
    if (!window.create()) {
      state.SkipWithError("the main window did not open");
      return;
    }
    test::processEvents();
    state.ResumeTiming();
    bool first = true;
    for (const Keystroke& k : keystrokeScript(size.charset)) {
      Clock::time_point start = Clock::now();
      pressKeystroke(window, k);
      double ms = secondsSince(start) * 1000;
      times.add(k, ms);
      if (first) firsts.push_back(ms);
      first = false;
    }
  }
  times.report(nameOf(size, "window"));
  Results::instance().setValue(nameOf(size, "window/firstms"), percentile(firsts, 1));
}

// Narrowing without a window, ours against FTS5.

struct ScaleLists {
  explicit ScaleLists(Scale size)
      : products(*gPlatform, productSearchProperties(), ScaleDirectory::of(size).products(),
                 "machines", 255, foldingOf(size)),
        authors(*gPlatform, authorSearchProperties(), ScaleDirectory::of(size).authors(), {}, 0,
                foldingOf(size)) {}
  static const TextFolding& foldingOf(const Scale& size) {
    return size.charset == Charset::utf8 ? unicodeFolding() : windows1252Folding();
  }
  void key(const std::string& text) {
    products.applyPrefix(text);
    authors.applyPrefix(text);
  }
  NarrowingList products;
  NarrowingList authors;
};

ScaleLists& listsOf(Scale size) {
  static std::map<Scale, std::unique_ptr<ScaleLists>> lists;
  std::unique_ptr<ScaleLists>& l = lists[size];
  if (l == nullptr) l = std::make_unique<ScaleLists>(size);
  return *l;
}

void narrowingOurs(benchmark::State& state, Scale size) {
  ScaleLists& lists = listsOf(size);
  ScaleDirectory& d = ScaleDirectory::of(size);
  // Once: the same rows as FTS5 after every keystroke.
  size_t keys = 0, differ = 0;
  std::vector<uint32_t> productRows, authorRows;
  for (const Keystroke& k : keystrokeScript(size.charset)) {
    lists.key(k.text);
    d.ftsProducts().narrow(k.text, productRows);
    d.ftsAuthors().narrow(k.text, authorRows);
    ++keys;
    if (productRows != lists.products.items() || authorRows != lists.authors.items()) ++differ;
  }
  Results::instance().setValue(nameOf(size, "narrowing/keystrokes"), double(keys));
  if (differ != 0) {
    Results::instance().addNote("narrowing at " + scaleLabel(size) +
                                ": fts5 rows differ from ours on " + std::to_string(differ) +
                                " of " + std::to_string(keys) + " keystrokes");
  }
  for (auto _ : state) {
    for (const Keystroke& k : keystrokeScript(size.charset)) lists.key(k.text);
  }
}

void narrowingFts(benchmark::State& state, Scale size) {
  ScaleDirectory& d = ScaleDirectory::of(size);
  FtsPeer& products = d.ftsProducts();
  FtsPeer& authors = d.ftsAuthors();
  std::vector<uint32_t> productRows, authorRows;
  for (auto _ : state) {
    for (const Keystroke& k : keystrokeScript(size.charset)) {
      products.narrow(k.text, productRows);
      authors.narrow(k.text, authorRows);
    }
  }
}

// Two texts that each keep about 10 rows of the two lists together, neither starting the other:
// every keystroke between them is worked out afresh.
std::vector<std::string> tenMatchTexts(ScaleLists& lists) {
  const WordIndex& index = lists.products.list().index();
  std::vector<std::string> texts;
  std::vector<uint32_t> rows;
  for (size_t tolerance = 0; tolerance <= 5 && texts.size() < 2; ++tolerance) {
    for (size_t w = 0; w < index.wordCount() && texts.size() < 2; ++w) {
      std::string text(index.word(w));
      if (text.size() < 4 || index.rowsOfWord(w) > 10 + tolerance) continue;
      lists.products.list().index().rowsMatching(text, rows);
      size_t matches = rows.size();
      lists.authors.list().index().rowsMatching(text, rows);
      matches += rows.size();
      if ((matches > 10 ? matches - 10 : 10 - matches) > tolerance) continue;
      bool related = false;
      for (const std::string& t : texts)
        related = related || t.starts_with(text) || text.starts_with(t);
      if (!related) texts.push_back(text);
    }
  }
  return texts;
}

void tenMatchesOurs(benchmark::State& state, Scale size) {
  ScaleLists& lists = listsOf(size);
  std::vector<std::string> texts = tenMatchTexts(lists);
  if (texts.size() < 2) {
    state.SkipWithError("no two texts of about 10 matches");
    return;
  }
  Results::instance().addNote("keystroke of 10 matches at " + scaleLabel(size) + ": '" + texts[0] +
                              "' and '" + texts[1] + "' in turn");
  lists.key("");
  for (auto _ : state) {
    lists.key(texts[0]);
    lists.key(texts[1]);
  }
  lists.key("");
}

// company order, sort, select, edit in the middle, commit: as the sample's scenarios, on the
// directory's own rows.

// The browser's company order: in the root collation for UTF-8, which SQLite's NOCASE does not
// follow (its rows are not compared then).
void companyOurs(benchmark::State& state, Scale size) {
  View authors = ScaleDirectory::of(size).authors();
  const bool utf8 = size.charset == Charset::utf8;
  std::vector<int> rows;
  for (auto _ : state) {
    View companies =
        utf8 ? collatedCompanies(authors, StringProperty("company")) : companyOrder(authors);
    rowsOf(authors, companies, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  if (utf8) return;
  Statement peer(ScaleDirectory::of(size).sqlite().get(), kCompanySql);
  std::vector<int> peerRows;
  rowsOf(peer, peerRows);
  checkSameCount("company order at " + scaleLabel(size), rows.size(), peerRows.size());
}

void companySqlite(benchmark::State& state, Scale size) {
  Statement query(ScaleDirectory::of(size).sqlite().get(), kCompanySql);
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

void sortOurs(benchmark::State& state, Scale size) {
  timeSortOn(state, ScaleDirectory::of(size).products(), "product");
}

void sortSqlite(benchmark::State& state, Scale size) {
  Statement query(ScaleDirectory::of(size).sqlite().get(),
                  "SELECT rowid FROM products ORDER BY product COLLATE NOCASE");
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

// The products of the author of the middle product: a handful of rows, no index on either side.
int32_t selectedAuthor(Scale size) {
  const View& products = ScaleDirectory::of(size).products();
  return products[products.rowCount() / 2][IntProperty("id")].asInt();
}

void selectOurs(benchmark::State& state, Scale size) {
  View products = ScaleDirectory::of(size).products();
  OwnedRow key = intKeyRow(IntProperty("id"), selectedAuthor(size));
  std::vector<int> rows;
  for (auto _ : state) {
    View selected = select(products, key);
    rowsOf(products, selected, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  Statement peer(ScaleDirectory::of(size).sqlite().get(),
                 "SELECT rowid FROM products WHERE id = ?");
  peer.bind(1, int64_t(selectedAuthor(size)));
  std::vector<int> peerRows;
  rowsOf(peer, peerRows);
  checkSameCount("select at " + scaleLabel(size), rows.size(), peerRows.size());
}

void selectSqlite(benchmark::State& state, Scale size) {
  Statement query(ScaleDirectory::of(size).sqlite().get(),
                  "SELECT rowid FROM products WHERE id = ?");
  query.bind(1, int64_t(selectedAuthor(size)));
  std::vector<int> rows;
  for (auto _ : state) {
    rowsOf(query, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}

// 1,000 products inserted one by one from the middle on, then removed one by one, on a copy of
// the directory of its own.
constexpr int kEdits = 1000;

void editOurs(benchmark::State& state, Scale size) {
  std::unique_ptr<Directory> copy =
      loadEmbeddedDatafile(ScaleDirectory::of(size).chunks(), kFirstChunkId);
  View products = copy->topView("products");
  RowSet& rowSet = *products.rowSet();
  const RowIndex middle = products.rowCount() / 2;
  const RowIndex rows = products.rowCount();
  std::vector<OwnedRow> added;
  for (int i = 0; i < kEdits; ++i) added.emplace_back(products[(i * 7919) % rows]);
  for (auto _ : state) {
    for (int i = 0; i < kEdits; ++i) rowSet.insertRows(middle + i, added[size_t(i)], 1);
    for (int i = 0; i < kEdits; ++i) rowSet.removeRows(middle, 1);
  }
  if (products.rowCount() != rows) Results::instance().addNote("edit: row count changed");
}

void editSqlite(benchmark::State& state, Scale size) {
  Database& db = ScaleDirectory::of(size).sqlite();
  Statement read(db.get(), "SELECT * FROM products WHERE rowid = ?");
  Statement insert(db.get(), "INSERT INTO products VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  Statement remove(db.get(), "DELETE FROM products WHERE rowid = ?");
  const int64_t rows = ScaleDirectory::of(size).productCount();
  struct Row {
    int64_t ints[3];
    std::string texts[5];
  };
  std::vector<Row> added(kEdits);
  for (int i = 0; i < kEdits; ++i) {
    read.bind(1, (i * 7919) % rows + 1);
    read.step();
    Row& r = added[size_t(i)];
    r.ints[0] = read.columnInt(0);
    r.ints[1] = read.columnInt(1);
    r.ints[2] = read.columnInt(7);
    for (int t = 0; t < 5; ++t) r.texts[t] = std::string(read.columnText(2 + t));
    read.reset();
  }
  std::vector<int64_t> rowids(kEdits);
  for (auto _ : state) {
    db.exec("BEGIN");
    for (int i = 0; i < kEdits; ++i) {
      const Row& r = added[size_t(i)];
      insert.bind(1, r.ints[0]);
      insert.bind(2, r.ints[1]);
      for (int t = 0; t < 5; ++t) insert.bind(3 + t, std::string_view(r.texts[t]));
      insert.bind(8, r.ints[2]);
      insert.run();
      rowids[size_t(i)] = sqlite3_last_insert_rowid(db.get());
    }
    deleteRowids(remove, rowids);
    db.exec("COMMIT");
  }
}

// Every product's machines changed, then committed: ours into a random-access datafile, SQLite
// into a file of its own.
void commitOurs(benchmark::State& state, Scale size) {
  const std::string path = scratchFolder() + "/commit-" + scaleName(size) + ".vek";
  std::filesystem::remove(path);
  std::unique_ptr<PosixFile> disk = PosixFile::open(path, PosixFile::Mode::createReadWrite);
  auto storage = std::make_unique<Storage>(disk.get());
  View products = storage->storeView("products", ScaleDirectory::of(size).products());
  storage->commit();
  IntProperty machines("machines");
  const RowIndex n = products.rowCount();
  int step = 1;
  for (auto _ : state) {
    for (RowIndex r = 0; r < n; ++r) {
      ValueRef cell = products[r][machines];
      cell.setInt(cell.asInt() + step);
    }
    step = -step;
    storage->commit();
  }
  storage.reset();
  std::filesystem::remove(path);
}

void commitSqlite(benchmark::State& state, Scale size) {
  const std::string path = scratchFolder() + "/commit-" + scaleName(size) + ".sqlite";
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
  {
    Database db(path);
    loadViewIntoSqlite(db, "products", ScaleDirectory::of(size).products());
    int step = 1;
    for (auto _ : state) {
      db.exec("BEGIN");
      db.exec("UPDATE products SET machines = machines + " + std::to_string(step));
      db.exec("COMMIT");
      step = -step;
    }
  }
  std::filesystem::remove(path);
}

// Not timed: the peak memory of a browser process on the directory, and the sizes.

void memory(benchmark::State& state, Scale size) {
  for (auto _ : state) {
  }
  ScaleDirectory& d = ScaleDirectory::of(size);
  Results& r = Results::instance();
  // The built-in directory, then vek FILE on the datafile in either layout.
  for (const char* source : {"", "sequential", "random"}) {
    const std::string what = *source == 0 ? "peak" : std::string("file") + source;
    std::string output;
    std::vector<std::string> child = {"/proc/self/exe", childArgument(size)};
    if (*source != 0) child.push_back(std::string("--layout=") + source);
    bool ran = runProgram(child, &output);
    long long peak = 0;
    if (!ran || std::sscanf(output.c_str(), "peak %lld", &peak) != 1) {
      r.addNote("memory at " + scaleLabel(size) + ": the browser process (" + what +
                ") did not report its peak");
    } else {
      r.setValue(nameOf(size, "memory/" + what), double(peak));
    }
  }
  r.setValue(nameOf(size, "memory/datafile"), double(d.datafileBytes()));
  r.setValue(nameOf(size, "size/datafile"), double(d.datafileBytes()));
  r.setValue(nameOf(size, "size/sqlite"), double(d.sqliteImage().size()));
  Storage stored(d.datafile(), false);
  r.setValue(nameOf(size, "size/floor"),
             formatFloorBytes({&d.authors(), &d.products()}, stored.description()));
}

// vekdb build of the directory's source files, as a process: its time and peak memory, and the
// size of the datafile it writes (the median of three runs each).
void buildDatafile(benchmark::State& state, Scale size) {
  for (auto _ : state) {
  }
  const std::string out = scratchFolder() + "/build-" + scaleName(size) + ".vek";
  std::vector<double> seconds, peaks;
  for (int run = 0; run < 3; ++run) {
    ProcessRun measured;
    if (!measureProgram(vekdbBuildCommand(size, out), measured)) {
      Results::instance().addNote("vekdb build at " + scaleLabel(size) + " failed");
      return;
    }
    seconds.push_back(measured.seconds);
    peaks.push_back(measured.peakBytes);
  }
  Results& r = Results::instance();
  r.setTime(nameOf(size, "build/ours"), percentile(seconds, 0.5));
  r.setValue(nameOf(size, "build/peak"), percentile(peaks, 0.5));
  r.setValue(nameOf(size, "build/datafile"), double(std::filesystem::file_size(out)));
  std::filesystem::remove(out);
}

}  // namespace

void registerScaleScenarios(Platform* platform) {
  gPlatform = platform;
  Results::instance().addNote("start-up: the chunks are expanded by " +
                              std::to_string(ResourceStream::workersForAllCores()) +
                              " worker threads beside the reading thread, on " +
                              std::to_string(usableCores()) + " usable cores");
  registerStartup("", Scale{}, 15);
  for (Scale size : scales()) {
    const std::string prefix = "scale/" + scaleName(size) + "/";
    const int reps = repetitionsFor(size);
    auto add = [&](const std::string& name, void (*fn)(benchmark::State&, Scale)) {
      return configure(benchmark::RegisterBenchmark((prefix + name).c_str(), fn, size), reps);
    };
    // The directory is written before anything is timed.
    scaleFiles(size);
    registerStartup(prefix, size, reps);
    benchmark::RegisterBenchmark((prefix + "window/keystrokes").c_str(), windowKeystrokes, size)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(size.products >= 1000000 ? 3 : 5)
        ->ReportAggregatesOnly(true);
    add("narrowing/ours", narrowingOurs);
    add("narrowing/fts5", narrowingFts);
    add("ten/ours", tenMatchesOurs);
    add("company/ours", companyOurs);
    benchmark::RegisterBenchmark((prefix + "memory").c_str(), memory, size)->Iterations(1);
    if (size.products >= 100000) {
      benchmark::RegisterBenchmark((prefix + "build").c_str(), buildDatafile, size)->Iterations(1);
    }
    // What the texts' charset changes: the rest is the engine's, the same for both.
    if (size.charset == Charset::utf8) continue;
    add("company/sqlite", companySqlite);
    add("sort/ours", sortOurs);
    add("sort/sqlite", sortSqlite);
    add("select/ours", selectOurs);
    add("select/sqlite", selectSqlite);
    add("edit/ours", editOurs);
    add("edit/sqlite", editSqlite);
    configure(benchmark::RegisterBenchmark((prefix + "commit/ours").c_str(), commitOurs, size),
              std::min(reps, 5));
    configure(benchmark::RegisterBenchmark((prefix + "commit/sqlite").c_str(), commitSqlite, size),
              std::min(reps, 5));
  }
}

int runScaleChild(Platform& platform, const Scale& size, std::string_view layout) {
  setUnscrambleRoutine(descrambleSpan);
  {
    MemoryResources chunks;
    std::unique_ptr<Directory> directory;
    if (layout.empty()) {
      loadScaleChunks(size, chunks);
      directory = MainWindow::loadDirectory(chunks);
    } else {
      const std::string folder = scaleFiles(size);
      std::string error;
      directory = openDatafile(
          folder + (layout == "random" ? "/directory-random.vek" : "/directory.vek"), &error);
      if (directory == nullptr) return 1;
    }
    MainWindow window(platform, std::move(directory));
    if (!window.create()) return 1;
    test::processEvents();
    for (const Keystroke& k : keystrokeScript(size.charset)) pressKeystroke(window, k);
  }
  // The peak of this process's own memory (its high-water mark): getrusage would also count the
  // parent's, which a process started with vfork carries over into its exec.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    long long kilobytes = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %lld kB", &kilobytes) == 1) {
      std::printf("peak %lld\n", kilobytes * 1024);
      return 0;
    }
  }
  return 1;
}

}  // namespace vek::bench
