#include "app/word_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>

#include "app/row_values.h"
#include "app/text_class.h"
#include "engine/core/cores.h"
#include "engine/core/worker_pool.h"

namespace vek {

namespace {

// The distinct keys met while reading the rows, in the order first met: their bytes back to back,
// and an open-addressing hash table over them. Each slot holds its word's first
// eight bytes and length, so that a lookup of a short word (most are) reads one slot and nothing
// else.
class WordTable {
 public:
  struct Word {
    uint64_t head;  // the first eight bytes, the first in the lowest byte, zero beyond the word
    uint32_t offset;
    uint32_t length;
  };

  WordTable() : slots_(kInitialSlots) {}

  // The word's number, adding it when it is new. head holds its first eight bytes as Word does.
  [[gnu::always_inline]] uint32_t idOf(const uint8_t* word, uint32_t length, uint64_t head) {
    const uint64_t hash = hashOf(word, length, head);
    const uint32_t key = keyOf(hash, length);
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.key == 0) break;
      if (slot.key == key && slot.head == head &&
          (length <= 8 ||
           std::memcmp(bytes_.data() + words_[slot.id].offset + 8, word + 8, length - 8) == 0)) {
        return slot.id;
      }
    }
    auto id = static_cast<uint32_t>(words_.size());
    words_.push_back(Word{head, static_cast<uint32_t>(bytes_.size()), length});
    bytes_.append(reinterpret_cast<const char*>(word), length);
    slots_[at] = Slot{head, key, id};
    if (words_.size() * 4 > slots_.size() * 3) grow();
    return id;
  }

  const std::vector<Word>& words() const { return words_; }
  std::string_view text(const Word& w) const {
    return std::string_view(bytes_).substr(w.offset, w.length);
  }

 private:
  struct Slot {
    uint64_t head = 0;
    uint32_t key = 0;  // length and part of the hash; 0 for an empty slot
    uint32_t id = 0;
  };
  static constexpr size_t kInitialSlots = 1024;

  static uint64_t mix(uint64_t x) {
    x = (x ^ (x >> 31)) * 0x7FB5D329728EA185u;
    x = (x ^ (x >> 27)) * 0x81DADEF4BC2DD44Du;
    return x ^ (x >> 33);
  }
  static uint64_t hashOf(const uint8_t* word, uint32_t length, uint64_t head) {
    uint64_t hash = mix(head ^ (uint64_t{length} << 56));
    for (uint32_t i = 8; i < length; i += 8) {
      uint64_t chunk = 0;
      std::memcpy(&chunk, word + i, std::min<uint32_t>(8, length - i));
      hash = mix(hash ^ chunk);
    }
    return hash;
  }
  // Never 0: the length (at least 1) sits in the low byte.
  static uint32_t keyOf(uint64_t hash, uint32_t length) {
    return static_cast<uint32_t>(hash >> 40) << 8 | std::min<uint32_t>(length, 255);
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.key == 0) continue;
      const Word& w = words_[slot.id];
      size_t at =
          hashOf(reinterpret_cast<const uint8_t*>(bytes_.data() + w.offset), w.length, w.head) &
          mask;
      while (slots_[at].key != 0) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Word> words_;
  std::string bytes_;
  std::vector<Slot> slots_;
};

// The word numbers of every row, row after row, in blocks (no copy as it grows).
class RowWords {
 public:
  void push(uint32_t id) {
    if (used_ == kBlock || blocks_.empty()) {
      blocks_.push_back(std::unique_ptr<uint32_t[]>(new uint32_t[kBlock]));  // not zeroed
      used_ = 0;
    }
    blocks_.back()[used_++] = id;
    ++size_;
  }
  size_t size() const { return size_; }
  uint32_t operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  // Frees the block that holds number i, once nothing before i + kBlock is read any more.
  void releaseBlockOf(size_t i) { blocks_[i / kBlock].reset(); }
  static constexpr size_t kBlock = size_t{1} << 20;

 private:
  std::vector<std::unique_ptr<uint32_t[]>> blocks_;
  size_t used_ = 0;
  size_t size_ = 0;
};

// Row gaps in the flat array: each row minus the one before it of the same key, minus 1 (the
// first row of a key counts from -1), in groups of 7 bits, low group first, every group but the
// last with its top bit set.
constexpr uint32_t gapBytes(uint32_t gap) {
  return 1 + (gap >= 1u << 7) + (gap >= 1u << 14) + (gap >= 1u << 21) + (gap >= 1u << 28);
}

inline uint8_t* putGap(uint8_t* at, uint32_t gap) {
  while (gap >= 0x80) {
    *at++ = static_cast<uint8_t>(gap | 0x80);
    gap >>= 7;
  }
  *at++ = static_cast<uint8_t>(gap);
  return at;
}

inline const uint8_t* getGap(const uint8_t* at, uint32_t& gap) {
  uint32_t value = *at & 0x7F;
  for (int shift = 7; *at++ & 0x80; shift += 7) value |= uint32_t(*at & 0x7F) << shift;
  gap = value;
  return at;
}

// The first eight bytes of a key, the first in the lowest byte, zero beyond the key.
inline uint64_t headOf(const uint8_t* bytes, uint32_t length) {
  uint64_t head = 0;
  for (uint32_t i = 0, n = std::min<uint32_t>(length, 8); i < n; ++i) {
    head |= uint64_t{bytes[i]} << (8 * i);
  }
  return head;
}

// The same for a key with at least eight readable bytes from its start (it may be shorter), in
// one load.
inline uint64_t headOfPadded(const uint8_t* bytes, uint32_t length) {
  uint64_t head = 0;
  std::memcpy(&head, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) head = __builtin_bswap64(head);
  return length >= 8 ? head : head & ((uint64_t{1} << (8 * length)) - 1);
}

constexpr uint8_t kDigitStart = 1;
constexpr uint8_t kOtherStart = 2;
constexpr uint32_t kNoRow = UINT32_MAX;

// What a range of rows holds of one of its keys: how many rows, their first and last, and the
// bytes of the gaps after the first.
struct KeyRows {
  uint32_t rows = 0;
  uint32_t first = kNoRow;
  uint32_t last = kNoRow;
  uint32_t innerBytes = 0;
};

// One range of rows, read on a thread of its own: its keys numbered in a table of its own, and the
// key numbers of each row (each key once per row).
struct Part {
  uint32_t begin = 0;
  uint32_t end = 0;
  std::vector<TextsInRowOrder> texts;
  WordTable table;
  std::vector<KeyRows> keys;
  // The part's keys in byte order, with their orderKey.
  std::vector<std::pair<uint64_t, uint32_t>> sorted;
  RowWords rowWords;
  // rowWords of row begin + k end at rowEnd[k + 1].
  std::vector<uint32_t> rowEnd;
  // Per key, once merged: where its next gap goes in the flat array, and the row that a gap of 0
  // there stands for.
  struct Cursor {
    size_t next;
    uint32_t expected;
  };
  std::vector<Cursor> cursors;
};

// The rows of a view are split for reading when its texts come straight from stored columns and
// there are enough of them to be worth a thread each: a part of this many rows takes about a
// millisecond, many times what starting its thread costs. Past the cores the process may use
// (taskset counts), more parts only wait for one another.
constexpr uint32_t kRowsPerPart = 2500;
constexpr unsigned kMostParts = 16;

unsigned partsFor(uint32_t rows, const std::vector<TextsInRowOrder>& texts, unsigned wanted) {
  for (const TextsInRowOrder& t : texts) {
    if (!t.direct()) return 1;
  }
  return wanted > 0 ? wanted : WordIndex::partsWorth(RowIndex(rows), usableCores());
}

// Threads of the process's pool that work through numbered tasks together with the thread that
// hands them out. The pool keeps its threads from one build to the next: a build that started and
// ended threads of its own would pay, when it ends them, for unmapping their stacks on every core.
class Crew {
 public:
  explicit Crew(unsigned helpers) : helpers_(helpers) {}
  // Waits for the helpers that came too late to a batch to find a task.
  ~Crew() { helping_.wait(); }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // Runs work(0) .. work(tasks - 1), each once, on the crew and this thread; returns when all are
  // done, passing on the first failure.
  void run(size_t tasks, const std::function<void(size_t)>& work) {
    auto batch = std::make_shared<Batch>(work, tasks);
    const size_t helpers = std::min<size_t>(helpers_, tasks > 0 ? tasks - 1 : 0);
    for (size_t i = 0; i < helpers; ++i) {
      try {
        helping_.start([this, batch] { take(*batch); });
      } catch (const std::exception&) {
        // Fewer threads to be had: those there are (and the caller) do the tasks.
        break;
      }
    }
    take(*batch);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return batch->done == tasks; });
    if (batch->error) std::rethrow_exception(batch->error);
  }

 private:
  // One run's tasks. A thread that comes late to a batch finds every task taken, so that only
  // the run's own frame, which outlives the batch's last task, is ever read through work.
  struct Batch {
    Batch(const std::function<void(size_t)>& w, size_t n) : work(w), tasks(n) {}
    const std::function<void(size_t)>& work;
    const size_t tasks;
    std::atomic<size_t> next{0};
    // Under the crew's mutex.
    size_t done = 0;
    std::exception_ptr error;
  };

  // Does tasks of the batch until none is left.
  void take(Batch& batch) {
    size_t did = 0;
    std::exception_ptr error;
    for (size_t task; (task = batch.next.fetch_add(1)) < batch.tasks;) {
      try {
        batch.work(task);
      } catch (...) {
        if (!error) error = std::current_exception();
      }
      ++did;
    }
    if (did == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (error && !batch.error) batch.error = error;
    batch.done += did;
    if (batch.done == batch.tasks) finished_.notify_all();
  }
  const unsigned helpers_;
  TaskGroup helping_;
  std::mutex mutex_;
  std::condition_variable finished_;
};

// The first eight bytes of a key byte-swapped compare as its bytes do; they decide most
// comparisons of two keys.
uint64_t orderKey(const WordTable::Word& w) {
  return __builtin_bswap64(w.head);
}

// Two keys of the same first eight bytes, by their bytes.
bool keyBefore(const Part& a, uint32_t x, const Part& b, uint32_t y) {
  return a.table.text(a.table.words()[x]) < b.table.text(b.table.words()[y]);
}

void sortKeys(Part& part) {
  const std::vector<WordTable::Word>& words = part.table.words();
  part.sorted.resize(words.size());
  for (uint32_t id = 0; id < words.size(); ++id) part.sorted[id] = {orderKey(words[id]), id};
  std::sort(part.sorted.begin(), part.sorted.end(), [&part](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return keyBefore(part, a.second, part, b.second);
  });
}

void readPart(Part& part, const TextFolding& folding, uint8_t* startClasses) {
  for (TextsInRowOrder& source : part.texts) source.skip(static_cast<RowIndex>(part.begin));
  // The pass works on locals, which the compiler keeps at hand, and hands them to the part after.
  WordTable table;
  std::vector<KeyRows> keys;
  RowWords rowWords;
  std::vector<uint32_t> rowEnd(size_t(part.end - part.begin) + 1, 0);
  std::string folded;
  std::vector<TextFolding::Word> words;
  uint32_t row = part.begin;
  auto add = [&](const uint8_t* bytes, uint32_t length, uint64_t head) {
    uint32_t id = table.idOf(bytes, length, head);
    if (id == keys.size()) keys.emplace_back();
    KeyRows& key = keys[id];
    if (key.last == row) return;
    if (key.last == kNoRow) {
      key.first = row;
    } else {
      key.innerBytes += gapBytes(row - key.last - 1);
    }
    key.last = row;
    ++key.rows;
    rowWords.push(id);
  };
  for (; row < part.end; ++row) {
    uint8_t classes = 0;
    for (TextsInRowOrder& source : part.texts) {
      std::string_view value = source.next();
      folding.split(value, folded, words);
      // Room to read any word's first eight bytes at once.
      if (!words.empty() && folded.size() < size_t{words.back().foldedEnd} + 8) {
        folded.resize(size_t{words.back().foldedEnd} + 8);
      }
      const auto* foldedBytes = reinterpret_cast<const uint8_t*>(folded.data());
      for (const TextFolding::Word& w : words) {
        const uint8_t* key = foldedBytes + w.foldedBegin;
        const uint32_t length = w.foldedEnd - w.foldedBegin;
        add(key, length, headOfPadded(key, length));
      }
      // The words that end at white space: the class of their first byte, and the run of bytes
      // before their first folded word (a text of one byte goes by its class: shorter runs are
      // never asked for). Such a word starts either with a folded word or in the bytes between
      // two, so only those bytes are looked at.
      const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
      bool afterWhite = true;
      uint32_t at = 0;
      for (size_t k = 0; k <= words.size(); ++k) {
        const uint32_t gapEnd =
            k < words.size() ? words[k].begin : static_cast<uint32_t>(value.size());
        for (uint32_t i = at; i < gapEnd; ++i) {
          const bool white = isWhiteSpaceByte(bytes[i]);
          if (!white && afterWhite) {
            // A byte that is neither white space nor in a word is of the other class.
            classes |= kOtherStart;
            uint32_t runEnd = i + 1;
            while (runEnd < gapEnd && !isWhiteSpaceByte(bytes[runEnd])) ++runEnd;
            if (runEnd > i + 1) add(bytes + i, runEnd - i, headOf(bytes + i, runEnd - i));
          }
          afterWhite = white;
        }
        if (k == words.size()) break;
        if (afterWhite) {
          const int c = classCode(bytes[words[k].begin]);
          if (c == 27) classes |= kDigitStart;
          if (c == 28) classes |= kOtherStart;
        }
        // A word ends with a letter or digit.
        afterWhite = false;
        at = words[k].end;
      }
    }
    startClasses[row] = classes;
    rowEnd[row - part.begin + 1] = static_cast<uint32_t>(rowWords.size());
  }
  part.table = std::move(table);
  part.keys = std::move(keys);
  part.rowWords = std::move(rowWords);
  part.rowEnd = std::move(rowEnd);
  sortKeys(part);
}

// Rows in ascending order land in ascending order within each key. Each block of the part's key
// numbers goes as soon as it has been read, so that the flat array grows in the room they leave.
void scatterPart(Part& part, uint8_t* postings) {
  size_t at = 0;
  for (uint32_t row = part.begin; row < part.end; ++row) {
    for (const uint32_t stop = part.rowEnd[row - part.begin + 1]; at < stop; ++at) {
      const uint32_t id = part.rowWords[at];
      Part::Cursor& c = part.cursors[id];
      c.next = size_t(putGap(postings + c.next, row - c.expected) - postings);
      c.expected = row + 1;
      if ((at + 1) % RowWords::kBlock == 0) part.rowWords.releaseBlockOf(at);
    }
  }
  part.rowWords = RowWords();
}

// A stored text column finds where its rows start on its first read by row, in a pass over all
// of it; the items drawn from the first keystroke on read the search properties so. Found ahead,
// in pieces on every thread of the crew, they cost no keystroke anything.
void findRowStarts(Crew& crew, std::vector<std::unique_ptr<TextRowStarts>>& rowStarts) {
  std::vector<std::pair<size_t, size_t>> pieces;
  for (size_t c = 0; c < rowStarts.size(); ++c) {
    for (size_t k = 0; k < rowStarts[c]->pieces(); ++k) pieces.emplace_back(c, k);
  }
  crew.run(pieces.size(), [&](size_t t) { rowStarts[pieces[t].first]->find(pieces[t].second); });
  crew.run(rowStarts.size(), [&](size_t c) { rowStarts[c]->finish(); });
  rowStarts.clear();
}

}  // namespace

struct WordIndex::Parts {
  std::vector<Part> list;
  // The row starts of the search columns, found before the parts read them.
  std::vector<std::unique_ptr<TextRowStarts>> rowStarts;
};

WordIndex::WordIndex(const View& view, const View& searchProps, unsigned wanted,
                     const TextFolding& folding)
    : WordIndex(view, searchProps, folding, Unbuilt{}) {
  // The readers are made here, on this thread; each part's pass over the rows before its own is
  // made on its own thread.
  const auto rows = static_cast<uint32_t>(rowCount_);
  std::vector<TextsInRowOrder> texts;
  for (int16_t id : searchIds_) texts.emplace_back(view_, id);
  const unsigned count = partsFor(rows, texts, wanted);
  parts_ = std::make_unique<Parts>();
  parts_->list.resize(count);
  for (unsigned p = 0; p < count; ++p) {
    Part& part = parts_->list[p];
    part.begin = static_cast<uint32_t>(uint64_t{rows} * p / count);
    part.end = static_cast<uint32_t>(uint64_t{rows} * (p + 1) / count);
    if (p == 0) {
      part.texts = std::move(texts);
    } else {
      for (int16_t id : searchIds_) part.texts.emplace_back(view_, id);
    }
  }
  if (count > 1) {
    for (int16_t id : searchIds_) {
      if (auto starts = view_.findRowStarts(Property(id)))
        parts_->rowStarts.push_back(std::move(starts));
    }
  }
  if (count == 1) {
    build(*parts_);
    parts_.reset();
    return;
  }
  builder_.start([this] {
    try {
      build(*parts_);
    } catch (...) {
      error_ = std::current_exception();
    }
    parts_.reset();
  });
}

WordIndex::WordIndex(const View& view, const View& searchProps, const TextFolding& folding, Unbuilt)
    : view_(view), rowCount_(view.rowCount()), folding_(&folding) {
  for (int16_t p = 0; p < searchProps.propertyCount(); ++p) {
    searchIds_.push_back(searchProps.propertyAt(p));
  }
}

unsigned WordIndex::partsWorth(RowIndex rows, unsigned cores) {
  return std::clamp<unsigned>(uint32_t(std::max<RowIndex>(rows, 0)) / kRowsPerPart, 1,
                              std::clamp(cores, 1u, kMostParts));
}

WordIndex::~WordIndex() {
  builder_.wait();
}

void WordIndex::wait() const {
  builder_.wait();
  if (error_) std::rethrow_exception(error_);
}

void WordIndex::build(Parts& all) {
  std::vector<Part>& parts = all.list;
  const auto count = static_cast<unsigned>(parts.size());
  Crew crew(count - 1);
  // Found first, the row starts also let each part start at its first row at once.
  findRowStarts(crew, all.rowStarts);
  // Each part reads its rows: every key numbered, each number kept once per row.
  startClasses_.assign(static_cast<size_t>(rowCount_), 0);
  crew.run(count, [&](size_t p) { readPart(parts[p], *folding_, startClasses_.data()); });

  // The parts' sorted keys merged into one order, each part's key numbered with its place there.
  std::vector<std::vector<uint32_t>> placeOf(count);
  std::vector<size_t> at(count, 0);
  for (unsigned p = 0; p < count; ++p) placeOf[p].resize(parts[p].sorted.size());
  keyStart_.assign(1, 0);
  rowsBefore_.assign(1, 0);
  for (;;) {
    // The least of the parts' next keys: by their orderKeys, and by their bytes where those tie.
    int first = -1;
    for (unsigned p = 0; p < count; ++p) {
      if (at[p] == parts[p].sorted.size()) continue;
      if (first < 0) {
        first = int(p);
        continue;
      }
      const auto& mine = parts[p].sorted[at[p]];
      const auto& least = parts[size_t(first)].sorted[at[size_t(first)]];
      if (mine.first < least.first ||
          (mine.first == least.first &&
           keyBefore(parts[p], mine.second, parts[size_t(first)], least.second))) {
        first = int(p);
      }
    }
    if (first < 0) break;
    const Part& lead = parts[size_t(first)];
    const auto [order, leadId] = lead.sorted[at[size_t(first)]];
    const WordTable::Word& leadKey = lead.table.words()[leadId];
    std::string_view text = lead.table.text(leadKey);
    const auto place = static_cast<uint32_t>(keyStart_.size() - 1);
    keys_.append(text);
    keyStart_.push_back(static_cast<uint32_t>(keys_.size()));
    size_t rows = 0;
    for (unsigned p = 0; p < count; ++p) {
      if (at[p] == parts[p].sorted.size()) continue;
      const auto [otherOrder, id] = parts[p].sorted[at[p]];
      if (otherOrder != order) continue;
      const WordTable::Word& other = parts[p].table.words()[id];
      if (other.length != leadKey.length ||
          (other.length > 8 && parts[p].table.text(other) != text)) {
        continue;
      }
      placeOf[p][id] = place;
      rows += parts[p].keys[id].rows;
      ++at[p];
    }
    rowsBefore_.push_back(rowsBefore_.back() + rows);
  }
  const size_t keys = keyStart_.size() - 1;

  // Where each part's rows of a key go in the flat array: after those of the same key in the
  // parts before, the first of them as a gap from the last row there.
  std::vector<uint32_t> expected(keys, 0);
  std::vector<size_t> bytes(keys, 0);
  for (unsigned p = 0; p < count; ++p) {
    Part& part = parts[p];
    part.cursors.resize(part.keys.size());
    for (size_t l = 0; l < part.keys.size(); ++l) {
      const uint32_t place = placeOf[p][l];
      const KeyRows& k = part.keys[l];
      part.cursors[l].expected = expected[place];
      bytes[place] += gapBytes(k.first - expected[place]) + k.innerBytes;
      expected[place] = k.last + 1;
    }
  }
  postingStart_.assign(1, 0);
  postingStart_.reserve(keys + 1);
  for (size_t n : bytes) postingStart_.push_back(postingStart_.back() + n);
  std::vector<size_t> next(postingStart_.begin(), postingStart_.end() - 1);
  for (unsigned p = 0; p < count; ++p) {
    Part& part = parts[p];
    for (size_t l = 0; l < part.keys.size(); ++l) {
      const uint32_t place = placeOf[p][l];
      const KeyRows& k = part.keys[l];
      part.cursors[l].next = next[place];
      next[place] += gapBytes(k.first - part.cursors[l].expected) + k.innerBytes;
    }
    // The part's own keys are all placed: only its rows' key numbers are needed from here.
    part.table = WordTable();
    part.sorted = {};
    part.keys = {};
  }
  findFirstBytes();

  // Not zeroed first: every byte is written once, by the part its row belongs to.
  postings_.reset(new uint8_t[postingStart_.back()]);
  crew.run(count, [&](size_t p) { scatterPart(parts[p], postings_.get()); });
}

void WordIndex::findRowStartsAhead() {
  auto parts = std::make_unique<Parts>();
  size_t pieces = 0;
  for (int16_t id : searchIds_) {
    if (auto starts = view_.findRowStarts(Property(id))) {
      pieces += starts->pieces();
      parts->rowStarts.push_back(std::move(starts));
    }
  }
  if (pieces == 0) return;
  const auto helpers = static_cast<unsigned>(std::min<size_t>(pieces, usableCores()) - 1);
  try {
    parts_ = std::move(parts);
    builder_.start([this, helpers] {
      try {
        Crew crew(helpers);
        findRowStarts(crew, parts_->rowStarts);
      } catch (...) {
        error_ = std::current_exception();
      }
      parts_.reset();
    });
  } catch (const std::system_error&) {
    // No thread to be had: found now, on this one.
    Crew crew(0);
    findRowStarts(crew, parts_->rowStarts);
    parts_.reset();
  }
}

void WordIndex::findFirstBytes() {
  const size_t keys = keyStart_.size() - 1;
  size_t k = 0;
  for (size_t b = 0; b < 256; ++b) {
    while (k < keys && static_cast<uint8_t>(keys_[keyStart_[k]]) < b) ++k;
    firstByte_[b] = static_cast<uint32_t>(k);
  }
  firstByte_[256] = static_cast<uint32_t>(keys);
}

size_t WordIndex::memoryBytes() const {
  wait();
  return sizeof(*this) + keys_.capacity() + keyStart_.capacity() * sizeof(uint32_t) +
         postingStart_.capacity() * sizeof(size_t) + rowsBefore_.capacity() * sizeof(size_t) +
         postingStart_.back() + startClasses_.capacity() + searchIds_.capacity() * 2;
}

WordIndex::Keys WordIndex::keysStartingWith(std::string_view prefix) const {
  // Among the keys of the prefix's first byte: from the first not below prefix on, as long as
  // they start with it.
  const auto b = static_cast<uint8_t>(prefix[0]);
  size_t lo = firstByte_[b], hi = firstByte_[b + 1];
  const size_t end = hi;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (word(mid) < prefix) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  const size_t first = lo;
  hi = end;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (word(mid).starts_with(prefix)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return Keys{first, lo};
}

template <typename Emit>
void WordIndex::forEachRow(Keys keys, Emit emit) const {
  const uint8_t* at = postings_.get() + postingStart_[keys.first];
  for (size_t k = keys.first; k < keys.last; ++k) {
    const uint8_t* end = postings_.get() + postingStart_[k + 1];
    uint32_t row = 0;
    while (at < end) {
      uint32_t gap = 0;
      at = getGap(at, gap);
      row += gap;
      emit(row);
      ++row;
    }
  }
}

void sortDistinct(std::vector<uint32_t>& rows, uint32_t universe) {
  // A pass over a bit per row costs about universe / 64 steps; a sort about n log n.
  if (rows.size() * 16 <= size_t(universe) / 64 + 16) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return;
  }
  std::vector<uint64_t> bits(size_t(universe) / 64 + 1, 0);
  for (uint32_t row : rows) bits[row / 64] |= uint64_t{1} << (row % 64);
  rows.clear();
  for (size_t k = 0; k < bits.size(); ++k) {
    for (uint64_t word = bits[k]; word != 0; word &= word - 1) {
      rows.push_back(static_cast<uint32_t>(k * 64 + static_cast<size_t>(__builtin_ctzll(word))));
    }
  }
}

void WordIndex::rowsOf(Keys keys, std::vector<uint32_t>& rows) const {
  rows.clear();
  const size_t total = rowsOf(keys);
  const auto universe = static_cast<uint32_t>(rowCount_);
  // One key's rows are in order already; those of several are sorted together, or marked in a
  // bit per row when they are many.
  if (keys.last - keys.first <= 1 || total * 16 <= size_t(universe) / 64 + 16) {
    rows.reserve(total);
    forEachRow(keys, [&rows](uint32_t row) { rows.push_back(row); });
    if (keys.last - keys.first > 1) sortDistinct(rows, universe);
    return;
  }
  std::vector<uint64_t> bits(size_t(universe) / 64 + 1, 0);
  forEachRow(keys, [&bits](uint32_t row) { bits[row / 64] |= uint64_t{1} << (row % 64); });
  rows.reserve(std::min<size_t>(total, universe));
  for (size_t k = 0; k < bits.size(); ++k) {
    for (uint64_t word = bits[k]; word != 0; word &= word - 1) {
      rows.push_back(static_cast<uint32_t>(k * 64 + static_cast<size_t>(__builtin_ctzll(word))));
    }
  }
}

void WordIndex::rowsWithWords(const std::vector<std::string>& words,
                              std::vector<uint32_t>& rows) const {
  rows.clear();
  std::vector<Keys> ranges;
  for (const std::string& w : words) {
    Keys keys = keysStartingWith(w);
    if (keys.first == keys.last) return;
    ranges.push_back(keys);
  }
  std::sort(ranges.begin(), ranges.end(),
            [this](const Keys& a, const Keys& b) { return rowsOf(a) < rowsOf(b); });
  rowsOf(ranges[0], rows);
  std::vector<uint64_t> marked;
  for (size_t i = 1; i < ranges.size() && !rows.empty(); ++i) {
    marked.assign(size_t(rowCount_) / 64 + 1, 0);
    forEachRow(ranges[i],
               [&marked](uint32_t row) { marked[row / 64] |= uint64_t{1} << (row % 64); });
    auto kept = std::remove_if(rows.begin(), rows.end(), [&marked](uint32_t row) {
      return (marked[row / 64] >> (row % 64) & 1) == 0;
    });
    rows.erase(kept, rows.end());
  }
}

void WordIndex::rowsWithRun(std::string_view text, std::vector<uint32_t>& rows) const {
  rows.clear();
  auto white = [](char c) { return isWhiteSpaceByte(static_cast<uint8_t>(c)); };
  if (white(text[0]) || white(text[1])) return;
  const size_t space =
      static_cast<size_t>(std::find_if(text.begin(), text.end(), white) - text.begin());
  if (space == text.size()) {
    rowsOf(keysStartingWith(text), rows);
    return;
  }
  // The first part stands whole before white space: its word is the run itself.
  std::string_view part = text.substr(0, space);
  Keys keys = keysStartingWith(part);
  if (keys.first == keys.last || word(keys.first) != part) return;
  rowsOf(Keys{keys.first, keys.first + 1}, rows);
  auto kept = std::remove_if(rows.begin(), rows.end(), [&](uint32_t row) {
    return !holdsAtWordStart(static_cast<RowIndex>(row), text);
  });
  rows.erase(kept, rows.end());
}

bool WordIndex::holdsAtWordStart(RowIndex row, std::string_view text) const {
  RowSet* rowSet = view_.rowSet();
  for (int16_t propId : searchIds_) {
    if (!rowSet->getCell(row, propId, value_)) continue;
    if (containsAtWordStartUpper(value_.bytes(), text, folding_->upperBytes())) return true;
  }
  return false;
}

void WordIndex::rowsMatching(std::string_view text, std::vector<uint32_t>& rows) const {
  wait();
  rows.clear();
  if (text.empty()) return;
  const std::vector<std::string> words = folding_->foldedWords(text);
  if (text.size() > 1) {
    if (words.empty()) {
      rowsWithRun(text, rows);
    } else {
      rowsWithWords(words, rows);
    }
    return;
  }
  // One character: its words, and the rows whose words ending at white space start with a byte
  // of its class (a letter's are among its words already).
  if (!words.empty()) rowsWithWords(words, rows);
  const int k = classCode(static_cast<uint8_t>(text[0]));
  const uint8_t bit = k == 27 ? kDigitStart : k == 28 ? kOtherStart : 0;
  if (bit == 0) return;
  std::vector<uint32_t> byClass;
  for (size_t row = 0; row < startClasses_.size(); ++row) {
    if (startClasses_[row] & bit) byClass.push_back(static_cast<uint32_t>(row));
  }
  std::vector<uint32_t> both;
  both.reserve(rows.size() + byClass.size());
  std::set_union(rows.begin(), rows.end(), byClass.begin(), byClass.end(),
                 std::back_inserter(both));
  rows.swap(both);
}

}  // namespace vek
