#include "app/details_dialog.h"

#include <string>
#include <utility>

#include "platform/platform.h"

namespace vek {

DetailsDialog::DetailsDialog(Dialog& owner, std::string text)
    : Dialog(owner.platform(), kTemplateId, &owner), text_(std::move(text)) {}

DetailsDialog::~DetailsDialog() {
  destroy();
}

bool DetailsDialog::onInitDialog() {
  if (std::string title = platform().loadString(kTitleString); !title.empty()) setText(title);
  report_.setAccessibleName(text());
  FontDesc desc;
  desc.height = -9;
  desc.face = "Courier";
  font_ = platform().createFont(desc);
  report_.setFont(font_, true);
  report_.setText(text_);
  centerWindow();
  // The focus goes to the first control that takes it: "Copy &All".
  return true;
}

void DetailsDialog::onCommand(int id, Notify code) {
  if (id == details_ids::kCopyAll && code == Notify::clicked) copyAll();
}

void DetailsDialog::copyAll() {
  report_.setSelection(0, -1);
  report_.copy();
}

}  // namespace vek
