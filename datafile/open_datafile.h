// Opening a datafile of the user's, as the browser and vekdb do: one opener, and the engine's
// failures sorted once into kinds that each caller words its own way.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/io/file_error.h"
#include "engine/store/store.h"

namespace vek {

// Why a datafile could not be opened, loaded, read or written.
class DatafileFailure : public std::runtime_error {
 public:
  enum Kind {
    // Not a regular file: what() says what it is ("a folder", "a device", ...).
    notAFile,
    // No file of that name where one is opened for writing (which would otherwise make it).
    missing,
    // The file cannot be opened, read or written: fileError() says why.
    unreadable,
    // Fewer bytes, or no place, where the datafile said there would be some: its contents are
    // wrong, and fileError() says how the read failed.
    cutShort,
    // Not a sound datafile: what() is the load's or the engine's reason.
    damaged,
    // It asks for more memory than there is.
    outOfMemory,
  };

  DatafileFailure(Kind kind, const std::string& detail,
                  std::optional<FileError> fileError = std::nullopt)
      : std::runtime_error(detail), kind_(kind), fileError_(std::move(fileError)) {}
  Kind kind() const { return kind_; }
  // The file failure of unreadable and cutShort; none for the other kinds.
  const std::optional<FileError>& fileError() const { return fileError_; }

 private:
  Kind kind_;
  std::optional<FileError> fileError_;
};

enum class DatafileAccess { readOnly, writable };

// Opens the datafile at path, in either layout, and loads it: read-only and shared, or for
// writing, when it must exist already. The random-access layout leaves the values in the file
// until they are first read. DatafileFailure when it cannot be opened or did not load (nothing
// is ever written into a file that did not load).
std::unique_ptr<Storage> openStorage(const std::string& path, DatafileAccess access);

// Runs step, which opens, reads or writes a datafile: a FileError, an EngineError or running out
// of memory within it comes out as a DatafileFailure, anything else as it is.
void asDatafileFailures(const std::function<void()>& step);

// A file failure's cause and system error, without the file name (the messages name the file as
// the user gave it); for a lock held elsewhere, who holds it.
std::string describeFileError(const FileError& e);

}  // namespace vek
