// Commit: writing a storage's contents as a datafile, either to a stream in the sequential layout
// or back into the storage's own file in the random-access layout.
//
// The file commit rewrites only what changed. A measuring pass walks the tables once, writing
// every changed Column (and memo) into space the file's previous state does not use and counting
// the bytes of the new structure area; the real pass writes the structure area into a free place
// of exactly that size. Only then, once everything it points to is durable, is the header
// rewritten to point to it; it is made durable too before the commit returns, and the file is cut
// after its last used byte. Until the header changes the file holds its previous state intact, so
// a commit that fails midway loses nothing. One that fails before the header is written is undone
// in memory as well (every Column it saved is dirty again at its earlier place, the free-space map
// is the previous one) and the file is cut back to its length before the commit, so that a full
// disk does not stay full. Once the header is being written the new state may be the file's: a
// failure from there on leaves the saved Columns where they are, and the places this commit took
// stay withdrawn from the previous state's map.

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/table.h"
#include "engine/handlers/memo_column_handler.h"
#include "engine/io/column.h"
#include "engine/io/file.h"
#include "engine/io/file_error.h"
#include "engine/io/file_io.h"
#include "engine/store/datafile_format.h"
#include "engine/store/field.h"
#include "engine/store/free_space_map.h"
#include "engine/store/load_walk.h"
#include "engine/store/serializer.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"

namespace vek {
namespace {

char typeLetter(const Field& field) {
  std::string type = field.typeText();
  return type.empty() ? '\0' : type[0];
}

// What a file commit changes in memory before its header is written, so that a commit that fails
// there can be undone: the Columns and memos the measuring pass saved, with their earlier
// positions, and the memo positions it recorded anew. The real pass unloads Columns only through
// it, once the header is written, so that until then every saved Column still holds its contents.
class CommitJournal {
 public:
  // Before column.saveTo.
  void saving(Column& column) { saved_.push_back({&column, column.position()}); }
  // Before the row's memo gets a new recorded position.
  void recordingMemo(MemoColumnHandler& handler, RowIndex row) {
    memos_.push_back({&handler, row, handler.memoPosition(row)});
  }
  void unloadLater(Column& column) { unloads_.push_back(&column); }

  // The commit has taken effect.
  void unloadAll() {
    for (Column* column : unloads_) column->unload();
  }
  // The commit failed before its header: everything saved goes back to where it was.
  void undo() {
    for (auto m = memos_.rbegin(); m != memos_.rend(); ++m) {
      m->handler->setMemoPosition(m->row, m->position);
    }
    for (auto c = saved_.rbegin(); c != saved_.rend(); ++c) c->column->forgetSave(c->position);
  }

 private:
  struct SavedColumn {
    Column* column;
    uint32_t position;
  };
  struct RecordedMemo {
    MemoColumnHandler* handler;
    RowIndex row;
    uint32_t position;
  };

  std::vector<SavedColumn> saved_;
  std::vector<RecordedMemo> memos_;
  std::vector<Column*> unloads_;
};

// Writes the column records of every table below the root, depth first in the order the load walk
// reads them, with its own stack so that deep nesting does not reach the call stack.
class CommitWalk {
 public:
  // A file commit records in journal what it saves and unloads; a stream commit has none.
  CommitWalk(Serializer& serializer, CommitJournal* journal)
      : serializer_(serializer), journal_(journal) {}

  // Whether any Column was dirty.
  bool run(TableNode& root);

 private:
  struct Frame {
    TableNode* node;
    int16_t column;
    RowIndex row;  // the next row of a view column; -1 before it is started
  };

  void saveCell(Frame& frame);
  void saveColumn(TableNode& node, int16_t index);
  void saveEntry(Column& column);
  void saveMemos(TableNode& node, int16_t index);
  void writeColumnBytes(Column& column);

  Serializer& serializer_;
  CommitJournal* journal_;
  std::vector<Frame> stack_;
  bool changed_ = false;
};

bool CommitWalk::run(TableNode& root) {
  stack_.push_back({&root, 1, -1});
  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    TableNode& node = *frame.node;
    const Field& field = *node.field();
    if (frame.column >= field.columnCount()) {
      stack_.pop_back();
    } else if (field.columnAt(frame.column)->isView()) {
      saveCell(frame);  // may push a frame: frame is not used after this
    } else {
      saveColumn(node, frame.column);
      ++frame.column;
    }
  }
  return changed_;
}

void CommitWalk::saveCell(Frame& frame) {
  TableNode& node = *frame.node;
  if (frame.row < 0) frame.row = 0;
  if (frame.row >= node.rowSet()->rowCount()) {
    ++frame.column;
    frame.row = -1;
    return;
  }
  RowIndex row = frame.row++;
  // The nested table's own row count is what its columns agree with.
  TableNode* child = node.cellNode(frame.column, row);
  RowIndex count =
      child != nullptr ? child->rowSet()->rowCount() : node.cellRowCount(frame.column, row);
  serializer_.writeNumber(uint32_t(count));
  if (count == 0) return;
  if (child == nullptr) child = node.childAt(frame.column, row);
  stack_.push_back({child, 0, -1});
}

void CommitWalk::saveColumn(TableNode& node, int16_t index) {
  char letter = typeLetter(*node.field()->columnAt(index));
  if (letter == 'M' && !serializer_.isSequential()) saveMemos(node, index);
  // Exactly the entries the load walk reads: two for B and M, one for any other type.
  Column& main = node.columnAt(index);
  saveEntry(main);
  if (letter == 'B' || letter == 'M') saveEntry(main.aux());
  if (letter == 'M' && serializer_.isSequential()) {
    PropHandler& handler = *node.rowSet()->handlerAt(index);
    if (hasNoMemos(handler)) return;
    RowIndex rows = node.rowSet()->rowCount();
    for (RowIndex row = 0; row < rows; ++row) {
      Column* memo = handler.memoColumn(row, false);
      if (memo != nullptr && memo->size() > 0) writeColumnBytes(*memo);
    }
  }
}

// Random-access layout: changed memos go to new places first (recording a new position changes
// the handler's aux Column, which its entry then writes anew); unchanged ones keep theirs.
void CommitWalk::saveMemos(TableNode& node, int16_t index) {
  auto* handler = dynamic_cast<MemoColumnHandler*>(node.rowSet()->handlerAt(index));
  if (handler == nullptr || handler->allEmpty()) return;
  RowIndex rows = node.rowSet()->rowCount();
  for (RowIndex row = 0; row < rows; ++row) {
    Column* memo = handler->memoColumn(row, false);
    if (memo == nullptr || memo->size() == 0) continue;
    if (!serializer_.isMeasuring()) {
      journal_->unloadLater(*memo);
    } else if (memo->isDirty()) {
      uint32_t position = serializer_.allocate(memo->size());
      journal_->recordingMemo(*handler, row);
      handler->setMemoPosition(row, position);
      journal_->saving(*memo);
      memo->saveTo(position);
    } else {
      serializer_.markUsed(memo->position(), memo->size());
    }
  }
}

void CommitWalk::saveEntry(Column& column) {
  if (column.isDirty()) changed_ = true;
  uint32_t size = column.size();
  serializer_.writeNumber(size);
  if (serializer_.isSequential()) {
    if (size > 0) writeColumnBytes(column);
    return;
  }
  if (size == 0) {
    // Nothing to keep: after the commit it is clean, so that the next commit finds nothing
    // changed.
    if (!serializer_.isMeasuring()) journal_->unloadLater(column);
    return;
  }
  if (!serializer_.isMeasuring()) {
    // Saved or unchanged: read again from its place when next needed.
    journal_->unloadLater(column);
  } else if (column.isDirty()) {
    uint32_t position = serializer_.allocate(size);
    journal_->saving(column);
    column.saveTo(position);
  } else {
    serializer_.markUsed(column.position(), size);
  }
  serializer_.writeNumber(column.position());
}

void CommitWalk::writeColumnBytes(Column& column) {
  // A Column read only to be copied out goes back to being read from the file when needed, so
  // that writing a large random-access storage to a stream does not keep all of it in memory.
  bool wasLoaded = column.isLoaded();
  for (RunIterator run(column, 0, column.size()); run.next();) {
    serializer_.writeBytes(uint32_t(run.length()), run.data());
  }
  if (!wasLoaded && !column.isDirty()) column.unload();
}

}  // namespace

bool StoreCore::commit(File* stream) {
  if (stream == nullptr && file_.file() == nullptr) return false;
  // Nothing is written that a load would refuse.
  std::string unsound = LoadWalk::checkStructure(*root_->field());
  if (!unsound.empty()) throw EngineError("cannot write the storage: " + unsound);
  std::string text = Field::storedText(root_->field()->describe());
  if (text.size() > datafile::kMaxDescriptionLength) {
    throw EngineError("the structure description is " + std::to_string(text.size()) +
                      " bytes long; a datafile holds at most " +
                      std::to_string(datafile::kMaxDescriptionLength));
  }
  Serializer serializer(file_, *freeSpace_, stream, true);
  SerializerScope scope(*this, serializer);
  uint8_t header[datafile::kHeaderSize];

  if (stream != nullptr) {
    datafile::encodeHeader({file_.byteOrderFlag(), 0}, header);
    serializer.writeBytes(datafile::kHeaderSize, header);
    serializer.writeDescription(false, text);
    bool changed = CommitWalk(serializer, nullptr).run(*root_);
    serializer.flush();
    return changed;
  }

  const std::optional<uint32_t> lengthBefore = fileLength();
  FreeSpaceMap mapBefore = *freeSpace_;
  CommitJournal journal;
  bool changed = false;
  bool writingHeader = false;
  try {
    scope.randomAccess(serializer);
    serializer.writeDescription(true, text);
    changed = CommitWalk(serializer, &journal).run(*root_);
    serializer.flush();

    uint32_t structure = serializer.writeDescription(false, text);
    CommitWalk(serializer, &journal).run(*root_);
    serializer.flush();

    datafile::encodeHeader({file_.byteOrderFlag(), structure}, header);
    // Everything the new header points to is durable before the header is written.
    file_.flush();
    file_.seek(0);
    writingHeader = true;
    file_.write(header, datafile::kHeaderSize);
  } catch (...) {
    if (!writingHeader) {
      journal.undo();
      *freeSpace_ = std::move(mapBefore);
      if (lengthBefore) cutFileBack(*lengthBefore);
    }
    throw;
  }
  freeSpace_ = serializer.takeNewMap();
  journal.unloadAll();
  // Makes the header durable, then ends the file after its last used byte.
  file_.flushAndSetLength(freeSpace_->endOfUse());
  return changed;
}

std::optional<uint32_t> StoreCore::fileLength() const {
  try {
    return file_.file()->length();
  } catch (const FileError&) {
    return std::nullopt;
  }
}

void StoreCore::cutFileBack(uint32_t length) const {
  try {
    file_.file()->setLength(length);
  } catch (const FileError&) {
    // The file keeps the length the commit gave it; the state it holds is intact either way.
  }
}

}  // namespace vek
