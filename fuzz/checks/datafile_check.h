// Fuzz checks of datafile loading, each input being a datafile:
//
// checkDatafileStream: loadFrom a forward-only stream. A refused datafile leaves an empty storage
// and says why; one that loads reads every value, writes itself to a stream in the same bytes
// whenever it is written again, and loads back from those bytes and from a file it was committed
// into reading exactly the same.
//
// checkDatafileFile: a storage opened on the bytes as its file (either layout). A refused file
// stays as it was past its header when the storage commits. One that opens reads every value,
// takes a few changes, commits, and opens again reading exactly what the storage held; a second
// commit with nothing changed reports so and leaves the same state.
#pragma once

#include <cstdint>
#include <span>

namespace vek::fuzz {

void checkDatafileStream(std::span<const uint8_t> input);
void checkDatafileFile(std::span<const uint8_t> input);

}  // namespace vek::fuzz
