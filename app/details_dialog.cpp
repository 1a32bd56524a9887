#include "app/details_dialog.h"

#include <string>
#include <utility>

#include "platform/platform.h"

namespace vek {

DetailsDialog::DetailsDialog(Dialog& owner, std::string text)
    : Dialog(owner.platform(), kTemplateId, &owner), text_(std::move(text)) {}

DetailsDialog::DetailsDialog(Dialog& owner, std::unique_ptr<ReportWriter> writer)
    : Dialog(owner.platform(), kTemplateId, &owner), writer_(std::move(writer)) {}

DetailsDialog::~DetailsDialog() {
  // Runs before the members are destroyed, so the window goes while report_ and font_ still exist.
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
  if (writer_ != nullptr) {
    text_.clear();
    writer_->writeNext(text_, kProductsPerStep);
  }
  report_.setText(text_);
  if (!isComplete()) whileIdle([this] { return writeMore(); });
  centerWindow();
  // The focus goes to the first control that takes it: "Copy &All".
  return true;
}

void DetailsDialog::onCommand(int id, Notify code) {
  if (id == details_ids::kCopyAll && code == Notify::clicked) copyAll();
}

bool DetailsDialog::writeMore() {
  std::string more;
  bool again = writer_->writeNext(more, kProductsPerStep);
  text_ += more;
  report_.appendText(more);
  if (!again && copyWhenComplete_) copyAll();
  return again;
}

void DetailsDialog::copyAll() {
  copyWhenComplete_ = !isComplete();
  if (copyWhenComplete_) return;
  // The box shows the whole text selected; the clipboard takes it from the report itself, which
  // is the same text without the box's work of gathering it again.
  report_.setSelection(0, -1);
  platform().setClipboardText(text_);
}

}  // namespace vek
