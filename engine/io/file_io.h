// The file object beneath every storage: reads and writes its datafile through a File (a disk file
// it opened by name, one it was given, or none for an in-memory storage), and reads from and writes
// to a stream handed in per call, which is how a datafile is loaded from a forward-only stream.
// It owns the GapList of its datafile's Columns and carries the datafile's byte-order flag.
// Columns bound to a FileIo must be destroyed before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vek {

class File;
class GapList;

class FileIo {
 public:
  // file is used but not owned; null makes an in-memory FileIo, on which only readFrom and
  // writeTo are valid (the others raise FileError invalidFile).
  explicit FileIo(File* file = nullptr);
  virtual ~FileIo();
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  // Opens a datafile on disk and makes it the current file. Read-only opens share the file with
  // other readers and refuse writers; a writable open makes the file when it is missing. Returns
  // true, or raises FileError with the failing open's cause and errno.
  virtual bool open(const std::string& name, bool writable);
  // Lets go of the current file, closing it when open made it: from then on the FileIo is an
  // in-memory one.
  void close();

  virtual void seek(uint32_t position);
  // Returns the number of bytes read; fewer than count only at the end of the file.
  virtual uint32_t read(void* buffer, uint32_t count);
  // Raises FileError endOfFile with system error -1 unless exactly count bytes came.
  virtual void readExact(void* buffer, uint32_t count);
  virtual void write(const void* buffer, uint32_t count);
  // Makes everything written durable.
  virtual void flush();
  // Flushes; then, when length is above 0 as a signed 32-bit number, cuts or extends the file to
  // it.
  virtual void flushAndSetLength(uint32_t length);

  // The stream's own read and write; the current file is not touched.
  virtual uint32_t readFrom(File& stream, void* buffer, uint32_t count);
  virtual void writeTo(File& stream, const void* buffer, uint32_t count);

  GapList& gapList() { return *gapList_; }
  // 0, or 1 when the datafile's numbers are in the other byte order.
  uint16_t byteOrderFlag() const { return byteOrderFlag_; }
  void setByteOrderFlag(uint16_t flag) { byteOrderFlag_ = flag; }

  File* file() const { return file_; }

 private:
  File& current();

  std::unique_ptr<GapList> gapList_;
  uint16_t byteOrderFlag_ = 0;
  File* file_;
  std::unique_ptr<File> ownFile_;
  std::string name_;
};

}  // namespace vek
