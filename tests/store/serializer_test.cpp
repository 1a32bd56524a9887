/*
 * Checks the reading and writing of a datafile's raw parts: numbers of seven bits a byte, byte
 * runs, the description at the start of a structure area and the jumps between its segments.
 * Stream tests hand the Serializer a stream directly; random-access ones pass no stream and go
 * through a FileIo over a MemoryFile. There readDescription comes first, because it takes in the
 * list of positions that later reads jump to. The ranges used are gathered in a new free space
 * map, apart from the map given to the constructor. Damage is kept as a failure with a reason,
 * which the tests query after the reads.
 */
#include "engine/store/serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/io/file_io.h"
#include "engine/io/memory_file.h"
#include "engine/store/datafile_format.h"
#include "engine/store/free_space_map.h"
#include "tests/support/streams.h"

namespace vek {
namespace {

using test::Bytes;
using test::ForwardStream;
// Maps list free ranges as start, end pairs, and this is the end of the last, unlimited one. Each
// list expected below opens with the pair 0, 0 and has no free range before byte 8, where the
// header ends.
constexpr uint32_t kOpen = FreeSpaceMap::kOpenEnd;

struct NumberCase {
  uint32_t value;
  Bytes bytes;
};

// The highest seven bits come first and only the last byte has its top bit set: 200 is 1 * 128 +
// 72, so 0x01, then 0x48 + 0x80 = 0xC8. Zero is 0x80, so no number starts with 0x00, which leaves
// that byte free to mark a jump.
const NumberCase kNumbers[] = {
    {0, {0x80}},
    {5, {0x85}},
    {127, {0xFF}},
    {128, {0x01, 0x80}},
    {200, {0x01, 0xC8}},
    {16383, {0x7F, 0xFF}},
    {16384, {0x01, 0x00, 0x80}},
    {2097151, {0x7F, 0x7F, 0xFF}},
    {268435455, {0x7F, 0x7F, 0x7F, 0xFF}},
    {268435456, {0x01, 0x00, 0x00, 0x00, 0x80}},
    {0xFFFFFFFF, {0x0F, 0x7F, 0x7F, 0x7F, 0xFF}},
};

TEST(Serializer, WritesAndReadsTheNumberExamples) {
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.value);
    FileIo io;
    FreeSpaceMap map;
    MemoryFile out;
    {
      Serializer writer(io, map, &out, true);
      writer.writeNumber(c.value);
      writer.flush();
    }
    EXPECT_EQ(out.bytes(), c.bytes);
    EXPECT_EQ(datafile::numberLength(c.value), int(c.bytes.size()));

    // Reads the bytes listed in the table, not the writer's output, so a mistake made alike in
    // both directions still shows.
    ForwardStream in(c.bytes);
    Serializer reader(io, map, &in, false);
    EXPECT_EQ(reader.readNumber(), c.value);
    EXPECT_FALSE(reader.failed());
  }
}

TEST(Serializer, NumbersPastThirtyTwoBitsWrap) {
  FileIo io;
  FreeSpaceMap map;
  // Six groups of seven bits make 42. As 2^42 is a multiple of 2^32, what remains is 2^32 - 127 =
  // 4294967169.
  ForwardStream in({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x81});  // 2^42 - 127
  Serializer reader(io, map, &in, false);
  EXPECT_EQ(reader.readNumber(), uint32_t((uint64_t(1) << 42) - 127));
}

// The buffer is 1024 bytes and writes stop filling it at 1019; a long run of numbers and byte runs
// of every size around those limits reads back unchanged.
TEST(Serializer, BufferedWritesAndReadsRoundTripAcrossTheBufferLimits) {
  FileIo io;
  FreeSpaceMap map;
  MemoryFile out;
  std::vector<uint32_t> numbers;
  std::vector<Bytes> runs;
  {
    Serializer writer(io, map, &out, true);
    for (uint32_t i = 0; i < 3000; ++i) {
      // The product wraps at 32 bits and the shift then cuts it to between 32 and 1 bits, so
      // encoded lengths of one to five bytes are mixed and the buffer limits fall at varying
      // places within a number.
      uint32_t v = i * 2654435761u >> (i % 32);
      numbers.push_back(v);
      writer.writeNumber(v);
      if (i % 100 == 0) {
        // Runs of 2000 bytes, at i = 0, 700, 1400 and so on, are longer than the whole buffer; the
        // others vary, such as 1000 bytes at i = 1000 and 75 at i = 1100.
        Bytes run(i % 7 == 0 ? 2000 : i % 1025, uint8_t(i));
        runs.push_back(run);
        writer.writeBytes(uint32_t(run.size()), run.data());
      }
    }
    writer.flush();
  }
  ForwardStream in(out.bytes());
  Serializer reader(io, map, &in, false);
  size_t run = 0;
  for (uint32_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(reader.readNumber(), numbers[i]) << i;
    if (i % 100 == 0) {
      Bytes got(runs[run].size());
      ASSERT_TRUE(reader.readBytes(uint32_t(got.size()), got.data()));
      ASSERT_EQ(got, runs[run]) << i;
      ++run;
    }
  }
  EXPECT_FALSE(reader.failed());
  // The offset counts the bytes consumed, so it must end exactly at the size written.
  EXPECT_EQ(reader.offset(), out.bytes().size());
}

TEST(Serializer, DescriptionWithoutContinuations) {
  FileIo io;
  FreeSpaceMap map;
  // 0x80 is an empty continuation list, 0x86 the length 6 of the text, and 0x82 the number 2 that
  // follows it.
  ForwardStream in({0x80, 0x86, 't', '[', 's', ':', 'S', ']', 0x82});
  Serializer reader(io, map, &in, false);
  EXPECT_EQ(reader.readDescription(0), "t[s:S]");
  EXPECT_EQ(reader.readNumber(), 2u);
  EXPECT_FALSE(reader.failed());
}

// Random-access structure area at 8 listing the continuations 20 and 30: after the description
// reading goes on at 20; the number there starting with 0x00 continues at 30. Every segment is
// used up to and including its jump byte.
TEST(Serializer, ContinuationJumpsFollowTheList) {
  // The filler 0xEE would itself read as the number 110, so a read that strays from the listed
  // segments gives a wrong value instead of stopping.
  Bytes file(40, 0xEE);
  const Bytes area = {0x94, 0x9E, 0x80, 0x82, 'a', '0'};  // list 20, 30; then "a0"
  std::copy(area.begin(), area.end(), file.begin() + 8);
  file[20] = 0x81;  // 1
  file[21] = 0x00;  // a jump: the number continues at 30
  file[30] = 0x85;  // ... and is 5
  MemoryFile disk(file);
  FileIo io(&disk);
  FreeSpaceMap map;
  Serializer reader(io, map, nullptr, false);
  reader.setSequential(false);
  EXPECT_EQ(reader.readDescription(8), "a0");
  EXPECT_EQ(reader.readNumber(), 1u);
  EXPECT_EQ(reader.readNumber(), 5u);
  // A jump ends each earlier segment, but the last one has none, so it is closed by hand before
  // the map is taken. Used are then 8 to 14, 20 to 22 and 30 to 31, and the map lists the gaps
  // between them.
  reader.closeSegment();
  ASSERT_FALSE(reader.failed()) << reader.failure();
  EXPECT_EQ(reader.takeNewMap()->entries(),
            (std::vector<uint32_t>{0, 0, 14, 20, 22, 30, 31, kOpen}));
}

// Damaged data stops the reader with a reason; it never reads stale bytes or loops.
TEST(Serializer, ReadingStopsAtDamage) {
  // The length case sits just past its limit: 0x02, 0x00, 0x80 is 2 * 16384 = 32768. In the last
  // case 0x94 lists position 20, which a sequential file cannot go to.
  struct Case {
    const char* name;
    Bytes bytes;
    bool sequential;
    const char* reason;
  } cases[] = {
      {"empty", {}, true, "the data ends at byte 0"},
      {"number without its last byte", {0x01, 0x01, 0x01}, true, "the data ends at byte 3"},
      {"jump without a listed position", {0x00, 0x85}, true, "has no listed position"},
      {"description past 32767 bytes", {0x80, 0x02, 0x00, 0x80}, true, "more than 32767"},
      {"description cut short", {0x80, 0x85, 'a', 'b'}, true, "the data ends at byte 4"},
      {"continuations in a sequential file", {0x94, 0x80, 0x80}, true, "sequential"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileIo io;
    FreeSpaceMap map;
    ForwardStream in(c.bytes);
    Serializer reader(io, map, &in, false);
    reader.setSequential(c.sequential);
    std::string text = reader.readDescription(0);
    if (!reader.failed()) reader.readNumber();
    ASSERT_TRUE(reader.failed());
    EXPECT_NE(reader.failure().find(c.reason), std::string::npos) << reader.failure();
    // Once failed, every read is refused without touching the stream again.
    size_t delivered = in.delivered();
    EXPECT_EQ(reader.readNumber(), 0u);
    uint8_t byte;
    EXPECT_FALSE(reader.readBytes(1, &byte));
    EXPECT_EQ(in.delivered(), delivered);
  }
}

TEST(Serializer, ContinuationPositionInsideTheHeaderIsRefused) {
  // After eight header bytes, 0x82 lists position 2 as a continuation. The failure is checked
  // after both reads, so the test leaves open which of them notices it.
  Bytes file = {0, 0, 0, 0, 0, 0, 0, 0, 0x82, 0x80, 0x80};
  MemoryFile disk(file);
  FileIo io(&disk);
  FreeSpaceMap map;
  Serializer reader(io, map, nullptr, false);
  reader.setSequential(false);
  reader.readDescription(8);
  reader.readNumber();
  ASSERT_TRUE(reader.failed());
  EXPECT_NE(reader.failure().find("inside the header"), std::string::npos);
}

TEST(Serializer, OverlappingUsedRangesFailTheRead) {
  FileIo io;
  FreeSpaceMap map;
  ForwardStream in({});
  Serializer reader(io, map, &in, false);
  // Arguments are start and length, and ranges that only touch are no overlap: 100 to 110, 90 to
  // 100 and 110 to 115 join into 90 to 115.
  EXPECT_TRUE(reader.markUsed(100, 10));
  EXPECT_TRUE(reader.markUsed(90, 10));
  EXPECT_TRUE(reader.markUsed(110, 5));
  // The reason names the range as it was marked, 100 to 109 with its last byte included, not the
  // joined one. The refused mark leaves the map as it was.
  EXPECT_FALSE(reader.markUsed(105, 1));
  EXPECT_NE(reader.failure().find("overlap bytes 100 to 109"), std::string::npos);
  EXPECT_EQ(reader.takeNewMap()->entries(), (std::vector<uint32_t>{0, 0, 8, 90, 115, kOpen}));

  Serializer second(io, map, &in, false);
  EXPECT_FALSE(second.markUsed(4, 10));
  EXPECT_NE(second.failure().find("outside"), std::string::npos);
}

// The measuring pass counts exactly what the real pass then writes, into a place of that size
// taken from the old map; the new map records it.
TEST(Serializer, MeasuringPassCountsWhatTheRealPassWrites) {
  MemoryFile disk;
  FileIo io(&disk);
  FreeSpaceMap oldMap;
  // The first free byte is 8, so the next place handed out starts at 8 + 30 = 38.
  ASSERT_EQ(oldMap.allocate(30), 8u);  // something of the previous state at 8..38
  Serializer writer(io, oldMap, nullptr, true);
  writer.setSequential(false);
  auto body = [&](Serializer& s) {
    for (uint32_t i = 0; i < 500; ++i) s.writeNumber(i * 977);
    Bytes run(1500, 0x42);
    s.writeBytes(uint32_t(run.size()), run.data());
    s.flush();
  };
  writer.writeDescription(true, "x[a:I]");
  body(writer);
  int64_t counted = writer.counted();
  EXPECT_TRUE(disk.bytes().empty());  // measuring writes nothing

  // Passing false starts the real pass. The body must write the same values in the same order as
  // before, since its place was sized by the count.
  uint32_t start = writer.writeDescription(false, "x[a:I]");
  EXPECT_EQ(start, 38u);
  body(writer);
  EXPECT_EQ(disk.bytes().size(), 38u + uint64_t(counted));
  // The new map knows only what this writer used, so 8 to 38, still taken in the old map, is free
  // here.
  EXPECT_EQ(writer.takeNewMap()->entries(),
            (std::vector<uint32_t>{0, 0, 8, 38, uint32_t(38 + counted), kOpen}));
}

}  // namespace
}  // namespace vek
