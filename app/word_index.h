// WordIndex: the words of a list's search properties, so that narrowing by a prefix finds its rows
// without reading the rows again. A word is a maximal run of bytes that are not white space. The
// index is built once, in one pass over every row's values, and holds every word upper-cased with
// the system's map (upperAnsi) as a sorted vocabulary of distinct words (unsigned byte order),
// each with the rows it occurs in (ascending, each row once), all in one flat array laid out in
// vocabulary order: four bytes for each distinct word of a row, and the vocabulary beside. The
// words that start with a text are one range of the vocabulary, found by binary search among the
// words of its first byte, and their rows one contiguous slice of the array. A large view is read
// in ranges of rows on threads of their own, each numbering its words in a table of its own; the
// ranges' sorted words are merged into the vocabulary and each range writes its rows into the
// array at the places the merge gives (the index is the same for any number of ranges).
//
// How a text (upper case, not empty) becomes rows, in rowsMatching, the one place that says it:
// - One character stands for its class (ClassCode): the rows with a word whose first byte has the
//   class. Upper-casing keeps every byte's class, so the upper-cased words decide it as the
//   values would. White space matches nothing.
// - A text whose first or second byte is white space matches nothing: no word starts with white
//   space or has it as its second byte.
// - A text without white space: the rows with a word that starts with it.
// - A text with white space further on spans words ("AB C"): it can only occur where a value
//   holds its first word whole, each further complete word whole and a word starting with its last
//   part, so the rows holding all of these are the candidates, and the exact test reads their
//   values again: the text must occur in a value, upper-cased, at position 0 or right after a
//   white-space byte.
// The cost of a text follows the rows it matches (for a text spanning words, its candidates), not
// the rows of the view. The index keeps the view and its search properties for the exact test.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/value_buffer.h"
#include "engine/core/view.h"

namespace vek {

class WordIndex {
 public:
  // Reads the values of searchProps (a view without rows that lists properties) in every row of
  // view; the rows never change afterwards. A view stored in columns is read in parts, on as many
  // threads as there are parts: parts, or with 0 as many as the rows and the machine's cores are
  // worth (any number gives the same index). An index of several parts is built while the caller
  // goes on: nothing else may read the view's stored texts' handlers or change the view meanwhile,
  // and every use of the index waits for it. The view's other columns may be read.
  WordIndex(const View& view, const View& searchProps, unsigned parts = 0);
  ~WordIndex();
  WordIndex(const WordIndex&) = delete;
  WordIndex& operator=(const WordIndex&) = delete;

  // Waits until the index is built; a failure of the build is passed on here.
  void wait() const;

  // The rows of the view that text selects, ascending and each once; none for an empty text.
  void rowsMatching(std::string_view text, std::vector<uint32_t>& rows) const;

  RowIndex rowCount() const { return rowCount_; }
  size_t wordCount() const {
    wait();
    return wordStart_.size() - 1;
  }
  // One per distinct word of a row.
  size_t occurrenceCount() const {
    wait();
    return postingCount_;
  }
  // The word at a position of the vocabulary, and the number of rows it occurs in.
  std::string_view word(size_t w) const {
    wait();
    return std::string_view(words_).substr(wordStart_[w], wordStart_[w + 1] - wordStart_[w]);
  }
  size_t rowsOfWord(size_t w) const {
    wait();
    return postingStart_[w + 1] - postingStart_[w];
  }
  // What the index holds in memory, in bytes.
  size_t memoryBytes() const;

 private:
  // The words first .. last - 1 of the vocabulary.
  struct Words {
    size_t first;
    size_t last;
  };

  // The parts of the rows, each with readers of its own (made on the constructing thread), and
  // the build from them: read, merge, and the rows written into the flat array.
  struct Parts;
  void build(Parts& parts);
  // The words that start with prefix (not empty).
  Words wordsStartingWith(std::string_view prefix) const;
  // The rows of the words, ascending and each once.
  void rowsOf(const std::vector<Words>& words, std::vector<uint32_t>& rows) const;
  // Whether some search property of the row holds text, upper-cased, at a word start; and the
  // candidates (ascending) that do.
  bool holdsAtWordStart(RowIndex row, std::string_view text) const;
  void keepHolding(std::string_view text, std::vector<uint32_t>& rows) const;

  View view_;
  std::vector<int16_t> searchIds_;
  RowIndex rowCount_ = 0;
  // Whether the texts are read straight from stored columns (and may be read on threads).
  bool direct_ = false;

  // Word w is words_[wordStart_[w], wordStart_[w + 1]); its rows are
  // postings_[postingStart_[w], postingStart_[w + 1]).
  std::string words_;
  std::vector<uint32_t> wordStart_;
  std::vector<uint32_t> postingStart_;
  std::unique_ptr<uint32_t[]> postings_;
  size_t postingCount_ = 0;
  // The first word whose first byte is b or greater, for b = 0 .. 256.
  std::array<uint32_t, 257> firstByte_{};

  // The thread that builds an index of several parts, and how the build failed.
  mutable std::thread builder_;
  mutable std::exception_ptr error_;
  std::unique_ptr<Parts> parts_;

  mutable ValueBuffer value_;
};

// Sorts rows (each below universe) ascending and drops repeats: few rows by sorting them, many
// through a bit per row, so that the cost stays near the number of rows given.
void sortDistinct(std::vector<uint32_t>& rows, uint32_t universe);

}  // namespace vek
