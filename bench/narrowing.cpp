#include "bench/narrowing.h"

#include "app/text_class.h"
#include "engine/core/collation.h"
#include "engine/core/property.h"
#include "platform/platform.h"

namespace vek::bench {

NarrowingList::NarrowingList(const View& searchProps, const View& dataView, std::string filterName,
                             uint16_t filterMask)
    : searchProps_(searchProps),
      dataView_(dataView),
      filterName_(std::move(filterName)),
      filterMask_(filterMask) {
  Refill();
}

void NarrowingList::Refill() {
  items_.clear();
  int16_t rows = dataView_.rowCount();
  if (filterName_.empty()) {
    for (int16_t i = 0; i < rows; ++i) items_.push_back(uint32_t(i));
  } else {
    IntProperty filter(filterName_);
    for (int16_t i = 0; i < rows; ++i) {
      auto bits = static_cast<uint16_t>(dataView_[i][filter].asInt());
      if (bits == 0 || (bits & filterMask_) != 0) items_.push_back(uint32_t(i));
    }
  }
  prefix_.clear();
}

void NarrowingList::BuildInitials() {
  auto rows = static_cast<size_t>(dataView_.rowCount());
  if (firstMask_.size() == rows && secondMask_.size() == rows) return;
  firstMask_.assign(rows, 0);
  secondMask_.assign(rows, 0);
  ValueBuffer value;
  for (int16_t p = 0; p < searchProps_.propertyCount(); ++p) {
    int16_t propId = searchProps_.propertyAt(p);
    for (size_t j = 0; j < rows; ++j) {
      value.clear();
      if (!ValueRef(dataView_[static_cast<int16_t>(j)], propId).getRaw(value)) continue;
      int pos = 1;
      for (char byte : value.bytes()) {
        int k = ClassCode(static_cast<uint8_t>(byte));
        if (k == 0) {
          pos = 1;
          continue;
        }
        if (pos == 1) firstMask_[j] |= uint32_t{1} << k;
        if (pos == 2) secondMask_[j] |= uint32_t{1} << k;
        ++pos;
      }
    }
  }
}

bool NarrowingList::matches(int16_t row, std::string_view text) const {
  for (int16_t p = 0; p < searchProps_.propertyCount(); ++p) {
    std::string value = ValueRef(dataView_[row], searchProps_.propertyAt(p)).asString();
    ansiUpper(value);
    if (containsAtWordStart(value, text)) return true;
  }
  return false;
}

void NarrowingList::ApplyPrefix(std::string_view text) {
  if (!text.starts_with(prefix_)) Refill();
  if (text == prefix_) return;
  prefix_ = std::string(text);
  BuildInitials();

  uint32_t firstBit = uint32_t{1} << ClassCode(static_cast<uint8_t>(text[0]));
  uint32_t secondBit =
      text.size() > 1 ? uint32_t{1} << ClassCode(static_cast<uint8_t>(text[1])) : 0;
  for (int item = int(items_.size()) - 1; item >= 0; --item) {
    auto j = static_cast<int16_t>(items_[size_t(item)]);
    bool keep = (firstMask_[static_cast<size_t>(j)] & firstBit) != 0;
    if (keep && text.size() > 1) {
      keep = (secondMask_[static_cast<size_t>(j)] & secondBit) != 0 && matches(j, text);
    }
    if (!keep) items_.erase(items_.begin() + item);
  }
}

const std::vector<Keystroke>& keystrokeScript() {
  static const std::vector<Keystroke> script = [] {
    // Common and rare word starts, one-letter words, a digit start, an accented word and a word
    // that matches nothing beyond its first letters.
    const char* const words[] = {"SOFTWARE", "WINDOWS", "GAME",  "EDITOR",      "SMITH",
                                 "PAINT",    "UTILITY", "DOS",   "MAC",         "ZIP",
                                 "CALC",     "TEXT",    "3D",    "M\xDCLLER",   "QUIZ",
                                 "FONT",     "NET",     "BASIC", "XYLOPHONIST", "KEY"};
    std::vector<Keystroke> keys;
    for (const char* word : words) {
      std::string text;
      for (const char* c = word; *c != 0; ++c) {
        text += *c;
        keys.push_back({false, text});
      }
      while (!text.empty()) {
        text.pop_back();
        keys.push_back({true, text});
      }
    }
    return keys;
  }();
  return script;
}

View authorSearchProperties() {
  StringProperty author("author"), company("company"), cityZip("city_zip"), country("country");
  return View::structureOf(author, company).followedBy(cityZip).followedBy(country);
}

View productSearchProperties() {
  StringProperty product("product"), oneLiner("one_liner"), keywords("keywords");
  return View::structureOf(product, oneLiner).followedBy(keywords);
}

ScanFloor::ScanFloor(const View& searchProps, const View& dataView)
    : rowCount_(size_t(dataView.rowCount())), propCount_(size_t(searchProps.propertyCount())) {
  values_.reserve(rowCount_ * propCount_);
  for (size_t r = 0; r < rowCount_; ++r) {
    for (size_t p = 0; p < propCount_; ++p) {
      values_.push_back(
          ValueRef(dataView[int16_t(r)], searchProps.propertyAt(int16_t(p))).asString());
    }
  }
}

void ScanFloor::narrow(std::string_view text, std::vector<uint32_t>& rows) {
  rows.clear();
  for (size_t r = 0; r < rowCount_; ++r) {
    bool found = text.empty();
    for (size_t p = 0; p < propCount_ && !found; ++p) {
      const std::string& value = values_[r * propCount_ + p];
      scratch_.resize(value.size());
      for (size_t i = 0; i < value.size(); ++i) {
        scratch_[i] = char(upperAnsi(uint8_t(value[i])));
      }
      if (text.size() == 1) {
        // A single character stands for its class, as in the list.
        int k = ClassCode(uint8_t(text[0]));
        for (size_t i = 0; i < scratch_.size() && !found; ++i) {
          bool start = i == 0 || isWhiteSpaceByte(uint8_t(scratch_[i - 1]));
          found = start && k != 0 && ClassCode(uint8_t(scratch_[i])) == k;
        }
      } else {
        found = containsAtWordStart(scratch_, text);
      }
    }
    if (found) rows.push_back(uint32_t(r));
  }
}

}  // namespace vek::bench
