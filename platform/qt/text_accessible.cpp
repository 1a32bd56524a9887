// What assistive technology reads of a static showing the program's text: a label named by its
// text, a link with the action that opens it, or, where one static captions the rows of another,
// one object per row, each value labelled by its caption and each caption labelling its values.
#include <QAccessible>
#include <QAccessibleWidget>
#include <map>

#include "platform/qt/internal.h"

namespace vek::qt {

namespace {

// A row's place among its static's rows that read as objects: the rows that hold something.
std::vector<int> readRows(const StaticText& text) {
  // Position in this list is the child index and the value is the row number, so the two differ
  // after an empty row: with rows "a", "" and "c" the list is {0, 2}, and child 1 is row 2.
  std::vector<int> rows;
  for (int r = 0; r < text.rowCount(); ++r) {
    if (!text.rowText(r, 1, true).isEmpty()) rows.push_back(r);
  }
  return rows;
}

// The caption row of value row r: the row beside it, or above an empty one the nearest with a
// caption; -1 for none.
int captionRowOf(const StaticText& captions, int r) {
  // The start is clamped to the last caption row, so values running past the captions still belong
  // to the last one. With captions in rows 0 and 3 of four, value row 2 walks back to 0 and value
  // row 5 starts at 3. Without caption rows the start is -1 and the loop never runs.
  for (int c = std::min(r, captions.rowCount() - 1); c >= 0; --c) {
    if (!captions.rowText(c, 1, true).isEmpty()) return c;
  }
  return -1;
}

// Declared ahead because relations() below needs it, while its body needs StaticTextAccessible,
// which in turn creates RowAccessible.
QAccessibleInterface* rowInterface(StaticText* text, int row);

// Keeps only a row number and asks the static for text and place on each call, so it follows
// changes. The row count can shrink beneath it, hence the isValid() checks before the row is used.
class RowAccessible : public PartAccessible<StaticText> {
 public:
  RowAccessible(StaticText* text, int row) : PartAccessible(text), row_(row) {}

  bool isValid() const override { return !holder_.isNull() && row_ < holder_->rowCount(); }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return holder_->rowText(row_, kReadLimit, true);
  }
  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = holder_->rowRect(row_);
    return r.isEmpty() ? QRect() : QRect(holder_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    s.selectableText = true;
    if (isValid() && holder_->rowRect(row_).isEmpty()) s.invisible = true;
    return s;
  }
  // A value is labelled by its caption; a caption labels the values beneath it up to the next.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    // The flag in each pair tells what the returned object is to this one: Label marks this row's
    // caption, Labelled marks a value this row captions.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
    if (!isValid()) return out;
    if (StaticText* captions = holder_->captions();
        captions != nullptr && (match & QAccessible::Label)) {
      int c = captionRowOf(*captions, row_);
      if (c >= 0) out.append({rowInterface(captions, c), QAccessible::Label});
    }
    if (StaticText* values = holder_->captioned();
        values != nullptr && (match & QAccessible::Labelled)) {
      // Finds a caption's values by running captionRowOf over each non-empty value row. With
      // captions in rows 0 and 3 and values in 0 to 4, caption 0 gets 0, 1 and 2, and caption 3
      // gets 3 and 4.
      for (int r : readRows(*values)) {
        if (captionRowOf(*holder_, r) == row_)
          out.append({rowInterface(values, r), QAccessible::Labelled});
      }
    }
    return out;
  }

 private:
  int row_;
};

class StaticTextAccessible : public QAccessibleWidget {
 public:
  explicit StaticTextAccessible(StaticText* text) : QAccessibleWidget(text) {}
  ~StaticTextAccessible() override {
    // Registered interfaces belong to Qt's accessibility cache, so they are deleted there by id,
    // not through a pointer.
    for (const auto& row : rows_) QAccessible::deleteAccessibleInterface(row.second);
  }

  QAccessible::Role role() const override {
    if (!textWidget()->linkAddress().isEmpty()) return QAccessible::Link;
    return hasRowObjects() ? QAccessible::Grouping : QAccessible::StaticText;
  }
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        // The rows are children with names of their own, so a name here would repeat them. A link
        // keeps its joined text even when it has row objects.
        if (hasRowObjects() && textWidget()->linkAddress().isEmpty()) return {};
        QStringList rows;
        for (int r = 0; r < textWidget()->rowCount(); ++r) {
          rows.append(textWidget()->rowText(r, kReadLimit, false));
        }
        return rows.join(QLatin1Char('\n'));
      }
      case QAccessible::Description:
        return textWidget()->linkAddress();
      default:
        return QAccessibleWidget::text(t);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.selectableText = true;
    if (!textWidget()->linkAddress().isEmpty()) s.linked = true;
    return s;
  }

  int childCount() const override {
    return hasRowObjects() ? static_cast<int>(readRows(*textWidget()).size()) : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (!hasRowObjects()) return nullptr;
    std::vector<int> rows = readRows(*textWidget());
    if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    return row(rows[static_cast<size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    std::vector<int> rows = readRows(*textWidget());
    for (size_t i = 0; i < rows.size(); ++i) {
      // Only looks up and creates nothing: a row without an entry was never handed out, so it
      // can't be the child asked about.
      auto found = rows_.find(rows[i]);
      if (found != rows_.end() && QAccessible::accessibleInterface(found->second) == child) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // A link's action opens it, as Enter does.
  QStringList actionNames() const override {
    if (textWidget()->linkAddress().isEmpty()) return {};
    return {pressAction(), setFocusAction()};
  }
  void doAction(const QString& name) override {
    if (textWidget()->linkAddress().isEmpty()) return;
    if (name == pressAction()) {
      // The key goes through the widget's own key handling. sendEvent delivers before it returns
      // and takes no ownership, so the event can live on the stack.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(textWidget(), &press);
    } else if (name == setFocusAction()) {
      textWidget()->setFocus(Qt::OtherFocusReason);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == pressAction() && !textWidget()->linkAddress().isEmpty()
               ? QStringList{QStringLiteral("Return")}
               : QStringList{};
  }

  // Creates a row's object on first request and returns the same one afterwards. The key is the
  // row number, not the child index, so an entry still fits its row when earlier rows become empty
  // or filled.
  QAccessibleInterface* row(int r) const {
    auto found = rows_.find(r);
    if (found != rows_.end()) return QAccessible::accessibleInterface(found->second);
    auto* iface = new RowAccessible(textWidget(), r);
    rows_[r] = QAccessible::registerAccessibleInterface(iface);
    return iface;
  }

 private:
  StaticText* textWidget() const { return static_cast<StaticText*>(widget()); }
  bool hasRowObjects() const {
    return textWidget()->captions() != nullptr || textWidget()->captioned() != nullptr;
  }

  // Mutable because the const child() and row() fill it on demand.
  mutable std::map<int, QAccessible::Id> rows_;
};

// Asks Qt for the static's registered interface instead of making one, so relations lead to the
// same row objects that child() returns.
QAccessibleInterface* rowInterface(StaticText* text, int row) {
  auto* iface = dynamic_cast<StaticTextAccessible*>(QAccessible::queryAccessibleInterface(text));
  return iface != nullptr ? iface->row(row) : nullptr;
}

}  // namespace

QAccessibleInterface* textAccessible(const QString&, QObject* object) {
  auto* text = dynamic_cast<StaticText*>(object);
  return text != nullptr ? new StaticTextAccessible(text) : nullptr;
}

}  // namespace vek::qt
