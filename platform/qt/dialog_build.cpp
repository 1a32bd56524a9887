// Building a dialog's window and controls from its template: one builder per control class.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek {

using qt::toDisplay;
using qt::toUnicode;

namespace {

// "&x" marks a mnemonic and "&&" stands for "&".
QString stripMnemonic(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the marker and then copies whatever follows it, so "&Name" gives "Name" and "A&&B"
    // gives "A&B". An ampersand at the very end has nothing to mark and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out.append(text[i]);
  }
  return out;
}

bool hasMnemonic(std::string_view text) {
  // Pairs are stepped over whole: in "&&&x" the first two characters are one literal ampersand and
  // the third marks x, so the answer is true, while "A&&B" gives false. An ampersand at the end of
  // the text does not count.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&') {
      if (text[i + 1] != '&') return true;
      ++i;
    }
  }
  return false;
}

// A label's mnemonic moves the focus to the next control that takes it, and names that control
// for assistive technology when it has no text of its own.
void giveLabelsTheirBuddies(const std::vector<std::unique_ptr<ControlEntry>>& controls) {
  for (size_t i = 0; i < controls.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(controls[i]->widget);
    if (label == nullptr || (controls[i]->tpl.style & style::kNoPrefix) ||
        !hasMnemonic(controls[i]->text)) {
      continue;
    }
    QWidget* buddy = nullptr;
    // The search follows the template's order and reads the focus policies that buildControl has
    // set, so it has to run once the controls are built. Disabled or hidden controls are not
    // passed over.
    for (size_t j = i + 1; j < controls.size() && buddy == nullptr; ++j) {
      if (controls[j]->widget->focusPolicy() != Qt::NoFocus) buddy = controls[j]->widget;
    }
    if (buddy == nullptr) {
      // A QLabel without a buddy draws the ampersand as it stands, so the marker has to come out
      // of the text.
      label->setText(stripMnemonic(toDisplay(controls[i]->text)));
      continue;
    }
    label->setBuddy(buddy);
    if (qobject_cast<QLineEdit*>(buddy) || qobject_cast<QComboBox*>(buddy) ||
        dynamic_cast<qt::ListView*>(buddy) != nullptr || qobject_cast<QPlainTextEdit*>(buddy)) {
      buddy->setAccessibleName(stripMnemonic(toDisplay(controls[i]->text)));
    }
  }
}

// What a builder made of a control's template.
struct Built {
  // Made as a child of the dialog's window, which deletes it together with itself.
  QWidget* widget;
  bool focusable = true;  // false: never takes the focus, whatever the template says
};

// A builder makes the widget of one control class and fills what the entry keeps of it beyond
// the widget. radioGroup is the group of the radio buttons just before (null after any other
// control); a radio button joins it or starts the next.
using Builder = Built (*)(Dialog::Impl& dialog, const ControlTemplate& c, ControlEntry& entry,
                          QButtonGroup*& radioGroup);

// Tells the dialog of the control's signal as that notification.
template <typename Sender, typename Signal>
void notifyOn(Dialog::Impl& dialog, Sender* sender, Signal signal, int id, Notify code) {
  // The window is the connection's context, so the connection ends with the window and the
  // captured dialog is not called through it afterwards. The lambda takes no parameters, so
  // whatever the signal carries is dropped.
  QObject::connect(sender, signal, dialog.window, [&dialog, id, code] { dialog.notify(id, code); });
}

Built buildButton(Dialog::Impl& d, const ControlTemplate& c, ControlEntry& entry,
                  QButtonGroup*& radioGroup) {
  uint32_t kind = c.style & style::kButtonKindMask;
  if (kind == style::kGroupBox) {
    auto* g = new QGroupBox(toUnicode(c.text), d.window);
    // The box is a sibling of the controls it surrounds, not their parent. One that comes later in
    // the template lies above them and would otherwise take their clicks.
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    return {g, false};
  }
  QAbstractButton* b = nullptr;
  bool focusable = true;
  if (kind == style::kOwnerDrawButton) {
    b = new qt::BitmapButtonWidget(d.window);
    b->setText(toUnicode(c.text));
    // Without kTabStop this kind takes no focus at all, while the other buttons still take it by a
    // click (see buildControl).
    focusable = (c.style & style::kTabStop) != 0;
  } else if (kind == style::kAutoRadioButton || kind == style::kRadioButton) {
    auto* r = new QRadioButton(toUnicode(c.text), d.window);
    // The group keeps them exclusive; this keeps each reading as a radio button.
    r->setAutoExclusive(true);
    // With radio buttons A, B and C in a row and kGroup on C, A opens a group, B joins it and C
    // opens a second one, so A and C can be checked together.
    if (radioGroup == nullptr || (c.style & style::kGroup)) {
      radioGroup = new QButtonGroup(d.window);
      radioGroup->setExclusive(true);
    }
    radioGroup->addButton(r);
    // Besides being kept, this tells buildControl that the run of radio buttons goes on; an entry
    // without a group ends it.
    entry.radioGroup = radioGroup;
    b = r;
  } else if (kind == style::kCheckBox || kind == style::kAutoCheckBox) {
    b = new QCheckBox(toUnicode(c.text), d.window);
  } else {
    // Whatever kind was not matched above becomes a push button.
    auto* p = new QPushButton(toUnicode(c.text), d.window);
    // Buttons in a QDialog are auto-default unless told otherwise, and the default look would then
    // wander with the focus. DialogWindow::keyPressEvent decides what Enter does, looking for the
    // same kDefPushButton style.
    p->setAutoDefault(false);
    p->setDefault(kind == style::kDefPushButton);
    b = p;
  }
  // The clicked signal comes from the user or from click(), not from code that merely changes the
  // checked state.
  notifyOn(d, b, &QAbstractButton::clicked, c.id, Notify::clicked);
  b->setCursor(Qt::ArrowCursor);
  return {b, focusable};
}

QWidget* buildMultiLineEdit(Dialog::Impl& d, const ControlTemplate& c) {
  auto* t = new QPlainTextEdit(d.window);
  // The text goes in before the change signal is connected at the end, so filling the box does not
  // notify the dialog.
  t->setPlainText(toDisplay(c.text));
  t->setReadOnly(c.style & style::kReadOnly);
  if (c.style & style::kReadOnly) {
    // Read-only text can still be selected with the keyboard as well as the mouse, and so be
    // copied.
    t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  // Either style means that long lines run on sideways instead of wrapping, but only kHScroll also
  // gives a scroll bar for them.
  bool sideways = (c.style & style::kAutoHScroll) || (c.style & style::kHScroll);
  t->setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  t->setVerticalScrollBarPolicy((c.style & style::kVScroll) ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
  t->setHorizontalScrollBarPolicy((c.style & style::kHScroll) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
  // Otherwise Tab would type a tab character and the keyboard could not leave the box with it.
  t->setTabChangesFocus(true);
  if (!(c.style & style::kBorder)) t->setFrameShape(QFrame::NoFrame);
  if (c.style & style::kNoHideSel) {
    // Gives the inactive selection the active colours, so that it stays as visible when the focus
    // is elsewhere.
    QPalette p = t->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    t->setPalette(p);
  }
  notifyOn(d, t, &QPlainTextEdit::textChanged, c.id, Notify::change);
  return t;
}

Built buildEdit(Dialog::Impl& d, const ControlTemplate& c, ControlEntry&, QButtonGroup*&) {
  if (c.style & style::kMultiLine) return {buildMultiLineEdit(d, c)};
  auto* l = new QLineEdit(toUnicode(c.text), d.window);
  l->setFrame(c.style & style::kBorder);
  l->setReadOnly(c.style & style::kReadOnly);
  // The signal also fires when code sets the text, not only when the user types. The template's
  // text went in through the constructor, before this connection, and so is not reported.
  notifyOn(d, l, &QLineEdit::textChanged, c.id, Notify::change);
  return {l};
}

QWidget* buildFrame(Dialog::Impl& d, uint32_t kind) {
  auto* f = new QFrame(d.window);
  QColor color = (kind == style::kBlackFrame || kind == style::kBlackRect)
                     ? QColor(Qt::black)
                     : f->palette().color(QPalette::Mid);
  QPalette p = f->palette();
  // A plain QFrame draws its line in the WindowText colour, so an outline is coloured through that
  // role; a filled rectangle takes the Window role instead.
  if (kind == style::kBlackFrame || kind == style::kGrayFrame) {
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setLineWidth(1);
    p.setColor(QPalette::WindowText, color);
  } else {
    p.setColor(QPalette::Window, color);
    // A child widget does not paint its own background unless asked to, and the rectangle would
    // stay invisible.
    f->setAutoFillBackground(true);
  }
  f->setPalette(p);
  return f;
}

Built buildStatic(Dialog::Impl& d, const ControlTemplate& c, ControlEntry&, QButtonGroup*&) {
  uint32_t kind = c.style & style::kStaticKindMask;
  QWidget* w = nullptr;
  // Frames and rectangles are sorted out first, so kNoPrefix has no effect on them.
  if (kind == style::kBlackFrame || kind == style::kGrayFrame || kind == style::kBlackRect ||
      kind == style::kGrayRect) {
    w = buildFrame(d, kind);
  } else if (c.style & style::kNoPrefix) {
    // The program's texts take the mouse to select, and pass it on to the dialog.
    auto* t = new qt::StaticText(&d, c.id, c.style, d.window);
    t->setProgramText(c.text);
    return {t, false};
  } else {
    // The template's labels let the mouse through.
    auto* l = new QLabel(d.window);
    // QLabel otherwise guesses the format and would treat text that looks like HTML as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(toDisplay(c.text));
    Qt::Alignment h = kind == style::kCenterText  ? Qt::AlignHCenter
                      : kind == style::kRightText ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    l->setAlignment(h | Qt::AlignTop);
    // Has to come after setText, since the choice depends on the text the label shows.
    l->setWordWrap(qt::staticWraps(c.style, l->text()));
    w = l;
  }
  // Statics let the mouse through to the dialog, which routes it itself.
  w->setAttribute(Qt::WA_TransparentForMouseEvents);
  return {w, false};
}

Built buildListBox(Dialog::Impl& d, const ControlTemplate& c, ControlEntry& entry, QButtonGroup*&) {
  auto* v = new qt::ListView(&d, c.id, d.window);
  v->setFont(d.font);
  // Rows are exactly one line of the dialog's font high; build sets that font before it makes the
  // controls.
  v->setItemHeight(QFontMetrics(d.font).height());
  v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->setVerticalScrollBarPolicy((c.style & style::kVScroll) ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
  if (!(c.style & style::kBorder)) v->setFrameShape(QFrame::NoFrame);
  v->setCursor(Qt::ArrowCursor);
  // A model in the entry also marks it as a list: leastSize casts the widget of such an entry to
  // qt::ListView without a further check.
  entry.model = v->model();
  return {v};
}

Built buildComboBox(Dialog::Impl& d, const ControlTemplate& c, ControlEntry&, QButtonGroup*&) {
  auto* cb = new QComboBox(d.window);
  cb->setEditable((c.style & style::kComboKindMask) == style::kDropDown);
  for (const std::string& item : c.items) cb->addItem(toUnicode(item));
  // Adding the first item to an empty combo box can select it by itself; this takes the choice
  // back, so the dialog opens with nothing chosen.
  cb->setCurrentIndex(-1);
  cb->setCursor(Qt::ArrowCursor);
  // Sent when the user picks an item, even the one already chosen, but not when code changes the
  // index.
  notifyOn(d, cb, &QComboBox::activated, c.id, Notify::selChange);
  return {cb};
}

Builder builderFor(ControlClass controlClass) {
  // A control class added to the enum needs its case here, or it would be built as a static.
  switch (controlClass) {
    case ControlClass::button:
      return buildButton;
    case ControlClass::edit:
      return buildEdit;
    case ControlClass::staticText:
      return buildStatic;
    case ControlClass::listBox:
      return buildListBox;
    case ControlClass::comboBox:
      return buildComboBox;
  }
  return buildStatic;  // not reached: the template parser knows only the classes above
}

}  // namespace

// Reads and checks the template before making the window, so each failure here returns with no
// window made. On success the controls stand in the template's order, which the radio groups, the
// label buddies and focusFirstTabStop rely on.
bool Dialog::Impl::build() {
  std::vector<uint8_t> bytes = platform->loadBytes(resource_type::kDialog, owner->templateId_);
  if (bytes.empty()) return false;
  std::optional<DialogTemplate> parsed = parseDialogTemplate(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!parsed) return false;
  tpl = std::move(*parsed);

  QIcon icon;
  if (!tpl.className.empty()) {
    const Platform::Impl::WindowClass* cls = platform->findClass(tpl.className);
    // A template that names a window class can be built only if the platform knows that class; one
    // that names none just gets no icon.
    if (cls == nullptr) return false;
    icon = platform->loadIcon(cls->iconGroup);
  }

  QWidget* parent = nullptr;
  if (owner->owner_ != nullptr && owner->owner_->impl_->window != nullptr) {
    parent = owner->owner_->impl_->window;
  }
  // CustomizeWindowHint switches off the default title bar hints, so the window gets just those
  // that the template's styles add below.
  Qt::WindowFlags flags = (parent != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  if ((tpl.style & style::kCaption) == style::kCaption) flags |= Qt::WindowTitleHint;
  if (tpl.style & style::kSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (tpl.style & style::kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (tpl.style & style::kMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;

  qt::installAccessibility();
  // Has to be set before the controls are built, as the builders use it as parent and as context
  // of their connections.
  window = new qt::DialogWindow(this, parent, flags);
  font = platform->mapFont(tpl.fontFace, tpl.fontPointSize, 0, false, false);
  window->setFont(font);
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Average letter width, rounded: the 52 letters' width is divided by 26, then halved with
  // rounding. A width of 390 gives 15, then 16 / 2 = 8; 364 gives 14, then 15 / 2 = 7.
  base = DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
  Rect size = vek::mapDialogRect(Rect{0, 0, tpl.width, tpl.height}, base);
  // Despite its name this is the template's size in pixels, from which layout measures extra or
  // missing room; leastSize may go below it.
  minimum = QSize(size.width(), size.height());
  if (tpl.style & style::kThickFrame) {
    window->resize(minimum);
  } else {
    window->setFixedSize(minimum);
  }
  window->setWindowTitle(qt::toWindowTitle(tpl.caption));
  if (!icon.isNull()) window->setWindowIcon(icon);

  QButtonGroup* radioGroup = nullptr;
  for (const ControlTemplate& c : tpl.controls) buildControl(c, radioGroup);

  giveLabelsTheirBuddies(controls);
  return true;
}

void Dialog::Impl::buildControl(const ControlTemplate& c, QButtonGroup*& radioGroup) {
  auto entry = std::make_unique<ControlEntry>();
  entry->tpl = c;
  entry->text = c.text;
  Built built = builderFor(c.controlClass)(*this, c, *entry, radioGroup);
  // Any control other than a radio button ends the run, so the next radio button starts a new
  // group even without kGroup.
  if (entry->radioGroup == nullptr) radioGroup = nullptr;

  QWidget* w = built.widget;
  Rect px = vek::mapDialogRect(c.bounds, base);
  int height = px.height();
  // A combo box's template height is that of its drop-down list; the box itself is one line.
  if (c.controlClass == ControlClass::comboBox) height = w->sizeHint().height();
  // The place at the template's size. Layout computes each new position from it rather than from
  // the current one, so rounding does not add up over many resizes.
  entry->home = QRect(px.left, px.top, px.width(), height);
  w->setGeometry(entry->home);
  if (!built.focusable) {
    w->setFocusPolicy(Qt::NoFocus);
  } else {
    // Without kTabStop the control is left out of the Tab order but still takes the focus by a
    // click.
    w->setFocusPolicy((c.style & style::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  }
  w->setEnabled(!(c.style & style::kDisabled));
  // Hiding a child explicitly keeps it hidden when the window is shown later.
  w->setVisible(c.style & style::kVisible);
  window->watch(w);
  entry->widget = w;
  controls.push_back(std::move(entry));
}

void Dialog::Impl::focusFirstTabStop() {
  for (const auto& c : controls) {
    QWidget* w = c->widget;
    // Takes the first control in template order that can really hold the focus; if none can, the
    // focus stays where it is.
    if ((c->tpl.style & style::kTabStop) && w->focusPolicy() != Qt::NoFocus && w->isEnabled() &&
        !w->isHidden()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

}  // namespace vek
