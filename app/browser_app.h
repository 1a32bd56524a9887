// BrowserApp: the program. Start-up answers the command line (help, version, a datafile to open
// instead of the embedded directory), installs the embedded datafile's unscrambling routine before
// anything reads, registers the main window's class and runs the main window; the process ends
// when that window closes. No file is written and no setting is kept.
#pragma once

#include <memory>
#include <string>

#include "app/directory.h"
#include "engine/io/resource_provider.h"

namespace vek {

class Platform;

class BrowserApp {
 public:
  static constexpr const char* kWindowClass = "RIZIVIVOD";
  static constexpr uint16_t kIconGroup = 2;

  // The whole run on the program's embedded resources; the process's exit status (see
  // command_line.h).
  int run(int& argc, char** argv);

  // Registers the window class (once per platform) and runs the main window on directory (the
  // embedded one when null) until it is closed. Returns false: the program ends afterwards.
  bool initInstance(Platform& platform, std::unique_ptr<Directory> directory = nullptr);

  // initInstance, as the program runs it: memory that runs out while the window sets up the
  // directory's lists ends the run at once, with a message naming source (the datafile as given,
  // or empty for the embedded one) on standard error. The exit status.
  int browse(Platform& platform, std::unique_ptr<Directory> directory, const std::string& source);
};

}  // namespace vek
