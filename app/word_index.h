// WordIndex: the words of a list's search properties, so that narrowing finds the rows a typed text
// selects without reading the rows again. Built once, in one pass over every row's values, or read
// from the image packed beside the directory's chunks (prebuilt_index.h); the rows never change
// afterwards.
//
// How a typed text selects rows. The text arrives upper-cased (upperAnsi); the values are read as
// stored. These are the rules of narrowing, the only place that states them:
// 1. Folding. Text and values compare after folding (TextFolding): the case, then every letter
//    loses its marks (É → E, Ø → O), and ligatures and letters without a base letter are spelt
//    out (Æ → AE, Œ → OE, ß → SS, Þ → TH); so "köln" and "koln" both find "Köln" and "Koln".
// 2. Words. After folding, a word is a maximal run of letters and digits; every other byte
//    separates words as white space does, except an apostrophe (' or ’) between two letters or
//    digits, which joins them: "E-Mail" has the words E and MAIL, "O'Brien" the word OBRIEN.
// 3. A row matches when the text occurs in one of its values, upper-cased, at position 0 or right
//    after a white-space byte (the phrase rule, on words that end at white space only), or when
//    the text has at least one word and each of its words begins some word of some value of the
//    row, in any order and in any of the values (two typed words may begin the same word).
// 4. In the phrase rule a text of one character stands for its class (classCode): the rows with a
//    word (ending at white space) whose first byte has that class; its word, folded, adds those
//    it begins (so "é" also finds every word beginning with E). A text whose first or second byte
//    is white space matches nothing by the phrase rule.
// 5. Rows keep their stored order; there is no ranking. The folded words only add rows to those
//    of the phrase rule, never take one away.
//
// How the index answers, so that the cost of a text follows the rows of its words, not the rows
// of the view:
// - Keys: every folded word, and the run of two or more bytes that are no part of a word at the
//   start of a word ending at white space ("--" of "--help"), each with its rows as a list of
//   ascending row gaps in variable-length bytes, all in one flat array in key order. The keys that
//   start with a text are one range of the sorted keys; folded words and runs never share a first
//   byte. Per row, two bits: whether a word ending at white space starts with a digit, or with a
//   byte of the other class.
// - A text of two or more characters with a word: rule 3 alone decides it, since a phrase found
//   at a word start holds each of its words at the start of a word of the value (the same bytes
//   fold alike on both sides). Its words' key ranges are intersected smallest first: the rows of
//   the rarest one, then marks of each further one's rows.
// - One character: rule 3 for its folded form (for a letter that is all, as a word starting with
//   J folds to one starting with J), and the rows whose bit of its class is set (a digit, any
//   other byte).
// - A text without a word: its bytes are none of a word's, so upper-casing leaves them and they
//   begin a run key. Without white space, the rows of the runs that start with it; with white
//   space, the rows of the run equal to its first part, read again for the whole text.
//
// A large view is read in ranges of rows on threads of the process's pool, each numbering its keys
// in a table of its own; the ranges' sorted keys are merged and each range writes its rows into
// the flat array at the places the merge gives (the index is the same for any number of ranges).
// Before the ranges are read, the row starts of the search columns are found in pieces on the same
// threads (TextRowStarts), so that each range starts at its first row at once and the reads by row
// that draw the items need no scan of their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_folding.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
#include "engine/core/worker_pool.h"

namespace vek {

class WordIndex {
 public:
  // Reads the values of searchProps (a view without rows that lists properties) in every row of
  // view, folded and split by folding (which outlives the index). A view stored in columns is read
  // in parts, on as many threads as there are parts: parts, or with 0 as many as the rows and the
  // cores the process may use are worth (partsWorth; any number gives the same index). An index of
  // several parts is built while the caller goes on: nothing else may read the view's stored texts'
  // handlers or change the view meanwhile, and every use of the index waits for it. The view's
  // other columns may be read.
  WordIndex(const View& view, const View& searchProps, unsigned parts = 0,
            const TextFolding& folding = windows1252Folding());
  ~WordIndex();
  WordIndex(const WordIndex&) = delete;
  WordIndex& operator=(const WordIndex&) = delete;

  // The parts that rows are worth when cores are free for them (at least 1).
  static unsigned partsWorth(RowIndex rows, unsigned cores);

  // Waits until the index is built; a failure of the build is passed on here.
  void wait() const;

  // The rows of the view that text selects, ascending and each once; none for an empty text.
  void rowsMatching(std::string_view text, std::vector<uint32_t>& rows) const;

  RowIndex rowCount() const { return rowCount_; }
  const TextFolding& folding() const { return *folding_; }
  // The keys: folded words and runs of bytes that begin words, in byte order.
  size_t wordCount() const {
    wait();
    return keyStart_.size() - 1;
  }
  // One per distinct key of a row.
  size_t occurrenceCount() const {
    wait();
    return rowsBefore_.back();
  }
  // The key at a position, and the number of rows it occurs in.
  std::string_view word(size_t w) const {
    wait();
    return std::string_view(keys_).substr(keyStart_[w], keyStart_[w + 1] - keyStart_[w]);
  }
  size_t rowsOfWord(size_t w) const {
    wait();
    return rowsBefore_[w + 1] - rowsBefore_[w];
  }
  // What the index holds in memory, in bytes.
  size_t memoryBytes() const;

 private:
  // Reads and writes the arrays below as prebuilt images (prebuilt_index.h).
  friend class IndexImage;
  struct Unbuilt {};
  // An index over view whose arrays its maker fills (then calls findFirstBytes).
  WordIndex(const View& view, const View& searchProps, const TextFolding& folding, Unbuilt);

  // The keys first .. last - 1.
  struct Keys {
    size_t first;
    size_t last;
  };

  // The parts of the rows, each with readers of its own (made on the constructing thread), and
  // the build from them: read, merge, and the rows written into the flat array.
  struct Parts;
  void build(Parts& parts);
  // firstByte_ from the keys.
  void findFirstBytes();
  // For an index whose arrays were read, not built: finds the row starts of the search columns
  // as a build does, on threads of their own while the caller goes on (wait waits for them).
  void findRowStartsAhead();
  // The keys that start with prefix (not empty).
  Keys keysStartingWith(std::string_view prefix) const;
  size_t rowsOf(Keys keys) const { return rowsBefore_[keys.last] - rowsBefore_[keys.first]; }
  // Calls emit with every row of each key, key by key (each key's rows ascending).
  template <typename Emit>
  void forEachRow(Keys keys, Emit emit) const;
  // The rows of the keys, ascending and each once.
  void rowsOf(Keys keys, std::vector<uint32_t>& rows) const;
  // Rule 3: the rows in which every one of the folded words begins a word.
  void rowsWithWords(const std::vector<std::string>& words, std::vector<uint32_t>& rows) const;
  // The phrase rule for a text of no word.
  void rowsWithRun(std::string_view text, std::vector<uint32_t>& rows) const;
  // Whether some search property of the row holds text, upper-cased, at a word start.
  bool holdsAtWordStart(RowIndex row, std::string_view text) const;

  View view_;
  std::vector<int16_t> searchIds_;
  RowIndex rowCount_ = 0;
  const TextFolding* folding_;

  // Key k is keys_[keyStart_[k], keyStart_[k + 1]); its rows are the gaps in
  // postings_[postingStart_[k], postingStart_[k + 1]), rowsBefore_[k + 1] - rowsBefore_[k] of them.
  std::string keys_;
  std::vector<uint32_t> keyStart_;
  std::vector<size_t> postingStart_;
  std::vector<size_t> rowsBefore_;
  std::unique_ptr<uint8_t[]> postings_;
  // The first key whose first byte is b or greater, for b = 0 .. 256.
  std::array<uint32_t, 257> firstByte_{};
  // Per row: kDigitStart and kOtherStart.
  std::vector<uint8_t> startClasses_;

  // The build of an index of several parts (or the search for its row starts), a task on the
  // process's pool, and how it failed.
  mutable TaskGroup builder_;
  mutable std::exception_ptr error_;
  std::unique_ptr<Parts> parts_;

  mutable ValueBuffer value_;
};

// Sorts rows (each below universe) ascending and drops repeats: few rows by sorting them, many
// through a bit per row, so that the cost stays near the number of rows given.
void sortDistinct(std::vector<uint32_t>& rows, uint32_t universe);

}  // namespace vek
