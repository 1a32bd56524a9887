// Word indexes built when the directory is packed and carried beside its chunks, as raw-data
// resources of their own ("index_products" beside 100, 101, ...), so that start-up reads an index
// instead of building it. An image says what it was built from: a fingerprint of the chunks, the
// search properties, the character set it folded by and the number of rows. One that does not
// match what the window asks for, or is not sound, is not used, and the index is built as before.
//
// An image, every fixed-width number little-endian: "VKIX", the format (u32), the fingerprint
// (u64), the character set (u8: 0 Windows-1252, 1 UTF-8), the rows (u32), the search properties
// (u32 count, then each key, its type letter and name, as u32 length and bytes), the key bytes, the
// keys and the posting bytes (u64 each); the keys' bytes back to back; per key its length, rows and
// posting bytes, each in groups of 7 bits, the lowest first, every group but the last with its top
// bit set; the posting bytes; and a byte of start classes per row (the arrays of WordIndex).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "engine/core/view.h"
#include "engine/io/resource_provider.h"

namespace vek {

class WordIndex;

// The name of the resource that holds the prebuilt index of a top-level view.
std::string prebuiltIndexName(std::string_view view);

// A fingerprint of the chunks of a datafile, the raw-data resources from firstId upward up to the
// first missing one: of their number, sizes and bytes.
uint64_t chunksFingerprint(ResourceProvider& resources, uint16_t firstId);
// The same of the chunks' bytes, the first chunk's id given, on any thread.
uint64_t chunksFingerprint(const std::vector<std::span<const uint8_t>>& chunks, uint16_t firstId);

// One prebuilt index read from its image, and what it was built from.
class IndexImage {
 public:
  // The image of a built index of the search properties searchProps (a view that lists them),
  // folded by charset, of the chunks with that fingerprint.
  static std::string write(const WordIndex& index, const View& searchProps, Charset charset,
                           uint64_t fingerprint);

  // Reads and checks an image (the bytes need not outlive the call), on any thread: it touches
  // no view and no property. Null when the bytes are no sound image.
  static std::unique_ptr<IndexImage> read(const uint8_t* bytes, size_t size);

  ~IndexImage();
  IndexImage(const IndexImage&) = delete;
  IndexImage& operator=(const IndexImage&) = delete;

  // The index, over view, when the image was built from the chunks of that fingerprint, over
  // searchProps, folded by charset, with view's number of rows; null (and the image kept)
  // otherwise. Taken once.
  std::unique_ptr<WordIndex> take(uint64_t fingerprint, const View& view, const View& searchProps,
                                  Charset charset);

 private:
  IndexImage();

  uint64_t fingerprint_ = 0;
  Charset charset_ = Charset::windows1252;
  // The type letter and the name of each search property.
  std::vector<std::string> props_;
  uint32_t rows_ = 0;
  // The arrays of the index (WordIndex's of the same names), until taken.
  bool sound_ = false;
  std::string text_;
  std::vector<uint32_t> keyStart_;
  std::vector<size_t> rowsBefore_;
  std::vector<size_t> postingStart_;
  std::unique_ptr<uint8_t[]> postings_;
  std::vector<uint8_t> startClasses_;
};

}  // namespace vek
