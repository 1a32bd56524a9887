/*
 * Carries out the operations of the control handles on the toolkit's widgets. A handle holds just
 * a dialog and an id: operations look up the dialog's ControlEntry afresh, cast its widget to the
 * kind they need and, when either step fails, do nothing or return an empty, false or -1 kind of
 * result. List boxes go through the entry's model, the other kinds through the widget itself.
 * Texts are converted between the program's 8-bit characters and the toolkit's Unicode on the way
 * in and out. Text changes made here to edit boxes silence the toolkit's signals and notify the
 * dialog explicitly.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/controls.h"
#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek {

using qt::fromDisplay;
using qt::fromUnicode;
using qt::toDisplay;
using qt::toUnicode;

namespace {

// Null when the dialog has no implementation object or no control with that id. Callers must test
// the result before they touch the widget or the model.
ControlEntry* entryOf(const Dialog& dialog, int id) {
  return dialog.impl() != nullptr ? dialog.impl()->find(id) : nullptr;
}

// Also null when the control exists but is of another kind, because qobject_cast checks the type
// at run time; one null test in the caller covers both cases.
template <typename W>
W* widgetOf(const Dialog& dialog, int id) {
  ControlEntry* e = entryOf(dialog, id);
  return e != nullptr ? qobject_cast<W*>(e->widget) : nullptr;
}

// Positions in the program's text count "\r\n" as two characters, the toolkit's "\n" as one.
int toToolkitPosition(const std::string& text, int position) {
  // Each '\r' before the position takes one off: in "a\r\nb" position 3, before the b, becomes 2.
  // A position past the end is not clamped here, so callers clamp first.
  int out = position;
  for (int i = 0; i < position && i < static_cast<int>(text.size()); ++i) {
    if (text[static_cast<size_t>(i)] == '\r') --out;
  }
  return out;
}

// The inverse, run over the toolkit's text: each '\n' before the position adds one, so position 2
// in "a\nb" becomes 3.
int fromToolkitPosition(const QString& text, int position) {
  int out = position;
  for (int i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n')) ++out;
  }
  return out;
}

}  // namespace

bool Control::exists() const {
  return entryOf(*dialog_, id_) != nullptr;
}

// The order of the casts decides where the text is kept. Edit boxes and StaticText hold it
// themselves and return early; for the rest it is stored in the entry as given, and the widget
// gets a form fit for showing.
void Control::setText(std::string_view text) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  QWidget* w = e->widget;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    {
      // With the signals blocked, the dialog hears of the change once, through the notify below,
      // even when the new text equals the old one.
      QSignalBlocker block(edit);
      edit->setText(toUnicode(text));
    }
    dialog_->impl()->notify(id_, Notify::change);
    return;
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
    {
      QSignalBlocker block(edit);
      edit->setPlainText(toDisplay(text));
    }
    dialog_->impl()->notify(id_, Notify::change);
    return;
  }
  if (auto* programText = dynamic_cast<qt::StaticText*>(w)) {
    programText->setProgramText(text);
    return;
  }
  // Stored before the mnemonic marks are removed, so text() gives back exactly what was set, marks
  // included.
  e->text = std::string(text);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    QString shown = toDisplay(text);
    // Without a control to move to, a mnemonic mark only hides itself.
    if (label->buddy() == nullptr && !(e->tpl.style & style::kNoPrefix)) {
      QString plain;
      // Drops a single '&' and keeps the character after it, so "&Name" becomes "Name" and "R&&D"
      // becomes "R&D". An '&' at the very end has nothing to mark and stays.
      for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('&') && i + 1 < shown.size()) ++i;
        plain.append(shown[i]);
      }
      shown = plain;
    }
    // Wrapping is decided on the text as it will be shown, so this has to follow the removal of
    // the marks.
    label->setWordWrap(qt::staticWraps(e->tpl.style, shown));
    label->setText(shown);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(toUnicode(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(toUnicode(text));
  }
}

// Edit boxes and combo boxes are asked directly, since the user can change them without the entry
// knowing. The stored text answers for labels, buttons and group boxes.
std::string Control::text() const {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return {};
  if (auto* edit = qobject_cast<QLineEdit*>(e->widget)) return fromUnicode(edit->text());
  if (auto* edit = qobject_cast<QPlainTextEdit*>(e->widget)) {
    return fromDisplay(edit->toPlainText());
  }
  if (auto* combo = qobject_cast<QComboBox*>(e->widget)) return fromUnicode(combo->currentText());
  if (auto* programText = dynamic_cast<qt::StaticText*>(e->widget)) {
    return programText->programText();
  }
  return e->text;
}

void Control::enable(bool on) {
  if (ControlEntry* e = entryOf(*dialog_, id_)) e->widget->setEnabled(on);
}

bool Control::isEnabled() const {
  ControlEntry* e = entryOf(*dialog_, id_);
  return e != nullptr && e->widget->isEnabled();
}

void Control::setFocus() {
  if (ControlEntry* e = entryOf(*dialog_, id_)) e->widget->setFocus(Qt::OtherFocusReason);
}

// The control that has the focus within its dialog, whether or not the dialog is the active
// window at the moment.
bool Control::hasFocus() const {
  ControlEntry* e = entryOf(*dialog_, id_);
  return e != nullptr && e->widget->window()->focusWidget() == e->widget;
}

void Control::setFont(const Font& font, bool redraw) {
  ControlEntry* e = entryOf(*dialog_, id_);
  // A null font has no implementation to read from, so it leaves the control's font as it is.
  if (e == nullptr || font.isNull()) return;
  e->widget->setFont(font.impl()->font);
  if (redraw) e->widget->update();
}

// A list is switched in its model, other controls in the widget. Calls with false must be paired
// with a later true, or a widget switched off this way stays unpainted.
void Control::setRedraw(bool on) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  if (e->model != nullptr) {
    e->model->setRedraw(on);
  } else {
    e->widget->setUpdatesEnabled(on);
  }
}

void Control::invalidate(bool) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  // A scroll area paints its content on its viewport, a child widget; updating the outer widget
  // alone would not repaint the text or the items.
  if (auto* view = qobject_cast<QAbstractScrollArea*>(e->widget)) {
    view->viewport()->update();
  } else {
    e->widget->update();
  }
}

// In screen coordinates, with right and bottom excluded: a control of 80 by 20 at (100, 50) gives
// 100, 50, 180, 70. A missing control gives an empty rectangle.
Rect Control::windowRect() const {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return {};
  QPoint g = e->widget->mapToGlobal(QPoint(0, 0));
  return Rect{g.x(), g.y(), g.x() + e->widget->width(), g.y() + e->widget->height()};
}

void Control::setCursor(const Cursor& cursor) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  if (cursor.isNull()) {
    // The widget then shows its parent's cursor again.
    e->widget->unsetCursor();
  } else {
    e->widget->setCursor(cursor.impl()->cursor);
  }
}

void Control::setAccessibleName(std::string_view name) {
  if (ControlEntry* e = entryOf(*dialog_, id_)) e->widget->setAccessibleName(toUnicode(name));
}

void Control::setAccessibleDescription(std::string_view description) {
  if (ControlEntry* e = entryOf(*dialog_, id_)) {
    e->widget->setAccessibleDescription(toUnicode(description));
  }
}

// Static.

namespace {

qt::StaticText* programTextOf(const Dialog& dialog, int id) {
  ControlEntry* e = entryOf(dialog, id);
  return e != nullptr ? dynamic_cast<qt::StaticText*>(e->widget) : nullptr;
}

}  // namespace

void Static::setLinkAddress(std::string_view address) {
  if (qt::StaticText* text = programTextOf(*dialog_, id_)) text->setLinkAddress(toUnicode(address));
}

void Static::setCaptions(const Static& captions) {
  qt::StaticText* values = programTextOf(*dialog_, id_);
  qt::StaticText* labels = programTextOf(captions.dialog(), captions.id());
  // labels may be null here, when captions names no StaticText, and is handed on as null; only a
  // missing values control drops the call.
  if (values != nullptr) values->setCaptions(labels);
}

std::string Static::asOneRow(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // Each search ends at a '\r', and start moves on to the '\n' after it, which the next append
  // copies: "a\r\nb" becomes "a\nb". A '\r' without a '\n' is kept.
  for (size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 1) {
    out.append(text, start, end - start);
  }
  out.append(text, start);
  return out;
}

void Static::setColors(Color text, Color background) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  QPalette p = e->widget->palette();
  // All three groups are set so that the colours stay the same when the window loses activation or
  // the control is disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::WindowText, qt::toQColor(text));
    p.setColor(g, QPalette::Window, qt::toQColor(background));
  }
  e->widget->setPalette(p);
  // Without this the background colour would sit in the palette and not be painted.
  e->widget->setAutoFillBackground(true);
  e->customColors = true;
}

void Static::setTextColor(Color text) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  QPalette p = e->widget->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::WindowText, qt::toQColor(text));
  }
  e->widget->setPalette(p);
  // Turns off the fill that an earlier setColors may have turned on, so the text stands on the
  // dialog's own background.
  e->widget->setAutoFillBackground(false);
  e->customColors = true;
}

void Static::clearColors() {
  ControlEntry* e = entryOf(*dialog_, id_);
  // The flag spares controls that were never coloured here from having their palette replaced.
  if (e == nullptr || !e->customColors) return;
  e->widget->setPalette(QPalette());  // inherit the dialog's again
  e->widget->setAutoFillBackground(false);
  e->customColors = false;
}

// Buttons.

void Button::setChecked(bool checked) {
  ControlEntry* e = entryOf(*dialog_, id_);
  auto* b = e != nullptr ? qobject_cast<QAbstractButton*>(e->widget) : nullptr;
  if (b == nullptr) return;
  // The toolkit ignores setChecked on a button that is not checkable.
  b->setCheckable(true);
  // Checking a button in an exclusive group unchecks its neighbour by itself, and a button without
  // a group has no such rule, so both can be set directly.
  if (checked || e->radioGroup == nullptr) {
    b->setChecked(checked);
    return;
  }
  // An exclusive group refuses to uncheck its checked button by itself.
  e->radioGroup->setExclusive(false);
  // Exclusivity has to be off before this and back on after it. The group may then have no checked
  // button at all.
  b->setChecked(false);
  e->radioGroup->setExclusive(true);
}

void Button::setGroupName(std::string_view name) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e != nullptr && e->radioGroup != nullptr) e->radioGroup->setObjectName(toUnicode(name));
}

bool Button::isChecked() const {
  auto* b = widgetOf<QAbstractButton>(*dialog_, id_);
  return b != nullptr && b->isChecked();
}

// The button shares ownership of the picture, so the caller's handle may go away; a null bitmap
// removes the picture. A negative left centres it: a picture 40 wide in a button 100 wide starts
// at 30.
void BitmapButton::setBitmap(const Bitmap& bitmap, int left) {
  ControlEntry* e = entryOf(*dialog_, id_);
  auto* b = e != nullptr ? dynamic_cast<qt::BitmapButtonWidget*>(e->widget) : nullptr;
  if (b != nullptr) b->setPicture(bitmap.shared(), left);
}

// Edit boxes.

void Edit::setSelection(int start, int end) {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  if (auto* line = qobject_cast<QLineEdit*>(e->widget)) {
    int length = static_cast<int>(line->text().size());
    // A negative end, or one past the text, means the end of the text, so (0, -1) selects all of
    // "hello" as start 0 and length 5.
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, length);
    line->setSelection(start, end - start);
    return;
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(e->widget)) {
    if (start == 0 && end == -1) {
      box->selectAll();
      return;
    }
    // start and end count in the program's text, so they are clamped against its length before
    // they are converted. In "ab\r\ncd" the range 4 to 6 becomes 3 to 5 and selects "cd".
    std::string text = this->text();
    int length = static_cast<int>(text.size());
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, length);
    // textCursor returns a copy: the first setPosition places the anchor, the second extends the
    // selection from it, and nothing shows until setTextCursor puts the copy back.
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(toToolkitPosition(text, start));
    cursor.setPosition(toToolkitPosition(text, end), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
  }
}

std::pair<int, int> Edit::selection() const {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return {0, 0};
  if (auto* line = qobject_cast<QLineEdit*>(e->widget)) {
    // Without a selection the toolkit reports a start of -1, so the cursor's position is returned
    // as an empty range instead.
    if (!line->hasSelectedText()) return {line->cursorPosition(), line->cursorPosition()};
    return {line->selectionStart(), line->selectionEnd()};
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(e->widget)) {
    QString text = box->toPlainText();
    QTextCursor cursor = box->textCursor();
    return {fromToolkitPosition(text, cursor.selectionStart()),
            fromToolkitPosition(text, cursor.selectionEnd())};
  }
  return {0, 0};
}

void Edit::copy() {
  ControlEntry* e = entryOf(*dialog_, id_);
  if (e == nullptr) return;
  if (auto* line = qobject_cast<QLineEdit*>(e->widget)) line->copy();
  if (auto* box = qobject_cast<QPlainTextEdit*>(e->widget)) box->copy();
}

// For multi-line boxes only; a single-line box is left alone, and an empty text causes no
// notification.
void Edit::appendText(std::string_view text) {
  ControlEntry* e = entryOf(*dialog_, id_);
  auto* box = e != nullptr ? qobject_cast<QPlainTextEdit*>(e->widget) : nullptr;
  if (box == nullptr || text.empty()) return;
  {
    QSignalBlocker block(box);
    // A cursor of its own on the document, so the insertion goes to the end and does not replace
    // what the user has selected.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(toDisplay(text));
  }
  dialog_->impl()->notify(id_, Notify::change);
}

namespace {

// Hands the keys that move through a list from an edit box (whose parent it is) to the list.
class ListKeys : public QObject {
 public:
  // The edit box as parent owns the filter and deletes it along with itself.
  ListKeys(QLineEdit* edit, qt::ListView* list) : QObject(edit), list_(list) {}
  void setList(qt::ListView* list) { list_ = list; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || list_.isNull()) {
      return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool moves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                       key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
    // Keypad arrows carry the keypad modifier, so it is disregarded. With Shift, Ctrl or Alt held
    // the key stays with the edit box, where it may extend a selection.
    if (!moves || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // The result decides who gets the key: true keeps it from the edit box, false lets the edit
    // box handle it as well.
    return list_->moveSelection(key->key());
  }

 private:
  // Becomes null when the list is destroyed before the edit box, and the filter then lets keys
  // pass.
  QPointer<qt::ListView> list_;
};

}  // namespace

void Edit::sendListKeysTo(const ListBox& list) {
  auto* line = widgetOf<QLineEdit>(*dialog_, id_);
  ControlEntry* target = entryOf(list.dialog(), list.id());
  auto* view = target != nullptr ? dynamic_cast<qt::ListView*>(target->widget) : nullptr;
  if (line == nullptr || view == nullptr) return;
  // An edit box keeps a single filter: a later call points the existing one at the new list, where
  // a second filter could move two lists with one key.
  for (QObject* child : line->children()) {
    if (auto* keys = dynamic_cast<ListKeys*>(child)) {
      keys->setList(view);
      return;
    }
  }
  line->installEventFilter(new ListKeys(line, view));
}

// List boxes.

namespace {

// Null for a missing control and for one without a model; the methods below turn that into -1, 0,
// false or kErrorValue.
qt::ListModel* modelOf(const Dialog& dialog, int id) {
  ControlEntry* e = entryOf(dialog, id);
  return e != nullptr ? e->model : nullptr;
}

}  // namespace

int ListBox::addItem(uint32_t value) {
  return insertItem(-1, value);
}

int ListBox::insertItem(int index, uint32_t value) {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr ? m->insert(index, value) : -1;
}

int ListBox::deleteItem(int index) {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr ? m->remove(index) : -1;
}

void ListBox::resetContent() {
  if (qt::ListModel* m = modelOf(*dialog_, id_)) m->clear();
}

void ListBox::setItems(const std::vector<uint32_t>& values) {
  if (qt::ListModel* m = modelOf(*dialog_, id_)) m->assign(values);
}

void ListBox::retainItems(const std::vector<uint32_t>& kept) {
  if (qt::ListModel* m = modelOf(*dialog_, id_)) m->retain(kept);
}

int ListBox::count() const {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr ? m->count() : 0;
}

uint32_t ListBox::itemData(int index) const {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr ? m->value(index) : kErrorValue;
}

bool ListBox::setItemData(int index, uint32_t value) {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr && m->setValue(index, value);
}

int ListBox::selection() const {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr ? m->selection() : -1;
}

bool ListBox::setSelection(int index) {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr && m->select(index);
}

void ListBox::setItemHeight(int height) {
  ControlEntry* e = entryOf(*dialog_, id_);
  auto* view = e != nullptr ? dynamic_cast<qt::ListView*>(e->widget) : nullptr;
  // Heights of 0 or less are ignored and the current height stays.
  if (view != nullptr && height > 0) view->setItemHeight(height);
}

int ListBox::itemHeight() const {
  ControlEntry* e = entryOf(*dialog_, id_);
  auto* view = e != nullptr ? dynamic_cast<qt::ListView*>(e->widget) : nullptr;
  return view != nullptr ? view->itemHeight() : 0;
}

int ListBox::topIndex() const {
  qt::ListModel* m = modelOf(*dialog_, id_);
  return m != nullptr ? m->topIndex() : 0;
}

// Combo boxes.

int ComboBox::addItem(std::string_view text) {
  auto* c = widgetOf<QComboBox>(*dialog_, id_);
  if (c == nullptr) return -1;
  c->addItem(toUnicode(text));
  return c->count() - 1;
}

int ComboBox::count() const {
  auto* c = widgetOf<QComboBox>(*dialog_, id_);
  return c != nullptr ? c->count() : 0;
}

std::string ComboBox::itemText(int index) const {
  auto* c = widgetOf<QComboBox>(*dialog_, id_);
  if (c == nullptr || index < 0 || index >= c->count()) return {};
  return fromUnicode(c->itemText(index));
}

int ComboBox::selection() const {
  auto* c = widgetOf<QComboBox>(*dialog_, id_);
  return c != nullptr ? c->currentIndex() : -1;
}

bool ComboBox::setSelection(int index) {
  auto* c = widgetOf<QComboBox>(*dialog_, id_);
  // -1 is allowed and clears the selection; with three items, -1 to 2 are accepted. Other values
  // are refused here because the toolkit would quietly treat them as no selection.
  if (c == nullptr || index < -1 || index >= c->count()) return false;
  c->setCurrentIndex(index);
  return true;
}

}  // namespace vek
