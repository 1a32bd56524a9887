/*
 * Checks FileIo and PosixFile on real files in a scratch directory, and FileIo without a file or
 * over memory. A typical test lays down a file through a FileIo that closes at once, opens it
 * again for reading or writing, and compares bytes, lengths or the error raised. Errors are
 * compared as a cause and a system error, with -1 where no errno is reported. Open files hold
 * locks, so the scope each FileIo lives in decides which later opens succeed.
 */
#include "engine/io/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/column.h"
#include "engine/io/file.h"
#include "engine/io/file_error.h"
#include "engine/io/gap_list.h"
#include "engine/io/memory_file.h"
#include "engine/io/posix_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/streams.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class FileIoTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // The local FileIo closes the file on return and so releases the writer's lock, which would
  // otherwise refuse the test's next open.
  void makeFile(const std::string& name, const std::string& bytes) {
    FileIo io;
    io.open(path(name), true);
    io.write(bytes.data(), uint32_t(bytes.size()));
  }

  test::ScratchFolder scratch_{"vek-file-io"};
  // Refers into scratch_ and has to be declared after it, since members are initialized in
  // declaration order.
  const fs::path& dir_ = scratch_.path();
};

// What open raised, as cause and system error.
std::pair<FileError::Cause, int> openFailure(FileIo& io, const std::string& name, bool writable) {
  // A successful open yields none and 0, so an unexpected success fails in the caller's
  // comparison.
  try {
    io.open(name, writable);
  } catch (const FileError& e) {
    EXPECT_EQ(e.fileName(), name);
    return {e.cause(), e.systemError()};
  }
  return {FileError::none, 0};
}

// A failed open leaves the FileIo without a file.
TEST_F(FileIoTest, WritableOpenCreatesAMissingFileReadOnlyDoesNot) {
  FileIo reader;
  EXPECT_EQ(openFailure(reader, path("data"), false),
            std::make_pair(FileError::fileNotFound, ENOENT));
  EXPECT_FALSE(fs::exists(path("data")));
  EXPECT_EQ(reader.file(), nullptr);

  FileIo writer;
  EXPECT_TRUE(writer.open(path("data"), true));
  EXPECT_TRUE(fs::exists(path("data")));
  EXPECT_EQ(writer.file()->length(), 0u);
}

TEST_F(FileIoTest, WritableOpenKeepsAnExistingFile) {
  makeFile("data", "0123456789");
  FileIo io;
  io.open(path("data"), true);
  char bytes[10];
  io.readExact(bytes, 10);
  EXPECT_EQ(std::string(bytes, 10), "0123456789");
}

TEST_F(FileIoTest, OpenFailuresCarryTheirCause) {
  makeFile("plain", "x");
  fs::create_directory(path("dir"));
  // A FIFO without a writer would block an open for reading forever.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // A writable open does not create parent directories, hence ENOENT there too. POSIX open accepts
  // a directory for reading, so EISDIR in the read-only case has to come from a separate check.
  struct Case {
    std::string name;
    bool writable;
    FileError::Cause cause;
    int error;
  } cases[] = {
      {path("missing/data"), false, FileError::fileNotFound, ENOENT},
      {path("missing/data"), true, FileError::fileNotFound, ENOENT},
      {path("plain/data"), true, FileError::badPath, ENOTDIR},
      {path("dir"), false, FileError::accessDenied, EISDIR},
      {path("dir"), true, FileError::accessDenied, EISDIR},
      {path("fifo"), false, FileError::invalidFile, -1},
      {path("fifo"), true, FileError::invalidFile, -1},
  };
  for (const Case& c : cases) {
    FileIo io;
    EXPECT_EQ(openFailure(io, c.name, c.writable), std::make_pair(c.cause, c.error))
        << c.name << (c.writable ? " writable" : " read-only");
  }
}

TEST_F(FileIoTest, PermissionDeniedIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  makeFile("locked", "x");
  fs::permissions(path("locked"), fs::perms::owner_read);
  FileIo io;
  EXPECT_EQ(openFailure(io, path("locked"), true), std::make_pair(FileError::accessDenied, EACCES));
}

TEST_F(FileIoTest, ReadersShareTheFileAndRefuseWriters) {
  makeFile("data", "abc");
  {
    // These opens conflict although one process makes them all, so a lock belongs to the open file
    // and not to the process. The end of this block releases both readers before the next writer
    // opens.
    FileIo first, second;
    first.open(path("data"), false);
    second.open(path("data"), false);
    FileIo writer;
    EXPECT_EQ(openFailure(writer, path("data"), true),
              std::make_pair(FileError::sharingViolation, EWOULDBLOCK));
  }
  FileIo writer;
  writer.open(path("data"), true);
  FileIo reader;
  EXPECT_EQ(openFailure(reader, path("data"), false),
            std::make_pair(FileError::sharingViolation, EWOULDBLOCK));
  FileIo second;
  EXPECT_EQ(openFailure(second, path("data"), true),
            std::make_pair(FileError::sharingViolation, EWOULDBLOCK));
  // The refused writable open did not empty the file.
  EXPECT_EQ(fs::file_size(path("data")), 3u);
}

// A reader waits a moment for a writer to finish; the refusal it gives when the writer stays says
// who holds the file and what it does.
TEST_F(FileIoTest, AReaderWaitsForAWriterAndNamesTheOneThatStays) {
  makeFile("data", "abc");
  auto writer = std::make_unique<FileIo>();
  writer->open(path("data"), true);
  // The holder is this very process, so the text carries its own id, and test_io has to match the
  // name of the program that runs the test.
  const std::string holder = "another test_io (process " + std::to_string(::getpid()) + ") is ";
  EXPECT_EQ(lockConflictText(path("data")), holder + "writing it; try again when it is done");
  // Closes the writer after an eighth of the time a reader waits, so the open below can succeed.
  // Until the join, writer belongs to this thread.
  std::thread finishing([&writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(PosixFile::kLockWaitMs / 8));
    writer.reset();
  });
  FileIo reader;
  reader.open(path("data"), false);
  finishing.join();
  EXPECT_EQ(lockConflictText(path("data")), holder + "reading it; try again when it is done");
  EXPECT_EQ(lockConflictText(path("missing")),
            "another program is using it; try again when it is done");
}

TEST_F(FileIoTest, ReadOnlyFileRefusesWrites) {
  makeFile("data", "abc");
  FileIo io;
  io.open(path("data"), false);
  try {
    io.write("x", 1);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.cause(), FileError::accessDenied);
    // EBADF is what POSIX write reports for a descriptor opened for reading; here it counts as
    // access denied.
    EXPECT_EQ(e.systemError(), EBADF);
  }
  EXPECT_THROW(io.flushAndSetLength(1), FileError);
  EXPECT_EQ(fs::file_size(path("data")), 3u);
}

TEST_F(FileIoTest, SeekReadWriteAndExactReads) {
  FileIo io;
  io.open(path("data"), true);
  io.write("0123456789", 10);
  // The file becomes 0123AB6789, so the 8 bytes from offset 2 run exactly to its end.
  io.seek(4);
  io.write("AB", 2);
  io.seek(2);
  char bytes[8] = {};
  EXPECT_EQ(io.read(bytes, 8), 8u);
  EXPECT_EQ(std::string(bytes, 8), "23AB6789");

  // An exact read that reaches the end raises end of file even after delivering some bytes.
  io.seek(7);
  // Cleared so that the 789 checked below must come from this read, which delivers the 3 remaining
  // bytes before it raises.
  std::memset(bytes, 0, sizeof bytes);
  try {
    io.readExact(bytes, 5);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.cause(), FileError::endOfFile);
    EXPECT_EQ(e.systemError(), -1);
  }
  EXPECT_EQ(std::string(bytes, 3), "789");
  // At the end a plain read returns 0, while an exact read raises unless it asks for 0 bytes.
  EXPECT_EQ(io.read(bytes, 5), 0u);
  EXPECT_THROW(io.readExact(bytes, 1), FileError);
  io.readExact(bytes, 0);
}

// A file read only is read ahead a megabyte at a time: every mix of small reads across the
// buffer's ends, seeks back into what was read ahead and out of it, reads past a megabyte and
// reads at the end delivers the file's bytes at the position it tells.
TEST_F(FileIoTest, ReadOnlyReadsAheadAndSeeksWithin) {
  // Two and a half megabytes plus 123, so the end falls on neither a megabyte nor a 4096-byte
  // boundary.
  std::string bytes(2621440 + 123, '\0');
  // The values repeat every 251 bytes, and 1048576 leaves 149 when divided by 251, so data from a
  // place one megabyte off does not match.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7919 % 251);
  makeFile("big", bytes);
  std::unique_ptr<PosixFile> file = PosixFile::open(path("big"), PosixFile::Mode::readShared);
  std::vector<char> got(bytes.size());
  uint32_t at = 0;
  // Expects count bytes or what is left before the end, and advances at by what arrived. position
  // must tell the caller's place, not how far the file was read ahead.
  auto read = [&](uint32_t count) {
    const uint32_t n = file->read(got.data(), count);
    EXPECT_EQ(n, std::min<uint64_t>(count, bytes.size() - at)) << "at " << at;
    EXPECT_EQ(std::string(got.data(), n), bytes.substr(at, n)) << "at " << at;
    at += n;
    EXPECT_EQ(file->position(), at);
  };
  auto seek = [&](uint32_t to) {
    file->seek(to);
    at = to;
    EXPECT_EQ(file->position(), at);
  };
  EXPECT_EQ(file->position(), 0u);
  // 300 reads of 4096 bytes reach 1228800, past 1048576.
  for (int i = 0; i < 300; ++i) read(4096);  // across the end of the first megabyte
  seek(1000);                                // back into what was read ahead
  read(10);
  seek(2000000);  // out of it
  read(3);
  seek(5);
  read(1600000);  // more than a megabyte at once
  read(7);
  seek(uint32_t(bytes.size()) - 2);
  read(10);  // the last two bytes
  read(10);  // none
  EXPECT_EQ(file->length(), bytes.size());
}

// Each case works on the file the one before left: the first three keep the 10 bytes, 4 cuts them,
// and 100 then extends those 4. Since 0 counts as no change, this call cannot empty a file.
TEST_F(FileIoTest, FlushAndSetLengthCutsOrExtendsOnlyForPositiveLengths) {
  FileIo io;
  io.open(path("data"), true);
  io.write("0123456789", 10);
  struct Case {
    uint32_t length;
    uintmax_t expected;
  } cases[] = {
      {0, 10},
      {uint32_t(-5), 10},  // negative as a signed number: only a flush
      {0x80000000u, 10},   // likewise
      {4, 4},
      {100, 100},
  };
  for (const Case& c : cases) {
    io.flushAndSetLength(c.length);
    EXPECT_EQ(fs::file_size(path("data")), c.expected) << c.length;
  }
}

// Linux provides /dev/full as a device whose writes fail with ENOSPC, so the error is reached
// without filling a disk. Open has to accept this character device although it refuses a FIFO.
TEST_F(FileIoTest, AFullDeviceIsDiskFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileIo io;
  io.open("/dev/full", true);
  try {
    io.write("x", 1);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.cause(), FileError::diskFull);
    EXPECT_EQ(e.systemError(), ENOSPC);
  }
}

TEST(FileIo, WithoutAFileServesStreamsOnly) {
  FileIo io;
  // Holds 11 bytes: the first read takes 6, the second asks for 16 and gets the 5 left, the third
  // gets 0. A short count is not an error here, unlike in readExact.
  test::ForwardStream stream(test::bytesOf("header+rest"));
  char bytes[16] = {};
  EXPECT_EQ(io.readFrom(stream, bytes, 6), 6u);
  EXPECT_EQ(std::string(bytes, 6), "header");
  EXPECT_EQ(io.readFrom(stream, bytes, 16), 5u);
  EXPECT_EQ(io.readFrom(stream, bytes, 16), 0u);
  io.writeTo(stream, "out", 3);
  EXPECT_EQ(stream.written, "out");

  // Its own operations have no file to work on.
  for (auto op : {+[](FileIo& f) { f.seek(0); }, +[](FileIo& f) { f.write("x", 1); },
                  +[](FileIo& f) { f.flush(); }, +[](FileIo& f) { f.flushAndSetLength(0); },
                  +[](FileIo& f) {
                    char c;
                    f.read(&c, 1);
                  }}) {
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. ADD_FAILURE, unlike FAIL, does not return, so the remaining operations are
    // still tried.
    try {
      op(io);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.cause(), FileError::invalidFile);
      EXPECT_EQ(e.systemError(), -1);
    }
  }
}

TEST(FileIo, StreamCallsLeaveTheFileAlone) {
  MemoryFile file(std::vector<uint8_t>{1, 2, 3, 4});
  FileIo io(&file);
  // Neither the start nor the end, so a stream call that moved the file's position would show.
  file.seek(2);
  test::ForwardStream stream(test::bytesOf("abc"));
  char bytes[3];
  io.readFrom(stream, bytes, 3);
  io.writeTo(stream, bytes, 3);
  EXPECT_EQ(file.position(), 2u);
  EXPECT_EQ(file.bytes(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(FileIo, StartsWithAnEmptyGapListAndNativeByteOrder) {
  FileIo io;
  EXPECT_EQ(io.byteOrderFlag(), 0);
  for (int i = 0; i < GapList::kSlots; ++i) EXPECT_EQ(io.gapList().slot(i), nullptr);
  io.setByteOrderFlag(1);
  // Column reads this flag in needsByteSwap: 0 means no swap, 1 means swap.
  EXPECT_EQ(io.byteOrderFlag(), 1);
}

TEST_F(FileIoTest, ColumnsSaveToAndLoadFromADiskFile) {
  std::vector<uint8_t> bytes(9000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i % 253);
  {
    FileIo io;
    io.open(path("data"), true);
    // Moves the Column's bytes to position 8, since position 0 is what an unstored Column reports.
    io.write("header..", 8);
    Column column(&io);
    column.resetZeroed(uint32_t(bytes.size()));
    column.writeBytes(0, bytes.data(), uint32_t(bytes.size()));
    column.saveTo(8);
    // The scope then closes the file; a writer still open would make the read-only open below
    // fail.
    io.flush();
  }
  FileIo io;
  io.open(path("data"), false);
  Column column(&io);
  // saveTo writes the bare bytes, so size and position have to be supplied again here. The 9000
  // bytes load as 4096 + 4096 + 808, which takes the read across two chunk boundaries.
  column.resetStored(uint32_t(bytes.size()), 8);
  std::vector<uint8_t> back(bytes.size());
  column.readBytes(0, back.data(), uint32_t(back.size()));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(column.isDirty());
}

}  // namespace
}  // namespace vek
