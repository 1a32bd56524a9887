/*
 * Maps errno values to causes and builds the exception's message once, in the constructor, from
 * cause, file name and system error. The constructor does no mapping itself, so a thrower holding
 * an errno calls causeOfErrno first and passes both values.
 */
#include "engine/io/file_error.h"

#include <cerrno>
#include <cstring>

namespace vek {
namespace {

std::string describe(FileError::Cause cause, int systemError, const std::string& fileName) {
  std::string text = FileError::causeText(cause);
  if (!fileName.empty()) text = fileName + ": " + text;
  // Only a positive number adds system text, so -1 and 0 leave it out: fileNotFound, ENOENT and
  // "a.bin" give "a.bin: file not found (...)" with strerror's words inside.
  if (systemError > 0) text += std::string(" (") + std::strerror(systemError) + ")";
  return text;
}

}  // namespace

// The base class is initialized before the members, so describe must work from the parameters.
FileError::FileError(Cause cause, int systemError, const std::string& fileName)
    : std::runtime_error(describe(cause, systemError, fileName)),
      cause_(cause),
      systemError_(systemError),
      fileName_(fileName) {}

FileError::Cause FileError::causeOfErrno(int error) {
  switch (error) {
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return accessDenied;
    // On Linux this equals EAGAIN; adding that label as well would be a duplicate case and not
    // compile.
    case EWOULDBLOCK:
      return sharingViolation;
    case EBADF:
      return invalidFile;
    case EINVAL:
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO:
      return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    // Zero, -1 and unlisted numbers end here.
    default:
      return generic;
  }
}

const char* FileError::causeText(Cause cause) {
  switch (cause) {
    case none:
      return "no error";
    case generic:
      return "file error";
    case fileNotFound:
      return "file not found";
    case badPath:
      return "bad path";
    case tooManyOpenFiles:
      return "too many open files";
    case accessDenied:
      return "access denied";
    case invalidFile:
      return "invalid file";
    case removeCurrentDir:
      return "cannot remove the current directory";
    case directoryFull:
      return "directory full";
    case badSeek:
      return "bad seek";
    case hardIO:
      return "hardware I/O error";
    case sharingViolation:
      return "sharing violation";
    case lockViolation:
      return "lock violation";
    case diskFull:
      return "disk full";
    case endOfFile:
      return "end of file";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // about an unhandled cause.
  return "file error";
}

}  // namespace vek
