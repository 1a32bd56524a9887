/*
 * Supplies the starting inputs for each fuzz target and reads back the inputs kept as regressions.
 * A target is known by its name: targets pairs the name with its check, seedsFor picks the builder
 * of its seeds, and regressionFolder uses it as a folder name. The builders work from hand-made
 * bytes, from the sample directory's files, or from storages filled by the recipes and then
 * serialized.
 */
#include "fuzz/checks/seeds.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/io/chunk_codec.h"
#include "engine/io/chunk_packer.h"
#include "engine/io/memory_file.h"
#include "engine/store/field.h"
#include "fuzz/checks/datafile_check.h"
#include "fuzz/checks/engine_ops_check.h"
#include "fuzz/checks/resource_chunks_check.h"
#include "fuzz/checks/sample_directory.h"
#include "fuzz/checks/structure_text_check.h"
#include "tests/support/storages.h"

namespace vek::fuzz {
namespace {

using test::buildRichStorage;
using test::Bytes;
using test::bytesOf;
using test::changeRichStorage;
using test::sequentialBytes;

// A file that cannot be opened gives no bytes, not an error.
Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Deterministic bytes, for inputs that only need to be varied.
Bytes pseudoRandom(uint64_t seed, size_t size) {
  // The added 1 keeps seed 0 from giving a zero state, which the shifts and xors below would never
  // leave.
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  Bytes out(size);
  for (uint8_t& b : out) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    b = static_cast<uint8_t>(state >> 24);
  }
  return out;
}

std::vector<Seed> resourceChunkSeeds(const std::filesystem::path& sourceDir) {
  // Hand-made chunks, scrambled with the mask 0xA7: stored "Hi!" with padding; compressed
  // "abcabcabcx" and sixteen more x (back-references of distance 3 and 1); compressed "A" in an
  // odd payload; a stored chunk of no bytes.
  const Bytes storedHi = {0x0B, 0x00, 0x86, 0x69, 0xEF, 0xFF, 0xFF};
  // Unscrambling reverses the payload and masks it, giving E8 FF 61 62 63 05 03 78 0F 01. The flag
  // word 0xFFE8 has its low three bits clear, for the literals a, b, c; then 05 03 copies 6 bytes
  // from distance 3, x is a literal, and 0F 01 copies 16 bytes from distance 1.
  const Bytes compressedRuns = {0x18, 0x00, 0xA6, 0xA8, 0xDF, 0xA4,
                                0xA2, 0xC4, 0xC5, 0xC6, 0x58, 0x4F};
  // The middle byte of an odd payload has no partner to swap with and stays unmasked, so the 0x00
  // here is already the high byte of the flag word.
  const Bytes compressedA = {0x0A, 0x00, 0xE6, 0x00, 0xA7};
  const Bytes storedEmpty = {0x05, 0x00};
  // Damaged: a header claiming more bytes than the resource has; a back-reference of distance 0.
  const Bytes overlong = {0xFF, 0x00, 0x01, 0x02};
  Bytes distanceZero = {0, 0, 0x01, 0x00, 0x00, 0x00};
  // The payload is written plain and scrambled by the unscrambling routine, since swapping and
  // masking twice restores the bytes. The two header bytes stay outside the span.
  descrambleSpan(0, 0, distanceZero.data() + 2, 4);
  // The header holds the chunk's size, itself included, shifted left by one; the clear low bit
  // marks it compressed.
  distanceZero[0] = static_cast<uint8_t>(6 << 1);

  // The second argument is the read plan. 0x09 asks for 3 bytes each time; 0x42 alternates 16 and
  // 1 with a read of 0 bytes before each; 0x13 alternates 1000 and 16.
  std::vector<Seed> seeds = {
      {"hand-made", resourceChunksInput({storedHi, storedEmpty, compressedRuns, compressedA})},
      {"hand-made-small-reads", resourceChunksInput({storedHi, compressedRuns, compressedA}, 0x09)},
      {"damaged-header", resourceChunksInput({storedHi, overlong, compressedA}, 0x42)},
      {"distance-zero", resourceChunksInput({compressedRuns, distanceZero}, 0x13)},
  };
  // Chunks packed from the sample directory: the start of each file, and a piece from inside.
  for (const char* file : {"authors.tsv", "products.tsv", "structure.txt"}) {
    Bytes data = readFile(sourceDir / "resources" / "directory" / file);
    for (size_t at : {size_t(0), data.size() / 2}) {
      if (at > data.size()) continue;
      Bytes piece(data.begin() + ptrdiff_t(at),
                  data.begin() + ptrdiff_t(std::min(data.size(), at + 24000)));
      // Reached when the file is empty or could not be read.
      if (piece.empty()) continue;
      // The remainder keeps the plan below 0x40, so only the two alternating step sizes vary. An
      // offset of 100 gives plan 39, reads of 65536 and 9999 bytes in turn.
      seeds.push_back({std::string("packed-") + file + "-" + std::to_string(at),
                       resourceChunksInput(packDatafile(piece), static_cast<uint8_t>(at % 61))});
    }
  }
  return seeds;
}

std::vector<Seed> structureTextSeeds(const std::filesystem::path& sourceDir) {
  Bytes sample = readFile(sourceDir / "resources" / "directory" / "structure.txt");
  std::string stored(sample.begin(), sample.end());
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
  std::vector<Seed> seeds = {{"sample", bytesOf(stored)},
                             {"sample-root", bytesOf(Field::rootText(stored))}};
  // Besides ordinary nested structures, these have empty brackets, brackets left open or closed
  // before they open, doubled colons, and signed, zero-led or large numbers.
  const char* const texts[] = {
      "people[name:S,age:I,pets[kind:S]]",
      "a[x:I,b[y:S]]",
      "a[]",
      "g{}",
      "v[g{x:I,y:S},z:D]",
      "p[q[r[2x:I],1y:B]]",
      "a b:S:x",
      "[_[_],a[x:I",
      "[_[_]]",
      "-1 3x,05y:M, +2[z{}]",
      "99999x:I",
      "a,b]c[d",
  };
  int i = 0;
  // Names follow the position in the list, so a text inserted in the middle renames those after
  // it.
  for (const char* text : texts) seeds.push_back({"text-" + std::to_string(i++), bytesOf(text)});
  return seeds;
}

std::vector<Seed> engineOpsSeeds() {
  std::vector<Seed> seeds;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    seeds.push_back({"steps-" + std::to_string(seed), pseudoRandom(seed, 600)});
  }
  return seeds;
}

// The storages the datafile seeds are made from, each built by a function.
struct StorageRecipe {
  const char* name;
  void (*build)(Storage& storage, const std::filesystem::path& sourceDir);
};

// datafileFileSeeds looks for the name "rich"; renaming that entry would silently drop the two
// further seeds made from it.
const StorageRecipe kStorageRecipes[] = {
    {"empty", [](Storage&, const std::filesystem::path&) {}},
    {"rich", [](Storage& s, const std::filesystem::path&) { buildRichStorage(s); }},
    {"rich-changed",
     [](Storage& s, const std::filesystem::path&) {
       buildRichStorage(s);
       changeRichStorage(s, 1);
     }},
    {"sample-directory",
     [](Storage& s, const std::filesystem::path& dir) { buildSampleDirectory(s, dir, 40, 80); }},
};

std::vector<Seed> datafileStreamSeeds(const std::filesystem::path& sourceDir) {
  std::vector<Seed> seeds;
  for (const StorageRecipe& recipe : kStorageRecipes) {
    Storage storage;
    recipe.build(storage, sourceDir);
    seeds.push_back({recipe.name, sequentialBytes(storage)});
  }
  // The rich storage with its numbers in the other byte order: built on a file whose header says
  // so, written to a stream as it stands.
  Bytes swapped = {0x4C, 0x4A, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80};
  // The first two bytes tell the byte order. Exchanging them on a big-endian machine keeps the
  // file in the order that is not the machine's own.
  if (std::endian::native == std::endian::big) std::swap(swapped[0], swapped[1]);
  // Declared before the storage that points to it, so that it is destroyed after it.
  MemoryFile disk(swapped);
  Storage other(&disk);
  buildRichStorage(other);
  seeds.push_back({"rich-other-byte-order", sequentialBytes(other)});
  return seeds;
}

std::vector<Seed> datafileFileSeeds(const std::filesystem::path& sourceDir) {
  std::vector<Seed> seeds;
  for (const StorageRecipe& recipe : kStorageRecipes) {
    MemoryFile disk;
    Storage storage(&disk);
    recipe.build(storage, sourceDir);
    // The seed is taken from the disk's bytes, so the commit has to come first.
    storage.commit();
    seeds.push_back({recipe.name, disk.bytes()});
    if (std::string(recipe.name) == "rich") {
      // Committed again after changes: moved Columns leave free ranges between used ones.
      changeRichStorage(storage, 2);
      storage.commit();
      seeds.push_back({"rich-committed-twice", disk.bytes()});
      seeds.push_back({"rich-sequential", sequentialBytes(storage)});
    }
  }
  return seeds;
}

}  // namespace

// A new target needs an entry here and a branch in seedsFor, which returns no seeds for a name it
// does not know.
const std::vector<Target>& targets() {
  static const std::vector<Target> all = {
      {"resource_chunks", checkResourceChunks}, {"structure_text", checkStructureText},
      {"engine_ops", checkEngineOps},           {"stored_ops", checkStoredOps},
      {"datafile_stream", checkDatafileStream}, {"datafile_file", checkDatafileFile},
  };
  return all;
}

std::vector<Seed> seedsFor(const std::string& target, const std::filesystem::path& sourceDir) {
  if (target == "resource_chunks") return resourceChunkSeeds(sourceDir);
  if (target == "structure_text") return structureTextSeeds(sourceDir);
  if (target == "engine_ops" || target == "stored_ops") return engineOpsSeeds();
  if (target == "datafile_stream") return datafileStreamSeeds(sourceDir);
  if (target == "datafile_file") return datafileFileSeeds(sourceDir);
  return {};
}

std::filesystem::path regressionFolder(const std::string& target,
                                       const std::filesystem::path& sourceDir) {
  return sourceDir / "fuzz" / "regressions" / target;
}

std::vector<Seed> regressionsFor(const std::string& target,
                                 const std::filesystem::path& sourceDir) {
  std::vector<Seed> found;
  std::error_code error;
  // With the error code passed, a missing folder gives an empty range instead of an exception, so
  // a target without regressions yields an empty list.
  for (const auto& entry :
       std::filesystem::directory_iterator(regressionFolder(target, sourceDir), error)) {
    if (entry.is_regular_file()) {
      found.push_back({entry.path().filename().string(), readFile(entry.path())});
    }
  }
  // Directory order is unspecified; sorting by name makes the replay order the same everywhere.
  std::sort(found.begin(), found.end(),
            [](const Seed& a, const Seed& b) { return a.name < b.name; });
  return found;
}

}  // namespace vek::fuzz
