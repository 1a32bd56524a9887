#include "tools/vekdb/datafile_access.h"

#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "engine/io/file_error.h"
#include "engine/store/table_node.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/output_file.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// How the tool tells a failure of the datafile at path: a file that cannot be used at all is bad
// usage ("<cannot>: <why>"), one whose contents are wrong bad data (a short read after
// shortPrefix).
ToolError toolErrorOf(const std::string& path, const DatafileFailure& failure,
                      const std::string& cannot, const std::string& shortPrefix) {
  const std::string why = failure.what();
  switch (failure.kind()) {
    case DatafileFailure::notAFile:
      return fileError(path, "is " + why + ", not a file");
    case DatafileFailure::missing:
      return fileError(path, "cannot read: " + why);
    case DatafileFailure::unreadable:
      return fileError(path, cannot + ": " + why);
    case DatafileFailure::cutShort:
      return dataError(path, shortPrefix + why);
    case DatafileFailure::damaged:
    case DatafileFailure::outOfMemory:
      break;
  }
  return dataError(path, why);
}

}  // namespace

Layout layoutOption(const Arguments& args, Layout fallback) {
  if (!args.has("layout")) return fallback;
  const std::string value = args.value("layout");
  // The match is exact: an empty value or "Random" is refused, not replaced by the fallback.
  if (value == "sequential") return Layout::sequential;
  if (value == "random") return Layout::random;
  throw UsageError("--layout must be sequential or random, not '" + value + "'");
}

std::unique_ptr<Storage> openDatafile(const std::string& path, DatafileAccess access) {
  try {
    return openStorage(path, access);
  } catch (const DatafileFailure& f) {
    const bool writable = access == DatafileAccess::writable;
    throw toolErrorOf(path, f, writable ? "cannot open for writing" : "cannot read", "");
  }
}

bool hasCharsetView(const Storage& storage) {
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    if (equalNoCase(storage.viewName(i), kCharsetView)) return true;
  }
  return false;
}

Charset charsetOf(const Storage& storage, std::string* fault) {
  auto wrong = [fault](const std::string& problem) {
    if (fault != nullptr) *fault = problem;
    return Charset::windows1252;
  };
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    if (!equalNoCase(storage.viewName(i), kCharsetView)) continue;
    const View view = storage.viewAt(i);
    const StringProperty charset(kCharsetProperty);
    if (view.columnOf(charset) < 0) {
      return wrong("the view directory has no property charset:S, the character set of the texts");
    }
    if (view.rowCount() != 1) {
      return wrong("the view directory has " + std::to_string(view.rowCount()) +
                   " rows; it names the character set of the texts in one");
    }
    const std::string name = view[0][charset].asString();
    if (const std::optional<Charset> known = charsetNamed(name)) return *known;
    return wrong("the view directory names the character set " + quoteText(name) +
                 "; the texts are in UTF-8 or Windows-1252");
  }
  return Charset::windows1252;
}

std::vector<NamedView> topLevelViews(const Storage& storage) {
  std::vector<NamedView> views;
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    views.push_back({storage.viewName(i), storage.viewAt(i)});
  }
  return views;
}

void readValues(const std::string& path, const std::function<void()>& work) {
  try {
    asDatafileFailures(work);
  } catch (const DatafileFailure& f) {
    throw toolErrorOf(path, f, "cannot read", "cannot read its values: ");
  }
}

void fillStorage(Storage& storage, const std::string& description, const std::vector<View>& views) {
  TableNode& root = storage.core().root();
  // The structure comes first, because the loop assigns rows to the columns it describes.
  root.setRootStructure(description);
  // Root column 0 is the root's own entry; the top-level views follow it.
  for (size_t i = 0; i < views.size(); ++i) {
    // views[0] goes to column 1 and views[1] to column 2, so views must stand in the order of the
    // description.
    root.assignChild(int16_t(i + 1), 0, views[i].rowSet());
  }
}

void copyContents(Storage& copy, const Storage& source) {
  std::vector<View> views;
  for (int16_t i = 0; i < source.viewCount(); ++i) views.push_back(source.viewAt(i));
  fillStorage(copy, source.description(), views);
}

std::string writeDatafile(const std::filesystem::path& out, Layout layout,
                          const std::function<void(Storage&)>& fill) {
  OutputFile output(out);
  // The contents go into a new storage, so that the output holds nothing but them (no free
  // space, this machine's byte order).
  std::unique_ptr<Storage> storage;
  if (layout == Layout::random) {
    try {
      storage = std::make_unique<Storage>(output.temporaryPath().string(), true);
    } catch (const FileError& e) {
      throw fileError(out.string(), "cannot create: " + describeFileError(e));
    }
  } else {
    storage = std::make_unique<Storage>();
  }
  fill(*storage);
  try {
    if (layout == Layout::random) {
      storage->commit();
    } else {
      storage->commitToStream(output.file());
    }
  } catch (const FileError& e) {
    throw fileError(out.string(), "cannot write: " + describeFileError(e));
  }
  storage.reset();
  output.commit();
  return output.linkNote();
}

std::string writeDatafile(const std::filesystem::path& out, Layout layout, Storage& source) {
  if (layout == Layout::random) {
    return writeDatafile(out, layout, [&](Storage& copy) { copyContents(copy, source); });
  }
  OutputFile output(out);
  try {
    source.commitToStream(output.file());
  } catch (const FileError& e) {
    throw fileError(out.string(), "cannot write: " + describeFileError(e));
  }
  output.commit();
  return output.linkNote();
}

}  // namespace vek::vekdb
