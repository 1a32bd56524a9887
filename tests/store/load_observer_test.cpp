// What an observer of a load from a stream hears: each top-level view once it is complete, in
// order and in this machine's byte order, while the views after it are not read yet; and, when
// the load fails, that it is about to drop the views, while they can still be read.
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

// Records, at each call, what the storage's views then hold.
class RecordingObserver : public LoadObserver {
 public:
  explicit RecordingObserver(const Storage& storage) : storage_(storage) {}
  void viewLoaded(int16_t index) override {
    std::string seen = storage_.viewName(index) + "=" + test::dumpView(storage_.viewAt(index));
    // The views after it are not read yet.
    for (int16_t later = int16_t(index + 1); later < storage_.viewCount(); ++later) {
      seen +=
          " " + storage_.viewName(later) + ":" + std::to_string(storage_.viewAt(later).rowCount());
    }
    events.push_back(seen);
  }
  void dropping() override {
    std::string seen = "dropping";
    for (int16_t i = 0; i < storage_.viewCount(); ++i) {
      seen += " " + storage_.viewName(i) + ":" + std::to_string(storage_.viewAt(i).rowCount());
    }
    events.push_back(seen);
  }
  std::vector<std::string> events;

 private:
  const Storage& storage_;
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
    RecordingObserver observer(storage);
    test::ForwardStream stream(bytes);
    ASSERT_TRUE(storage.loadFrom(stream, &observer));
    ASSERT_EQ(observer.events.size(), 3u);
    // Read in order, each view complete when told of; in the other byte order, all once converted.
    const std::string tags = " tags:" + std::to_string(swapped ? whole.viewAt(2).rowCount() : 0);
    EXPECT_EQ(observer.events[0], seenWhole(whole, 0) + " empty:0" + tags);
    EXPECT_EQ(observer.events[1], seenWhole(whole, 1) + tags);
    EXPECT_EQ(observer.events[2], seenWhole(whole, 2));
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
  RecordingObserver observer(storage);
  test::ForwardStream stream(bytes);
  EXPECT_FALSE(storage.loadFrom(stream, &observer));
  ASSERT_EQ(observer.events.size(), 3u);
  EXPECT_EQ(observer.events[2], "dropping people:7 empty:0 tags:4");
  EXPECT_EQ(storage.viewCount(), 0);
}

}  // namespace
}  // namespace vek
