/*
 * Turns the text form of a dialog template into a DialogTemplate and scales rectangles from dialog
 * units to pixels. The parser goes line by line: each line is split into words, its first word
 * picks the statement, and the rest are checked before the statement counts. DIALOG must come
 * before the other statements; RESIZE and ITEMS change controls that earlier CONTROL lines added,
 * so line order matters. The first bad line ends the parse with its line number and no template,
 * so a caller does not get a half-filled one.
 */
#include "platform/dialog_template.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/collation.h"
#include "platform/styles.h"

namespace vek {

// The first control with this id wins when ids repeat; null when there is none. The pointer leads
// into the controls vector, so adding or removing controls can invalidate it.
const ControlTemplate* DialogTemplate::control(int wanted) const {
  for (const ControlTemplate& c : controls) {
    if (c.id == wanted) return &c;
  }
  return nullptr;
}

namespace {

struct StyleName {
  std::string_view name;
  uint32_t value;
};

// Matched by exact, case-sensitive name. A name missing here fails a STYLE line as an unknown
// style, but in a CONTROL line it ends the run of styles and is then refused as a bad position.
constexpr StyleName kStyleNames[] = {
    {"WS_POPUP", style::kPopup},
    {"WS_CHILD", style::kChild},
    {"WS_VISIBLE", style::kVisible},
    {"WS_DISABLED", style::kDisabled},
    {"WS_CAPTION", style::kCaption},
    {"WS_BORDER", style::kBorder},
    {"WS_VSCROLL", style::kVScroll},
    {"WS_HSCROLL", style::kHScroll},
    {"WS_SYSMENU", style::kSysMenu},
    {"WS_GROUP", style::kGroup},
    {"WS_TABSTOP", style::kTabStop},
    {"WS_MINIMIZEBOX", style::kMinimizeBox},
    {"WS_MAXIMIZEBOX", style::kMaximizeBox},
    {"WS_THICKFRAME", style::kThickFrame},
    {"DS_MODALFRAME", style::kModalFrame},
    {"BS_PUSHBUTTON", style::kPushButton},
    {"BS_DEFPUSHBUTTON", style::kDefPushButton},
    {"BS_CHECKBOX", style::kCheckBox},
    {"BS_AUTOCHECKBOX", style::kAutoCheckBox},
    {"BS_RADIOBUTTON", style::kRadioButton},
    {"BS_GROUPBOX", style::kGroupBox},
    {"BS_AUTORADIOBUTTON", style::kAutoRadioButton},
    {"BS_OWNERDRAW", style::kOwnerDrawButton},
    {"SS_LEFT", style::kLeftText},
    {"SS_CENTER", style::kCenterText},
    {"SS_RIGHT", style::kRightText},
    {"SS_BLACKRECT", style::kBlackRect},
    {"SS_GRAYRECT", style::kGrayRect},
    {"SS_BLACKFRAME", style::kBlackFrame},
    {"SS_GRAYFRAME", style::kGrayFrame},
    {"SS_LEFTNOWORDWRAP", style::kLeftNoWordWrap},
    {"SS_NOPREFIX", style::kNoPrefix},
    {"ES_MULTILINE", style::kMultiLine},
    {"ES_AUTOVSCROLL", style::kAutoVScroll},
    {"ES_AUTOHSCROLL", style::kAutoHScroll},
    {"ES_NOHIDESEL", style::kNoHideSel},
    {"ES_READONLY", style::kReadOnly},
    {"ES_WANTRETURN", style::kWantReturn},
    {"LBS_NOTIFY", style::kNotify},
    {"LBS_SORT", style::kSort},
    {"LBS_OWNERDRAWFIXED", style::kOwnerDrawFixed},
    {"LBS_HASSTRINGS", style::kHasStrings},
    {"LBS_NOINTEGRALHEIGHT", style::kNoIntegralHeight},
    {"CBS_DROPDOWN", style::kDropDown},
    {"CBS_DROPDOWNLIST", style::kDropDownList},
};

struct ClassName {
  std::string_view name;
  ControlClass value;
};

constexpr ClassName kClassNames[] = {
    {"BUTTON", ControlClass::button},     {"EDIT", ControlClass::edit},
    {"STATIC", ControlClass::staticText}, {"LISTBOX", ControlClass::listBox},
    {"COMBOBOX", ControlClass::comboBox},
};

// One line split into words; a quoted text is one word with its escapes resolved.
struct Word {
  std::string text;
  // Kept so that "5" in quotes stays a text and is not taken for a number, a style or a keyword.
  bool quoted = false;
};

// Appends to words and sets why only when it returns false. An unquoted word has at least one
// character, while a quoted one may be empty, as in CAPTION "".
bool splitLine(std::string_view line, std::vector<Word>* words, std::string* why) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Carriage return counts as a blank, so lines ending in "\r\n" parse like those ending in
    // "\n".
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    Word w;
    // A quote opens a text only at the start of a word: ab"c stays one plain word, while "a"b
    // gives two words, a and b.
    if (c == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          w.text.push_back(d);
          continue;
        }
        // A backslash as the last character leaves closed false, so the line fails as
        // unterminated.
        if (i == line.size()) break;
        switch (line[i++]) {
          case 'r':
            w.text.push_back('\r');
            break;
          case 'n':
            w.text.push_back('\n');
            break;
          case 't':
            w.text.push_back('\t');
            break;
          case '"':
            w.text.push_back('"');
            break;
          case '\\':
            w.text.push_back('\\');
            break;
          default:
            *why = "unknown escape in a text";
            return false;
        }
      }
      if (!closed) {
        *why = "unterminated text";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        w.text.push_back(line[i++]);
      }
    }
    words->push_back(std::move(w));
  }
  return true;
}

bool toInt(const Word& w, int* out) {
  if (w.quoted || w.text.empty()) return false;
  const char* first = w.text.data();
  const char* last = first + w.text.size();
  auto [ptr, ec] = std::from_chars(first, last, *out);
  // The whole word must be the number: 12x stops at x and fails, as does a value too large for
  // int. A leading minus is accepted, a plus is not.
  return ec == std::errc() && ptr == last;
}

bool styleValue(const Word& w, uint32_t* out) {
  if (w.quoted) return false;
  for (const StyleName& s : kStyleNames) {
    if (s.name == w.text) {
      *out = s.value;
      return true;
    }
  }
  return false;
}

// Dialog units are 16-bit quantities in a template.
bool inUnitRange(int v) {
  return v >= -32768 && v <= 32767;
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(std::string_view text, std::string* error) {
  DialogTemplate result;
  bool haveDialog = false;
  int lineNumber = 0;
  std::string why;

  // Reads lineNumber by reference, so the message names the line being parsed at the time of the
  // call.
  auto fail = [&](std::string message) -> std::optional<DialogTemplate> {
    if (error != nullptr) *error = "line " + std::to_string(lineNumber) + ": " + message;
    return std::nullopt;
  };

  size_t start = 0;
  // With <= the text after the last line break is parsed too, even when empty; start then becomes
  // size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;

    std::vector<Word> words;
    if (!splitLine(line, &words, &why)) return fail(why);
    // Quoted is tested first because a quoted word may be empty and have no first character to
    // look at.
    if (words.empty() || (!words[0].quoted && words[0].text[0] == '#')) continue;
    if (words[0].quoted) return fail("a line starts with a keyword");
    const std::string& key = words[0].text;
    size_t n = words.size();

    if (key == "DIALOG") {
      if (haveDialog || n != 2 || !toInt(words[1], &result.id)) return fail("bad DIALOG");
      haveDialog = true;
      continue;
    }
    if (!haveDialog) return fail("the template must start with DIALOG");

    if (key == "SIZE") {
      if (n != 3 || !toInt(words[1], &result.width) || !toInt(words[2], &result.height) ||
          result.width < 0 || result.height < 0 || !inUnitRange(result.width) ||
          !inUnitRange(result.height)) {
        return fail("bad SIZE");
      }
    } else if (key == "STYLE") {
      for (size_t i = 1; i < n; ++i) {
        uint32_t v = 0;
        if (!styleValue(words[i], &v)) return fail("unknown style " + words[i].text);
        // Styles add up, over several STYLE lines too.
        result.style |= v;
      }
    } else if (key == "CLASS" || key == "CAPTION") {
      if (n != 2 || !words[1].quoted) return fail("bad " + key);
      (key == "CLASS" ? result.className : result.caption) = words[1].text;
    } else if (key == "FONT") {
      if (n != 3 || !toInt(words[1], &result.fontPointSize) || !words[2].quoted ||
          result.fontPointSize <= 0 || result.fontPointSize > 100) {
        return fail("bad FONT");
      }
      result.fontFace = words[2].text;
    } else if (key == "CONTROL") {
      ControlTemplate c;
      // Seven words is the least: keyword, id, class and four numbers. Styles in between need
      // more, which is checked again once they are consumed.
      if (n < 7 || !toInt(words[1], &c.id)) return fail("bad CONTROL");
      bool known = false;
      for (const ClassName& cn : kClassNames) {
        if (equalNoCase(cn.name, words[2].text) && !words[2].quoted) {
          c.controlClass = cn.value;
          known = true;
        }
      }
      if (!known) return fail("unknown control class " + words[2].text);
      size_t i = 3;
      // Every control starts as a visible child; the styles that follow can add bits but not clear
      // these.
      c.style = style::kChild | style::kVisible;
      uint32_t v = 0;
      while (i < n && styleValue(words[i], &v)) {
        c.style |= v;
        ++i;
      }
      int x, y, cx, cy;
      // The count is tested before the words are read. With CONTROL 5 EDIT WS_BORDER 1 2 3, i is 4
      // and n is 7, so 8 > 7 refuses it.
      if (i + 4 > n || !toInt(words[i], &x) || !toInt(words[i + 1], &y) ||
          !toInt(words[i + 2], &cx) || !toInt(words[i + 3], &cy) || cx < 0 || cy < 0 ||
          !inUnitRange(x) || !inUnitRange(y) || !inUnitRange(cx) || !inUnitRange(cy)) {
        return fail("bad position or size of control " + words[1].text);
      }
      i += 4;
      if (i < n) {
        if (!words[i].quoted || i + 1 != n) return fail("bad text of control " + words[1].text);
        c.text = words[i].text;
      }
      // The template gives a size, bounds hold edges: 10 20 50 14 becomes left 10, top 20, right
      // 60, bottom 34. The range checks keep each sum at 65534 or less.
      c.bounds = Rect{x, y, x + cx, y + cy};
      result.controls.push_back(std::move(c));
    } else if (key == "RESIZE") {
      int shares[4];
      if (n != 5 || result.controls.empty()) return fail("bad RESIZE");
      for (int k = 0; k < 4; ++k) {
        if (!toInt(words[k + 1], &shares[k]) || shares[k] < 0 || shares[k] > 100) {
          return fail("bad RESIZE");
        }
      }
      // Applies to the control added last, so RESIZE has to follow its CONTROL line before the
      // next one.
      result.controls.back().resize = EdgeShares{shares[0], shares[1], shares[2], shares[3]};
    } else if (key == "ITEMS") {
      int id = 0;
      if (n < 2 || !toInt(words[1], &id)) return fail("bad ITEMS");
      ControlTemplate* target = nullptr;
      for (ControlTemplate& c : result.controls) {
        // Other classes with the same id are passed over; among combo boxes sharing an id the last
        // one gets the items. Repeated ITEMS lines append.
        if (c.id == id && c.controlClass == ControlClass::comboBox) target = &c;
      }
      if (target == nullptr) return fail("ITEMS for an unknown combo box");
      for (size_t i = 2; i < n; ++i) {
        if (!words[i].quoted) return fail("items are texts");
        target->items.push_back(words[i].text);
      }
    } else {
      return fail("unknown statement " + key);
    }
  }
  if (!haveDialog) {
    lineNumber = 0;
    return fail("no DIALOG statement");
  }
  return result;
}

namespace {

// a * b / c rounded half away from zero, the product taken in 64 bits so that it cannot overflow.
int mulDiv(int a, int b, int c) {
  // c must be positive. For 7 * 6 / 4, (42 * 2 + 4) / 8 gives 11 for 10.5; working on the absolute
  // value makes -7 give -11.
  long long p = static_cast<long long>(a) * b;
  long long q = (std::llabs(p) * 2 + c) / (2LL * c);
  return static_cast<int>(p < 0 ? -q : q);
}

}  // namespace

// Edges are scaled, not sizes, so controls that share an edge in units still share it in pixels.
// Equal widths may then differ by a pixel: with base.x 6, units 0 to 1 become 0 to 2, and 1 to 2
// become 2 to 3.
Rect mapDialogRect(const Rect& units, DialogBaseUnits base) {
  return Rect{mulDiv(units.left, base.x, 4), mulDiv(units.top, base.y, 8),
              mulDiv(units.right, base.x, 4), mulDiv(units.bottom, base.y, 8)};
}

}  // namespace vek
