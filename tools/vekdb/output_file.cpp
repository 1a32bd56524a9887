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

}  // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
  const std::string name = target_.string();
  std::error_code ec;
  if (target_.filename().empty() || std::filesystem::is_directory(target_, ec)) {
    throw fileError(name, "is a folder, not a file");
  }
  const std::filesystem::path folder = target_.parent_path();
  std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) throw fileError(name, "cannot create: " + systemText(errno));
  temporary_ = buffer.data();
  // mkstemp makes the file private; the result should get the permissions of any new file.
  ::fchmod(fd, newFileMode());
  ::close(fd);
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
  std::filesystem::rename(temporary_, target_, ec);
  if (ec) throw fileError(name, "cannot replace: " + ec.message());
  committed_ = true;
  syncFolder(target_.parent_path());
}

void OutputFile::discard() {
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void writeWholeFile(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
  OutputFile output(target);
  try {
    File& file = output.file();
    // File takes 32-bit counts; write in pieces well below that.
    constexpr size_t kPiece = size_t(1) << 30;
    for (size_t done = 0; done < bytes.size(); done += kPiece) {
      const size_t n = std::min(kPiece, bytes.size() - done);
      file.write(bytes.data() + done, static_cast<uint32_t>(n));
    }
  } catch (const FileError& e) {
    throw fileError(target.string(), "cannot write: " + describeFileError(e));
  }
  output.commit();
}

std::vector<uint8_t> readWholeFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw fileError(name, "is a folder, not a file");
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
