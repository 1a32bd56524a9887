/*
 * Defaults for subclasses that only read and write: seek throws badSeek, the position and length
 * calls throw generic, and flush silently succeeds.
 */
#include "engine/io/file.h"

#include "engine/io/file_error.h"

namespace vek {

void File::seek(uint32_t) { throw FileError(FileError::badSeek, -1); }
uint32_t File::position() { throw FileError(FileError::generic, -1); }
uint32_t File::length() { throw FileError(FileError::generic, -1); }
void File::setLength(uint32_t) { throw FileError(FileError::generic, -1); }
void File::flush() {}

}  // namespace vek
