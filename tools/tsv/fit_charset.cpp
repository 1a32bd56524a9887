#include "tools/tsv/fit_charset.h"

#include <cassert>
#include <unordered_map>

#include "tools/tsv/char_names.h"
#include "tools/tsv/windows1252.h"

namespace vek {
namespace {

// Each character of from becomes the character at the same place in to (both UTF-8; every
// character of to exists in Windows-1252).
struct Letters {
  const char* from;
  const char* to;
};

constexpr Letters kLetters[] = {
    // Latin Extended-A, but for Œ œ Š š Ÿ Ž ž, which the code page has. A double acute becomes
    // the diaeresis, as Hungarian is written without it.
    {"ĀāĂăĄąĆćĈĉĊċČčĎďĐđĒēĔĕĖėĘęĚěĜĝĞğĠġĢģĤĥĦħĨĩĪīĬĭĮįİıĴĵĶķĸĹĺĻļĽľĿŀŁł",
     "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjKkkLlLlLlLlLl"},
    {"ŃńŅņŇňŊŋŌōŎŏŐőŔŕŖŗŘřŚśŜŝŞşŢţŤťŦŧŨũŪūŬŭŮůŰűŲųŴŵŶŷŹźŻżſ",
     "NnNnNnNnOoOoÖöRrRrRrSsSsSsTtTtTtUuUuUuUuÜüUuWwYyZzZzs"},
    // Latin Extended-B: the letters of European and African alphabets, pinyin, Romanian.
    {"ƀƁƇƈƉƊƑƓƗƘƙƚƝƞƟƠơƤƥƫƬƭƮƯưƲƳƴƵƶ", "bBCcDDFGIKklNnOOoPptTtTUuVYyZz"},
    {"ǍǎǏǐǑǒǓǔǕǖǗǘǙǚǛǜǞǟǠǡǢǣǤǥǦǧǨǩǪǫǬǭǰǴǵǸǹǺǻǼǽǾǿ", "AaIiOoUuÜüÜüÜüÜüÄäAaÆæGgGgKkOoOojGgNnÅåÆæØø"},
    {"ȀȁȂȃȄȅȆȇȈȉȊȋȌȍȎȏȐȑȒȓȔȕȖȗȘșȚțȞȟȦȧȨȩȪȫȬȭȮȯȰȱȲȳ",
     "AaAaEeEeIiIiOoOoRrRrUuUuSsTtHhAaEeÖöÕõOoOoYy"},
    // Latin Extended Additional: Irish and Welsh letters, transliteration with dots below, and
    // Vietnamese, whose letters keep the one mark the code page has.
    {"ḂḃḊḋḌḍḞḟḠḡḤḥḪḫḶḷṀṁṂṃṄṅṆṇṖṗṚṛṠṡṢṣṪṫṬṭẀẁẂẃẄẅẒẓẖ",
     "BbDdDdFfGgHhHhLlMmMmNnNnPpRrSsSsTtTtWwWwWwZzh"},
    {"ẠạẢảẤấẦầẨẩẪẫẬậẮắẰằẲẳẴẵẶặẸẹẺẻẼẽẾếỀềỂểỄễỆệỈỉỊịỌọỎỏ",
     "AaAaÂâÂâÂâÂâÂâÁáÀàAaÃãAaEeEeEeÊêÊêÊêÊêÊêIiIiOoOo"},
    {"ỐốỒồỔổỖỗỘộỚớỜờỞởỠỡỢợỤụỦủỨứỪừỬửỮữỰựỲỳỴỵỶỷỸỹ", "ÔôÔôÔôÔôÔôÓóÒòOoÕõOoUuUuÚúÙùUuUuUuYyYyYyYy"},
    // Typographic spaces become a plain space, dashes a hyphen, and the primes, modifier letters
    // and reversed quotes the quotes and apostrophes they look like.
    {"\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F\u205F\u3000",
     "               "},
    {"\u2010\u2011\u2012\u2043\u2212\uFE63\u2015", "------\u2014"},
    {"\u201B\u201F\u2032\u2033\u2035\u02B9\u02BC\u02BB\u02C8", "\u2018\u201C'\"`'\u2019\u2018'"},
    {"\u2024\u2027\u2044\u2215\u2216\u2217\u2219\u2236\u2023", ".\u00B7//\\*\u00B7:\u2022"},
    // Look-alikes among letters and signs.
    {"\u03BC\u2113\u212A\u212B\u20A4", "\u00B5lK\u00C5\u00A3"},
    {"\u2070\u2071\u2074\u2075\u2076\u2077\u2078\u2079\u207F", "0i456789n"},
    {"\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089", "0123456789"},
};

// Characters that become more than one.
struct Spelled {
  char32_t cp;
  const char* to;  // UTF-8
};

constexpr Spelled kSpelled[] = {
    {U'Ĳ', "IJ"},  {U'ĳ', "ij"},  {U'ŉ', "'n"},  {U'Ǆ', "DŽ"},  {U'ǅ', "Dž"},  {U'ǆ', "dž"},
    {U'Ǉ', "LJ"},  {U'ǈ', "Lj"},  {U'ǉ', "lj"},  {U'Ǌ', "NJ"},  {U'ǋ', "Nj"},  {U'ǌ', "nj"},
    {U'Ǳ', "DZ"},  {U'ǲ', "Dz"},  {U'ǳ', "dz"},  {U'ẞ', "SS"},  {U'ﬀ', "ff"},  {U'ﬁ', "fi"},
    {U'ﬂ', "fl"},  {U'ﬃ', "ffi"}, {U'ﬄ', "ffl"}, {U'ﬅ', "st"},  {U'ﬆ', "st"},  {U'‥', ".."},
    {U'←', "<-"},  {U'→', "->"},  {U'↔', "<->"}, {U'⇐', "<="},  {U'⇒', "=>"},  {U'≤', "<="},
    {U'≥', ">="},  {U'≠', "!="},  {U'≈', "~"},   {U'№', "No"},  {U'℠', "SM"},  {U'℃', "°C"},
    {U'℉', "°F"},  {U'⅓', "1/3"}, {U'⅔', "2/3"}, {U'⅕', "1/5"}, {U'⅖', "2/5"}, {U'⅗', "3/5"},
    {U'⅘', "4/5"}, {U'⅙', "1/6"}, {U'⅚', "5/6"}, {U'⅛', "1/8"}, {U'⅜', "3/8"}, {U'⅝', "5/8"},
    {U'⅞', "7/8"},
};

// A combining mark and the letters it makes one with: base at a place in bases gives the
// letter at the same place in letters.
struct Combining {
  char32_t mark;
  const char* bases;
  const char* letters;  // UTF-8
};

constexpr Combining kCombining[] = {
    {0x0300, "AEIOUaeiou", "ÀÈÌÒÙàèìòù"},
    {0x0301, "AEIOUYaeiouy", "ÁÉÍÓÚÝáéíóúý"},
    {0x0302, "AEIOUaeiou", "ÂÊÎÔÛâêîôû"},
    {0x0303, "ANOano", "ÃÑÕãñõ"},
    {0x0308, "AEIOUYaeiouy", "ÄËÏÖÜŸäëïöüÿ"},
    {0x030A, "Aa", "Åå"},
    {0x030B, "OUou", "ÖÜöü"},
    {0x030C, "SZsz", "ŠŽšž"},
    {0x0327, "Cc", "Çç"},
};

std::u32string codePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t pos = 0; pos < utf8.size();) out += decodeUtf8(utf8, pos);
  return out;
}

const std::unordered_map<char32_t, std::string>& replacements() {
  static const std::unordered_map<char32_t, std::string> table = [] {
    std::unordered_map<char32_t, std::string> t;
    for (const Letters& l : kLetters) {
      const std::u32string from = codePoints(l.from);
      const std::string to = utf8ToWindows1252(l.to);
      assert(from.size() == to.size());
      for (size_t i = 0; i < from.size(); ++i) t.emplace(from[i], to.substr(i, 1));
    }
    for (const Spelled& s : kSpelled) t.emplace(s.cp, utf8ToWindows1252(s.to));
    // The fullwidth forms of ASCII.
    for (char32_t cp = 0xFF01; cp <= 0xFF5E; ++cp) t.emplace(cp, std::string(1, char(cp - 0xFEE0)));
    return t;
  }();
  return table;
}

// The letter a combining mark makes with base, or 0 when the code page has none.
char combined(char base, char32_t mark) {
  for (const Combining& c : kCombining) {
    if (c.mark != mark) continue;
    const std::string_view bases = c.bases;
    const size_t at = bases.find(base);
    return at == std::string_view::npos ? '\0' : utf8ToWindows1252(c.letters)[at];
  }
  return '\0';
}

}  // namespace

FitResult fitToWindows1252(std::string_view utf8) {
  FitResult result;
  result.text.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = decodeUtf8(utf8, pos);
    ++result.characters;
    if (const int byte = windows1252ByteOf(cp); byte >= 0) {
      result.text += static_cast<char>(byte);
      continue;
    }
    result.changed = true;
    if (const int digit = decimalDigitValue(cp); digit >= 0) {
      result.text += static_cast<char>('0' + digit);
      continue;
    }
    if (isCombiningMark(cp)) {
      if (!result.text.empty()) {
        if (const char letter = combined(result.text.back(), cp); letter != '\0') {
          result.text.back() = letter;
        }
      }
      continue;
    }
    const auto& table = replacements();
    if (const auto it = table.find(cp); it != table.end()) {
      result.text += it->second;
    } else {
      result.dropped.push_back(cp);
    }
  }
  return result;
}

void FitTally::add(const FitResult& result) {
  if (result.changed) ++changed_;
  for (const char32_t cp : result.dropped) ++dropped_[cp];
}

std::string FitTally::summary() const {
  std::string text = std::to_string(changed_) + (changed_ == 1 ? " cell" : " cells") + " changed; ";
  if (dropped_.empty()) return text + "no character dropped";
  text += "dropped:";
  size_t listed = 0;
  for (const auto& [cp, count] : dropped_) {
    if (listed++ == kListed) break;
    text += (text.back() == ':' ? " " : ", ") + describeCharacter(cp) + " (" +
            std::to_string(count) + ")";
  }
  if (dropped_.size() > kListed) {
    const size_t more = dropped_.size() - kListed;
    text += ", and " + std::to_string(more) + (more == 1 ? " more character" : " more characters");
  }
  return text;
}

}  // namespace vek
