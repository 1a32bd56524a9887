#include "tools/vekdb/datafile_access.h"

#include <new>
#include <system_error>

#include "engine/core/collation.h"
#include "engine/core/error.h"
#include "engine/core/property.h"
#include "engine/io/file_error.h"
#include "engine/io/posix_file.h"
#include "engine/store/table_node.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/output_file.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// A read that found fewer bytes, or no place, where the datafile said there would be some: the
// file's contents are wrong. Any other failure is the file's, not its contents'.
bool isShortData(const FileError& e) {
  return e.cause() == FileError::endOfFile || e.cause() == FileError::badSeek;
}

}  // namespace

Layout layoutOption(const Arguments& args, Layout fallback) {
  if (!args.has("layout")) return fallback;
  const std::string value = args.value("layout");
  if (value == "sequential") return Layout::sequential;
  if (value == "random") return Layout::random;
  throw UsageError("--layout must be sequential or random, not '" + value + "'");
}

std::unique_ptr<Storage> openDatafile(const std::string& path) {
  if (const char* kind = nonRegularKind(path)) {
    throw fileError(path, std::string("is ") + kind + ", not a file");
  }
  std::unique_ptr<Storage> storage;
  try {
    storage = std::make_unique<Storage>(path, false);
  } catch (const FileError& e) {
    if (isShortData(e)) throw dataError(path, describeFileError(e));
    throw fileError(path, "cannot read: " + describeFileError(e));
  } catch (const EngineError& e) {
    throw dataError(path, e.what());
  } catch (const std::bad_alloc&) {
    throw dataError(path, "out of memory");
  }
  if (!storage->loadError().empty()) throw dataError(path, storage->loadError());
  return storage;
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
    work();
  } catch (const FileError& e) {
    if (isShortData(e)) throw dataError(path, "cannot read its values: " + describeFileError(e));
    throw fileError(path, "cannot read: " + describeFileError(e));
  } catch (const EngineError& e) {
    throw dataError(path, e.what());
  } catch (const std::bad_alloc&) {
    throw dataError(path, "out of memory");
  }
}

void fillStorage(Storage& storage, const std::string& description, const std::vector<View>& views) {
  TableNode& root = storage.core().root();
  root.setRootStructure(description);
  // Root column 0 is the root's own entry; the top-level views follow it.
  for (size_t i = 0; i < views.size(); ++i) {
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
