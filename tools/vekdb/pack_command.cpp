// pack and unpack: a datafile as the numbered chunk files the browser embeds, and back.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/file_error.h"
#include "engine/io/folder_resources.h"
#include "engine/io/memory_file.h"
#include "engine/io/resource_stream.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/output_file.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// The help below names the limit.
static_assert(kMaxPackedDatafileBytes == 654360000);

// The chunks are numbered without gaps, so the last name follows from the count: three chunks
// starting at 100.bin end at 102.bin.
void printStats(const PackStats& stats, std::ostream& out) {
  out << "chunks: " << stats.chunks;
  if (stats.chunks == 1) {
    out << " (" << FolderResources::fileName(kFirstChunkId) << ")";
  } else if (stats.chunks > 1) {
    out << " (" << FolderResources::fileName(kFirstChunkId) << " to "
        << FolderResources::fileName(uint16_t(kFirstChunkId + stats.chunks - 1)) << ")";
  }
  out << "\nstored: " << stats.storedChunks << "\npayload: " << stats.payloadBytes << " of "
      << stats.datafileBytes << " datafile bytes";
  // An empty datafile has no ratio to print, and the division would be by zero. 2500 payload bytes
  // of 10000 print as 25.0%.
  if (stats.datafileBytes > 0) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f",
                  100.0 * double(stats.payloadBytes) / double(stats.datafileBytes));
    out << " (" << percent << "%)";
  }
  out << "\n";
}

int runPack(const Arguments& args, Console& console) {
  const std::string& datafile = args.positional[0];
  const std::filesystem::path folder = args.positional[1];
  // Refused by its size before it is read: a datafile too large to embed may not fit in memory.
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(datafile, sizeError);
  // A failure to get the size is not reported here: readWholeFile below meets the same path and
  // words the error the tool's way.
  if (!sizeError) {
    try {
      // Chunk numbers run from 100 to 65535, which makes 65436 chunks of at most 10000 bytes each,
      // hence the limit of 654360000 bytes.
      checkPackable(size);
    } catch (const EngineError& e) {
      throw dataError(datafile, e.what());
    }
  }
  const std::vector<uint8_t> bytes = readWholeFile(datafile);
  PackStats stats;
  std::vector<std::vector<uint8_t>> chunks;
  try {
    // Packing ends before the first chunk file is written, so a datafile that cannot be packed
    // leaves the folder as it was.
    chunks = packDatafile(bytes, &stats);
    writeChunkFiles(folder, chunks);
  } catch (const FileError& e) {
    // The datafile is already in memory, so a file failure here concerns the output: it names the
    // folder when the error carries no file name and ends with exitBadUsage, whereas an
    // EngineError blames the datafile with exitBadData.
    throw fileError(e.fileName().empty() ? folder.string() : e.fileName(),
                    "cannot write: " + describeFileError(e));
  } catch (const EngineError& e) {
    throw dataError(datafile, e.what());
  }
  if (args.has("stats")) printStats(stats, console.out);
  return exitSuccess;
}

int runUnpack(const Arguments& args, Console&) {
  const std::filesystem::path folder = args.positional[0];
  const std::filesystem::path out = args.positional[1];
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    throw fileError(folder.string(),
                    std::filesystem::exists(folder, ec) ? "is not a folder" : "no such folder");
  }
  // A bad output is found before the chunks are read.
  OutputFile output(out);
  FolderResources chunks(folder);
  setUnscrambleRoutine(descrambleSpan);
  ResourceStream stream(chunks, kFirstChunkId);
  std::vector<uint8_t> datafile;
  std::vector<uint8_t> buffer(1 << 16);
  // A short read marks the end of the stream: 70000 bytes arrive as 65536 and then 4464. A length
  // that is an exact multiple of the buffer takes one more read, which returns 0.
  for (;;) {
    const uint32_t n = stream.read(buffer.data(), uint32_t(buffer.size()));
    datafile.insert(datafile.end(), buffer.begin(), buffer.begin() + n);
    if (n < buffer.size()) break;
  }
  // The stream ends quietly at the first chunk it cannot use. That is the end of the data only
  // when the chunk is missing and no later one is there; otherwise the datafile would come out
  // cut short.
  const uint32_t end = stream.nextResourceId() - 1;
  // The range test comes before the narrowing to 16 bits: after a full set of chunks id can be
  // 65536, which would otherwise wrap round to 0.
  auto present = [&](uint32_t id) {
    return id <= 0xFFFF &&
           std::filesystem::is_regular_file(folder / FolderResources::fileName(uint16_t(id)), ec);
  };
  // The file is there, yet the stream stopped at it, so its contents were unusable.
  if (present(end)) {
    throw dataError((folder / FolderResources::fileName(uint16_t(end))).string(), "damaged chunk");
  }
  // With 100.bin to 102.bin and 104.bin in the folder the stream stops at 103, and 104 shows that
  // 103 is a gap and not the end.
  if (present(end + 1)) {
    throw dataError((folder / FolderResources::fileName(uint16_t(end))).string(),
                    "missing, but " + FolderResources::fileName(uint16_t(end + 1)) + " follows it");
  }
  if (datafile.empty()) {
    throw dataError((folder / FolderResources::fileName(kFirstChunkId)).string(),
                    "missing: the folder holds no chunks");
  }
  // Every chunk there was read, yet the last may still be gone: only a load tells whether the
  // bytes make a whole datafile.
  const std::string name = folder.string();
  // The lambda lends the bytes to a MemoryFile and takes them back once the storage has loaded and
  // its values have been read; without that last step there would be nothing dependable left to
  // write.
  readValues(name, [&] {
    MemoryFile file(std::move(datafile));
    Storage storage(&file);
    if (!storage.loadError().empty()) {
      throw dataError(name, "the chunks do not hold a whole datafile: " + storage.loadError());
    }
    readEveryValue(storage);
    datafile = file.bytes();
  });
  // The first write to the output's temporary file, followed by its commit. An exception before
  // this point destroys output uncommitted, which removes the temporary file and leaves an older
  // OUT untouched.
  writeWholeFile(output, datafile);
  return exitSuccess;
}

}  // namespace

// runPack takes its two positional arguments by index without checking, so both counts here must
// stay at 2.
Command packCommand() {
  return Command{
      .name = "pack",
      .summary = "Cuts a datafile into the compressed chunk files the browser embeds.",
      .usage = "pack DATAFILE DIR [--stats]",
      .details =
          "Writes DIR/100.bin, DIR/101.bin, ... (creating DIR), each chunk holding at most\n"
          "10000 bytes of DATAFILE in the shorter of its stored and compressed forms, and\n"
          "removes higher-numbered chunk files left from a longer datafile. Other files in\n"
          "DIR are left alone. The chunks replace the old ones only once all are written.\n"
          "The chunks run up to 65535.bin, so DATAFILE may be at most 654360000 bytes.\n"
          "\n"
          "  --stats  print the number of chunks, how many are stored uncompressed, and\n"
          "           the total payload against the datafile's size\n",
      .options = {{"stats", ""}},
      .minPositional = 2,
      .maxPositional = 2,
      .run = runPack,
  };
}

Command unpackCommand() {
  return Command{
      .name = "unpack",
      .summary = "Reads packed chunk files back into the datafile they hold.",
      .usage = "unpack DIR OUT",
      .details =
          "Reads DIR/100.bin, DIR/101.bin, ... in order, as the browser does, up to the\n"
          "first missing number, and writes the datafile to OUT (created or replaced). A\n"
          "damaged chunk, a gap before further chunks, a folder without chunks, or chunks\n"
          "that do not make a whole datafile (the last ones missing) are errors and write\n"
          "nothing.\n",
      .options = {},
      .minPositional = 2,
      .maxPositional = 2,
      .run = runUnpack,
  };
}

}  // namespace vek::vekdb
