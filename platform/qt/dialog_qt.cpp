/*
 * Runs dialogs described by templates: builds their windows, passes keys, mouse, control signals
 * and closing to the dialog's handlers, and moves the controls when the window grows. create and
 * runModal both build, centre and show the window, then call onInitDialog, which may itself end
 * the dialog or destroy the window. A non-null impl_->window means that the dialog exists. Control
 * signals go through notify, which drops them once the dialog has ended or its window is gone.
 * endDialog ends the dialog but leaves the window in place; tearDown deletes it.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/qt/internal.h"
#include "platform/qt/text_codec.h"
#include "platform/styles.h"

namespace vek {

using qt::toDisplay;
using qt::toUnicode;

namespace {

// "&x" marks a mnemonic and "&&" stands for "&".
QString stripMnemonic(const QString& text) {
  // Copies the character after an ampersand without looking at it: "R&&D" becomes "R&D" and
  // "&Open" becomes "Open". A last, lone ampersand is kept.
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out.append(text[i]);
  }
  return out;
}

// "&Open" has a mnemonic. "R&&D" has none, as the pair is skipped as a unit, and "50&" has none,
// as nothing follows the mark.
bool hasMnemonic(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&') {
      if (text[i + 1] != '&') return true;
      ++i;
    }
  }
  return false;
}

}  // namespace

namespace qt {

bool staticWraps(uint32_t style, const QString& shown) {
  // The parameter has the namespace's name, yet style:: still finds the namespace, because lookup
  // before :: ignores variables.
  uint32_t kind = style & style::staticKindMask;
  bool wrapping = kind == style::leftText || kind == style::centerText || kind == style::rightText;
  // A text without space or tab stays on one line; QLabel could otherwise break it, at a hyphen
  // for instance.
  return wrapping && (shown.contains(QLatin1Char(' ')) || shown.contains(QLatin1Char('\t')));
}

// The message bar.

// On the background of lists and edit boxes, framed in the highlight colour: it stands out from
// the dialog in light and dark colours alike.
MessageBar::MessageBar(QWidget* window) : QFrame(window) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(2);
  setAutoFillBackground(true);
  QPalette p = palette();
  // The frame's fill is painted in the Window role and its border in WindowText, so these two are
  // replaced by the list background and the highlight.
  p.setColor(QPalette::Window, p.color(QPalette::Base));
  p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
  setPalette(p);
  label_ = new QLabel(this);
  // The label inherits the bar's palette, in which WindowText is now the highlight colour. It is
  // set back to the normal text colour.
  QPalette text = label_->palette();
  text.setColor(QPalette::WindowText, text.color(QPalette::Text));
  label_->setPalette(text);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* button = new QPushButton(this);
  // Keeps the bar's buttons from becoming the dialog's default button when they get the focus.
  button->setAutoDefault(false);
  button_ = button;
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  // The stretch gives the spare width to the message; the buttons keep their own.
  row->addWidget(label_, 1);
  row->addWidget(button_);
  row->addWidget(close);
  QObject::connect(button, &QPushButton::clicked, this, [this] { clickButton(); });
  // Closing only hides the bar. The action is not run.
  QObject::connect(close, &QPushButton::clicked, this, [this] { hide(); });
  // A child that was not hidden explicitly would appear together with its window.
  hide();
}

void MessageBar::show(const QString& text, const QString& buttonText,
                      std::function<void()> action) {
  label_->setText(text);
  button_->setText(buttonText);
  action_ = std::move(action);
  // Comes after the texts are set, because the height is measured from them.
  place();
  // Named with its class because the show above, with its three parameters, hides the inherited
  // one.
  QFrame::show();
  // The bar lies over the controls instead of pushing them aside, so it must be on top.
  raise();
}

void MessageBar::place() {
  QWidget* window = parentWidget();
  // As tall as the message's lines at the width left beside the buttons.
  QMargins m = layout()->contentsMargins();
  int buttons = 0;
  // Finds both buttons. One spacing is added for each, which matches the two gaps between the
  // three items of the row.
  for (QWidget* b : findChildren<QPushButton*>())
    buttons += b->sizeHint().width() + layout()->spacing();
  // With a window 400 wide, buttons of 80 and 60 and a spacing of 6, the text gets 400 - 152 - 12
  // - 4 = 232. At least 1 is kept, so a very narrow window still gives a valid width.
  int textWidth = std::max(1, window->width() - buttons - m.left() - m.right() - 2 * frameWidth());
  int content = std::max(label_->heightForWidth(textWidth), button_->sizeHint().height());
  // Not taller than the window, so that the top edge cannot go above it.
  int height = std::min(window->height(), content + m.top() + m.bottom() + 2 * frameWidth());
  setGeometry(0, window->height() - height, window->width(), height);
}

QString MessageBar::text() const {
  // isHidden asks about the bar itself, so the text is also reported while the dialog's window is
  // not on screen.
  return isHidden() ? QString() : label_->text();
}

void MessageBar::clickButton() {
  // The action may be empty. The bar stays open afterwards unless the action hides it.
  if (action_) action_();
}

// The bitmap button.

void BitmapButtonWidget::setPicture(std::shared_ptr<const Bitmap::Impl> picture, int left) {
  picture_ = std::move(picture);
  // A negative value centres the picture; zero or more is its distance from the left edge.
  left_ = left;
  update();
}

QSize BitmapButtonWidget::sizeHint() const {
  return picture_ == nullptr ? QSize(16, 16) : picture_->pixmap.size();
}

// The picture at its own size in logical pixels, from the version as sharp as the screen.
void BitmapButtonWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_ != nullptr) {
    QSize size = picture_->pixmap.size();
    // The picture is shrunk to fit but not enlarged. A 48 x 24 picture at left 8 in a 40 x 30
    // button has room for 32 x 30 and is drawn at 32 x 16, 7 down from the top.
    QSize room(width() - std::max(left_, 0), height());
    if (size.width() > room.width() || size.height() > room.height()) {
      size.scale(room, Qt::KeepAspectRatio);
    }
    int x = left_ >= 0 ? left_ : (width() - size.width()) / 2;
    QRect target(QPoint(x, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, picture_->forRatio(devicePixelRatioF()));
  }
  // The widget paints itself entirely, so it must also draw the sign of the focus, last so that
  // the picture does not cover it.
  if (hasFocus()) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
}

// The dialog's window.

DialogWindow::DialogWindow(Dialog::Impl* dialog, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), dialog_(dialog) {
  // Without tracking, moves would arrive only while a mouse button is held.
  setMouseTracking(true);
  setSizeGripEnabled(false);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  // Enter on the keypad carries the keypad modifier, which would make it fail the test for no
  // modifiers.
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
    // The focused push button is the default while it has the focus.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      if (button->isEnabled()) button->click();
      return;
    }
    // The first default button in the template decides, even when it is disabled: then Enter does
    // nothing, rather than counting as OK.
    for (const auto& c : dialog_->controls) {
      if (c->tpl.controlClass == ControlClass::button &&
          (c->tpl.style & style::buttonKindMask) == style::defPushButton) {
        if (c->widget->isEnabled()) dialog_->notify(c->tpl.id, Notify::clicked);
        return;
      }
    }
    dialog_->onOk();
    return;
  }
  if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
    dialog_->onCancel();
    return;
  }
  QWidget::keyPressEvent(event);  // not QDialog's: Enter and Escape are ours
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  dialog_->layout();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The window closes only after endDialog has set ended. Until then a request to close is refused
  // and handed to onClose, which decides.
  if (dialog_->ended) {
    event->accept();
    return;
  }
  event->ignore();
  dialog_->onClose();
}

void DialogWindow::mouseMoveEvent(QMouseEvent* event) {
  // Remembers the window that last had the mouse; tearDown clears it before the window goes.
  dialog_->platform->mouseWindow = this;
  QPoint p = event->position().toPoint();
  dialog_->onMouseMove(Point{p.x(), p.y()});
}

void DialogWindow::mousePressEvent(QMouseEvent* event) {
  dialog_->platform->mouseWindow = this;
  // Other buttons are recorded as mouse activity but are not passed on.
  if (event->button() != Qt::LeftButton) return;
  QPoint p = event->position().toPoint();
  dialog_->onLeftButtonDown(Point{p.x(), p.y()});
}

void DialogWindow::reject() {
  // QDialog's own reject would end the dialog at once. Here cancelling is left to the handler.
  dialog_->onCancel();
}

}  // namespace qt

// Building a dialog from its template.

ControlEntry* Dialog::Impl::find(int id) const {
  if (window == nullptr) return nullptr;
  // With duplicate ids the first in template order is found.
  for (const auto& c : controls) {
    if (c->tpl.id == id) return c.get();
  }
  return nullptr;
}

void Dialog::Impl::notify(int id, Notify code) {
  // Widgets may still send signals while the window is closing or being deleted; the owner must
  // not hear of them.
  if (window == nullptr || ended) return;
  // Only clicks are routed to onOk and onCancel. Another notification from a control with one of
  // these ids is an ordinary command.
  if (code == Notify::clicked && id == idOk) {
    owner->onOk();
  } else if (code == Notify::clicked && id == idCancel) {
    owner->onCancel();
  } else {
    owner->onCommand(id, code);
  }
}

bool Dialog::Impl::build() {
  std::vector<uint8_t> bytes = platform->loadBytes(resource_type::dialog, owner->templateId_);
  // The failures come before the window is made, so the callers' tearDown then finds nothing to
  // delete.
  if (bytes.empty()) return false;
  std::optional<DialogTemplate> parsed = parseDialogTemplate(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!parsed) return false;
  tpl = std::move(*parsed);

  QIcon icon;
  if (!tpl.className.empty()) {
    const Platform::Impl::WindowClass* cls = platform->findClass(tpl.className);
    // A template that names an unknown class fails as a whole. One that names no class is built
    // without an icon.
    if (cls == nullptr) return false;
    icon = platform->loadIcon(cls->iconGroup);
  }

  // Without an existing owner window the dialog becomes an independent top-level window.
  QWidget* parent = nullptr;
  if (owner->owner_ != nullptr && owner->owner_->impl_->window != nullptr) {
    parent = owner->owner_->impl_->window;
  }
  // The hint replaces Qt's default set of title bar buttons, so that each one has to be asked for
  // by a style bit.
  Qt::WindowFlags flags = (parent != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  // Asks for all bits of the caption style; having just some of them gives no title bar.
  if ((tpl.style & style::caption) == style::caption) flags |= Qt::WindowTitleHint;
  if (tpl.style & style::sysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (tpl.style & style::minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (tpl.style & style::maximizeBox) flags |= Qt::WindowMaximizeButtonHint;

  window = new qt::DialogWindow(this, parent, flags);
  font = platform->mapFont(tpl.fontFace, tpl.fontPointSize, 0, false, false);
  window->setFont(font);
  // The metrics must come from the dialog's own font, since the base units made from them scale
  // the window and its controls.
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Half the width of an average letter pair, rounded: 312 pixels give 12, then 13 / 2 = 6; 338
  // give 13, then 14 / 2 = 7, so 6.5 goes up.
  base = DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
  Rect size = vek::mapDialogRect(Rect{0, 0, tpl.width, tpl.height}, base);
  // Besides limiting the window, this is the size from which layout counts the extra space.
  minimum = QSize(size.width(), size.height());
  if (tpl.style & style::thickFrame) {
    window->setMinimumSize(minimum);
    window->resize(minimum);
  } else {
    window->setFixedSize(minimum);
  }
  window->setWindowTitle(toUnicode(tpl.caption));
  if (!icon.isNull()) window->setWindowIcon(icon);

  // Each call to buildControl sees the group left by the one before, or null.
  QButtonGroup* radioGroup = nullptr;
  for (const ControlTemplate& c : tpl.controls) buildControl(c, radioGroup);

  // A label's mnemonic moves the focus to the next control that takes it, and names that control
  // for assistive technology when it has no text of its own.
  for (size_t i = 0; i < controls.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(controls[i]->widget);
    // With noPrefix an ampersand is plain text, so such a label gets no buddy.
    if (label == nullptr || (controls[i]->tpl.style & style::noPrefix) ||
        !hasMnemonic(controls[i]->text)) {
      continue;
    }
    QWidget* buddy = nullptr;
    // Searches forward only, so this loop has to wait until the controls are all built and have
    // their focus policies.
    for (size_t j = i + 1; j < controls.size() && buddy == nullptr; ++j) {
      if (controls[j]->widget->focusPolicy() != Qt::NoFocus) buddy = controls[j]->widget;
    }
    if (buddy == nullptr) {
      // No buddy means no mnemonic handling in QLabel, which would then draw the ampersand.
      label->setText(stripMnemonic(toDisplay(controls[i]->text)));
      continue;
    }
    label->setBuddy(buddy);
    // Limited to controls without a caption; a button is already named by its own text.
    if (qobject_cast<QLineEdit*>(buddy) || qobject_cast<QComboBox*>(buddy) ||
        dynamic_cast<qt::ListView*>(buddy) != nullptr || qobject_cast<QPlainTextEdit*>(buddy)) {
      buddy->setAccessibleName(stripMnemonic(toDisplay(controls[i]->text)));
    }
  }
  return true;
}

void Dialog::Impl::buildControl(const ControlTemplate& c, QButtonGroup*& radioGroup) {
  auto entry = std::make_unique<ControlEntry>();
  entry->tpl = c;
  entry->text = c.text;
  // The raw pointer stays valid after the entry moves into controls, since the move passes on
  // ownership and not the object.
  ControlEntry* e = entry.get();
  int id = c.id;
  QWidget* w = nullptr;
  bool focusable = true;
  bool isRadio = false;

  switch (c.controlClass) {
    case ControlClass::button: {
      uint32_t kind = c.style & style::buttonKindMask;
      if (kind == style::ownerDrawButton) {
        auto* b = new qt::BitmapButtonWidget(window);
        b->setText(toUnicode(c.text));
        // The window is the receiver's context, so deleting it ends the connection and the
        // captured this is not used after that.
        QObject::connect(b, &QAbstractButton::clicked, window,
                         [this, id] { notify(id, Notify::clicked); });
        // Refuses even focus by click, unlike the other buttons without a tab stop.
        if (!(c.style & style::tabStop)) focusable = false;
        w = b;
      } else if (kind == style::groupBox) {
        auto* g = new QGroupBox(toUnicode(c.text), window);
        // The box and the controls drawn inside it are siblings, so clicks within the outline must
        // pass through it.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        focusable = false;
        w = g;
      } else if (kind == style::autoRadioButton || kind == style::radioButton) {
        auto* r = new QRadioButton(toUnicode(c.text), window);
        // Exclusion by common parent would tie together the radio buttons of the whole dialog.
        r->setAutoExclusive(false);
        // A run of three radio buttons whose third has the group style becomes a group of two and
        // a group of one.
        if (radioGroup == nullptr || (c.style & style::group)) {
          radioGroup = new QButtonGroup(window);
          radioGroup->setExclusive(true);
        }
        radioGroup->addButton(r);
        e->radioGroup = radioGroup;
        isRadio = true;
        QObject::connect(r, &QAbstractButton::clicked, window,
                         [this, id] { notify(id, Notify::clicked); });
        w = r;
      } else if (kind == style::checkBox || kind == style::autoCheckBox) {
        auto* b = new QCheckBox(toUnicode(c.text), window);
        QObject::connect(b, &QAbstractButton::clicked, window,
                         [this, id] { notify(id, Notify::clicked); });
        w = b;
      } else {
        auto* b = new QPushButton(toUnicode(c.text), window);
        // Enter is handled in DialogWindow::keyPressEvent, with just the template's default button
        // marked as such.
        b->setAutoDefault(false);
        b->setDefault(kind == style::defPushButton);
        QObject::connect(b, &QAbstractButton::clicked, window,
                         [this, id] { notify(id, Notify::clicked); });
        w = b;
      }
      // A child without a cursor of its own shows the window's, so the button keeps the arrow
      // whatever the dialog sets. A group box lets the mouse through and needs none.
      if (w != nullptr && kind != style::groupBox) w->setCursor(Qt::ArrowCursor);
      break;
    }
    case ControlClass::edit: {
      if (c.style & style::multiLine) {
        auto* t = new QPlainTextEdit(window);
        t->setPlainText(toDisplay(c.text));
        t->setReadOnly(c.style & style::readOnly);
        if (c.style & style::readOnly) {
          // Overrides the flags that setReadOnly has just chosen, to allow selecting by keyboard.
          t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        bool sideways = (c.style & style::autoHScroll) || (c.style & style::hScroll);
        // Lines wrap at the edge only if neither style asks for sideways scrolling.
        t->setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        t->setVerticalScrollBarPolicy((c.style & style::vScroll) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy((c.style & style::hScroll) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        t->setTabChangesFocus(true);
        if (!(c.style & style::border)) t->setFrameShape(QFrame::NoFrame);
        // The selection keeps its active colours when the edit box is inactive.
        if (c.style & style::noHideSel) {
          QPalette p = t->palette();
          p.setColor(QPalette::Inactive, QPalette::Highlight,
                     p.color(QPalette::Active, QPalette::Highlight));
          p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     p.color(QPalette::Active, QPalette::HighlightedText));
          t->setPalette(p);
        }
        // Made after setPlainText, so the initial text is not reported as a change.
        QObject::connect(t, &QPlainTextEdit::textChanged, window,
                         [this, id] { notify(id, Notify::change); });
        w = t;
      } else {
        auto* l = new QLineEdit(toUnicode(c.text), window);
        l->setFrame(c.style & style::border);
        l->setReadOnly(c.style & style::readOnly);
        QObject::connect(l, &QLineEdit::textChanged, window,
                         [this, id] { notify(id, Notify::change); });
        w = l;
      }
      break;
    }
    case ControlClass::staticText: {
      uint32_t kind = c.style & style::staticKindMask;
      focusable = false;
      if (kind == style::blackFrame || kind == style::grayFrame || kind == style::blackRect ||
          kind == style::grayRect) {
        auto* f = new QFrame(window);
        QColor color = (kind == style::blackFrame || kind == style::blackRect)
                           ? QColor(Qt::black)
                           : f->palette().color(QPalette::Mid);
        QPalette p = f->palette();
        // An outline takes its colour from WindowText, a solid rectangle from Window. The
        // rectangle also has to switch on filling, or it would stay empty.
        if (kind == style::blackFrame || kind == style::grayFrame) {
          f->setFrameStyle(QFrame::Box | QFrame::Plain);
          f->setLineWidth(1);
          p.setColor(QPalette::WindowText, color);
        } else {
          p.setColor(QPalette::Window, color);
          f->setAutoFillBackground(true);
        }
        f->setPalette(p);
        w = f;
      } else {
        // The program's texts take the mouse to select, and pass it on to the dialog; the
        // template's labels let it through.
        QLabel* l = (c.style & style::noPrefix) ? new qt::StaticText(this, id, c.style, window)
                                                : new QLabel(window);
        // Set before the text, so that anything like a tag in it is shown literally.
        l->setTextFormat(Qt::PlainText);
        l->setText(toDisplay(c.text));
        Qt::Alignment h = kind == style::centerText  ? Qt::AlignHCenter
                          : kind == style::rightText ? Qt::AlignRight
                                                     : Qt::AlignLeft;
        l->setAlignment(h | Qt::AlignTop);
        // Reads the label's text back, so it must follow setText.
        l->setWordWrap(qt::staticWraps(c.style, l->text()));
        w = l;
      }
      // Statics let the mouse through to the dialog, which routes it itself.
      if (dynamic_cast<qt::StaticText*>(w) == nullptr) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      break;
    }
    case ControlClass::listBox: {
      qt::installListAccessibility();
      auto* v = new qt::ListView(this, id, window);
      v->setFont(font);
      // One text line of the same font that the view uses.
      v->setItemHeight(QFontMetrics(font).height());
      v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      v->setVerticalScrollBarPolicy((c.style & style::vScroll) ? Qt::ScrollBarAsNeeded
                                                               : Qt::ScrollBarAlwaysOff);
      if (!(c.style & style::border)) v->setFrameShape(QFrame::NoFrame);
      v->setCursor(Qt::ArrowCursor);
      e->model = v->model();
      w = v;
      break;
    }
    case ControlClass::comboBox: {
      auto* cb = new QComboBox(window);
      cb->setEditable((c.style & style::comboKindMask) == style::dropDown);
      for (const std::string& item : c.items) cb->addItem(toUnicode(item));
      // QComboBox selects the first item added; -1 leaves the box without a choice.
      cb->setCurrentIndex(-1);
      cb->setCursor(Qt::ArrowCursor);
      // Sent when the user picks an item, not when code changes the index.
      QObject::connect(cb, &QComboBox::activated, window,
                       [this, id] { notify(id, Notify::selChange); });
      w = cb;
      break;
    }
  }

  // Any other control between two radio buttons separates them into different groups.
  if (!isRadio) radioGroup = nullptr;
  Rect px = vek::mapDialogRect(c.bounds, base);
  int height = px.height();
  // A combo box's template height is that of its drop-down list; the box itself is one line.
  if (c.controlClass == ControlClass::comboBox) height = w->sizeHint().height();
  // The unscaled starting place from which layout works out each later position.
  e->home = QRect(px.left, px.top, px.width(), height);
  w->setGeometry(e->home);
  if (!focusable) {
    w->setFocusPolicy(Qt::NoFocus);
  } else {
    // Without a tab stop the control can still be focused by a click but is left out of the Tab
    // order.
    w->setFocusPolicy((c.style & style::tabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  }
  w->setEnabled(!(c.style & style::disabled));
  w->setVisible(c.style & style::visible);
  e->widget = w;
  controls.push_back(std::move(entry));
}

void Dialog::Impl::focusFirstTabStop() {
  for (const auto& c : controls) {
    QWidget* w = c->widget;
    // Tests the control's own hidden state, not whether it is on screen, so it does not depend on
    // the window being visible.
    if ((c->tpl.style & style::tabStop) && w->focusPolicy() != Qt::NoFocus && w->isEnabled() &&
        !w->isHidden()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

namespace {

// The step in logical pixels at which edges fall on whole device pixels: 1 on screens scaled by
// a whole number, 2 at 1.5, 4 at 1.25. Borders drawn between device pixels go blurred or missing.
int pixelGrid(qreal ratio) {
  // At 1.75 the products are 1.75, 3.5, 5.25 and 7, so the step is 4. The tolerance absorbs
  // rounding errors of floating point. A ratio with no step up to 8, such as 1.1, gets 1, which
  // means no snapping.
  for (int n = 1; n <= 8; ++n) {
    qreal device = ratio * n;
    if (std::abs(device - std::round(device)) < 1e-6) return n;
  }
  return 1;
}

int snap(int v, int grid) {
  // Rounds to the nearest multiple, halves upwards: with a grid of 4, 9 becomes 8 and 10 becomes
  // 12.
  return grid == 1 ? v : (v + grid / 2) / grid * grid;
}

}  // namespace

// Each edge moves by its share of the extra size; shares are rounded down alike, so that two
// edges with the same share keep their distance.
void Dialog::Impl::layout() {
  if (window == nullptr) return;
  // A window smaller than the minimum counts as having no extra space, so controls are not pushed
  // together.
  int dx = std::max(0, window->width() - minimum.width());
  int dy = std::max(0, window->height() - minimum.height());
  int grid = pixelGrid(window->devicePixelRatioF());
  for (const auto& c : controls) {
    const EdgeShares& s = c->tpl.resize;
    const QRect& h = c->home;
    // Edges are snapped, not sizes, so controls that share an edge still meet. With home left 10,
    // width 80, dx 51 and shares 50 and 100, the edges are 35 and 141, or 36 and 142 on a grid of
    // 2.
    int left = snap(h.left() + dx * s.left / 100, grid);
    // Left plus width is used because QRect::right() is one less than the true edge.
    int right = snap(h.left() + h.width() + dx * s.right / 100, grid);
    int top = snap(h.top() + dy * s.top / 100, grid);
    int bottom = snap(h.top() + h.height() + dy * s.bottom / 100, grid);
    c->widget->setGeometry(left, top, right - left, bottom - top);
  }
  // The bar is not among the controls and has to be placed again at the new bottom edge.
  if (message != nullptr) message->place();
}

void Dialog::Impl::runContextMenu(int id, std::vector<MenuItem> items, QPoint global) {
  owner->onContextMenu(id, items);
  // The handler fills the items and may also close the dialog, so the window is tested again after
  // the call.
  if (items.empty() || window == nullptr) return;
  int chosen = -1;
  // When set, the hook replaces the menu on screen: it receives the texts and returns the index of
  // its choice.
  if (platform->menuHook) {
    std::vector<std::string> texts;
    for (const MenuItem& item : items) texts.push_back(item.text);
    chosen = platform->menuHook(texts);
  } else {
    QMenu menu(window);
    std::vector<QAction*> actions;
    for (const MenuItem& item : items) {
      QString text = toUnicode(item.text);
      // Qt shows what follows the tab in the shortcut column.
      if (!item.shortcut.empty()) text += QLatin1Char('\t') + toUnicode(item.shortcut);
      QAction* a = menu.addAction(text);
      a->setEnabled(item.enabled);
      actions.push_back(a);
    }
    QAction* picked = menu.exec(global);
    auto at = std::find(actions.begin(), actions.end(), picked);
    // A menu dismissed without a choice returns null, which leaves chosen at -1.
    if (picked != nullptr && at != actions.end()) chosen = static_cast<int>(at - actions.begin());
  }
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return;
  const MenuItem& item = items[static_cast<size_t>(chosen)];
  // The enabled state is checked again because the hook may name a disabled item.
  if (item.enabled && item.action) item.action();
}

void Dialog::Impl::tearDown() {
  if (window == nullptr) return;
  if (platform->mouseWindow == window) platform->mouseWindow = nullptr;
  // The bar is a child of the window and is deleted with it.
  message = nullptr;
  qt::DialogWindow* w = window;
  // Cleared before the deletion, so that signals sent by dying widgets are dropped in notify and
  // isCreated already says no.
  window = nullptr;
  controls.clear();
  delete w;
}

// Dialog.

Dialog::Dialog(Platform& platform, uint16_t templateId, Dialog* owner)
    : platform_(&platform),
      templateId_(templateId),
      owner_(owner),
      impl_(std::make_unique<Impl>()) {
  // This owner is the Dialog that holds the Impl. It is not owner_, which is the dialog that this
  // one belongs to.
  impl_->owner = this;
  impl_->platform = platform.impl();
}

Dialog::~Dialog() {
  destroy();
}

bool Dialog::create() {
  // An existing window is kept as it is; onInitDialog does not run again.
  if (impl_->window != nullptr) return true;
  impl_->ended = false;
  impl_->result = 0;
  if (!impl_->build()) {
    impl_->tearDown();
    return false;
  }
  centerWindow();
  impl_->window->show();
  impl_->window->activateWindow();
  // True from onInitDialog asks for the default focus. The window is tested after the call, which
  // may have destroyed it.
  if (onInitDialog() && impl_->window != nullptr) impl_->focusFirstTabStop();
  return true;
}

int Dialog::runModal() {
  // A window left from create is dropped, so the modal run starts from a new one.
  destroy();
  impl_->ended = false;
  impl_->result = 0;
  if (!impl_->build()) {
    impl_->tearDown();
    // A failed build returns -1, so callers should keep that value out of endDialog.
    return -1;
  }
  centerWindow();
  // Must be set before show, since Qt does not change the modality of a visible window.
  impl_->window->setWindowModality(Qt::ApplicationModal);
  impl_->window->show();
  impl_->window->activateWindow();
  impl_->platform->modalStack.push_back(this);
  if (onInitDialog() && impl_->window != nullptr) impl_->focusFirstTabStop();
  // If onInitDialog has already ended the dialog, entering the event loop would wait for an end
  // that is past.
  if (!impl_->ended && impl_->window != nullptr) {
    if (impl_->platform->modalHook) {
      std::function<void(Dialog&)> hook = impl_->platform->modalHook;
      // The zero timer fires once exec is running its loop. With the window as context, it is
      // dropped if the window goes first.
      QTimer::singleShot(0, impl_->window, [this, hook] { hook(*this); });
    }
    impl_->window->exec();
  }
  impl_->platform->modalStack.pop_back();
  // The value comes from endDialog, not from what exec returns.
  int result = impl_->result;
  destroy();
  return result;
}

void Dialog::destroy() {
  impl_->tearDown();
}

void Dialog::endDialog(int result) {
  impl_->result = result;
  // Set before done, so that a close event is accepted and later notifications are ignored. The
  // window is only hidden by done; runModal or destroy deletes it.
  impl_->ended = true;
  if (impl_->window != nullptr) impl_->window->done(result);
}

bool Dialog::isCreated() const {
  return impl_->window != nullptr;
}

void Dialog::setText(std::string_view caption) {
  if (impl_->window != nullptr) impl_->window->setWindowTitle(toUnicode(caption));
}

std::string Dialog::text() const {
  return impl_->window != nullptr ? qt::fromUnicode(impl_->window->windowTitle()) : std::string();
}

void Dialog::centerWindow() {
  QWidget* w = impl_->window;
  if (w == nullptr) return;
  // A hidden owner window gives no useful place, so the dialog is then centred on the primary
  // screen.
  QWidget* over =
      (owner_ != nullptr && owner_->impl_->window != nullptr && owner_->impl_->window->isVisible())
          ? owner_->impl_->window
          : nullptr;
  QScreen* screen = over != nullptr ? over->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect area = screen->availableGeometry();
  QRect around = over != nullptr ? over->frameGeometry() : area;
  QSize size = w->frameGeometry().size();
  QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
  // QRect::right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a window
  // 600 wide goes no further right than 1320. If it is wider than the area, the outer max wins and
  // its left edge stays on screen.
  topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
  topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
  w->move(topLeft);
}

Rect Dialog::windowRect() const {
  if (impl_->window == nullptr) return {};
  QRect r = impl_->window->frameGeometry();
  // Right and bottom lie just past the last pixel, so that right minus left is the width.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Dialog::clientRect() const {
  if (impl_->window == nullptr) return {};
  return Rect{0, 0, impl_->window->width(), impl_->window->height()};
}

Point Dialog::clientToScreen(Point p) const {
  // Without a window there is nothing to map by, and the point comes back unchanged.
  if (impl_->window == nullptr) return p;
  QPoint g = impl_->window->mapToGlobal(QPoint(p.x, p.y));
  return Point{g.x(), g.y()};
}

Rect Dialog::mapDialogRect(const Rect& units) const {
  // Uses the units of the latest build, so mapping needs the dialog to have been built. They
  // remain after the window is destroyed.
  return vek::mapDialogRect(units, impl_->base);
}

DialogBaseUnits Dialog::baseUnits() const {
  return impl_->base;
}

Font Dialog::font() const {
  if (impl_->window == nullptr) return {};
  return Font(std::make_shared<Font::Impl>(Font::Impl{impl_->font}));
}

bool Dialog::isResizable() const {
  // Answers from the template, which is filled in by build and outlives the window.
  return (impl_->tpl.style & style::thickFrame) != 0;
}

void Dialog::addShortcut(std::string_view keys, std::function<void()> action) {
  if (impl_->window == nullptr) return;
  // The shortcut belongs to the window and goes with it, so it has to be added again after each
  // new build.
  auto* shortcut = new QShortcut(QKeySequence(toUnicode(keys)), impl_->window);
  QObject::connect(shortcut, &QShortcut::activated, impl_->window,
                   [action = std::move(action)] { action(); });
}

void Dialog::showMessage(std::string_view text, std::string_view buttonText,
                         std::function<void()> action) {
  if (impl_->window == nullptr) return;
  // Made on first use and reused for later messages, whose text, button and action replace the
  // earlier ones.
  if (impl_->message == nullptr) impl_->message = new qt::MessageBar(impl_->window);
  impl_->message->show(toDisplay(text), toUnicode(buttonText), std::move(action));
}

void Dialog::hideMessage() {
  // The pointer is cleared in tearDown, so this can be called without a window.
  if (impl_->message != nullptr) impl_->message->hide();
}

}  // namespace vek
