// Where the browser's directory lives while the window shows it: the holder of the two top-level
// views "authors" and "products". The main window owns one for its whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "common/list_limits.h"
#include "engine/core/owned_row.h"
#include "engine/core/view.h"
#include "engine/io/resource_provider.h"

namespace vek {

class WordIndex;

class Directory {
 public:
  virtual ~Directory() = default;
  // The top-level view of that name (the root row's view-valued property); a new empty view when
  // the directory has none.
  virtual View topView(std::string_view name) = 0;
  // What the title names the directory by; empty for the edition of the embedded one.
  virtual std::string title() const { return {}; }
  // The character set of its texts.
  virtual Charset charset() const { return Charset::windows1252; }
  // The word index of the top-level view of that name that the directory built as it was read
  // (EarlyIndex), complete; null when it has none, and the caller builds one.
  virtual std::unique_ptr<WordIndex> takeIndex(std::string_view view);
};

// A word index to read from its image beside the chunks, or else to build as soon as its
// top-level view has been read, on a thread of its own, while the views after it are still being
// read: the index over searchProps (a view that lists properties) of the view of that name.
// Without buildAsRead, an index without an image is left to the caller, which builds it after the
// load with every core (for the view read last, whose index would otherwise share the cores with
// the load's last chunks).
struct EarlyIndex {
  std::string view;
  View searchProps;
  bool buildAsRead = true;
};

// A directory made of views held in memory, as a root row with one view-valued property each.
class MemoryDirectory : public Directory {
 public:
  MemoryDirectory(const View& authors, const View& products,
                  Charset charset = Charset::windows1252);
  View topView(std::string_view name) override;
  Charset charset() const override { return charset_; }

 private:
  OwnedRow root_;
  Charset charset_;
};

// The directory embedded in the program: the datafile carried by the raw-data resources from
// firstResourceId upward, its chunks expanded on the machine's cores, and the early indexes
// (takeIndex gives them; each folds the texts by the character set the directory names). An early
// index whose image the resources hold beside the chunks (prebuilt_index.h) is read from it on a
// thread of its own while the chunks load, and given when it is the index of those chunks (else
// takeIndex gives none and the caller builds it); the others are built while the views after
// theirs are read. What cannot be read is left out (a source without chunks gives a directory
// without views, a character set it does not name clearly is Windows-1252); nothing is reported.
std::unique_ptr<Directory> loadEmbeddedDatafile(ResourceProvider& resources,
                                                uint16_t firstResourceId,
                                                std::vector<EarlyIndex> early = {});

// A datafile of the user's, in either layout, opened read-only and read whole into memory once
// (no copy of it is made), so that nothing the browser does later reads the file. Null, with
// *error saying why in a sentence that starts with the file's name as given (the format's details
// in parentheses), when it cannot be read, is not a sound datafile, lacks a view or property the
// browser reads (with its type), holds more rows than a list shows (kMaxListRows), or names a
// character set other than UTF-8 and Windows-1252. Its title is the file's name; its character
// set the one it names (Windows-1252 without a view that names one).
std::unique_ptr<Directory> openDatafile(const std::string& path, std::string* error);

}  // namespace vek
