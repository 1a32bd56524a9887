#include "engine/io/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/io/file_error.h"

namespace vek {
namespace {

[[noreturn]] void raise(int error, const std::string& path) {
  throw FileError(FileError::causeOfErrno(error), error, path);
}

// Opened without waiting: a FIFO that slipped past the checks must not block the open. The flag
// is cleared once the descriptor is known to be one that can hold a datafile.
int openOnce(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

const char* kindOf(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

// What cannot hold a datafile: a folder, and what cannot seek (a FIFO, a socket). A device can,
// as a disk can.
bool cannotHoldADatafile(mode_t mode) {
  return S_ISDIR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// A folder is access denied, as opening one for writing is; a FIFO or a socket, an invalid file.
[[noreturn]] void refuse(mode_t mode, const std::string& path) {
  if (S_ISDIR(mode)) raise(EISDIR, path);
  throw FileError(FileError::invalidFile, -1, path);
}

// Opens the descriptor for mode; created tells whether this call made the file.
int openDescriptor(const std::string& path, PosixFile::Mode mode, bool* created) {
  *created = false;
  switch (mode) {
    case PosixFile::Mode::readShared:
      return openOnce(path, O_RDONLY);
    case PosixFile::Mode::readWrite:
      return openOnce(path, O_RDWR);
    case PosixFile::Mode::createReadWrite:
      break;
  }
  // An existing file is opened as it is, never truncated. The loop only repeats when another
  // process removes the file between the two calls.
  int fd = -1;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_EXCL makes success proof that this call created the file, which a plain O_CREAT could not
    // tell.
    fd = openOnce(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd >= 0) {
      *created = true;
      return fd;
    }
    if (errno != EEXIST) return fd;
    fd = openOnce(path, O_RDWR);
    // ENOENT means the file vanished after the EEXIST, so creation is tried again. After eight
    // rounds the caller gets -1 with errno still ENOENT.
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return fd;
}

// Gives "." for "data.bin", "/" for "/data.bin" and "/a" for "/a/data.bin".
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file's lock, shared for a reader, which waits a moment for a writer to finish; 0 or errno.
int takeLock(int fd, bool reader) {
  constexpr int kPauseMs = 20;
  const int lock = (reader ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (int waited = 0;; waited += kPauseMs) {
    int rc;
    do {
      rc = ::flock(fd, lock);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return 0;
    const int error = errno == EAGAIN ? EWOULDBLOCK : errno;
    if (error != EWOULDBLOCK || !reader || waited >= PosixFile::kLockWaitMs) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
  }
}

}  // namespace

std::string lockConflictText(const std::string& path) {
  const std::string unknown = "another program is using it; try again when it is done";
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return unknown;
  // Lines such as "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF"; waiters ("1: -> FLOCK ...")
  // hold nothing.
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, device;
    long pid = 0;
    if (!(fields >> number >> kind >> advisory >> access >> pid >> device) || kind != "FLOCK") {
      continue;
    }
    unsigned deviceMajor = 0, deviceMinor = 0;
    unsigned long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%lu", &deviceMajor, &deviceMinor, &inode) != 3 ||
        deviceMajor != major(st.st_dev) || deviceMinor != minor(st.st_dev) || inode != st.st_ino) {
      continue;
    }
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string program;
    std::getline(comm, program);
    if (program.empty()) program = "program";
    return "another " + program + " (process " + std::to_string(pid) + ") is " +
           (access == "WRITE" ? "writing" : "reading") + " it; try again when it is done";
  }
  return unknown;
}

const char* nonRegularKind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  return kindOf(st.st_mode);
}

std::unique_ptr<PosixFile> PosixFile::open(const std::string& path, Mode mode) {
  // Refused before it is opened, as opening some devices has effects of its own, and again after:
  // the path may have changed in between.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && cannotHoldADatafile(st.st_mode)) refuse(st.st_mode, path);
  bool created;
  int fd = openDescriptor(path, mode, &created);
  if (fd < 0) raise(errno, path);

  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (cannotHoldADatafile(st.st_mode)) {
    ::close(fd);
    refuse(st.st_mode, path);
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  } else {
    error = takeLock(fd, mode == Mode::readShared);
  }
  if (error != 0) {
    ::close(fd);
    raise(error, path);
  }
  return std::unique_ptr<PosixFile>(new PosixFile(fd, path, mode != Mode::readShared, created));
}

PosixFile::PosixFile(int fd, std::string path, bool writable, bool created)
    : fd_(fd), path_(std::move(path)), writable_(writable), syncDirectory_(created) {}

PosixFile::~PosixFile() {
  ::close(fd_);
}

void PosixFile::fail(int error) const {
  raise(error, path_);
}

uint32_t PosixFile::read(void* buffer, uint32_t count) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  if (!writable_) return readAhead(out, count);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

uint32_t PosixFile::readAhead(uint8_t* out, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    if (taken_ == filled_) {
      // No more read ahead than the file holds, so that a small file takes a small buffer; a
      // read of as much or more goes straight to the caller's bytes.
      if (capacity_ == 0) {
        struct stat st;
        const bool sized = ::fstat(fd_, &st) == 0 && st.st_size >= 0;
        capacity_ = uint32_t(sized ? std::clamp<off_t>(st.st_size, 1, kReadAhead) : kReadAhead);
      }
      const bool direct = count - done >= capacity_;
      if (!direct && buffered_ == nullptr) buffered_.reset(new uint8_t[capacity_]);
      uint8_t* to = direct ? out + done : buffered_.get();
      const uint32_t wanted = direct ? count - done : capacity_;
      ssize_t n = ::read(fd_, to, wanted);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno);
      }
      if (n == 0) break;
      bufferAt_ += filled_;
      if (direct) {
        bufferAt_ += uint32_t(n);
        taken_ = filled_ = 0;
        done += uint32_t(n);
        continue;
      }
      taken_ = 0;
      filled_ = uint32_t(n);
    }
    const uint32_t step = std::min(count - done, filled_ - taken_);
    std::memcpy(out + done, buffered_.get() + taken_, step);
    taken_ += step;
    done += step;
  }
  return done;
}

void PosixFile::write(const void* buffer, uint32_t count) {
  if (!writable_) throw FileError(FileError::accessDenied, EBADF, path_);
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    // A write that takes nothing without an error means the device has no room left.
    if (n == 0) fail(ENOSPC);
    done += static_cast<uint32_t>(n);
  }
}

void PosixFile::seek(uint32_t position) {
  // A place among the bytes read ahead is reached without the descriptor.
  if (!writable_ && position >= bufferAt_ && position - bufferAt_ <= filled_) {
    taken_ = uint32_t(position - bufferAt_);
    return;
  }
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) fail(errno);
  bufferAt_ = position;
  taken_ = filled_ = 0;
}

uint32_t PosixFile::position() {
  if (!writable_) {
    if (bufferAt_ + taken_ > UINT32_MAX) fail(EOVERFLOW);
    return uint32_t(bufferAt_ + taken_);
  }
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) fail(errno);
  if (static_cast<uint64_t>(at) > UINT32_MAX) fail(EOVERFLOW);
  return static_cast<uint32_t>(at);
}

uint32_t PosixFile::length() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(errno);
  if (static_cast<uint64_t>(st.st_size) > UINT32_MAX) fail(EOVERFLOW);
  return static_cast<uint32_t>(st.st_size);
}

void PosixFile::setLength(uint32_t length) {
  if (!writable_) throw FileError(FileError::accessDenied, EBADF, path_);
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) fail(errno);
}

void PosixFile::flush() {
  if (!writable_) return;
  if (::fsync(fd_) != 0) fail(errno);
  if (syncDirectory_) {
    int dir = ::open(directoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) fail(errno);
    int rc = ::fsync(dir);
    // Kept before close, which may change errno.
    int error = errno;
    ::close(dir);
    // Some file systems cannot sync a directory; the file's own sync is then all there is.
    if (rc != 0 && error != EINVAL) fail(error);
    // Cleared only once this point is reached, so a flush that raised an error tries the directory
    // again next time.
    syncDirectory_ = false;
  }
}

}  // namespace vek
