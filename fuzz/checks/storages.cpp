/*
 * Storages are turned into comparable text and bytes here, and filled with known content. The dump
 * walks a storage view by view, descending into nested views where their cell stands, and a sink
 * stream collects the sequential layout. The rich builder sets a structure and fills it with rows
 * derived from the loop index, so the same call gives the same data; the change function then
 * edits those views by position and expects the same column names. The sample builder instead
 * takes structure and rows from files.
 */
#include "fuzz/checks/storages.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/table_node.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/tsv_import.h"

namespace vek::fuzz {

// Gives min(count, bytes left): with 10 bytes and 8 already read, a request for 4 returns 2 and
// the next returns 0. at_ cannot pass the size, so the subtraction does not wrap.
uint32_t ForwardStream::read(void* buffer, uint32_t count) {
  size_t n = std::min<size_t>(count, bytes_.size() - at_);
  // An empty vector may have a null data pointer, which memcpy must not get even for a length of
  // zero.
  if (n != 0) std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += n;
  return static_cast<uint32_t>(n);
}

void SinkStream::write(const void* buffer, uint32_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  bytes.insert(bytes.end(), in, in + count);
}

namespace {

void appendHex(std::string& out, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
}

}  // namespace

std::string dumpStorage(const Storage& storage, size_t cellBudget, bool* complete) {
  std::string out = storage.description();
  size_t cells = 0;
  const PropertyRegistry& registry = PropertyRegistry::instance();
  // Nested views are read with a stack of our own: a datafile may nest thousands deep.
  struct Frame {
    // A frame remembers the next cell to read, so a view resumes where it left off once a view
    // nested in it has been popped.
    View view;
    RowIndex row = 0;
    int16_t column = 0;
  };
  // The budget is tested with <=, so reading stops at the first count above it: a budget of 10
  // ends the walk when cells reaches 11, and the text then breaks off without its closing
  // brackets.
  for (int16_t i = 0; i < storage.viewCount() && cells <= cellBudget; ++i) {
    out += " " + storage.viewName(i) + "[";
    std::vector<Frame> stack;
    stack.push_back({storage.viewAt(i)});
    while (!stack.empty() && cells <= cellBudget) {
      Frame& frame = stack.back();
      if (frame.row >= frame.view.rowCount()) {
        out += "]";
        stack.pop_back();
        continue;
      }
      // Without columns this branch is taken at once and no "(" is written, so two such rows print
      // as "))".
      if (frame.column >= frame.view.propertyCount()) {
        out += ")";
        ++frame.row;
        frame.column = 0;
        // A row counts too: a few bytes can give a table of 2^31 - 1 rows without columns.
        ++cells;
        continue;
      }
      if (frame.column == 0) out += "(";
      int16_t id = frame.view.propertyAt(frame.column);
      ValueBuffer value;
      bool present = frame.view.getCellAt(frame.row, frame.column, value);
      // The step to the next column comes before the switch because pushing a nested view may move
      // the frames in memory; it also keeps the same cell from being opened again on return.
      ++frame.column;
      ++cells;
      out += " " + registry.name(id) + "=";
      if (!present) {
        out += "-";
        continue;
      }
      switch (registry.type(id)) {
        case 'I':
          out += std::to_string(value.get<int32_t>());
          break;
        case 'F':
          // The stored bytes are printed rather than a decimal number, so values that differ only
          // in their bits, such as 0.0 and -0.0, give different texts.
          appendHex(out, std::string_view(reinterpret_cast<const char*>(value.data()),
                                          std::min<size_t>(4, size_t(value.length()))));
          break;
        case 'V': {
          out += "[";
          View nested(rowSetFromValue(value));
          stack.push_back({nested});  // frame is not used after this
          break;
        }
        default:
          appendHex(out, value.bytes());
          break;
      }
    }
  }
  if (complete != nullptr) *complete = cells <= cellBudget;
  return out;
}

Bytes sequentialBytes(Storage& storage) {
  SinkStream out;
  storage.commitToStream(out);
  return out.bytes;
}

namespace {

struct RichProps {
  StringProperty name{"name"};
  IntProperty age{"age"};
  Property score{'F', "score"};
  Property weight{'D', "weight"};
  Property photo{'B', "photo"};
  Property notes{'M', "notes"};
  ViewProperty pets{"pets"};
  StringProperty kind{"kind"};
  IntProperty legs{"legs"};
  ViewProperty toys{"toys"};
  StringProperty toy{"toy"};
  Property shape{'B', "shape"};
  StringProperty t{"t"};
  Property note{'M', "note"};
};

ValueBuffer bytesValue(const std::string& bytes) {
  ValueBuffer value;
  value.copyFrom(bytes);
  return value;
}

void appendRow(const View& view, const OwnedRow& row) {
  view.rowSet()->insertRows(view.rowCount(), row, 1);
}

// A memo of a length that depends on i: empty, short, and past the 4096 bytes of a chunk.
std::string memoText(int i) {
  // The index wraps after six lengths while the letter follows i: memoText(3) is 5000 times "D",
  // memoText(6) is empty again.
  static const size_t kLengths[] = {0, 1, 300, 5000, 17, 9000};
  return std::string(kLengths[size_t(i) % 6], char('A' + i % 26));
}

}  // namespace

void buildRichStorage(Storage& storage) {
  storage.core().root().setRootStructure(kRichStructure);
  RichProps p;
  View people = storage.viewRef("people").asView();
  for (int i = 0; i < 7; ++i) {
    OwnedRow row;
    row[p.name].setString(i == 3 ? "" : "person " + std::to_string(i));
    // Small ages fit in one byte, while -70000 needs more than 16 bits, so the column mixes
    // widths.
    row[p.age].setInt(i == 5 ? -70000 : i * 11);
    row[p.score].setFloat(i * 0.5);
    row[p.weight].setDouble(i == 2 ? 0.0 : 60.25 + i);
    // Person 0 has no photo; person 2 has six bytes, a zero followed by five "c". The leading zero
    // would cut the value short if it were handled as a C string.
    std::string photo(size_t(i * 3), char('a' + i));
    if (!photo.empty()) photo[0] = '\0';
    row[p.photo].setBytes(bytesValue(photo));
    row[p.notes].setBytes(bytesValue(memoText(i)));
    // The person must be in the view before its pets are filled, as the nested view is reached
    // through the stored row and not through the OwnedRow.
    appendRow(people, row);
    View pets = people[RowIndex(i)][p.pets].asView();
    // Persons 0, 3 and 6 get no pets, 1 and 4 get one, 2 and 5 get two. Toys follow (i + k) % 3,
    // so the first pet of person 2 has two and its second has none.
    for (int k = 0; k < i % 3; ++k) {
      OwnedRow pet;
      pet[p.kind].setString(k == 0 ? "cat" : "dog");
      pet[p.legs].setInt(k == 0 ? 4 : 40000);
      appendRow(pets, pet);
      View toys = pets[RowIndex(k)][p.toys].asView();
      for (int j = 0; j < (i + k) % 3; ++j) {
        OwnedRow toy;
        toy[p.toy].setString("toy " + std::to_string(j));
        toy[p.shape].setBytes(bytesValue(std::string(size_t(j + 1), char(j))));
        appendRow(toys, toy);
      }
    }
  }
  View tags = storage.viewRef("tags").asView();
  for (int i = 0; i < 4; ++i) {
    OwnedRow row;
    row[p.t].setString(i % 2 == 0 ? "tag" + std::to_string(i) : "");
    row[p.note].setBytes(bytesValue(memoText(i + 2)));
    appendRow(tags, row);
  }
}

void changeRichStorage(Storage& storage, int round) {
  RichProps p;
  View people = storage.viewRef("people").asView();
  RowIndex rows = people.rowCount();
  // Also keeps the remainders below from dividing by zero. The tags stay unchanged in this case
  // too.
  if (rows == 0) return;
  // round is expected to be 0 or more. With 7 people, round 1 changes name and memo in row 1, the
  // photo in row 2, the age in row 3 and removes a pet from row 5; with fewer rows these positions
  // can coincide.
  RowIndex r = RowIndex(round % rows);
  people[r][p.name].setString("changed " + std::to_string(round));
  people[r][p.notes].setBytes(bytesValue(memoText(round + 3) + std::to_string(round)));
  people[RowIndex((r + 1) % rows)][p.photo].setBytes(
      bytesValue(std::string(size_t(round % 5), 'z')));
  people[RowIndex((r + 2) % rows)][p.age].setInt(round * 100003);
  // Nested: a pet gains a toy, another pet goes.
  View pets = people[r][p.pets].asView();
  OwnedRow pet;
  pet[p.kind].setString("fish");
  pet[p.legs].setInt(round);
  appendRow(pets, pet);
  // The fish was appended, so the last row is the new pet and the toy goes to it.
  View toys = pets[RowIndex(pets.rowCount() - 1)][p.toys].asView();
  OwnedRow toy;
  toy[p.toy].setString("ball");
  toy[p.shape].setBytes(bytesValue(std::string(3, char(round))));
  appendRow(toys, toy);
  View other = people[RowIndex((r + 4) % rows)][p.pets].asView();
  if (other.rowCount() > 0) other.rowSet()->removeRows(0, 1);
  // A row moves, another is copied, a tag memo is emptied.
  people.rowSet()->moveRow(0, rows);
  // Moving keeps the count, so rows - 1 is still the last row. The copy adds one person per round,
  // which also changes the divisor that picks rows in the next round.
  people.rowSet()->insertRows(1, people[RowIndex(rows - 1)], 1);
  View tags = storage.viewRef("tags").asView();
  if (tags.rowCount() > 0) tags[RowIndex(round % tags.rowCount())][p.note].setBytes(ValueBuffer());
}

void buildSampleDirectory(Storage& storage, const std::filesystem::path& sourceDir, int authors,
                          int products) {
  std::filesystem::path folder = sourceDir / "resources" / "directory";
  auto read = [&](const char* name) {
    // A file that cannot be opened reads as an empty string; no error is raised here.
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // The first lines of a file: its header and that many rows.
  auto head = [](const std::string& text, int rows) {
    // Passes rows + 1 line ends, one of them the header's: for "h\na\nb\n" and one row, at becomes
    // 2, then 4, and "h\na\n" is returned. A text with fewer lines comes back whole.
    size_t at = 0;
    for (int line = 0; line <= rows && at != std::string::npos; ++line) {
      at = text.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? text : text.substr(0, at);
  };
  std::string structureText = read("structure.txt");
  while (!structureText.empty() && (structureText.back() == '\n' || structureText.back() == '\r')) {
    structureText.pop_back();
  }
  vekdb::ImportStructure structure(structureText);
  storage.core().root().setRootStructure(structure.text());
  const struct {
    const char* view;
    const char* file;
    int rows;
  } parts[] = {{"authors", "authors.tsv", authors}, {"products", "products.tsv", products}};
  for (const auto& part : parts) {
    // field points to a description obtained from structure, which therefore has to outlive the
    // loop. A view the structure does not name is skipped.
    const Field* field = structure.findView(part.view);
    if (field == nullptr) continue;
    TsvTable table = parseTsv(head(read(part.file), part.rows), part.file);
    vekdb::importRows(storage.viewRef(part.view).asView(), *field, table);
  }
}

}  // namespace vek::fuzz
