// The details report, dialog template 108: a report as plain text in a read-only box with a
// fixed-pitch font, and a button that copies all of it to the clipboard, under the directory's
// title for it. Modal over its owner; it owns its copy of the text and its font.
#pragma once

#include <cstdint>
#include <string>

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

  // text: the report, "\r\n" line ends.
  DetailsDialog(Dialog& owner, std::string text);
  ~DetailsDialog() override;

  const std::string& reportText() const { return text_; }
  const Font& reportFont() const { return font_; }

 protected:
  bool onInitDialog() override;
  void onCommand(int id, Notify code) override;

 private:
  void copyAll();

  Edit report_{*this, details_ids::kReport};
  Font font_;
  std::string text_;
};

}  // namespace vek
