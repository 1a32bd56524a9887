// getas: gives one top-level view of a datafile a new shape and commits the file in place.
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "engine/core/error.h"
#include "engine/io/file_error.h"
#include "engine/io/posix_file.h"
#include "engine/store/field.h"
#include "engine/store/store.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// A read that found fewer bytes, or no place, where the datafile said there would be some.
bool isShortData(const FileError& e) {
  return e.cause() == FileError::endOfFile || e.cause() == FileError::badSeek;
}

// The description in the datafile's character set, holding one field and nothing after it (the
// engine reads only the first field, so more would be ignored without a word).
std::string descriptionArgument(const std::string& argument) {
  std::string text;
  try {
    text = utf8ToWindows1252(argument);
  } catch (const EncodingError& e) {
    throw UsageError("getas: DESCRIPTION: " + std::string(e.what()));
  }
  size_t consumed = 0;
  Field::parse(text, &consumed);
  if (consumed < text.size()) {
    throw UsageError("getas: DESCRIPTION must describe a single top-level view, but '" +
                     windows1252ToUtf8(text.substr(consumed)) + "' follows the first");
  }
  return text;
}

// Opens and loads the datafile for writing; it must exist (opening for writing would make it).
std::unique_ptr<Storage> openForWriting(const std::string& path) {
  if (const char* kind = nonRegularKind(path)) {
    throw fileError(path, std::string("is ") + kind + ", not a file");
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw fileError(path, "cannot read: file not found");
  std::unique_ptr<Storage> storage;
  try {
    storage = std::make_unique<Storage>(path, true);
  } catch (const FileError& e) {
    if (isShortData(e)) throw dataError(path, describeFileError(e));
    throw fileError(path, "cannot open for writing: " + describeFileError(e));
  } catch (const EngineError& e) {
    throw dataError(path, e.what());
  } catch (const std::bad_alloc&) {
    throw dataError(path, "out of memory");
  }
  // Nothing is written into a file that did not load: the commit would replace what it holds.
  if (!storage->loadError().empty()) throw dataError(path, storage->loadError());
  return storage;
}

int runGetAs(const Arguments& args, Console&) {
  const std::string& path = args.positional[0];
  const std::string description = descriptionArgument(args.positional[1]);
  const auto storage = openForWriting(path);
  readValues(path, [&] {
    // The engine refuses a shape before it changes anything, and the commit a shape it could
    // not load back before it writes anything: either way the file stays as it was.
    try {
      storage->getAs(description);
    } catch (const EngineError& e) {
      throw UsageError(path + ": " + e.what());
    }
    try {
      storage->commit();
    } catch (const EngineError& e) {
      throw UsageError(path + ": " + e.what());
    } catch (const FileError& e) {
      if (isShortData(e)) throw;
      throw fileError(path, "cannot write: " + describeFileError(e));
    }
  });
  return exitSuccess;
}

}  // namespace

Command getAsCommand() {
  return Command{
      .name = "getas",
      .summary = "Gives a top-level view of a datafile a new shape, in place.",
      .usage = "getas FILE DESCRIPTION",
      .details =
          "DESCRIPTION describes one top-level view, as in authors[id:I,author:S,city:S].\n"
          "It replaces the view of that name where it stands (the name matched without\n"
          "regard to case), or is added after the others. Properties whose name and type\n"
          "stay exactly the same, letter case included, keep their values, nested views\n"
          "too; the others go, and new ones start empty. Row counts stay, except that a\n"
          "view renamed in the case of its letters starts empty. A DESCRIPTION without\n"
          "brackets, such as authors, removes that view.\n"
          "FILE is then written back in place in the random-access layout; until that is\n"
          "complete it holds its previous state.\n",
      .options = {},
      .minPositional = 2,
      .maxPositional = 2,
      .run = runGetAs,
  };
}

}  // namespace vek::vekdb
