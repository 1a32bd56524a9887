/*
 * Turns a finished word index into one flat byte image and back, so that an index can be loaded
 * instead of built. Writing waits for the index, then lays down what it was built from, followed
 * by its arrays. Reading runs the opposite way through a cursor whose failure is sticky, and
 * checks sizes, order and row numbers before an image counts as sound. Taking compares the
 * fingerprint, charset, row count and search properties with the caller's, then moves the arrays
 * into a new index, so an image yields one index at most. The fingerprint is a hash chained over
 * the datafile's chunks.
 */
#include "app/prebuilt_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "app/unicode_folding.h"
#include "app/word_index.h"
#include "common/list_limits.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"

namespace vek {

namespace {

constexpr char kMagic[4] = {'V', 'K', 'I', 'X'};
// The reader refuses any other number, so a change to the layout or to the meaning of the arrays
// needs a new one here.
constexpr uint32_t kFormat = 1;

// by must lie between 1 and 63: at 0 the right shift would be by 64 bits, which is undefined.
uint64_t rotateLeft(uint64_t x, int by) {
  return (x << by) | (x >> (64 - by));
}

// Both multipliers are odd, so multiplying by them modulo 2^64 loses no information. Fingerprints
// are stored in images, so changing these or any step of the hash makes images already packed fail
// to match.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;

// Copies the bytes because at need not be aligned, and swaps them on big-endian machines so that
// the value is the same everywhere.
uint64_t load64(const uint8_t* at) {
  uint64_t v = 0;
  std::memcpy(&v, at, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Four lanes of 8 bytes a step, so that a chunk is hashed at the speed of memory.
uint64_t hashBytes(uint64_t seed, const uint8_t* bytes, size_t size) {
  uint64_t lane[4] = {seed + kPrime1, seed ^ kPrime2, seed, seed - kPrime1};
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (int k = 0; k < 4; ++k) {
      lane[k] = rotateLeft(lane[k] + load64(bytes + at + 8 * k) * kPrime2, 31) * kPrime1;
    }
  }
  uint64_t h = rotateLeft(lane[0], 1) + rotateLeft(lane[1], 7) + rotateLeft(lane[2], 12) +
               rotateLeft(lane[3], 18) + size;
  // The 0 to 31 bytes left over go in one at a time: a chunk of 70 bytes takes two steps of 32,
  // then 6 single bytes.
  for (; at < size; ++at) h = rotateLeft(h ^ (bytes[at] * kPrime1), 11) * kPrime2;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  return h;
}

// Appends numbers little-endian.
class Writer {
 public:
  void u8(uint8_t v) { out.push_back(char(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char(v >> (8 * i)));
  }
  // 7 bits a byte, the lowest first, every byte but the last with its top bit set.
  void number(uint64_t v) {
    // 300 is written as 0xAC 0x02: the low seven bits, 0x2C, with the top bit set, then 300 >> 7 =
    // 2. The cast to char drops the higher bits.
    for (; v >= 0x80; v >>= 7) out.push_back(char(v | 0x80));
    out.push_back(char(v));
  }
  void bytes(const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }
  std::string out;
};

// Takes numbers and arrays from the front of the image; every take fails once the image is too
// short for it, and so does every one after.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : at_(bytes), left_(size) {}
  bool ok() const { return ok_; }
  size_t left() const { return left_; }
  const uint8_t* take(uint64_t size) {
    // size is compared as 64 bits before it is narrowed, so a huge length in the image cannot wrap
    // where size_t is smaller. The pointer returned points into the caller's bytes.
    if (!ok_ || size > left_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* start = at_;
    at_ += size_t(size);
    left_ -= size_t(size);
    return start;
  }
  uint8_t u8() {
    const uint8_t* p = take(1);
    // A failed read gives 0, which a stored 0 gives too; only ok() tells them apart.
    return p != nullptr ? *p : 0;
  }
  uint32_t u32() {
    const uint8_t* p = take(4);
    if (p == nullptr) return 0;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  uint64_t u64() {
    const uint8_t* p = take(8);
    return p != nullptr ? load64(p) : 0;
  }
  // A number as Writer::number writes it.
  uint64_t number() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t* p = take(1);
      if (p == nullptr) return 0;
      v |= uint64_t(*p & 0x7F) << shift;
      if ((*p & 0x80) == 0) return v;
    }
    // Ten groups cover 64 bits, so a tenth byte that still asks for another fails the whole
    // reader.
    ok_ = false;
    return 0;
  }

 private:
  const uint8_t* at_;
  size_t left_;
  bool ok_ = true;
};

// Whether a key's posting bytes are row gaps of count rows, each below rows.
bool soundPostings(const uint8_t* at, const uint8_t* end, uint64_t count, uint64_t rows) {
  // A gap counts the rows skipped since the one after the previous row: rows 3, 4 and 9 are stored
  // as 3, 0, 4.
  uint64_t row = 0;
  uint64_t seen = 0;
  while (at < end) {
    uint64_t gap = 0;
    for (int shift = 0;; shift += 7) {
      // Refuses a number cut off by the end of the key's bytes or longer than five groups. Five
      // groups hold 35 bits, so the sum below cannot overflow.
      if (at == end || shift > 28) return false;
      const uint8_t b = *at++;
      gap |= uint64_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    row += gap;
    if (row >= rows || ++seen > count) return false;
    ++row;
  }
  return seen == count;
}

}  // namespace

std::string prebuiltIndexName(std::string_view view) {
  return "index_" + std::string(view);
}

uint64_t chunksFingerprint(const std::vector<std::span<const uint8_t>>& chunks, uint16_t firstId) {
  uint64_t h = 0;
  uint32_t id = firstId;
  for (std::span<const uint8_t> chunk : chunks) {
    // Each chunk's hash is seeded with the result so far, its size and its id, so order counts and
    // even an empty chunk changes the fingerprint.
    h = hashBytes(h ^ (uint64_t{chunk.size()} << 32 | id++), chunk.data(), chunk.size());
  }
  return h ^ chunks.size();
}

uint64_t chunksFingerprint(ResourceProvider& resources, uint16_t firstId) {
  std::vector<std::span<const uint8_t>> chunks;
  std::vector<ResourceHandle> locked;
  // id is wider than a resource id so that the loop can end after 0xFFFF; 16 bits would wrap to 0.
  for (uint32_t id = firstId; id <= 0xFFFF; ++id) {
    ResourceHandle handle = resources.find(resource_type::kRcData, uint16_t(id));
    if (handle == nullptr || !resources.load(handle)) break;
    uint32_t size = 0;
    const uint8_t* bytes = resources.lock(handle, &size);
    if (bytes == nullptr) {
      // This handle is not yet in locked, so the clean-up loop below would miss it.
      resources.free(handle);
      break;
    }
    chunks.emplace_back(bytes, size);
    locked.push_back(handle);
  }
  const uint64_t fingerprint = chunksFingerprint(chunks, firstId);
  // The spans point into the locked resources, so these are released only once the hash is done.
  for (ResourceHandle handle : locked) {
    resources.unlock(handle);
    resources.free(handle);
  }
  return fingerprint;
}

IndexImage::IndexImage() = default;
IndexImage::~IndexImage() = default;

std::string IndexImage::write(const WordIndex& index, const View& searchProps, Charset charset,
                              uint64_t fingerprint) {
  // The arrays read below are complete only once the build has ended.
  index.wait();
  Writer w;
  w.bytes(kMagic, sizeof kMagic);
  w.u32(kFormat);
  w.u64(fingerprint);
  w.u8(charset == Charset::utf8 ? 1 : 0);
  w.u32(uint32_t(index.rowCount_));
  w.u32(uint32_t(searchProps.propertyCount()));
  for (int16_t p = 0; p < searchProps.propertyCount(); ++p) {
    const std::string& key = PropertyRegistry::instance().key(searchProps.propertyAt(p));
    w.u32(uint32_t(key.size()));
    w.bytes(key.data(), key.size());
  }
  // The start arrays hold one entry more than there are keys, the last being the end: keys "ab"
  // and "abc" give 0, 2, 5. The differences are written below, and read() sums them again.
  const size_t keys = index.keyStart_.size() - 1;
  w.u64(index.keys_.size());
  w.u64(keys);
  w.u64(index.postingStart_.back());
  w.bytes(index.keys_.data(), index.keys_.size());
  for (size_t k = 0; k < keys; ++k) {
    w.number(index.keyStart_[k + 1] - index.keyStart_[k]);
    w.number(index.rowsBefore_[k + 1] - index.rowsBefore_[k]);
    w.number(index.postingStart_[k + 1] - index.postingStart_[k]);
  }
  w.bytes(index.postings_.get(), index.postingStart_.back());
  w.bytes(index.startClasses_.data(), index.startClasses_.size());
  return std::move(w.out);
}

std::unique_ptr<IndexImage> IndexImage::read(const uint8_t* bytes, size_t size) {
  Reader r(bytes, size);
  const uint8_t* magic = r.take(sizeof kMagic);
  if (magic == nullptr || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return nullptr;
  if (r.u32() != kFormat) return nullptr;
  std::unique_ptr<IndexImage> image(new IndexImage());
  image->fingerprint_ = r.u64();
  const uint8_t charset = r.u8();
  if (charset > 1) return nullptr;
  image->charset_ = charset == 1 ? Charset::utf8 : Charset::windows1252;
  const uint32_t rows = r.u32();
  const uint32_t props = r.u32();
  // Each property needs at least the four bytes of its length, which bounds the loop below by the
  // bytes really there.
  if (!r.ok() || rows > uint32_t(kMaxListRows) || props > r.left() / 4) return nullptr;
  for (uint32_t p = 0; p < props; ++p) {
    const uint32_t length = r.u32();
    const uint8_t* key = r.take(length);
    // A type letter and at least one character of name; take() splits the key after the first
    // character.
    if (key == nullptr || length < 2) return nullptr;
    image->props_.emplace_back(reinterpret_cast<const char*>(key), length);
  }
  const uint64_t keyBytes = r.u64();
  const uint64_t keys = r.u64();
  const uint64_t postingBytes = r.u64();
  const uint8_t* keyText = r.take(keyBytes);
  // Key offsets are kept in 32 bits, so the key text must fit them.
  if (keyText == nullptr || keys > keyBytes || keyBytes > std::numeric_limits<uint32_t>::max()) {
    return nullptr;
  }
  image->rows_ = rows;
  image->text_.assign(reinterpret_cast<const char*>(keyText), size_t(keyBytes));
  // Each key takes three bytes at least.
  if (keys > r.left() / 3) return nullptr;
  std::vector<uint32_t>& starts = image->keyStart_;
  std::vector<size_t>& rowsBefore = image->rowsBefore_;
  std::vector<size_t>& postingStart = image->postingStart_;
  starts.assign(size_t(keys) + 1, 0);
  rowsBefore.assign(size_t(keys) + 1, 0);
  postingStart.assign(size_t(keys) + 1, 0);
  for (size_t k = 0; k < keys; ++k) {
    const uint64_t length = r.number();
    const uint64_t count = r.number();
    const uint64_t bytes = r.number();
    // Every key is a byte or more, every row a byte or more of postings.
    if (length == 0 || length > keyBytes - starts[k] || bytes > postingBytes - postingStart[k] ||
        count > bytes) {
      return nullptr;
    }
    starts[k + 1] = starts[k] + uint32_t(length);
    rowsBefore[k + 1] = rowsBefore[k] + size_t(count);
    postingStart[k + 1] = postingStart[k] + size_t(bytes);
  }
  const uint8_t* postings = r.take(postingBytes);
  const uint8_t* classes = r.take(rows);
  // The image must be used up exactly and the per-key sizes must add up to the stated totals;
  // after this, postings and classes can be read without further bounds checks.
  if (!r.ok() || r.left() != 0 || starts[keys] != keyBytes || postingStart[keys] != postingBytes) {
    return nullptr;
  }

  // Keys in ascending byte order; each key's rows ascending and within the view, as many as the
  // counts say.
  std::string_view text(image->text_);
  for (size_t k = 0; k < keys; ++k) {
    // Equal neighbours are refused too, so no key occurs twice.
    if (k > 0 && text.substr(starts[k - 1], starts[k] - starts[k - 1]) >=
                     text.substr(starts[k], starts[k + 1] - starts[k])) {
      return nullptr;
    }
    if (!soundPostings(postings + postingStart[k], postings + postingStart[k + 1],
                       rowsBefore[k + 1] - rowsBefore[k], rows)) {
      return nullptr;
    }
  }
  for (uint32_t row = 0; row < rows; ++row) {
    if (classes[row] > 3) return nullptr;
  }
  // At least one byte is allocated, so the array exists even for an index without postings.
  image->postings_.reset(new uint8_t[std::max<size_t>(size_t(postingBytes), 1)]);
  std::memcpy(image->postings_.get(), postings, size_t(postingBytes));
  image->startClasses_.assign(classes, classes + rows);
  image->sound_ = true;
  return image;
}

std::unique_ptr<WordIndex> IndexImage::take(uint64_t fingerprint, const View& view,
                                            const View& searchProps, Charset charset) {
  if (!sound_ || fingerprint != fingerprint_ || charset != charset_ ||
      view.rowCount() != RowIndex(rows_) || size_t(searchProps.propertyCount()) != props_.size()) {
    return nullptr;
  }
  for (int16_t p = 0; p < searchProps.propertyCount(); ++p) {
    const std::string& key = PropertyRegistry::instance().key(searchProps.propertyAt(p));
    const std::string& mine = props_[size_t(p)];
    // The type letter must match exactly, the name regardless of case. Properties are compared by
    // position, so the same ones in another order do not match.
    if (key[0] != mine[0] || !equalNoCase(key.substr(1), mine.substr(1))) return nullptr;
  }
  // Every check lies above this point, so a refusal leaves the arrays in the image for another
  // try.
  auto index = std::unique_ptr<WordIndex>(
      new WordIndex(view, searchProps, textFoldingOf(charset), WordIndex::Unbuilt{}));
  index->keys_ = std::move(text_);
  index->keyStart_ = std::move(keyStart_);
  index->rowsBefore_ = std::move(rowsBefore_);
  index->postingStart_ = std::move(postingStart_);
  index->postings_ = std::move(postings_);
  index->startClasses_ = std::move(startClasses_);
  // Both run once the arrays are in place, since the image carries no results of theirs.
  index->findFirstBytes();
  index->findRowStartsAhead();
  // The arrays have been moved out, so a second call must return null.
  sound_ = false;
  return index;
}

}  // namespace vek
