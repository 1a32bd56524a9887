// The details report, dialog template 108: a report as plain text in a read-only box with a
// fixed-pitch font, and a button that copies all of it to the clipboard, under the directory's
// title for it. Modal over its owner; it owns its copy of the text and its font. A report written
// part by part shows its first part at once and the rest while the window is idle, so that the
// window answers from the start however long the report is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/detail_texts.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

namespace vek {

namespace details_ids {
constexpr int kReport = 1023;
constexpr int kCopyAll = 1024;
}  // namespace details_ids

class DetailsDialog : public Dialog {
 public:
  static constexpr uint16_t kTemplateId = 108;
  // The window's title, a text of the directory; without it the template's caption stays.
  static constexpr uint16_t kTitleString = 102;

  // How many products each step of a report written part by part adds.
  static constexpr size_t kProductsPerStep = 500;

  // text: the report, "\r\n" line ends.
  DetailsDialog(Dialog& owner, std::string text);
  // A report written by writer, which the dialog owns.
  DetailsDialog(Dialog& owner, std::unique_ptr<ReportWriter> writer);
  ~DetailsDialog() override;

  // The report as far as it is written.
  const std::string& reportText() const { return text_; }
  bool isComplete() const { return writer_ == nullptr || writer_->done(); }
  const Font& reportFont() const { return font_; }

 protected:
  bool onInitDialog() override;
  void onCommand(int id, Notify code) override;

 private:
  void copyAll();
  // Writes and shows the next part of the report; false once it is all there.
  bool writeMore();

  Edit report_{*this, details_ids::kReport};
  Font font_;
  std::string text_;
  std::unique_ptr<ReportWriter> writer_;
  // Copy All was asked for before the report was all there: it copies once it is.
  bool copyWhenComplete_ = false;
};

}  // namespace vek
