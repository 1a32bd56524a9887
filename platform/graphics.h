// Fonts, bitmaps and cursors. Each is a small shared handle: copies refer to the same object,
// which lives as long as its last handle. A default-constructed handle is null.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace vek {

// A font description, zeroed by default. height < 0: character height in logical units (pixels
// of a 96-dpi screen, whatever the screen: -8 is 6 points); height > 0: cell height (character
// plus internal leading); 0: the default size. weight: 400 normal, 700 bold, 0 the default.
// "MS Sans Serif" stands for the desktop's sans-serif font and "Courier" for its fixed-pitch font.
struct FontDesc {
  int height = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  std::string face;
};

struct TextMetrics {
  int height = 0;  // ascent + descent: the height of a line of text
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;
  int averageCharWidth = 0;
  int maxCharWidth = 0;
};

class Font {
 public:
  struct Impl;
  Font() = default;
  explicit Font(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

  bool isNull() const { return impl_ == nullptr; }
  TextMetrics metrics() const;
  // Width of a text (8-bit characters) in this font.
  int textWidth(std::string_view text) const;
  const Impl* impl() const { return impl_.get(); }

 private:
  std::shared_ptr<const Impl> impl_;
};

class Bitmap {
 public:
  struct Impl;
  Bitmap() = default;
  explicit Bitmap(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

  bool isNull() const { return impl_ == nullptr; }
  // The picture's size in logical pixels, whatever sharper versions it has.
  int width() const;
  int height() const;
  // The number of versions: 1, or more where sharper ones exist.
  int versions() const;
  const Impl* impl() const { return impl_.get(); }
  const std::shared_ptr<const Impl>& shared() const { return impl_; }

 private:
  std::shared_ptr<const Impl> impl_;
};

// Cursors compare equal when they are the same cursor (the same resource or system cursor).
class Cursor {
 public:
  struct Impl;
  Cursor() = default;
  explicit Cursor(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

  bool isNull() const { return impl_ == nullptr; }
  Point hotSpot() const;
  const Impl* impl() const { return impl_.get(); }
  friend bool operator==(const Cursor& a, const Cursor& b) { return a.impl_ == b.impl_; }

 private:
  std::shared_ptr<const Impl> impl_;
};

}  // namespace vek
