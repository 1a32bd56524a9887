// Whether resources carry, beside their chunks, the images of the word indexes of the browser's
// two lists that those chunks' directory gives (what the build packs).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "app/directory.h"
#include "app/prebuilt_index.h"
#include "app/search_properties.h"
#include "app/word_index.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/resource_provider.h"
#include "engine/io/resource_stream.h"

namespace vek::test {

// Loads the directory from the chunks and takes each list's index out of its packed image against
// that directory's rows. A failed ASSERT leaves only this function, so the calling test runs on.
inline void expectPackedIndexesOfTheChunks(ResourceProvider& resources) {
  setUnscrambleRoutine(descrambleSpan);
  auto directory = loadEmbeddedDatafile(resources, kFirstChunkId);
  const uint64_t fingerprint = chunksFingerprint(resources, kFirstChunkId);
  // The pairs deduce const char* for the names, which gives both one type despite their different
  // lengths.
  for (const auto& [view, props] : {std::pair{"authors", authorSearchProperties()},
                                    std::pair{"products", productSearchProperties()}}) {
    SCOPED_TRACE(view);
    ResourceHandle handle = resources.find(resource_type::kRcData, prebuiltIndexName(view));
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(resources.load(handle));
    uint32_t size = 0;
    const uint8_t* bytes = resources.lock(handle, &size);
    // Read before the unlock, while bytes is still valid.
    std::unique_ptr<IndexImage> image = IndexImage::read(bytes, size);
    resources.unlock(handle);
    resources.free(handle);
    ASSERT_NE(image, nullptr);
    View rows = directory->topView(view);
    // The fingerprint comes from the same chunks as the rows, which ties the image to this very
    // directory.
    std::unique_ptr<WordIndex> index = image->take(fingerprint, rows, props, directory->charset());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->rowCount(), rows.rowCount());
    EXPECT_GT(index->wordCount(), 0u);
  }
}

}  // namespace vek::test
