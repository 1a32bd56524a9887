// describe, dump, verify and convert: the commands that read a datafile.
#include <cstdint>
#include <filesystem>
#include <ios>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/json_dump.h"
#include "tools/vekdb/tool_error.h"
#include "tools/vekdb/value_walk.h"

namespace vek::vekdb {
namespace {

// dump writes every value a datafile's views claim, also the empty ones it does not hold (cells
// past the last value stored in their column, the rows of a view without columns), which cost a
// file nothing: a few bytes can claim billions of them. It refuses, before writing anything, a file
// that claims more of them than this, and this many a byte of the file: its dump would be out of
// all proportion to the file.
constexpr uint64_t kEmptyValuesAllowed = uint64_t{1} << 24;
constexpr uint64_t kEmptyValuesPerByte = 64;
// The help below names the limit.
static_assert(kEmptyValuesAllowed == 16777216 && kEmptyValuesPerByte == 64);

// Counts the empty values a dump would write, view by view, at the cost of the stored values.
struct EmptyValueCounter : ValueVisitor {
  void beginView(const View& view) override {
    const RowIndex rows = view.rowCount();
    if (view.propertyCount() == 0) count += uint64_t(rows);
    for (int16_t c = 0; c < view.propertyCount(); ++c) {
      count += uint64_t(rows - view.rowsWithValues(c));
    }
  }
  uint64_t count = 0;
};

void checkDumpable(const std::string& path, const std::vector<NamedView>& views) {
  uint64_t total = 0;
  uint64_t most = 0;
  std::string mostIn;
  for (const NamedView& view : views) {
    EmptyValueCounter counter;
    walkValues(view.view, counter, WalkCells::stored);
    total += counter.count;
    if (counter.count > most) {
      most = counter.count;
      mostIn = view.name;
    }
  }
  std::error_code ec;
  const uint64_t bytes = std::filesystem::file_size(path, ec);
  const uint64_t allowed = kEmptyValuesAllowed + kEmptyValuesPerByte * (ec ? 0 : bytes);
  if (total <= allowed) return;
  throw dataError(path, "its views claim " + std::to_string(total) +
                            " empty values that the file does not hold (most of them in " +
                            quoteText(mostIn) + "); dump writes at most " +
                            std::to_string(allowed) + " for a file of " + std::to_string(bytes) +
                            " bytes");
}

// Reads no values itself, so damage that shows only when a value of the random-access layout is
// read goes unnoticed here.
int runDescribe(const Arguments& args, Console& console) {
  const auto storage = openDatafile(args.positional[0]);
  console.out << windows1252ToUtf8(storage->description()) << "\n";
  return exitSuccess;
}

int runDump(const Arguments& args, Console& console) {
  const std::string& path = args.positional[0];
  const auto storage = openDatafile(path);
  try {
    readValues(path, [&] {
      const std::vector<NamedView> views = topLevelViews(*storage);
      checkDumpable(path, views);
      writeDumpJson(console.out, storage->description(), views);
    });
  } catch (const std::ios_base::failure&) {
    // Standard output has failed: the framework says so.
    return exitBadUsage;
  }
  console.out << "\n";
  return exitSuccess;
}

int runVerify(const Arguments& args, Console& console) {
  const std::string& path = args.positional[0];
  const auto storage = openDatafile(path);
  // Damage leaves this line as an exception, so "ok" is printed only after the last value has been
  // read.
  readValues(path, [&] { readEveryValue(*storage); });
  console.out << "ok\n";
  return exitSuccess;
}

int runConvert(const Arguments& args, Console& console) {
  if (!args.has("layout")) throw UsageError("convert: --layout is required");
  const Layout layout = layoutOption(args, Layout::sequential);
  const std::string& in = args.positional[0];
  const auto storage = openDatafile(in);
  std::string note;
  readValues(in, [&] {
    note = writeDatafile(args.positional[1], layout,
                         [&](Storage& copy) { copyContents(copy, *storage); });
  });
  if (!note.empty()) console.err << "vekdb: warning: " << note << "\n";
  return exitSuccess;
}

}  // namespace

void readEveryValue(const Storage& storage) {
  // Reads each cell's raw value; subview cells lead the walk into their views.
  struct Reader : ValueVisitor {
    void cell(const ValueRef& ref, int16_t, char type) override {
      if (type == 'V') return;
      ValueBuffer value;
      ref.getRaw(value);
    }
  } reader;
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    walkValues(storage.viewAt(i), reader, WalkCells::stored);
  }
}

// The framework holds the positional count to the declared range, here exactly one, which is why
// runDescribe takes positional[0] without a check. The texts are views of string literals and stay
// valid for the whole run.
Command describeCommand() {
  return Command{
      .name = "describe",
      .summary = "Prints a datafile's structure description.",
      .usage = "describe FILE",
      .details =
          "Prints the description FILE stores, on one line: its top-level views with\n"
          "their properties, as in authors[id:I,author:S],products[id:I,product:S].\n"
          "An empty datafile prints an empty line.\n",
      .options = {},
      .minPositional = 1,
      .maxPositional = 1,
      .run = runDescribe,
  };
}

Command dumpCommand() {
  return Command{
      .name = "dump",
      .summary = "Prints a whole datafile as one line of JSON.",
      .usage = "dump FILE",
      .details =
          "Prints {\"description\":TEXT,\"views\":{NAME:[ROW,...],...}}: the top-level views in\n"
          "the order of the description, each row an object whose keys are the property names\n"
          "in column order. Values by type:\n"
          "  I  an integer\n"
          "  F  a number, the shortest that reads back as the same single-precision value\n"
          "  D  a number, the shortest that reads back as the same double-precision value\n"
          "     (for F and D, \"nan\", \"inf\" and \"-inf\" are strings)\n"
          "  S  a string (the stored Windows-1252 text, written as UTF-8)\n"
          "  B  a string of lowercase hex digits, two per byte; M likewise\n"
          "  V  an array of row objects\n"
          "Two properties of one name with different types are written as \"name:T\".\n"
          "A file whose views claim more empty values than it holds bytes for (cells past\n"
          "the last value stored in their column, rows of a view without columns: more\n"
          "than 16777216 and 64 a byte of the file) is refused before anything is written.\n",
      .options = {},
      .minPositional = 1,
      .maxPositional = 1,
      .run = runDump,
  };
}

Command convertCommand() {
  return Command{
      .name = "convert",
      .summary = "Writes a datafile again in the layout asked for.",
      .usage = "convert IN OUT --layout sequential|random",
      .details =
          "Loads IN and writes its contents to OUT (created or replaced) in this\n"
          "machine's byte order and the layout given:\n"
          "  --layout sequential  everything in one forward pass, the layout a stream\n"
          "                       (and the browser's embedded directory) can deliver\n"
          "  --layout random      each column at its own place, read when first needed\n"
          "OUT appears only when it is complete; IN and OUT may be the same file. OUT is\n"
          "replaced under its own name only: should it have other names (hard links),\n"
          "they keep the old contents, and convert says so.\n",
      .options = {{"layout", "LAYOUT"}},
      .minPositional = 2,
      .maxPositional = 2,
      .run = runConvert,
  };
}

// The exit status 1 promised here is not returned by runVerify, which knows only success; it comes
// from the data errors that openDatafile and readValues throw. A file that cannot be read at all
// ends as bad usage instead.
Command verifyCommand() {
  return Command{
      .name = "verify",
      .summary = "Reads every value of a datafile and says whether it is sound.",
      .usage = "verify FILE",
      .details =
          "Loads FILE and reads every value of every table, nested ones included. Prints\n"
          "\"ok\" and exits with 0 when all of it can be read; otherwise says what is\n"
          "wrong and exits with 1.\n",
      .options = {},
      .minPositional = 1,
      .maxPositional = 1,
      .run = runVerify,
  };
}

}  // namespace vek::vekdb
