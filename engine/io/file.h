// A byte stream or file: what a storage reads its datafile from and writes it to. Forward-only
// streams (the embedded resources) implement read and write only; the other operations raise a
// generic FileError unless a subclass supports them. Failures raise FileError. A File belongs to
// whoever made it; a FileIo or Storage handed one only borrows it.
#pragma once

#include <cstdint>

namespace vek {

class File {
 public:
  virtual ~File() = default;

  // Delivers up to count bytes; fewer only at the end of the data.
  virtual uint32_t read(void* buffer, uint32_t count) = 0;
  virtual void write(const void* buffer, uint32_t count) = 0;

  // Moves to an absolute position from the start.
  virtual void seek(uint32_t position);
  virtual uint32_t position();
  virtual uint32_t length();
  virtual void setLength(uint32_t length);
  // Makes everything written so far durable.
  virtual void flush();
};

}  // namespace vek
