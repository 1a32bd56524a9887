#include "app/word_index.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "app/row_values.h"
#include "app/text_class.h"
#include "engine/core/collation.h"

namespace vek {

namespace {

// The distinct words met while reading the rows, in the order first met: their upper-cased bytes
// back to back, and an open-addressing hash table over them. Each slot holds its word's first
// eight bytes and length, so that a lookup of a short word (most are) reads one slot and nothing
// else.
class WordTable {
 public:
  struct Word {
    uint64_t head;  // the first eight bytes, in memory order, zero beyond the word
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
      blocks_.push_back(std::make_unique<uint32_t[]>(kBlock));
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

// Bytes that end a word map to 0 here; every other byte to 1 + its upper-case form.
constexpr std::array<uint16_t, 256> makeWordBytes() {
  std::array<uint16_t, 256> map{};
  for (int c = 0; c < 256; ++c) {
    bool white = c == ' ' || (c >= '\t' && c <= '\r');
    map[c] = white ? 0 : static_cast<uint16_t>(1 + detail::kUpperAnsi[c]);
  }
  return map;
}
constexpr std::array<uint16_t, 256> kWordBytes = makeWordBytes();

}  // namespace

namespace {

// One range of rows, read on a thread of its own: its words numbered in a table of its own, and the
// word numbers of each row (each word once per row).
struct Part {
  uint32_t begin = 0;
  uint32_t end = 0;
  std::vector<TextsInRowOrder> texts;
  WordTable table;
  // Per word of the part: the number of rows it occurs in, and where its next row goes in the
  // flat array of all rows; and the part's words in byte order.
  std::vector<uint32_t> rows;
  std::vector<uint32_t> next;
  // The part's words in byte order, with their orderKey.
  std::vector<std::pair<uint64_t, uint32_t>> sorted;
  RowWords rowWords;
  // rowWords of row begin + k end at rowEnd[k + 1].
  std::vector<uint32_t> rowEnd;
  std::exception_ptr error;
};

// The rows of a view are split for reading when its texts come straight from stored columns and
// there are enough of them to be worth a thread each.
constexpr uint32_t kRowsPerPart = 25000;
constexpr unsigned kMostParts = 8;

unsigned partsFor(uint32_t rows, const std::vector<TextsInRowOrder>& texts, unsigned wanted) {
  for (const TextsInRowOrder& t : texts) {
    if (!t.direct()) return 1;
  }
  if (wanted > 0) return wanted;
  unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  return std::clamp<unsigned>(rows / kRowsPerPart, 1, std::min(cores, kMostParts));
}

// Runs work on every part, the first on this thread and the others on threads of their own, and
// passes on the first failure once all are done.
template <typename P>
void onEveryPart(std::vector<P>& parts, const std::function<void(P&)>& work) {
  auto guarded = [&work](P& part) {
    try {
      work(part);
    } catch (...) {
      part.error = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (size_t p = 1; p < parts.size(); ++p) threads.emplace_back(guarded, std::ref(parts[p]));
  guarded(parts[0]);
  for (std::thread& t : threads) t.join();
  for (P& part : parts) {
    if (part.error) std::rethrow_exception(part.error);
  }
}

// The first eight bytes of a word byte-swapped compare as its bytes do; they decide most
// comparisons of two words.
uint64_t orderKey(const WordTable::Word& w) {
  return __builtin_bswap64(w.head);
}

// Two words of the same first eight bytes, by their bytes.
bool wordBefore(const Part& a, uint32_t x, const Part& b, uint32_t y) {
  return a.table.text(a.table.words()[x]) < b.table.text(b.table.words()[y]);
}

void sortWords(Part& part) {
  const std::vector<WordTable::Word>& words = part.table.words();
  part.sorted.resize(words.size());
  for (uint32_t id = 0; id < words.size(); ++id) part.sorted[id] = {orderKey(words[id]), id};
  std::sort(part.sorted.begin(), part.sorted.end(), [&part](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return wordBefore(part, a.second, part, b.second);
  });
}

void readPart(Part& part) {
  constexpr uint32_t kNoRow = UINT32_MAX;
  for (TextsInRowOrder& source : part.texts) source.skip(static_cast<RowIndex>(part.begin));
  // The pass works on locals, which the compiler keeps at hand, and hands them to the part after.
  WordTable table;
  std::vector<uint32_t> lastRow;
  std::vector<uint32_t> rows;
  RowWords rowWords;
  std::vector<uint32_t> rowEnd(size_t(part.end - part.begin) + 1, 0);
  std::vector<uint8_t> word;
  for (uint32_t row = part.begin; row < part.end; ++row) {
    for (TextsInRowOrder& source : part.texts) {
      std::string_view value = source.next();
      if (word.size() < value.size()) word.resize(value.size());
      const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
      const size_t n = value.size();
      size_t i = 0;
      while (i < n) {
        uint16_t mapped = kWordBytes[bytes[i]];
        if (mapped == 0) {
          ++i;
          continue;
        }
        uint32_t length = 0;
        uint64_t head = 0;
        do {
          auto upper = static_cast<uint8_t>(mapped - 1);
          if (length < 8) head |= uint64_t{upper} << (8 * length);
          word[length++] = upper;
          ++i;
        } while (i < n && (mapped = kWordBytes[bytes[i]]) != 0);
        uint32_t id = table.idOf(word.data(), length, head);
        if (id == lastRow.size()) {
          lastRow.push_back(kNoRow);
          rows.push_back(0);
        }
        if (lastRow[id] != row) {
          lastRow[id] = row;
          ++rows[id];
          rowWords.push(id);
        }
      }
    }
    rowEnd[row - part.begin + 1] = static_cast<uint32_t>(rowWords.size());
  }
  part.table = std::move(table);
  part.rows = std::move(rows);
  part.rowWords = std::move(rowWords);
  part.rowEnd = std::move(rowEnd);
  sortWords(part);
}

// Rows in ascending order land in ascending order within each word.
// Each block of the part's word numbers goes as soon as it has been read, so that the flat array
// grows in the room they leave.
void scatterPart(Part& part, uint32_t* postings) {
  size_t at = 0;
  for (uint32_t row = part.begin; row < part.end; ++row) {
    for (const uint32_t stop = part.rowEnd[row - part.begin + 1]; at < stop; ++at) {
      postings[part.next[part.rowWords[at]]++] = row;
      if ((at + 1) % RowWords::kBlock == 0) part.rowWords.releaseBlockOf(at);
    }
  }
  part.rowWords = RowWords();
}

}  // namespace

struct WordIndex::Parts {
  std::vector<Part> list;
};

WordIndex::WordIndex(const View& view, const View& searchProps, unsigned wanted)
    : view_(view), rowCount_(view.rowCount()) {
  for (int16_t p = 0; p < searchProps.propertyCount(); ++p) {
    searchIds_.push_back(searchProps.propertyAt(p));
  }
  // The readers are made here, on this thread; each part's pass over the rows before its own is
  // made on its own thread.
  const auto rows = static_cast<uint32_t>(rowCount_);
  std::vector<TextsInRowOrder> texts;
  for (int16_t id : searchIds_) texts.emplace_back(view_, id);
  direct_ =
      std::all_of(texts.begin(), texts.end(), [](const TextsInRowOrder& t) { return t.direct(); });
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
  if (count == 1) {
    build(*parts_);
    parts_.reset();
    return;
  }
  builder_ = std::thread([this] {
    try {
      build(*parts_);
    } catch (...) {
      error_ = std::current_exception();
    }
    parts_.reset();
  });
}

WordIndex::~WordIndex() {
  if (builder_.joinable()) builder_.join();
}

void WordIndex::wait() const {
  if (builder_.joinable()) builder_.join();
  if (error_) std::rethrow_exception(error_);
}

void WordIndex::build(Parts& all) {
  std::vector<Part>& parts = all.list;
  const auto count = static_cast<unsigned>(parts.size());
  // Each part reads its rows: every word upper-cased and numbered, each number kept once per row.
  onEveryPart<Part>(parts, readPart);

  // The parts' sorted words merged into the vocabulary, each part's word numbered with its place
  // there; then where each word's rows go in the flat array: after those of the same word in the
  // parts before.
  std::vector<std::vector<uint32_t>> placeOf(count);
  std::vector<size_t> at(count, 0);
  for (unsigned p = 0; p < count; ++p) placeOf[p].resize(parts[p].sorted.size());
  std::vector<uint32_t> rowsOf;
  wordStart_.assign(1, 0);
  for (;;) {
    // The least of the parts' next words: by their keys, and by their bytes where keys tie.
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
           wordBefore(parts[p], mine.second, parts[size_t(first)], least.second))) {
        first = int(p);
      }
    }
    if (first < 0) break;
    const Part& lead = parts[size_t(first)];
    const auto [key, leadId] = lead.sorted[at[size_t(first)]];
    const WordTable::Word& leadWord = lead.table.words()[leadId];
    std::string_view text = lead.table.text(leadWord);
    const auto place = static_cast<uint32_t>(rowsOf.size());
    rowsOf.push_back(0);
    words_.append(text);
    wordStart_.push_back(static_cast<uint32_t>(words_.size()));
    for (unsigned p = 0; p < count; ++p) {
      if (at[p] == parts[p].sorted.size()) continue;
      const auto [otherKey, id] = parts[p].sorted[at[p]];
      if (otherKey != key) continue;
      const WordTable::Word& other = parts[p].table.words()[id];
      if (other.length != leadWord.length ||
          (other.length > 8 && parts[p].table.text(other) != text)) {
        continue;
      }
      placeOf[p][id] = place;
      rowsOf[place] += parts[p].rows[id];
      ++at[p];
    }
  }
  postingStart_.assign(1, 0);
  postingStart_.reserve(rowsOf.size() + 1);
  for (uint32_t n : rowsOf) postingStart_.push_back(postingStart_.back() + n);
  std::vector<uint32_t> next(postingStart_.begin(), postingStart_.end() - 1);
  for (unsigned p = 0; p < count; ++p) {
    Part& part = parts[p];
    part.next.resize(part.rows.size());
    for (size_t l = 0; l < part.rows.size(); ++l) {
      uint32_t place = placeOf[p][l];
      part.next[l] = next[place];
      next[place] += part.rows[l];
    }
    // The part's own words are all placed: only its rows' word numbers are needed from here.
    part.table = WordTable();
    part.sorted = {};
    part.rows = {};
  }
  const size_t words = wordStart_.size() - 1;
  size_t w = 0;
  for (size_t b = 0; b < 256; ++b) {
    while (w < words && static_cast<uint8_t>(words_[wordStart_[w]]) < b) ++w;
    firstByte_[b] = static_cast<uint32_t>(w);
  }
  firstByte_[256] = static_cast<uint32_t>(words);

  // Not zeroed first: every entry is written once, by the part its row belongs to.
  postingCount_ = postingStart_.back();
  postings_.reset(new uint32_t[postingCount_]);
  onEveryPart<Part>(parts, [this](Part& part) { scatterPart(part, postings_.get()); });
}

size_t WordIndex::memoryBytes() const {
  wait();
  return sizeof(*this) + words_.capacity() + wordStart_.capacity() * 4 +
         postingStart_.capacity() * 4 + postingCount_ * 4 + searchIds_.capacity() * 2;
}

WordIndex::Words WordIndex::wordsStartingWith(std::string_view prefix) const {
  // Among the words of the prefix's first byte: from the first not below prefix on, as long as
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
  return Words{first, lo};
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

void WordIndex::rowsOf(const std::vector<Words>& words, std::vector<uint32_t>& rows) const {
  rows.clear();
  size_t total = 0;
  for (const Words& w : words) total += postingStart_[w.last] - postingStart_[w.first];
  rows.reserve(total);
  for (const Words& w : words) {
    rows.insert(rows.end(), postings_.get() + postingStart_[w.first],
                postings_.get() + postingStart_[w.last]);
  }
  // One word's rows are in order already; the rows of several are sorted together.
  if (words.size() != 1 || words[0].last - words[0].first != 1) {
    sortDistinct(rows, static_cast<uint32_t>(rowCount_));
  }
}

bool WordIndex::holdsAtWordStart(RowIndex row, std::string_view text) const {
  RowSet* rowSet = view_.rowSet();
  for (int16_t propId : searchIds_) {
    if (!rowSet->getCell(row, propId, value_)) continue;
    if (containsAtWordStartUpper(value_.bytes(), text)) return true;
  }
  return false;
}

void WordIndex::rowsMatching(std::string_view text, std::vector<uint32_t>& rows) const {
  wait();
  rows.clear();
  if (text.empty()) return;
  auto white = [](char c) { return isWhiteSpaceByte(static_cast<uint8_t>(c)); };

  if (text.size() == 1) {
    int k = ClassCode(static_cast<uint8_t>(text[0]));
    if (k == 0) return;
    std::vector<Words> words;
    for (int b = 1; b < 256; ++b) {
      if (ClassCode(static_cast<uint8_t>(b)) == k && firstByte_[b] < firstByte_[b + 1]) {
        words.push_back(Words{firstByte_[b], firstByte_[b + 1]});
      }
    }
    if (!words.empty()) rowsOf(words, rows);
    return;
  }
  if (white(text[0]) || white(text[1])) return;

  // Word by word: a complete word (white space follows it) must occur whole, the last part as the
  // start of a word. A text without white space is one such last part.
  std::vector<uint32_t> some;
  bool first = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = start;
    while (stop < text.size() && !white(text[stop])) ++stop;
    std::string_view part = text.substr(start, stop - start);
    Words words = wordsStartingWith(part);
    // The word equal to part is the first of the words starting with it, when there is one.
    if (stop < text.size()) {
      words.last =
          words.first < words.last && word(words.first) == part ? words.first + 1 : words.first;
    }
    if (words.first == words.last) {
      rows.clear();
      return;
    }
    rowsOf({words}, first ? rows : some);
    if (!first) {
      // Both ascending: rows keeps the rows some also holds.
      size_t kept = 0;
      auto other = some.begin();
      for (uint32_t row : rows) {
        while (other != some.end() && *other < row) ++other;
        if (other != some.end() && *other == row) rows[kept++] = row;
      }
      rows.resize(kept);
      if (rows.empty()) return;
    }
    first = false;
    start = stop;
    while (start < text.size() && white(text[start])) ++start;
  }
  // A single part is decided by the words alone; parts spanning words are read again.
  if (std::none_of(text.begin(), text.end(), white)) return;
  keepHolding(text, rows);
}

namespace {

// One range of the candidates of the exact test, read on a thread of its own.
struct Check {
  size_t begin = 0;
  size_t end = 0;
  std::vector<TextsInRowOrder> texts;
  std::exception_ptr error;
};

constexpr size_t kCandidatesPerCheck = 10000;

}  // namespace

void WordIndex::keepHolding(std::string_view text, std::vector<uint32_t>& rows) const {
  // Few candidates, or a view not read straight from its columns: cell by cell.
  unsigned count =
      std::min<unsigned>(std::max(std::thread::hardware_concurrency(), 1u), kMostParts);
  count = static_cast<unsigned>(std::min<size_t>(count, rows.size() / kCandidatesPerCheck));
  if (!direct_ || count < 2) {
    auto kept = std::remove_if(rows.begin(), rows.end(), [&](uint32_t row) {
      return !holdsAtWordStart(static_cast<RowIndex>(row), text);
    });
    rows.erase(kept, rows.end());
    return;
  }
  // Many: each range walks the columns from its first candidate on, on a thread of its own.
  std::vector<uint8_t> keep(rows.size(), 0);
  std::vector<Check> checks(count);
  for (unsigned c = 0; c < count; ++c) {
    checks[c].begin = rows.size() * c / count;
    checks[c].end = rows.size() * (c + 1) / count;
    for (int16_t id : searchIds_) checks[c].texts.emplace_back(view_, id);
  }
  onEveryPart<Check>(checks, [&](Check& check) {
    uint32_t next = 0;
    for (size_t i = check.begin; i < check.end; ++i) {
      const uint32_t row = rows[i];
      bool holds = false;
      for (TextsInRowOrder& source : check.texts) {
        source.skip(static_cast<RowIndex>(row - next));
        holds = containsAtWordStartUpper(source.next(), text) || holds;
      }
      keep[i] = holds;
      next = row + 1;
    }
  });
  size_t kept = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (keep[i] != 0) rows[kept++] = rows[i];
  }
  rows.resize(kept);
}

}  // namespace vek
