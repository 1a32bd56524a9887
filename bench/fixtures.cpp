#include "bench/fixtures.h"

namespace vek::bench {

StoredTables& storedDirectory() {
  static StoredTables tables({&sampleDirectory().authors, &sampleDirectory().products});
  return tables;
}

StoredTables& storedSynthetic() {
  static StoredTables tables({&syntheticTable()});
  return tables;
}

StoredTables& editableSynthetic() {
  static StoredTables tables({&syntheticTable()});
  return tables;
}

Database& peerDatabase() {
  static Database db;
  static bool loaded = [] {
    loadIntoSqlite(db, sampleDirectory().authors);
    loadIntoSqlite(db, sampleDirectory().products);
    loadIntoSqlite(db, syntheticTable());
    return true;
  }();
  (void)loaded;
  return db;
}

}  // namespace vek::bench
