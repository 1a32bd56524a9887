// The file exception: raised out of the operation that needed the bytes, carrying the cause (each
// with a number that never changes, end of file 14, so that a program may keep or compare it) and
// the system error (errno, or -1).
#pragma once

#include <stdexcept>
#include <string>

namespace vek {

class FileError : public std::runtime_error {
 public:
  enum Cause {
    none = 0,
    generic = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  FileError(Cause cause, int systemError, const std::string& fileName = std::string());

  Cause cause() const { return cause_; }
  int systemError() const { return systemError_; }
  const std::string& fileName() const { return fileName_; }

  // The cause that a system error number stands for.
  static Cause causeOfErrno(int error);

  // Readable name of a cause, e.g. "end of file".
  static const char* causeText(Cause cause);

 private:
  Cause cause_;
  int systemError_;
  std::string fileName_;
};

}  // namespace vek
