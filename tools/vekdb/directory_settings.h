// The settings a directory's folder gives the build that makes its datafile, in the folder's
// settings.txt: one "NAME = VALUE" a line, blank lines and lines beginning with "#" left out.
//   fit-charset = yes   characters outside Windows-1252 take their nearest forms (--fit-charset)
//   unquote = yes       cells quoted by a spreadsheet lose their quotes (--unquote)
// Each is "yes" or "no", and "no" when the file leaves it out.
#pragma once

#include <filesystem>

namespace vek::vekdb {

struct DirectorySettings {
  bool fitCharset = false;
  bool unquote = false;
};

// The settings of a file. ToolError when it cannot be read (bad usage), or when a line is not a
// setting with a value it takes (bad data, naming the file and line).
DirectorySettings readDirectorySettings(const std::filesystem::path& file);

}  // namespace vek::vekdb
