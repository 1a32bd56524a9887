// getas: gives one top-level view of a datafile a new shape and commits the file in place.
#include <string>

#include "engine/core/error.h"
#include "engine/store/field.h"
#include "engine/store/store.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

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

int runGetAs(const Arguments& args, Console&) {
  const std::string& path = args.positional[0];
  const std::string description = descriptionArgument(args.positional[1]);
  // Nothing is written into a file that did not load: the commit would replace what it holds.
  const auto storage = openDatafile(path, DatafileAccess::writable);
  readValues(path, [&] {
    // The engine refuses a shape before it changes anything, and the commit a shape it could
    // not load back before it writes anything: either way the file stays as it was.
    try {
      storage->getAs(description);
    } catch (const EngineError& e) {
      throw UsageError(path + ": " + e.what());
    }
    try {
      asDatafileFailures([&] { storage->commit(); });
    } catch (const DatafileFailure& f) {
      if (f.kind() == DatafileFailure::damaged) throw UsageError(path + ": " + f.what());
      if (f.kind() == DatafileFailure::unreadable)
        throw fileError(path, std::string("cannot write: ") + f.what());
      // A value the commit could not read from the file, or memory running out, is told as
      // for any other read.
      throw;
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
