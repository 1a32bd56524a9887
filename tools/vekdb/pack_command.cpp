// pack and unpack: a datafile as the numbered chunk files the browser embeds, and back.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/quoted_text.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/file_error.h"
#include "engine/io/folder_resources.h"
#include "engine/io/memory_file.h"
#include "engine/io/posix_file.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"
#include "engine/store/free_space_map.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/output_file.h"
#include "tools/vekdb/sha256.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// The help below names the limit.
static_assert(kMaxPackedDatafileBytes == 654360000);

// Names the chunk files by their numbers, which run on without a gap from kFirstChunkId: 3 chunks
// print as "100.bin to 102.bin", a single one as "100.bin", and none leaves the names out.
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
  // An empty datafile has no percentage, since the division would be by zero. Otherwise a payload
  // of 5000 for 20000 datafile bytes prints as 25.0%.
  if (stats.datafileBytes > 0) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f",
                  100.0 * double(stats.payloadBytes) / double(stats.datafileBytes));
    out << " (" << percent << "%)";
  }
  out << "\n";
}

// The manifest pack writes beside the chunks, which unpack checks: the datafile's length and
// SHA-256, then each chunk file's SHA-256 and name, in chunk order, as sha256sum writes them:
//   datafile 23456 9f86d0...
//   4e0740...  100.bin
constexpr const char* kManifestName = "chunks.sha256";

// The parsed form of the manifest. The position in chunkHashes stands for the file name: entry i
// belongs to the chunk numbered kFirstChunkId + i, so the order must never change.
struct Manifest {
  uint64_t datafileBytes = 0;
  std::string datafileHash;
  std::vector<std::string> chunkHashes;  // of 100.bin, 101.bin, ...
};

// Must stay in step with readManifest, which accepts only this layout: the datafile line first,
// then one line per chunk with the numbers rising by one. chunks[2], for instance, is listed as
// 102.bin.
std::string manifestText(std::span<const uint8_t> datafile,
                         const std::vector<std::vector<uint8_t>>& chunks) {
  std::string text =
      "datafile " + std::to_string(datafile.size()) + " " + sha256Hex(datafile) + "\n";
  for (size_t i = 0; i < chunks.size(); ++i) {
    text +=
        sha256Hex(chunks[i]) + "  " + FolderResources::fileName(uint16_t(kFirstChunkId + i)) + "\n";
  }
  return text;
}

// Capitals are refused because the digests are later compared as plain text with what sha256Hex
// gives.
bool isHexDigest(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The manifest of the folder, or none when it has no file of that name.
std::optional<Manifest> readManifest(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kManifestName;
  std::error_code ec;
  // The link itself is examined, not what it leads to. A manifest that is a dangling link thus
  // counts as present and fails in readWholeFile, where following it would make the folder look as
  // if it had no manifest and turn the checks off.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
  const std::vector<uint8_t> bytes = readWholeFile(path);
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  Manifest manifest;
  std::string line;
  for (long number = 1; std::getline(lines, line); ++number) {
    // Only builds the error, with the current line and its number taken by reference; the callers
    // throw it.
    auto malformed = [&] {
      return dataError(path.string() + ":" + std::to_string(number),
                       "not a line of the manifest pack writes: " + quoteText(line));
    };
    std::istringstream words(line);
    std::string first, second, third;
    // Words a line does not have stay empty, and the checks below rely on that: a missing digest
    // fails isHexDigest, and a chunk line must leave third empty.
    words >> first >> second >> third;
    if (number == 1) {
      // The number has to fill the whole word. For "234x" the parse succeeds but stops at the x,
      // so end falls short and the line is refused; an empty word or a value too large for 64 bits
      // is reported through error.
      const auto [end, error] =
          std::from_chars(second.data(), second.data() + second.size(), manifest.datafileBytes);
      if (first != "datafile" || error != std::errc() || end != second.data() + second.size() ||
          !isHexDigest(third)) {
        throw malformed();
      }
      manifest.datafileHash = third;
      continue;
    }
    // The name follows from how many hashes came before: after two chunk lines the next must name
    // 102.bin. A skipped, repeated or reordered line is therefore malformed.
    const std::string expected =
        FolderResources::fileName(uint16_t(kFirstChunkId + manifest.chunkHashes.size()));
    // The count is capped at 0x10000 - 100 = 65436 chunks, the last being 65535.bin. One more
    // would wrap the 16-bit number above round to 0.
    if (!isHexDigest(first) || second != expected || !third.empty() ||
        manifest.chunkHashes.size() >= size_t(0x10000 - kFirstChunkId)) {
      throw malformed();
    }
    manifest.chunkHashes.push_back(first);
  }
  // The first line either sets this hash or throws, so an empty hash here means that the file had
  // no line at all.
  if (manifest.datafileHash.empty()) throw dataError(path.string(), "empty");
  return manifest;
}

// What the folder holds under a chunk's name: a regular file, nothing, or something else.
enum class Entry { chunk, none, other };

// Sorts what lies at path into the three cases and sets *kind, the words for an error message, for
// Entry::other only. A symbolic link to a regular file counts as a chunk.
Entry entryAt(const std::filesystem::path& path, std::string* kind) {
  std::error_code ec;
  const std::filesystem::file_status link = std::filesystem::symlink_status(path, ec);
  // Tested on the link rather than its target: a dangling link has to come out as other, since
  // none would end the run of chunks there without an error.
  if (!std::filesystem::exists(link)) return Entry::none;
  const std::filesystem::file_status target = std::filesystem::status(path, ec);
  if (std::filesystem::is_regular_file(target)) return Entry::chunk;
  if (std::filesystem::is_symlink(link) && !std::filesystem::exists(target)) {
    *kind = "a symbolic link that leads nowhere";
  } else if (const char* what = nonRegularKind(path.string())) {
    *kind = what;
  } else {
    *kind = "not a regular file";
  }
  return Entry::other;
}

// Reads the whole datafile, cuts it into chunks, writes them, and then writes the manifest
// computed from those same bytes. Errors are rethrown under the name of the file at fault: the
// datafile when it cannot be packed, the chunk file or the folder when writing fails.
int runPack(const Arguments& args, Console& console) {
  const std::string& datafile = args.positional[0];
  const std::filesystem::path folder = args.positional[1];
  // Refused by its size before it is read: a datafile too large to embed may not fit in memory.
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(datafile, sizeError);
  // A size that cannot be had is no error yet; readWholeFile then reports what is wrong with the
  // path.
  if (!sizeError) {
    try {
      checkPackable(size);
    } catch (const EngineError& e) {
      throw dataError(datafile, e.what());
    }
  }
  const std::vector<uint8_t> bytes = readWholeFile(datafile);
  PackStats stats;
  std::vector<std::vector<uint8_t>> chunks;
  try {
    chunks = packDatafile(bytes, &stats);
    writeChunkFiles(folder, chunks);
  } catch (const FileError& e) {
    // An error that carries no file name is reported against the folder.
    throw fileError(e.fileName().empty() ? folder.string() : e.fileName(),
                    "cannot write: " + describeFileError(e));
  } catch (const EngineError& e) {
    throw dataError(datafile, e.what());
  }
  // After the chunks: should this fail, the manifest left from before no longer matches them,
  // and unpack says so.
  const std::string manifest = manifestText(bytes, chunks);
  // The span only views the text in manifest, which outlives the call.
  writeWholeFile(folder / kManifestName,
                 std::span(reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size()));
  if (args.has("stats")) printStats(stats, console.out);
  return exitSuccess;
}

// Checks in widening steps: each chunk alone, then the count of chunks, then the joined datafile
// against the manifest, and last a full load of it as a storage. OUT is replaced only after all of
// them pass, because a throw on the way destroys output uncommitted and so removes its temporary
// file.
int runUnpack(const Arguments& args, Console& console) {
  const std::filesystem::path folder = args.positional[0];
  const std::filesystem::path out = args.positional[1];
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    throw fileError(folder.string(),
                    std::filesystem::exists(folder, ec) ? "is not a folder" : "no such folder");
  }
  // A bad output is found before the chunks are read.
  OutputFile output(out);
  const std::optional<Manifest> manifest = readManifest(folder);
  const std::string manifestName = quoteText(kManifestName);
  setUnscrambleRoutine(descrambleSpan);

  // Each chunk read as the browser reads it, alone, so that its bytes are known to be its own.
  std::vector<uint8_t> datafile;
  std::vector<uint64_t> chunkStarts;
  // Wider than the 16-bit chunk number so that the loop can end: after 65535.bin it reaches 65536,
  // where a uint16_t would wrap to 0 and go on.
  uint32_t id = kFirstChunkId;
  for (; id <= 0xFFFF; ++id) {
    const std::string name = FolderResources::fileName(uint16_t(id));
    const std::filesystem::path path = folder / name;
    std::string kind;
    const Entry entry = entryAt(path, &kind);
    if (entry == Entry::none) break;
    if (entry == Entry::other) throw dataError(path.string(), "is " + kind + ", not a chunk file");
    const std::vector<uint8_t> bytes = readWholeFile(path);
    // The first two bytes, low byte first, hold the chunk's length above their lowest bit, and
    // that length includes these two bytes. Bytes 09 00 make 9, and 9 >> 1 gives 4: two bytes of
    // header and two of payload. A file too short for the header gets 0 and is refused below.
    const uint32_t meaningful = bytes.size() >= 2 ? uint32_t(bytes[0] | (bytes[1] << 8)) >> 1 : 0;
    if (meaningful < 2 || meaningful > bytes.size())
      throw dataError(path.string(), "damaged chunk");
    if (manifest) {
      // This chunk's start is pushed only further down, so the size is still the index of the
      // chunk in hand: 0 for 100.bin.
      const size_t index = chunkStarts.size();
      if (index >= manifest->chunkHashes.size()) {
        throw dataError(path.string(), "lies past the last chunk " + manifestName + " lists (" +
                                           std::to_string(manifest->chunkHashes.size()) +
                                           " chunks)");
      }
      // Looked at before the hash, which such a file would fail as well, so that the message can
      // say how many bytes are too many.
      if (bytes.size() > meaningful) {
        throw dataError(path.string(), "holds " + std::to_string(bytes.size() - meaningful) +
                                           " bytes after the chunk's " +
                                           std::to_string(meaningful) + " bytes");
      }
      if (sha256Hex(bytes) != manifest->chunkHashes[index]) {
        throw dataError(path.string(), "does not match " + manifestName + ": it is damaged");
      }
    }
    MemoryResources one;
    one.add(resource_type::kRcData, uint16_t(id), bytes);
    ResourceStream stream(one, uint16_t(id));
    std::vector<uint8_t> expanded(kChunkCapacity + 1);
    // Cuts the buffer to the number of bytes the stream delivered.
    expanded.resize(stream.read(expanded.data(), uint32_t(expanded.size())));
    // A chunk of payload expands to something; nothing at all means the reader refused it.
    if (expanded.empty() && meaningful > 2) throw dataError(path.string(), "damaged chunk");
    // Recorded before the chunk's bytes are appended, so that it is the offset in datafile where
    // the chunk begins; the search for the last needed chunk below depends on it.
    chunkStarts.push_back(datafile.size());
    datafile.insert(datafile.end(), expanded.begin(), expanded.end());
  }
  // The chunks end at the first missing number; a chunk after a gap would be left out.
  std::string kind;
  const std::string next = FolderResources::fileName(uint16_t(id + 1));
  // The bound keeps id + 1 within 16 bits; after 65535.bin there is no next number to look for.
  if (id < 0xFFFF && entryAt(folder / next, &kind) != Entry::none) {
    throw dataError((folder / FolderResources::fileName(uint16_t(id))).string(),
                    "missing, but " + next + " follows it");
  }
  // The loop has already refused chunks beyond the list, so only too few can be left to find.
  // After a full run id is 65536, but a manifest cannot list more than the 65436 chunks then read,
  // so that number is never turned into a name here.
  if (manifest && chunkStarts.size() < manifest->chunkHashes.size()) {
    throw dataError((folder / FolderResources::fileName(uint16_t(id))).string(),
                    "missing, but " + manifestName + " lists " +
                        std::to_string(manifest->chunkHashes.size()) + " chunks");
  }
  if (datafile.empty()) {
    throw dataError((folder / FolderResources::fileName(kFirstChunkId)).string(),
                    "missing: the folder holds no chunks");
  }
  const std::string name = folder.string();
  // The length is compared first, so the hash is computed only when the lengths agree.
  if (manifest && (datafile.size() != manifest->datafileBytes ||
                   sha256Hex(datafile) != manifest->datafileHash)) {
    throw dataError(name, "the chunks make a datafile of " + std::to_string(datafile.size()) +
                              " bytes that does not match the one " + manifestName + " names (" +
                              std::to_string(manifest->datafileBytes) + " bytes)");
  }
  // Every chunk there was read, yet the last may still be gone, or more may follow the datafile's
  // end: only a load tells where the datafile ends.
  readValues(name, [&] {
    // The bytes are moved into the file to spare a second copy, which leaves datafile without
    // usable contents until they are copied back below.
    MemoryFile file(std::move(datafile));
    Storage storage(&file);
    // A failed load is found through loadError, so it has to be asked before any value is read.
    if (!storage.loadError().empty()) {
      throw dataError(name, "the chunks do not hold a whole datafile: " + storage.loadError());
    }
    readEveryValue(storage);
    // Has to come before the return below: the size tests and the final write both use datafile.
    datafile = file.bytes();
    const uint64_t end = storage.core().freeSpace().endOfUse();
    if (datafile.size() <= end) return;
    // The last chunk the datafile needs, and what follows its end.
    size_t last = chunkStarts.size() - 1;
    while (last > 0 && chunkStarts[last] >= end) --last;
    // Turns an index in chunkStarts back into the path of its chunk file.
    auto chunkPath = [&](size_t index) {
      return (folder / FolderResources::fileName(uint16_t(kFirstChunkId + index))).string();
    };
    // With chunks starting at 0, 10000 and 20000 and an end at 15000, last stops at 1, so 102.bin
    // is reported as lying past the end. With an end at 25000, last stays 2 and the surplus is
    // inside 102.bin itself.
    if (last + 1 < chunkStarts.size()) {
      throw dataError(chunkPath(last + 1),
                      "lies past the end of the datafile the chunks before "
                      "it hold");
    }
    throw dataError(chunkPath(last), "holds " + std::to_string(datafile.size() - end) +
                                         " bytes after the datafile's end");
  });
  // Given only after the load has passed, so it warns about chunks that do make a readable
  // datafile.
  if (!manifest) {
    console.err << "vekdb: warning: " << name << " has no " << kManifestName
                << ": nothing shows that the chunks are undamaged (pack writes one)\n";
  }
  // Commits output, which gives the temporary file the name OUT; the note about hard links is
  // meant for after this.
  writeWholeFile(output, datafile);
  if (const std::string note = output.linkNote(); !note.empty()) {
    console.err << "vekdb: warning: " << note << "\n";
  }
  return exitSuccess;
}

}  // namespace

// Exactly two positional arguments are required, which is what lets runPack index both without a
// check. The option's name must match the one runPack asks for with args.has.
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
          "Beside them goes DIR/chunks.sha256, which unpack checks: the datafile's length\n"
          "and SHA-256, then each chunk's SHA-256 as sha256sum writes it (the browser\n"
          "embeds the numbered chunks only).\n"
          "\n"
          "  --stats  print the number of chunks, how many are stored uncompressed, and\n"
          "           the total payload against the datafile's size\n",
      .options = {{"stats", ""}},
      .minPositional = 2,
      .maxPositional = 2,
      .run = runPack,
  };
}

// As with pack, the fixed count of two arguments covers the unchecked indexing in runUnpack.
Command unpackCommand() {
  return Command{
      .name = "unpack",
      .summary = "Reads packed chunk files back into the datafile they hold.",
      .usage = "unpack DIR OUT",
      .details =
          "Reads DIR/100.bin, DIR/101.bin, ... in order, as the browser does, up to the\n"
          "first missing number, and writes the datafile to OUT (created or replaced). A\n"
          "damaged chunk, an entry that is no file (a folder, say), a gap before further\n"
          "chunks, a folder without chunks, chunks that do not make a whole datafile (the\n"
          "last ones missing) and chunks or bytes after the datafile's end are errors and\n"
          "write nothing. With DIR/chunks.sha256 (pack writes it), every chunk and the\n"
          "datafile must match it, and a chunk must hold no bytes after its own; without\n"
          "it, unpack warns that nothing shows the chunks undamaged.\n",
      .options = {},
      .minPositional = 2,
      .maxPositional = 2,
      .run = runUnpack,
  };
}

}  // namespace vek::vekdb
