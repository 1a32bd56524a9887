// The data every scenario shares, built once on first use: the sample directory as the browser
// has it (the embedded chunks loaded into an in-memory storage), the synthetic table as a stored
// table of the engine, and the same rows in one in-memory SQLite database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/data.h"
#include "bench/sqlite_db.h"
#include "engine/core/view.h"

namespace vek::bench {

// The sample directory's two views, stored tables with column-backed handlers.
struct DirectoryViews {
  View authors;
  View products;
};
// As the browser loads it: the embedded chunks from 100 on, through a ResourceStream into an
// in-memory Storage. Where the build embedded no directory, the same rows are read from the
// sources into stored tables instead (and a note says so).
const DirectoryViews& storedDirectory();

// The synthetic table as a stored table. A second, separate copy for the scenarios that edit it,
// so that the reading scenarios always see freshly built Columns.
StoredTables& storedSynthetic();
StoredTables& editableSynthetic();

// In memory: the tables authors, products and rows, rowid = row + 1.
Database& peerDatabase();
// The sample directory as a SQLite database image: the two tables, no index, vacuumed. It is
// what a program would embed instead of the chunks.
const std::vector<uint8_t>& sampleSqliteImage();
// The same with the FTS5 indexes of both lists built: what the start-up peer opens.
const std::vector<uint8_t>& sampleSearchImage();

// A folder in the build tree for the files the scenarios write, made on first use.
const std::string& scratchFolder();

}  // namespace vek::bench
