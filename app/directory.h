// Where the browser's directory lives while the window shows it: the holder of the two top-level
// views "authors" and "products". The main window owns one for its whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/owned_row.h"
#include "engine/core/view.h"
#include "engine/io/resource_provider.h"

namespace vek {

class Directory {
 public:
  virtual ~Directory() = default;
  // The top-level view of that name (the root row's view-valued property); a new empty view when
  // the directory has none.
  virtual View topView(std::string_view name) = 0;
  // What the title names the directory by; empty for the edition of the embedded one.
  virtual std::string title() const { return {}; }
};

// A directory made of views held in memory, as a root row with one view-valued property each.
class MemoryDirectory : public Directory {
 public:
  MemoryDirectory(const View& authors, const View& products);
  View topView(std::string_view name) override;

 private:
  OwnedRow root_;
};

// The directory embedded in the program: the datafile carried by the raw-data resources from
// firstResourceId upward. What cannot be read is left out (a source without chunks gives a
// directory without views); nothing is reported.
std::unique_ptr<Directory> loadEmbeddedDatafile(ResourceProvider& resources,
                                                uint16_t firstResourceId);

// A datafile of the user's, in either layout, opened read-only and read whole into memory once
// (no copy of it is made), so that nothing the browser does later reads the file. Null, with *error
// saying why (naming the file as given), when it cannot be read, is not a sound datafile, or lacks
// a view or property the browser reads (with its type). Its title is the file's name.
std::unique_ptr<Directory> openDatafile(const std::string& path, std::string* error);

}  // namespace vek
