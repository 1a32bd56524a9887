// The data every scenario shares, built once on first use: the sample directory and the synthetic
// table as stored tables of the engine, and the same rows in one in-memory SQLite database.
#pragma once

#include "bench/data.h"
#include "bench/sqlite_db.h"

namespace vek::bench {

// The sample directory as stored tables: view(0) is authors, view(1) products.
StoredTables& storedDirectory();
// The synthetic table as a stored table: view(0). A second, separate copy for the scenarios that
// edit it, so that the reading scenarios always see freshly built Columns.
StoredTables& storedSynthetic();
StoredTables& editableSynthetic();

// In memory: the tables authors, products and rows, rowid = row + 1.
Database& peerDatabase();

}  // namespace vek::bench
