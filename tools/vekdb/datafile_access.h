// Datafiles as the commands open and write them: failures become ToolErrors that name the file,
// with the exit status the tool promises (a file that cannot be read at all is bad usage, one
// whose contents are wrong is bad data).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/charset.h"
#include "datafile/open_datafile.h"
#include "engine/store/store.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/json_dump.h"

namespace vek::vekdb {

enum class Layout { sequential, random };

// The --layout option's value; fallback when it is not given. UsageError for another value.
Layout layoutOption(const Arguments& args, Layout fallback);

// Opens and loads a datafile, read-only or for writing (when it must exist). ToolError when it
// cannot be opened or is not a sound datafile (the load's reason in the message).
std::unique_ptr<Storage> openDatafile(const std::string& path,
                                      DatafileAccess access = DatafileAccess::readOnly);

// The character set of a datafile's texts: the one its charset view names (common/charset.h), or
// Windows-1252 without that view. A view that names none clearly (it lacks charset:S, has not
// one row, or names no charset the tools know) leaves the texts Windows-1252, and *fault (when
// given) says what is wrong with it. Reads a value: call it within readValues.
Charset charsetOf(const Storage& storage, std::string* fault = nullptr);
// Whether a datafile has a top-level view "directory", which names the texts' character set.
bool hasCharsetView(const Storage& storage);

// The top-level views in description order.
std::vector<NamedView> topLevelViews(const Storage& storage);

// Runs work, which reads the values of the datafile at path; values of the random-access layout
// are read from the file on first use, so a damaged file fails there. File and engine failures,
// and DatafileFailures out of work, become ToolErrors naming path.
void readValues(const std::string& path, const std::function<void()>& work);
// Reads every cell of every table, nested tables included, without recursion.
void readEveryValue(const Storage& storage);

// Gives an empty storage the structure description and, for the first views.size() top-level
// views, a copy of those views' rows (of the properties the description gives them).
void fillStorage(Storage& storage, const std::string& description, const std::vector<View>& views);
// Gives an empty storage a copy of source's structure and rows.
void copyContents(Storage& copy, const Storage& source);

// Writes a new datafile to out (created or replaced as a whole) in the layout: fill gives an
// empty storage the contents. Failures of fill propagate as they are; those of writing out
// become ToolErrors naming it. Returns the output's linkNote, for a warning.
std::string writeDatafile(const std::filesystem::path& out, Layout layout,
                          const std::function<void(Storage&)>& fill);
// The same with the contents of source, a storage in memory: in the sequential layout written
// straight from it, without a copy.
std::string writeDatafile(const std::filesystem::path& out, Layout layout, Storage& source);

}  // namespace vek::vekdb
