/*
 * Forwards each datafile operation to the current File, which is either borrowed through the
 * constructor or owned after open. The datafile calls pass through current, which turns a null
 * file into an exception. The stream calls bypass it and so work without a datafile.
 */
#include "engine/io/file_io.h"

#include "engine/io/file.h"
#include "engine/io/file_error.h"
#include "engine/io/gap_list.h"
#include "engine/io/posix_file.h"

namespace vek {

FileIo::FileIo(File* file) : gapList_(std::make_unique<GapList>()), file_(file) {}

// Defined here because destroying gapList_ needs the complete GapList type, which the header only
// declares.
FileIo::~FileIo() = default;

bool FileIo::open(const std::string& name, bool writable) {
  std::unique_ptr<PosixFile> opened;
  if (!writable) {
    opened = PosixFile::open(name, PosixFile::Mode::readShared);
  } else {
    try {
      opened = PosixFile::open(name, PosixFile::Mode::readWrite);
    } catch (const FileError&) {
      // The second attempt's failure is the one reported.
      opened = PosixFile::open(name, PosixFile::Mode::createReadWrite);
    }
  }
  // Reached only when an open succeeded, so a failed one leaves the earlier file current. The
  // pointer is taken before the move empties opened.
  file_ = opened.get();
  ownFile_ = std::move(opened);
  name_ = name;
  return true;
}

void FileIo::close() {
  file_ = nullptr;
  ownFile_.reset();
}

File& FileIo::current() {
  if (file_ == nullptr) throw FileError(FileError::invalidFile, -1, name_);
  return *file_;
}

void FileIo::seek(uint32_t position) {
  current().seek(position);
}

uint32_t FileIo::read(void* buffer, uint32_t count) {
  return current().read(buffer, count);
}

void FileIo::readExact(void* buffer, uint32_t count) {
  if (read(buffer, count) != count) throw FileError(FileError::endOfFile, -1, name_);
}

void FileIo::write(const void* buffer, uint32_t count) {
  current().write(buffer, count);
}

void FileIo::flush() {
  current().flush();
}

void FileIo::flushAndSetLength(uint32_t length) {
  flush();
  // A length of 0 or from 2^31 up leaves the size alone: 0x80000000 reads as -2147483648.
  if (static_cast<int32_t>(length) > 0) current().setLength(length);
}

uint32_t FileIo::readFrom(File& stream, void* buffer, uint32_t count) {
  return stream.read(buffer, count);
}

void FileIo::writeTo(File& stream, const void* buffer, uint32_t count) {
  stream.write(buffer, count);
}

}  // namespace vek
