// A datafile on disk, reached through a POSIX file descriptor. Every write goes straight to the
// descriptor, so flush only has to make the bytes durable; a file opened for reading only (which
// nobody may write while it is open) is read a megabyte at a time ahead of the reader, so that
// reading a datafile a Column chunk at a time costs one system call per megabyte. Access by
// other processes is governed by an advisory lock held for the file's life: a shared lock for
// readers, which refuses writers, and an exclusive one for writers. Failures raise FileError with
// the cause matching errno. It owns its descriptor, and with it the lock, until it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/file.h"

namespace vek {

// What path leads to when that is not a regular file: "a folder", "a FIFO", "a device" or "a
// socket", so that a refusal can name it before anything opens it (opening a FIFO would wait for
// a writer). Null for a regular file and for a path that leads nowhere (the open says why).
const char* nonRegularKind(const std::string& path);

// Why path cannot be opened when another process holds its lock, for the message of a sharing
// violation: "another vekdb (process 4711) is writing it; try again when it is done". The system's
// list of locks names the process and what it does; without it, "another program".
std::string lockConflictText(const std::string& path);

class PosixFile : public File {
 public:
  static constexpr int kLockWaitMs = 2000;

  enum class Mode {
    readShared,       // read only; others may read but not write
    readWrite,        // read and write an existing file; others may neither read nor write
    createReadWrite,  // as readWrite, making a new empty file when none exists (never truncates)
  };

  // Raises FileError with the cause and errno of the failing call (open, lock or stat). What
  // cannot hold a datafile is refused at once, without waiting for a FIFO's writer: a folder as
  // access denied (EISDIR), a FIFO or a socket as an invalid file. A device is opened as a file.
  // A reader waits up to kLockWaitMs for a writer to let go of the file, as a commit takes a
  // moment; then, and at once for a writer, a lock held elsewhere is a sharing violation.
  static std::unique_ptr<PosixFile> open(const std::string& path, Mode mode);

  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  uint32_t read(void* buffer, uint32_t count) override;
  void write(const void* buffer, uint32_t count) override;
  void seek(uint32_t position) override;
  uint32_t position() override;
  uint32_t length() override;
  void setLength(uint32_t length) override;
  // fsync; the first flush after the file was created also syncs its directory, so that the
  // file itself survives a crash along with its bytes.
  void flush() override;

  const std::string& path() const { return path_; }

 private:
  PosixFile(int fd, std::string path, bool writable, bool created);

  [[noreturn]] void fail(int error) const;
  // Read-only files: the bytes read ahead, buffered_[taken_, filled_) from the file's position
  // bufferAt_ + taken_ on, the descriptor standing at bufferAt_ + filled_.
  static constexpr uint32_t kReadAhead = uint32_t{1} << 20;
  uint32_t readAhead(uint8_t* out, uint32_t count);
  std::unique_ptr<uint8_t[]> buffered_;
  uint32_t capacity_ = 0;
  uint64_t bufferAt_ = 0;
  uint32_t taken_ = 0;
  uint32_t filled_ = 0;

  int fd_;
  std::string path_;
  bool writable_;
  bool syncDirectory_;
};

}  // namespace vek
