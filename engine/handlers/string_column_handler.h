// S columns of stored tables: the rows' texts back to back in one Column, each followed by a zero
// byte. The zero after the last stored text may be missing, and rows after the last stored text are
// empty and take no bytes. There are no per-row sizes: a cache of row start offsets, extended by
// scanning on first need and kept exact through every change, saves the scans.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handlers/column_handler.h"
#include "engine/handlers/offset_cache.h"

namespace vek {

class StringColumnHandler : public ColumnHandler {
 public:
  char typeLetter() const override { return 'S'; }

  // The Column was filled behind the handler: the cache starts again.
  void columnsLoaded() override {
    offsets_.clear();
    scannedTo_ = 0;
  }

  void defaultValue(ValueBuffer& out) const override { out.clear(); }
  // A copy of the row's text, without its zero byte.
  void getValue(RowIndex row, ValueBuffer& out) override;
  // A text holding a zero byte is stored up to that byte: the zero would end it in the Column
  // and shift every later row.
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;
  void checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) override;
  // The rows up to the last stored text, found by one scan of the Column.
  RowIndex rowsWithValues(RowIndex rows) override;

  // Where the row's text starts; a row past the stored texts starts as if every row after them
  // held one zero byte. In 64 bits: rows past the stored texts of a full Column lie beyond it.
  uint64_t rowOffset(RowIndex row) {
    if (size_t(row) < offsets_.size()) return offsets_[size_t(row)];
    return scanTo(row);
  }
  // Appends zero bytes until the Column has size bytes.
  void ensureSize(uint32_t size);

  // Entries cached so far, for tests of the cache.
  size_t cachedOffsets() const { return offsets_.size(); }

  // Reads the texts of rows 0, 1, 2, ... in order in one walk over the Column. Each text lies in
  // the Column where it fits in one run, else in a copy. A reader loads the Column when it is
  // made, so that readers made on one thread may then read on separate threads together while
  // nothing changes the Column. Where the cache holds every row start, a reader takes the ends
  // of the texts and the rows it passes over from there.
  class TextReader : public TextScan {
   public:
    explicit TextReader(StringColumnHandler& handler);
    // The next row's text; rows past the stored texts read empty.
    std::string_view next() override;
    // Passes over the next rows' texts: to the start the cache holds, else counting their zero
    // bytes run by run.
    void skip(RowIndex rows) override;

   private:
    StringColumnHandler& handler_;
    Column& column_;
    uint32_t position_ = 0;
    RowIndex row_ = 0;
    std::string copy_;
  };
  std::unique_ptr<TextScan> scanTexts() override { return std::make_unique<TextReader>(*this); }
  // Fills the cache of row starts from pieces of the Column found apart: what a scan of the whole
  // Column would put there.
  class RowStartFinder : public TextRowStarts {
   public:
    explicit RowStartFinder(StringColumnHandler& handler);
    void find(size_t piece) override;
    void finish() override;

   private:
    StringColumnHandler& handler_;
    Column& column_;
    // The starts found in each piece: one after each zero byte.
    std::vector<std::vector<uint32_t>> found_;
  };
  std::unique_ptr<TextRowStarts> findRowStarts() override {
    return std::make_unique<RowStartFinder>(*this);
  }

 private:
  // rowOffset of a row past the cache: extends the cache by scanning.
  uint64_t scanTo(RowIndex row);
  // The row's text, when it lies in one run of the Column (no copy needed), else empty with
  // false.
  bool textInPlace(RowIndex row, std::string_view& text);
  // The bytes of the row's text: its offset and, cut to what a value can hold, its length.
  uint32_t textOf(RowIndex row, uint32_t& length);
  // The most bytes the Column holds while text replaces the row's text, or while count copies of
  // it are inserted at row.
  uint64_t sizeAfterSet(RowIndex row, std::string_view text);
  uint64_t sizeAfterInsert(RowIndex row, std::string_view text, RowIndex count);

  // Entry k is where row k starts; the last entry is just after the last zero byte found.
  OffsetCache offsets_;
  // Whether the cache holds the start of every row with a text.
  bool cachedAll() { return !offsets_.empty() && scannedTo_ >= column().size(); }

  // The cache holds every row start before this position: a scan found no zero byte between the
  // last entry and it. Reset by every change of the Column.
  uint32_t scannedTo_ = 0;
};

}  // namespace vek
