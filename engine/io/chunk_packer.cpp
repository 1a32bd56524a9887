#include "engine/io/chunk_packer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/error.h"
#include "engine/io/file_error.h"
#include "engine/io/folder_resources.h"

namespace vek {

namespace {

// ---- Match finding ---------------------------------------------------------------------------
//
// The chunk's positions are sorted by their first kMaxMatchLength bytes. For strings in sorted
// order the common prefix of two of them is the minimum of the adjacent common prefixes between
// them, so among the positions inside the window the longest match of a position is with its
// nearest window neighbour in sorted order on one side or the other. The window (the 4095
// positions before the current one) is a set of ranks with predecessor and successor queries.

// A set of ranks as a two-level bitmap: predecessor and successor in a few word scans.
class RankSet {
 public:
  explicit RankSet(size_t size)
      : words_((size + 63) / 64, 0), summary_((words_.size() + 63) / 64, 0) {}

  void insert(size_t r) {
    words_[r >> 6] |= uint64_t(1) << (r & 63);
    summary_[r >> 12] |= uint64_t(1) << ((r >> 6) & 63);
  }

  void erase(size_t r) {
    uint64_t& word = words_[r >> 6];
    word &= ~(uint64_t(1) << (r & 63));
    if (word == 0) summary_[r >> 12] &= ~(uint64_t(1) << ((r >> 6) & 63));
  }

  // The largest member below r, or -1.
  ptrdiff_t before(size_t r) const {
    size_t w = r >> 6;
    uint64_t below = words_[w] & ((uint64_t(1) << (r & 63)) - 1);
    if (below != 0) return ptrdiff_t(w * 64 + 63 - std::countl_zero(below));
    ptrdiff_t word = wordBefore(w);
    if (word < 0) return -1;
    return ptrdiff_t(size_t(word) * 64 + 63 - std::countl_zero(words_[size_t(word)]));
  }

  // The smallest member above r, or -1.
  ptrdiff_t after(size_t r) const {
    size_t w = r >> 6;
    uint64_t above = (r & 63) == 63 ? 0 : words_[w] & ~((uint64_t(2) << (r & 63)) - 1);
    if (above != 0) return ptrdiff_t(w * 64 + std::countr_zero(above));
    ptrdiff_t word = wordAfter(w);
    if (word < 0) return -1;
    return ptrdiff_t(size_t(word) * 64 + std::countr_zero(words_[size_t(word)]));
  }

 private:
  // The last non-empty word before word w, or -1.
  ptrdiff_t wordBefore(size_t w) const {
    size_t s = w >> 6;
    uint64_t below = summary_[s] & ((uint64_t(1) << (w & 63)) - 1);
    for (;;) {
      if (below != 0) return ptrdiff_t(s * 64 + 63 - std::countl_zero(below));
      if (s == 0) return -1;
      below = summary_[--s];
    }
  }

  // The first non-empty word after word w, or -1.
  ptrdiff_t wordAfter(size_t w) const {
    size_t s = w >> 6;
    uint64_t above = (w & 63) == 63 ? 0 : summary_[s] & ~((uint64_t(2) << (w & 63)) - 1);
    for (;;) {
      if (above != 0) return ptrdiff_t(s * 64 + std::countr_zero(above));
      if (++s == summary_.size()) return -1;
      above = summary_[s];
    }
  }

  std::vector<uint64_t> words_;
  std::vector<uint64_t> summary_;
};

// Range minimum over the adjacent common prefixes, answered in constant time.
class PrefixMinimum {
 public:
  explicit PrefixMinimum(std::vector<uint8_t> values) {
    levels_.push_back(std::move(values));
    size_t n = levels_[0].size();
    for (size_t span = 2; span <= n; span *= 2) {
      const std::vector<uint8_t>& prev = levels_.back();
      std::vector<uint8_t> next(n - span + 1);
      for (size_t i = 0; i + span <= n; ++i) {
        uint8_t a = prev[i], b = prev[i + span / 2];
        next[i] = a < b ? a : b;
      }
      levels_.push_back(std::move(next));
    }
  }

  // Minimum of values[from .. to], from <= to.
  uint8_t min(size_t from, size_t to) const {
    size_t level = std::bit_width(to - from + 1) - 1;
    return std::min(levels_[level][from], levels_[level][to + 1 - (size_t(1) << level)]);
  }

 private:
  std::vector<std::vector<uint8_t>> levels_;
};

void checkChunkSize(std::span<const uint8_t> data) {
  if (data.size() > kChunkCapacity) {
    throw EngineError("a chunk holds at most " + std::to_string(kChunkCapacity) + " bytes, not " +
                      std::to_string(data.size()));
  }
}

}  // namespace

std::vector<ChunkMatch> findLongestMatches(std::span<const uint8_t> data) {
  checkChunkSize(data);
  const size_t n = data.size();
  std::vector<ChunkMatch> matches(n);
  if (n < kMinMatchLength) return matches;

  // Sort the positions by their first kMaxMatchLength bytes, least significant byte first, each
  // pass a stable counting sort; a position near the end of the chunk has a shorter key, and the
  // missing bytes sort below every byte value. Equal keys stay in position order.
  const uint8_t* bytes = data.data();
  std::vector<uint16_t> sorted(n);
  std::vector<uint16_t> scratch(n);
  for (size_t p = 0; p < n; ++p) sorted[p] = static_cast<uint16_t>(p);
  for (size_t k = kMaxMatchLength; k-- > 0;) {
    uint32_t start[257 + 1] = {};
    for (size_t p = 0; p < n; ++p) start[(p + k < n ? bytes[p + k] + 1 : 0) + 1]++;
    for (size_t b = 1; b <= 257; ++b) start[b] += start[b - 1];
    for (size_t i = 0; i < n; ++i) {
      size_t p = sorted[i];
      scratch[start[p + k < n ? bytes[p + k] + 1 : 0]++] = static_cast<uint16_t>(p);
    }
    sorted.swap(scratch);
  }

  std::vector<uint16_t> rank(n);
  std::vector<uint8_t> common(n, 0);  // common[i]: prefix shared by sorted[i - 1] and sorted[i]
  for (size_t i = 0; i < n; ++i) {
    rank[sorted[i]] = static_cast<uint16_t>(i);
    if (i == 0) continue;
    size_t a = sorted[i - 1];
    size_t b = sorted[i];
    size_t limit = n - (a > b ? a : b);
    if (limit > kMaxMatchLength) limit = kMaxMatchLength;
    size_t k = 0;
    while (k < limit && bytes[a + k] == bytes[b + k]) ++k;
    common[i] = static_cast<uint8_t>(k);
  }
  PrefixMinimum shared(std::move(common));

  RankSet window(n);
  for (size_t p = 0; p < n; ++p) {
    if (p > kMaxMatchDistance) window.erase(rank[p - kMaxMatchDistance - 1]);
    size_t r = rank[p];
    size_t bestLength = 0;
    size_t bestSource = 0;
    if (ptrdiff_t left = window.before(r); left >= 0) {
      bestLength = shared.min(size_t(left) + 1, r);
      bestSource = sorted[size_t(left)];
    }
    if (ptrdiff_t right = window.after(r); right >= 0) {
      size_t length = shared.min(r + 1, size_t(right));
      size_t source = sorted[size_t(right)];
      if (length > bestLength || (length == bestLength && source > bestSource)) {
        bestLength = length;
        bestSource = source;
      }
    }
    if (bestLength >= kMinMatchLength) {
      matches[p].length = static_cast<uint8_t>(bestLength);
      matches[p].distance = static_cast<uint16_t>(p - bestSource);
    }
    window.insert(r);
  }
  return matches;
}

// ---- Optimal parse ---------------------------------------------------------------------------
//
// A shortest path over the states (position, items so far modulo 16): a literal costs 1 byte, a
// back-reference 2, and an item that opens a group (slot 0) 2 more for its flag word. Any match
// of length 2 up to the longest one at a position is available (a shorter copy from the same
// source), and every back-reference costs the same whatever its distance, so the longest match
// per position is all the search needs. Two slots at one position differ in the flag words still
// to come by at most one, so a state 2 or more bytes dearer than the cheapest at its position
// can never lead to a shorter payload and is not expanded.

std::vector<uint8_t> compressChunk(std::span<const uint8_t> data) {
  const std::vector<ChunkMatch> matches = findLongestMatches(data);
  const size_t n = data.size();
  constexpr uint32_t kSlots = kItemsPerGroup;
  constexpr uint32_t kUnreached = UINT32_MAX;

  std::vector<uint32_t> cost((n + 1) * kSlots, kUnreached);
  std::vector<uint8_t> step((n + 1) * kSlots, 0);  // length of the item that reached the state
  cost[0] = 0;
  for (size_t p = 0; p < n; ++p) {
    const uint32_t* here = &cost[p * kSlots];
    uint32_t cheapest = kUnreached;
    for (uint32_t s = 0; s < kSlots; ++s) cheapest = here[s] < cheapest ? here[s] : cheapest;
    if (cheapest == kUnreached) continue;
    const uint32_t worthExpanding = cheapest + 2;
    const size_t longest = matches[p].length;
    for (uint32_t s = 0; s < kSlots; ++s) {
      if (here[s] >= worthExpanding) continue;
      uint32_t c = here[s] + (s == 0 ? 2 : 0);  // an item in slot 0 opens a group
      size_t state = (p + 1) * kSlots + (s + 1) % kSlots;
      if (c + 1 < cost[state]) {
        cost[state] = c + 1;
        step[state] = 1;
      }
      for (size_t length = kMinMatchLength; length <= longest; ++length) {
        state += kSlots;
        if (c + 2 < cost[state]) {
          cost[state] = c + 2;
          step[state] = static_cast<uint8_t>(length);
        }
      }
    }
  }

  // Walk the cheapest path back from the end, then write it front to back.
  const uint32_t* last = &cost[n * kSlots];
  uint32_t slot = static_cast<uint32_t>(std::min_element(last, last + kSlots) - last);
  const uint32_t payloadSize = last[slot];
  std::vector<uint8_t> items;  // item lengths, back to front
  for (size_t p = n; p > 0;) {
    uint8_t length = step[p * kSlots + slot];
    items.push_back(length);
    p -= length;
    slot = (slot + kSlots - 1) % kSlots;
  }

  std::vector<uint8_t> payload;
  payload.reserve(payloadSize);
  size_t flagAt = 0;
  size_t p = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    size_t length = items[items.size() - 1 - k];
    size_t item = k % kItemsPerGroup;
    if (item == 0) {
      flagAt = payload.size();
      payload.push_back(0);
      payload.push_back(0);
    }
    if (length == 1) {
      payload.push_back(data[p]);
    } else {
      uint32_t distance = matches[p].distance;
      payload[flagAt + item / 8] |= static_cast<uint8_t>(1u << (item % 8));
      payload.push_back(static_cast<uint8_t>(((distance >> 8) << 4) | (length - 1)));
      payload.push_back(static_cast<uint8_t>(distance & 0xFF));
    }
    p += length;
  }
  return payload;
}

std::vector<uint8_t> packChunk(std::span<const uint8_t> data, bool* stored) {
  checkChunkSize(data);
  std::vector<uint8_t> compressed = compressChunk(data);
  bool keepStored = compressed.size() >= data.size();

  std::span<const uint8_t> payload = keepStored ? data : std::span<const uint8_t>(compressed);
  std::vector<uint8_t> resource(2 + payload.size());
  resource[0] = keepStored ? 1 : 0;
  std::copy(payload.begin(), payload.end(), resource.begin() + 2);
  // The reader trusts nothing, but a chunk that does not expand to its data must not ship.
  std::vector<uint8_t> expanded(kChunkCapacity);
  int32_t got = expandChunk(resource, expanded);
  if (got != int32_t(data.size()) || !std::equal(data.begin(), data.end(), expanded.begin())) {
    throw EngineError("packed chunk does not expand to its data");
  }

  uint32_t size = static_cast<uint32_t>(resource.size());
  uint32_t header = (size << 1) | (keepStored ? 1u : 0u);
  resource[0] = static_cast<uint8_t>(header & 0xFF);
  resource[1] = static_cast<uint8_t>(header >> 8);
  descrambleSpan(0, 0, resource.data() + 2, static_cast<uint16_t>(size - 2));
  if (stored != nullptr) *stored = keepStored;
  return resource;
}

void checkPackable(uint64_t datafileBytes) {
  if (datafileBytes <= kMaxPackedDatafileBytes) return;
  throw EngineError("the datafile is " + std::to_string(datafileBytes) +
                    " bytes; the embedded chunks " + std::to_string(kFirstChunkId) +
                    " to 65535 carry at most " + std::to_string(kMaxPackedDatafileBytes) +
                    " bytes (" + std::to_string(kChunkCapacity) + " a chunk)");
}

std::vector<std::vector<uint8_t>> packDatafile(std::span<const uint8_t> datafile,
                                               PackStats* stats) {
  checkPackable(datafile.size());
  PackStats totals;
  totals.datafileBytes = datafile.size();
  std::vector<std::vector<uint8_t>> resources;
  for (size_t at = 0; at < datafile.size(); at += kChunkCapacity) {
    size_t length = std::min<size_t>(kChunkCapacity, datafile.size() - at);
    bool stored = false;
    resources.push_back(packChunk(datafile.subspan(at, length), &stored));
    totals.chunks++;
    totals.storedChunks += stored ? 1 : 0;
    totals.payloadBytes += resources.back().size() - 2;
  }
  if (stats != nullptr) *stats = totals;
  return resources;
}

// ---- Chunk files -----------------------------------------------------------------------------

namespace {

[[noreturn]] void fail(int error, const std::filesystem::path& path) {
  throw FileError(FileError::causeOfErrno(error), error, path.string());
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) fail(errno, path);
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  int error = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    fail(error, path);
  }
}

// The id a chunk file name stands for, when it is exactly the name the reader would ask for.
int chunkIdOf(const std::string& name) {
  if (name.size() < 5 || name.size() > 9 || name.compare(name.size() - 4, 4, ".bin") != 0) {
    return -1;
  }
  std::string digits = name.substr(0, name.size() - 4);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  int id = std::stoi(digits);
  if (id > 0xFFFF || std::to_string(id) != digits) return -1;
  return id;
}

}  // namespace

void writeChunkFiles(const std::filesystem::path& folder,
                     const std::vector<std::vector<uint8_t>>& resources, uint16_t firstId) {
  if (resources.size() > size_t(0x10000 - firstId)) {
    throw EngineError("too many chunks: " + std::to_string(resources.size()) + " from id " +
                      std::to_string(firstId) + " pass id 65535");
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) fail(ec.value(), folder);

  // Every chunk is written in full before any of the old ones is replaced, so that a failure
  // while writing leaves the folder as it was.
  std::vector<std::filesystem::path> written;
  auto discardWritten = [&] {
    std::error_code ignored;
    for (const std::filesystem::path& path : written) std::filesystem::remove(path, ignored);
  };
  try {
    for (size_t i = 0; i < resources.size(); ++i) {
      std::filesystem::path temporary =
          folder / (FolderResources::fileName(uint16_t(firstId + i)) + ".tmp");
      writeFile(temporary, resources[i]);
      written.push_back(std::move(temporary));
    }
  } catch (...) {
    discardWritten();
    throw;
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    std::filesystem::path path = folder / FolderResources::fileName(uint16_t(firstId + i));
    std::filesystem::rename(written[i], path, ec);
    if (ec) {
      discardWritten();
      fail(ec.value(), path);
    }
  }

  const size_t end = firstId + resources.size();
  std::vector<std::filesystem::path> stale;
  std::filesystem::directory_iterator entry(folder, ec);
  for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
    int id = chunkIdOf(entry->path().filename().string());
    std::error_code typeError;
    if (id >= 0 && size_t(id) >= end && entry->is_regular_file(typeError)) {
      stale.push_back(entry->path());
    }
  }
  if (ec) fail(ec.value(), folder);
  for (const std::filesystem::path& path : stale) {
    if (!std::filesystem::remove(path, ec) && ec) fail(ec.value(), path);
  }
}

}  // namespace vek
