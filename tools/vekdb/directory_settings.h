// The settings a directory's folder gives the build that makes its datafile, in the folder's
// settings.txt: one "NAME = VALUE" a line, blank lines and lines beginning with "#" left out.
//   charset = utf-8     the datafile's texts in UTF-8 (--charset); windows-1252 is the default
//   fit-charset = yes   characters outside Windows-1252 take their nearest forms (--fit-charset)
//   unquote = yes       cells quoted by a spreadsheet lose their quotes (--unquote)
// The last two are "yes" or "no", and "no" when the file leaves them out.
#pragma once

#include <filesystem>
#include <optional>

#include "common/charset.h"

namespace vek::vekdb {

struct DirectorySettings {
  std::optional<Charset> charset;  // none when the file leaves it out
  bool fitCharset = false;
  bool unquote = false;
};

// The settings of a file. ToolError when it cannot be read (bad usage), or when a line is not a
// setting with a value it takes (bad data, naming the file and line).
DirectorySettings readDirectorySettings(const std::filesystem::path& file);

}  // namespace vek::vekdb
