// Helpers shared by the chunk tests: the unscrambling routine installed for a test, framing a
// hand-written payload as a resource, and deterministic inputs that look like the directory's
// datafile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/chunk_codec.h"
#include "engine/io/resource_stream.h"

namespace vek::test {

// A resource from an unscrambled payload: header word, scrambled payload, then padding.
inline std::vector<uint8_t> frame(bool stored, std::vector<uint8_t> payload,
                                  std::vector<uint8_t> padding = {}) {
  // The length in the header counts its own two bytes but not the padding. For "Hi!" it is 5, so
  // the header becomes (5 << 1) | 1 = 0x0B.
  uint32_t n = static_cast<uint32_t>(payload.size() + 2);
  uint32_t header = (n << 1) | (stored ? 1u : 0u);
  // descrambleSpan undoes itself, so it serves to scramble too. It works in place, on the by-value
  // copy, and leaves the caller's payload alone.
  descrambleSpan(0, 0, payload.data(), static_cast<uint16_t>(payload.size()));
  std::vector<uint8_t> resource{static_cast<uint8_t>(header), static_cast<uint8_t>(header >> 8)};
  resource.insert(resource.end(), payload.begin(), payload.end());
  resource.insert(resource.end(), padding.begin(), padding.end());
  return resource;
}

// Installs an unscrambling routine for as long as it lives, then puts back the one it found: a
// member of a test fixture, so that every test starts with the routine and leaves the pointer as
// it was.
class InstalledRoutine {
 public:
  explicit InstalledRoutine(UnscrambleRoutine routine = descrambleSpan)
      : saved_(unscrambleRoutine()) {
    setUnscrambleRoutine(routine);
  }
  ~InstalledRoutine() { setUnscrambleRoutine(saved_); }
  InstalledRoutine(const InstalledRoutine&) = delete;
  InstalledRoutine& operator=(const InstalledRoutine&) = delete;

 private:
  UnscrambleRoutine saved_;
};

inline std::vector<uint8_t> bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A small deterministic generator (xorshift), so that failures repeat.
class Random {
 public:
  // The + 1 keeps seed 0 from giving state 0, which the shifts and xors in next() could never
  // leave.
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // Returns bits 16 to 47 of the state instead of its lowest bits.
    return static_cast<uint32_t>(state_ >> 16);
  }
  // Gives 0 to bound - 1; bound must not be 0, since the remainder would be undefined.
  uint32_t below(uint32_t bound) { return next() % bound; }

 private:
  uint64_t state_;
};

// Draws each byte from 0 to alphabet - 1: 1 gives all zeros, 2 to 4 give data full of repeats, and
// 256 gives noise that hardly compresses.
inline std::vector<uint8_t> randomBytes(Random& random, size_t size, uint32_t alphabet) {
  std::vector<uint8_t> out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random.below(alphabet));
  return out;
}

// Records like a directory of software makers: names, towns, addresses, small numbers, with the
// zero bytes and length prefixes a datafile's columns carry.
inline std::vector<uint8_t> directoryLikeBytes(Random& random, size_t size) {
  static const char* const kWords[] = {"Soft",
                                       "Ware",
                                       "Systems",
                                       "Games",
                                       "Utility",
                                       "Disk",
                                       "Tools",
                                       "Graph",
                                       "Shareware",
                                       "Inc.",
                                       "Ltd.",
                                       "GmbH",
                                       "http://www.example.com/",
                                       "München",
                                       "España",
                                       "Paris",
                                       "London",
                                       "Editor",
                                       "Viewer",
                                       "Manager",
                                       "for Windows",
                                       "MS-DOS",
                                       "OS/2",
                                       "Street",
                                       "Road",
                                       "Box",
                                       "12",
                                       "Fax",
                                       "Phone"};
  std::vector<uint8_t> out;
  // Whole records are added until size is reached or passed, so the result may overshoot; size 0
  // draws nothing.
  while (out.size() < size) {
    int fields = 1 + static_cast<int>(random.below(4));
    for (int f = 0; f < fields; ++f) {
      std::string w = kWords[random.below(sizeof kWords / sizeof kWords[0])];
      out.insert(out.end(), w.begin(), w.end());
      // About one field in three ends in a zero byte, the rest in a space.
      out.push_back(random.below(3) == 0 ? 0 : ' ');
    }
    // Ids run from 100 to 9099 and are stored low byte first: 1000 becomes 0xE8, 0x03.
    uint32_t id = 100 + random.below(9000);
    out.push_back(static_cast<uint8_t>(id));
    out.push_back(static_cast<uint8_t>(id >> 8));
  }
  // Cuts the overshoot, so the last record may stop in the middle of a word or id.
  out.resize(size);
  return out;
}

}  // namespace vek::test
