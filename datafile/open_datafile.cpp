/*
 * Loads a datafile and turns what goes wrong on the way into one exception type. openStorage rules
 * out paths that are not regular files, runs the load through asDatafileFailures, and then asks
 * the storage for its load error, because a load can also fail without throwing. Only a storage
 * that passes all of this reaches the caller.
 */
#include "datafile/open_datafile.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/core/error.h"
#include "engine/io/posix_file.h"

namespace vek {

void asDatafileFailures(const std::function<void()>& step) {
  try {
    step();
  } catch (const FileError& e) {
    const bool shortData = e.cause() == FileError::endOfFile || e.cause() == FileError::badSeek;
    throw DatafileFailure(shortData ? DatafileFailure::cutShort : DatafileFailure::unreadable,
                          describeFileError(e), e);
  } catch (const EngineError& e) {
    throw DatafileFailure(DatafileFailure::damaged, e.what());
  } catch (const std::bad_alloc&) {
    throw DatafileFailure(DatafileFailure::outOfMemory, "out of memory");
  }
}

std::unique_ptr<Storage> openStorage(const std::string& path, DatafileAccess access) {
  if (const char* kind = nonRegularKind(path))
    throw DatafileFailure(DatafileFailure::notAFile, kind);
  const bool writable = access == DatafileAccess::writable;
  std::error_code ec;
  // With ec the check does not throw: a path that cannot be examined yields false and is reported
  // as missing too.
  if (writable && !std::filesystem::exists(path, ec)) {
    throw DatafileFailure(DatafileFailure::missing, "file not found");
  }
  std::unique_ptr<Storage> storage;
  asDatafileFailures([&] { storage = std::make_unique<Storage>(path, writable); });
  if (!storage->loadError().empty()) {
    throw DatafileFailure(DatafileFailure::damaged, storage->loadError());
  }
  return storage;
}

std::string describeFileError(const FileError& e) {
  if (e.cause() == FileError::sharingViolation) return lockConflictText(e.fileName());
  std::string text = FileError::causeText(e.cause());
  // The system's text is added only for a positive error number; otherwise the cause stands alone.
  if (e.systemError() > 0) text += std::string(" (") + std::strerror(e.systemError()) + ")";
  return text;
}

}  // namespace vek
