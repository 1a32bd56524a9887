#include "tools/vekdb/directory_settings.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "tools/tsv/tsv.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

DirectorySettings readDirectorySettings(const std::filesystem::path& file) {
  std::string text;
  try {
    text = readTsvText(file);
  } catch (const TsvError& e) {
    throw ToolError(exitBadUsage, e.what());
  }
  const std::string name = file.string();
  DirectorySettings settings;
  long number = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = trimmed(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    auto fault = [&](const std::string& problem) {
      return dataError(name + ":" + std::to_string(number), problem);
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      throw fault("not a setting; write NAME = VALUE, such as fit-charset = yes");
    }
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    bool* setting = key == "fit-charset" ? &settings.fitCharset
                    : key == "unquote"   ? &settings.unquote
                                         : nullptr;
    if (setting == nullptr) {
      throw fault("no setting " + quoteUtf8(key) + "; the settings are fit-charset and unquote");
    }
    if (value != "yes" && value != "no") {
      throw fault(std::string(key) + " is yes or no, not " + quoteUtf8(value));
    }
    *setting = value == "yes";
  }
  return settings;
}

}  // namespace vek::vekdb
