#include "tools/vekdb/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "datafile/open_datafile.h"
#include "engine/io/file_error.h"
#include "engine/io/posix_file.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

std::string systemText(int error) {
  return std::strerror(error);
}

// The permissions a newly created file gets from the process's umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Makes a rename in folder durable.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The writer's mark on its temporary file: a write lock on the whole file for as long as fd (open
// for writing) stays open. A lock of the open file, not flock, which the datafile writer itself
// takes on the same file.
void lockWhole(int fd) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ::fcntl(fd, F_OFD_SETLK, &whole);
}

// Whether a live writer holds its mark on the file open as fd (which may be read-only).
bool isLocked(int fd) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &whole) != 0 || whole.l_type != F_UNLCK;
}

// Gives the new file the old one's owner and group where permitted (only root gives a file away;
// a member of its group keeps the group), then the old one's mode.
void copyOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    const int keptGroup = ::fchown(fd, uid_t(-1), old.st_gid);
    (void)keptGroup;  // not a member of that group: the file stays in ours
  }
  ::fchmod(fd, old.st_mode & 07777);
}

// Where the bytes for path go: through every symbolic link to the file it names, so that
// replacing the file keeps the link (a dangling link names the file it will create).
std::filesystem::path resolveLinks(std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  throw fileError(path.string(), "cannot create: " + systemText(ELOOP));
}

// Temporary files for target are named ".NAME.vekdb-tmp-" and six random characters.
std::string temporaryPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".vekdb-tmp-";
}

// Removes temporary files of earlier writes of the same target whose writer has gone (killed,
// say): nobody holds their lock any more.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code ec;
  std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, ec);
  for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = ::open(entry->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !isLocked(fd)) {
      ::unlink(entry->path().c_str());
    }
    ::close(fd);
  }
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path target)
    : target_(std::move(target)), destination_(resolveLinks(target_)) {
  const std::string name = target_.string();
  std::error_code ec;
  if (destination_.filename().empty() || std::filesystem::is_directory(destination_, ec)) {
    throw fileError(name, "is a folder, not a file");
  }
  const std::filesystem::path folder = destination_.parent_path();
  const std::string prefix = temporaryPrefix(destination_);
  removeStaleTemporaries(folder, prefix);
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  lock_ = ::mkstemp(buffer.data());
  if (lock_ < 0) throw fileError(name, "cannot create: " + systemText(errno));
  temporary_ = buffer.data();
  // Held until the file is renamed or removed: a later run tells a live writer's file from one
  // left by a killed process by whether it can take the lock.
  lockWhole(lock_);
  // mkstemp makes the file private; the result keeps the mode (and, where permitted, the owner)
  // of the file it replaces, or gets the permissions of any new file.
  struct stat old;
  if (::stat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    copyOwnerAndMode(lock_, old);
    otherNames_ = old.st_nlink > 1 ? uint64_t(old.st_nlink - 1) : 0;
  } else {
    ::fchmod(lock_, newFileMode());
  }
}

OutputFile::~OutputFile() {
  if (!committed_) discard();
}

File& OutputFile::file() {
  if (!file_) {
    try {
      file_ = PosixFile::open(temporary_.string(), PosixFile::Mode::readWrite);
    } catch (const FileError& e) {
      throw fileError(target_.string(), "cannot create: " + describeFileError(e));
    }
  }
  return *file_;
}

void OutputFile::commit() {
  const std::string name = target_.string();
  try {
    if (file_) {
      file_->flush();
      file_.reset();
    } else {
      // Written by someone else through temporaryPath: still make it durable.
      const int fd = ::open(temporary_.c_str(), O_RDONLY);
      if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw fileError(name, "cannot write: " + systemText(error));
      }
      ::close(fd);
    }
  } catch (const FileError& e) {
    throw fileError(name, "cannot write: " + describeFileError(e));
  }
  std::error_code ec;
  std::filesystem::rename(temporary_, destination_, ec);
  if (ec) throw fileError(name, "cannot replace: " + ec.message());
  committed_ = true;
  releaseLock();
  syncFolder(destination_.parent_path());
}

std::string OutputFile::linkNote() const {
  if (otherNames_ == 0) return {};
  return target_.string() + " had " + std::to_string(otherNames_) +
         (otherNames_ == 1 ? " other name (a hard link), which keeps"
                           : " other names (hard links), which keep") +
         " its old contents";
}

void OutputFile::discard() {
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
  releaseLock();
}

void OutputFile::releaseLock() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

void writeWholeFile(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
  OutputFile output(target);
  writeWholeFile(output, bytes);
}

void writeWholeFile(OutputFile& output, std::span<const uint8_t> bytes) {
  try {
    File& file = output.file();
    // File takes 32-bit counts; write in pieces well below that.
    constexpr size_t kPiece = size_t(1) << 30;
    for (size_t done = 0; done < bytes.size(); done += kPiece) {
      const size_t n = std::min(kPiece, bytes.size() - done);
      file.write(bytes.data() + done, static_cast<uint32_t>(n));
    }
  } catch (const FileError& e) {
    throw fileError(output.target().string(), "cannot write: " + describeFileError(e));
  }
  output.commit();
}

std::vector<uint8_t> readWholeFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  if (const char* kind = nonRegularKind(name)) {
    throw fileError(name, std::string("is ") + kind + ", not a file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw fileError(name, "cannot open: " + systemText(errno));
  std::vector<uint8_t> bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  if (in.bad()) throw fileError(name, "cannot read: " + systemText(errno));
  return bytes;
}

}  // namespace vek::vekdb
