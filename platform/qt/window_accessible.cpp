// What assistive technology reads of a dialog's window: its controls, in template order, except
// that the radio buttons of a group stand together in one grouping object (named as the program
// names the group), as a group box would hold them, so that a screen reader knows them for one
// choice.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>

#include "platform/qt/internal.h"

namespace vek::qt {

namespace {

// The group of a radio button that shares its group with another, or null.
QButtonGroup* sharedGroupOf(QObject* object) {
  auto* radio = qobject_cast<QRadioButton*>(object);
  QButtonGroup* group = radio != nullptr ? radio->group() : nullptr;
  return group != nullptr && group->buttons().size() > 1 ? group : nullptr;
}

class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(DialogWindow* window)
      : QAccessibleWidget(window, QAccessible::Dialog) {}

  int childCount() const override { return static_cast<int>(entries().size()); }
  QAccessibleInterface* child(int index) const override {
    std::vector<QAccessibleInterface*> all = entries();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)]
                                                              : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    std::vector<QAccessibleInterface*> all = entries();
    auto at = std::find(all.begin(), all.end(), child);
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
  }

 private:
  // The window's children as the toolkit lists them, each radio group in place of its buttons.
  std::vector<QAccessibleInterface*> entries() const {
    std::vector<QAccessibleInterface*> out;
    std::vector<QButtonGroup*> groups;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      QAccessibleInterface* c = QAccessibleWidget::child(i);
      if (c == nullptr) continue;
      QButtonGroup* group = sharedGroupOf(c->object());
      if (group == nullptr) {
        out.push_back(c);
      } else if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
        groups.push_back(group);
        out.push_back(QAccessible::queryAccessibleInterface(group));
      }
    }
    return out;
  }
};

class GroupAccessible : public QAccessibleObject {
 public:
  explicit GroupAccessible(QButtonGroup* group) : QAccessibleObject(group) {}

  QWindow* window() const override {
    QAbstractButton* first = buttons().value(0);
    return first != nullptr ? first->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    QAbstractButton* first = buttons().value(0);
    return first != nullptr ? QAccessible::queryAccessibleInterface(first->window()) : nullptr;
  }
  int childCount() const override { return static_cast<int>(buttons().size()); }
  QAccessibleInterface* child(int index) const override {
    QAbstractButton* button = buttons().value(index);
    return button != nullptr ? QAccessible::queryAccessibleInterface(button) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return static_cast<int>(buttons().indexOf(qobject_cast<QAbstractButton*>(child->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QAbstractButton* b : buttons()) {
      if (QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).contains(x, y)) {
        return QAccessible::queryAccessibleInterface(b);
      }
    }
    return nullptr;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? object()->objectName() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    QRect all;
    for (QAbstractButton* b : buttons()) all |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return all;
  }
  QAccessible::Role role() const override { return QAccessible::Grouping; }
  QAccessible::State state() const override { return {}; }

 private:
  QList<QAbstractButton*> buttons() const {
    return static_cast<QButtonGroup*>(object())->buttons();
  }
};

// As the toolkit's own radio button reads, but held by its group when it shares one.
class RadioAccessible : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QRadioButton* radio)
      : QAccessibleWidget(radio, QAccessible::RadioButton) {}

  QAccessibleInterface* parent() const override {
    QButtonGroup* group = sharedGroupOf(radio());
    return group != nullptr ? QAccessible::queryAccessibleInterface(group)
                            : QAccessibleWidget::parent();
  }
  QString text(QAccessible::Text t) const override {
    QString shown = radio()->text();
    switch (t) {
      case QAccessible::Name: {
        QString plain;
        for (qsizetype i = 0; i < shown.size(); ++i) {
          if (shown[i] == QLatin1Char('&') && i + 1 < shown.size()) ++i;
          plain.append(shown[i]);
        }
        return plain;
      }
      case QAccessible::Accelerator: {
        QKeySequence key = QKeySequence::mnemonic(shown);
        return key.isEmpty() ? QString() : key.toString(QKeySequence::NativeText);
      }
      default:
        return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = radio()->isChecked();
    return s;
  }
  QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (name == toggleAction() && radio()->isEnabled()) {
      radio()->click();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  QRadioButton* radio() const { return static_cast<QRadioButton*>(widget()); }
};

}  // namespace

QAccessibleInterface* windowAccessible(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<DialogWindow*>(object)) return new WindowAccessible(window);
  if (auto* group = qobject_cast<QButtonGroup*>(object)) return new GroupAccessible(group);
  // A radio button's interface is made as the button is, before it joins its group.
  if (auto* radio = qobject_cast<QRadioButton*>(object)) return new RadioAccessible(radio);
  return nullptr;
}

}  // namespace vek::qt
