// Saves a picture of a dialog template as the layer renders it (offscreen) so that its proportions
// can be looked at: the main window (100, the default) with its logo and a few owner-drawn items,
// or any other template given by number.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "resources/browser_resources.h"

namespace {

// Fills a template with sample content so that the picture shows more than empty controls. Every
// template gets a bitmap in control 1016; only template 100 also gets list items, a selection and
// a checked button.
class MainTemplate : public vek::Dialog {
 public:
  MainTemplate(vek::Platform& p, uint16_t id) : Dialog(p, id) {}

 protected:
  bool onInitDialog() override {
    vek::BitmapButton logo(*this, 1016);
    logo.setBitmap(platform().loadBitmap(templateId() == 100 ? "LOGO" : "DUVOVO"));
    // The controls set up below are those of the main window, so other templates stop here.
    if (templateId() != 100) return true;
    vek::ComboBox(*this, 1014).setSelection(0);
    vek::Button(*this, 1008).setChecked(true);
    vek::Font font = platform().createFont(vek::FontDesc{-8, 0, false, false, "MS Sans Serif"});
    for (int id : {1001, 1002}) {
      vek::ListBox list(*this, id);
      list.setFont(font);
      // The row height comes from the font the list has just been given, so one line of text fills
      // a row.
      list.setItemHeight(font.metrics().height);
      for (uint32_t i = 0; i < 40; ++i) list.addItem(i);
    }
    // Gives the picture one row in the highlight colours, the one reading "Product 3".
    vek::ListBox(*this, 1002).setSelection(2);
    return true;
  }

  void onDrawItem(const vek::DrawItem& item, vek::DrawContext& dc) override {
    // A negative index stands for no item, so there is no text to draw.
    if (item.itemIndex < 0) return;
    vek::Platform& p = platform();
    vek::Color bg = p.sysColor(item.selected ? vek::SysColor::highlight : vek::SysColor::window);
    vek::Color fg =
        p.sysColor(item.selected ? vek::SysColor::highlightText : vek::SysColor::windowText);
    dc.setBackgroundColor(bg);
    dc.setTextColor(fg);
    // Values count from 0 but the text from 1, so value 0 reads "Product 1".
    std::string text =
        (item.controlId == 1002 ? "Product " : "Author ") + std::to_string(item.itemData + 1);
    dc.textOutOpaque(item.rect, item.rect.left + 2, item.rect.top, text);
    if (item.focused) dc.drawFocusRect(item.rect);
  }
};

}  // namespace

// Returns 0 once the picture is saved, 1 if the dialog or the picture fails, and 2 for a wrong
// number of arguments.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <picture.png> [template id]\n", argv[0]);
    return 2;
  }
  // Must come before the Platform is made, since Qt reads the variable when its application object
  // starts. The last argument, 0, keeps a value that is already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out.parent_path());
  vek::Platform platform(argc, argv, vek::browserResources());
  platform.registerWindowClass("RIZIVIVOD", 2);
  int id = argc == 3 ? std::atoi(argv[2]) : 100;
  MainTemplate dialog(platform, static_cast<uint16_t>(id));
  if (!dialog.create()) {
    std::fprintf(stderr, "dialog %d could not be created\n", id);
    return 1;
  }
  // Lets pending events run first, so that the picture shows the dialog after they have been
  // handled.
  vek::test::processEvents();
  if (!vek::test::saveScreenshot(dialog, out.string())) {
    std::fprintf(stderr, "could not save %s\n", out.string().c_str());
    return 1;
  }
  std::printf("saved %s\n", out.string().c_str());
  return 0;
}
