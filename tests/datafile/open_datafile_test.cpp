// The shared opener: what it refuses and the kind it gives each failure, on small files in a
// folder of the test's own.
#include "datafile/open_datafile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>

#include "engine/core/error.h"
#include "tests/support/scratch_folder.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// The storage t[s:S] with the rows "ab" and "c", in the sequential layout.
const std::string kDatafile(
    "JL\x1A\x80\0\0\0\0\x80\x86t[s:S]\x82\x85"
    "ab\0c\0",
    23);

// Gives each test a folder for its files, with helpers that write and read them as raw bytes, so
// that a test can tell whether opening a file changed it.
class OpenDatafileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before the path is used. Binary mode keeps them free of line-end translation.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators skip no white space, so the result is byte for byte what the file
    // holds.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::ScratchFolder scratch{"vek-open-datafile"};
  // Refers to a path taken from scratch, so scratch has to be declared before it: members are
  // initialised in the order of declaration.
  const fs::path& dir = scratch.path();
};

TEST_F(OpenDatafileTest, ASoundDatafileOpensEitherWay) {
  const std::string path = write("good.vek", kDatafile);
  for (DatafileAccess access : {DatafileAccess::readOnly, DatafileAccess::writable}) {
    // The storage ends with each round, so the file is released before it is opened with the other
    // access.
    const std::unique_ptr<Storage> storage = openStorage(path, access);
    EXPECT_EQ(storage->description(), "t[s:S]");
    EXPECT_EQ(storage->viewAt(0).rowCount(), 2);
  }
  // Opening for writing alone, with nothing committed, leaves the bytes as they were.
  EXPECT_EQ(read(path), kDatafile);
}

TEST_F(OpenDatafileTest, WhatCannotBeOpenedOrLoadedIsToldByItsKind) {
  const std::string text = write("text.vek", "authors\tproducts\n");
  const std::string missing = (dir / "missing.vek").string();
  struct Case {
    std::string path;
    DatafileAccess access;
    DatafileFailure::Kind kind;
    std::string what;                          // empty: any
    FileError::Cause cause = FileError::none;  // of the file failure, when there is one
  };
  // A missing file is told in two ways. Read-only access tries to open it and passes on the file
  // error, hence unreadable with the cause fileNotFound; writable access refuses beforehand, hence
  // missing with no file error attached.
  const Case cases[] = {
      {dir.string(), DatafileAccess::readOnly, DatafileFailure::notAFile, "a folder"},
      {dir.string(), DatafileAccess::writable, DatafileFailure::notAFile, "a folder"},
      {"/dev/null", DatafileAccess::readOnly, DatafileFailure::notAFile, "a device"},
      {missing, DatafileAccess::readOnly, DatafileFailure::unreadable, "", FileError::fileNotFound},
      // Opening for writing would make the file.
      {missing, DatafileAccess::writable, DatafileFailure::missing, "file not found"},
      {text, DatafileAccess::readOnly, DatafileFailure::damaged, ""},
      {text, DatafileAccess::writable, DatafileFailure::damaged, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.access == DatafileAccess::writable ? " (writable)" : ""));
    try {
      openStorage(c.path, c.access);
      ADD_FAILURE() << "opened";
    } catch (const DatafileFailure& f) {
      EXPECT_EQ(f.kind(), c.kind) << f.what();
      if (!c.what.empty()) {
        EXPECT_EQ(std::string(f.what()), c.what);
      }
      // Even where the table does not fix the wording, the failure must carry some text.
      EXPECT_NE(std::string(f.what()), "");
      EXPECT_EQ(f.fileError().has_value(), c.cause != FileError::none);
      if (f.fileError()) {
        EXPECT_EQ(f.fileError()->cause(), c.cause);
      }
    }
  }
  // Neither attempt may have created the file, above all not the writable one.
  EXPECT_FALSE(fs::exists(missing));
  // The text file was also opened for writing, and being refused as damaged must not alter it.
  EXPECT_EQ(read(text), "authors\tproducts\n");
}

// The steps throw directly, so the sorting is tested without any file. Running off the end and
// seeking badly count as a file cut short, other file errors as unreadable, an engine error as
// damage, and failed allocation as out of memory.
TEST(DatafileFailures, EachFailureOfAStepComesOutInItsKind) {
  struct Case {
    const char* name;
    std::function<void()> step;
    DatafileFailure::Kind kind;
    const char* what;
    bool hasFileError;
  };
  // The system's own text follows in brackets when the error number is not zero: EACCES gives
  // "access denied (Permission denied)", while 0 gives plain "end of file".
  const Case cases[] = {
      {"end of file", [] { throw FileError(FileError::endOfFile, 0); }, DatafileFailure::cutShort,
       "end of file", true},
      {"bad seek", [] { throw FileError(FileError::badSeek, 0); }, DatafileFailure::cutShort,
       "bad seek", true},
      {"access denied", [] { throw FileError(FileError::accessDenied, EACCES); },
       DatafileFailure::unreadable, "access denied (Permission denied)", true},
      {"disk full", [] { throw FileError(FileError::diskFull, ENOSPC); },
       DatafileFailure::unreadable, "disk full (No space left on device)", true},
      {"engine", [] { throw EngineError("the top-level field \"a:I\" is not a view"); },
       DatafileFailure::damaged, "the top-level field \"a:I\" is not a view", false},
      {"memory", [] { throw std::bad_alloc(); }, DatafileFailure::outOfMemory, "out of memory",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      asDatafileFailures(c.step);
      ADD_FAILURE() << "no failure";
    } catch (const DatafileFailure& f) {
      EXPECT_EQ(f.kind(), c.kind);
      EXPECT_EQ(std::string(f.what()), c.what);
      EXPECT_EQ(f.fileError().has_value(), c.hasFileError);
    }
  }
  // What is neither the file's nor the engine's passes as it is, and so does a failure already
  // sorted.
  try {
    // The handler for DatafileFailure stands first, so a step's error that was wrongly sorted is
    // reported there and cannot pass for the caller's own.
    asDatafileFailures([] { throw std::runtime_error("the caller's"); });
    ADD_FAILURE() << "no failure";
  } catch (const DatafileFailure& f) {
    ADD_FAILURE() << "sorted as " << f.kind();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the caller's");
  }
  try {
    // Passing through a second time must keep the kind, so calls of asDatafileFailures can be
    // nested.
    asDatafileFailures([] { throw DatafileFailure(DatafileFailure::missing, "file not found"); });
    ADD_FAILURE() << "no failure";
  } catch (const DatafileFailure& f) {
    EXPECT_EQ(f.kind(), DatafileFailure::missing);
  }
  EXPECT_NO_THROW(asDatafileFailures([] {}));
}

}  // namespace
}  // namespace vek
