// What an observer of a load from a stream hears: each top-level view once it is complete, in
// order and in this machine's byte order, while the views after it are still in the stream; and,
// when the load fails, that it is about to drop the views, while they can still be read.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "tests/support/storages.h"
#include "tests/support/streams.h"

namespace vek {
namespace {

using test::Bytes;

// Records, at each call, the view told of as it then holds, and how far the stream has got.
class RecordingObserver : public LoadObserver {
 public:
  RecordingObserver(const Storage& storage, const test::ForwardStream& stream)
      : storage_(storage), stream_(stream) {}
  void viewLoaded(int16_t index) override {
    events.push_back(storage_.viewName(index) + "=" + test::dumpView(storage_.viewAt(index)));
    delivered.push_back(stream_.delivered());
  }
  void dropping() override {
    std::string seen = "dropping";
    for (int16_t i = 0; i < storage_.viewCount(); ++i) {
      seen += " " + storage_.viewName(i) + ":" + std::to_string(storage_.viewAt(i).rowCount());
    }
    events.push_back(seen);
    delivered.push_back(stream_.delivered());
  }
  std::vector<std::string> events;
  std::vector<size_t> delivered;

 private:
  const Storage& storage_;
  const test::ForwardStream& stream_;
};

// The view's name and rows as the observer writes them, from a storage read whole.
std::string seenWhole(const Storage& storage, int16_t index) {
  return storage.viewName(index) + "=" + test::dumpView(storage.viewAt(index));
}

TEST(LoadObserver, HearsOfEachViewOnceItIsReadInEitherByteOrder) {
  Bytes swappedEmpty = {0x4C, 0x4A, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80};
  if (std::endian::native == std::endian::big) swappedEmpty[0] = 0x4A, swappedEmpty[1] = 0x4C;
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    MemoryFile disk(swapped ? swappedEmpty : Bytes{});
    Storage written(&disk);
    test::buildRichStorage(written);
    const Bytes bytes = test::sequentialBytes(written);

    Storage whole;
    test::ForwardStream all(bytes);
    ASSERT_TRUE(whole.loadFrom(all));
    Storage storage;
    test::ForwardStream stream(bytes);
    RecordingObserver observer(storage, stream);
    ASSERT_TRUE(storage.loadFrom(stream, &observer));
    ASSERT_EQ(observer.events.size(), 3u);
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(observer.events[size_t(i)], seenWhole(whole, i));
    // Each view as soon as it is read, while the stream still holds the later ones; in the other
    // byte order, all of them once they are converted, at the end.
    if (swapped) {
      EXPECT_EQ(observer.delivered, std::vector<size_t>(3, bytes.size()));
    } else {
      EXPECT_LT(observer.delivered[0], observer.delivered[2]);
      EXPECT_LT(observer.delivered[1], bytes.size());
    }
  }
}

TEST(LoadObserver, HearsOfTheDropBeforeTheViewsGo) {
  Storage written;
  test::buildRichStorage(written);
  Bytes bytes = test::sequentialBytes(written);
  // Cut inside the last view: the first two are told of, then the drop, while they still hold
  // their rows.
  bytes.resize(bytes.size() - 3);
  Storage storage;
  test::ForwardStream stream(bytes);
  RecordingObserver observer(storage, stream);
  EXPECT_FALSE(storage.loadFrom(stream, &observer));
  ASSERT_EQ(observer.events.size(), 3u);
  EXPECT_EQ(observer.events[2], "dropping people:7 empty:0 tags:4");
  EXPECT_EQ(storage.viewCount(), 0);
}

}  // namespace
}  // namespace vek
