/*
 * Holds the data that scenarios share, each piece built by the first call that asks for it and
 * kept until the process ends. The directory views come from the embedded storage, or from tables
 * filled with the source rows if the row counts differ; the SQLite databases and images are loaded
 * from those same sources. Callers get references to single shared objects, so a change made
 * through one is seen by later users.
 */
#include "bench/fixtures.h"

#include <filesystem>
#include <memory>

#include "bench/fts_peer.h"
#include "bench/report.h"
#include "bench/startup_peer.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/resource_stream.h"
#include "engine/store/store.h"
#include "resources/browser_resources.h"

namespace vek::bench {

const DirectoryViews& storedDirectory() {
  static std::unique_ptr<Storage> storage;
  static std::unique_ptr<StoredTables> fallback;
  static const DirectoryViews kViews = [] {
    // As the browser's start-up does before anything reads.
    setUnscrambleRoutine(descrambleSpan);
    // Kept in a static, not a local, because the views returned refer to its contents after this
    // function ends.
    storage = std::make_unique<Storage>();
    ResourceStream stream(browserResources(), kFirstChunkId);
    storage->loadFrom(stream);
    DirectoryViews v{storage->viewRef("authors").asView(), storage->viewRef("products").asView()};
    const SampleDirectory& source = sampleDirectory();
    // Only the numbers of rows are compared; differing cells would go unnoticed.
    if (v.authors.rowCount() != source.authors.rows() ||
        v.products.rowCount() != source.products.rows()) {
      Results::instance().addNote(
          "the embedded directory does not hold the rows of its sources in VEK_DIRECTORY; the "
          "directory scenarios use stored tables filled from the sources");
      fallback = std::make_unique<StoredTables>(
          std::vector<const SourceTable*>{&source.authors, &source.products});
      // The indexes follow the order of the list above: authors, then products.
      v = {fallback->view(0), fallback->view(1)};
    }
    return v;
  }();
  return kViews;
}

StoredTables& storedSynthetic() {
  static StoredTables tables({&syntheticTable()});
  return tables;
}

// A separate instance from storedSynthetic, so that edits here leave the rows of the reading
// scenarios as they were.
StoredTables& editableSynthetic() {
  static StoredTables tables({&syntheticTable()});
  return tables;
}

Database& peerDatabase() {
  static Database db;
  // The static's initialiser runs once; loading again would fail, as the tables would already
  // exist.
  static bool loaded = [] {
    loadIntoSqlite(db, sampleDirectory().authors);
    loadIntoSqlite(db, sampleDirectory().products);
    loadIntoSqlite(db, syntheticTable());
    return true;
  }();
  (void)loaded;
  return db;
}

const std::vector<uint8_t>& sampleSqliteImage() {
  static const std::vector<uint8_t> kImage = [] {
    Database db;
    loadIntoSqlite(db, sampleDirectory().authors);
    loadIntoSqlite(db, sampleDirectory().products);
    // Rewrites the database without free pages, so that the image's size reflects its contents.
    db.exec("VACUUM");
    return db.serialize();
  }();
  return kImage;
}

const std::vector<uint8_t>& sampleSearchImage() {
  static const std::vector<uint8_t> kImage = searchImage(
      [](Database& db) {
        loadIntoSqlite(db, sampleDirectory().authors);
        loadIntoSqlite(db, sampleDirectory().products);
      },
      [](Database& db) {
        FtsPeer products(db, sampleDirectory().products, kProductSearchColumns);
        FtsPeer authors(db, sampleDirectory().authors, kAuthorSearchColumns);
      });
  return kImage;
}

const std::string& scratchFolder() {
  static const std::string kFolder = [] {
    std::string path = std::string(VEK_BINARY_DIR) + "/bench-files";
    // Makes missing parent folders too, and an existing folder is no error.
    std::filesystem::create_directories(path);
    return path;
  }();
  return kFolder;
}

}  // namespace vek::bench
