// The accessibility of this layer's objects, and telling assistive technology of changes:
// through the toolkit while one listens, and to a test's recorder, which sees what would have
// been told.
#include <QAccessible>

#include "platform/qt/internal.h"

namespace vek::qt {

namespace {

const std::function<void(QAccessibleEvent*)>* recorder() {
  const auto& record = Platform::instance().impl()->accessibleRecorder;
  return record ? &record : nullptr;
}

}  // namespace

void installAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (QAccessible::InterfaceFactory factory :
       {listAccessible, textAccessible, windowAccessible, messageBarAccessible}) {
    QAccessible::installFactory(factory);
  }
}

bool accessibilityListens() {
  return QAccessible::isActive() || recorder() != nullptr;
}

void sendAccessibleEvent(QAccessibleEvent* event) {
  if (QAccessible::isActive()) {
    QAccessible::updateAccessibility(event);
  } else if (event->type() == QAccessible::TableModelChanged) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface != nullptr && iface->tableInterface() != nullptr) {
      iface->tableInterface()->modelChange(static_cast<QAccessibleTableModelChangeEvent*>(event));
    }
  }
  if (const auto* record = recorder()) (*record)(event);
}

}  // namespace vek::qt
