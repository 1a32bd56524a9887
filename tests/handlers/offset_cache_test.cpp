/*
 * Applies the same 20,000 pseudo-random edits to the cache and to a vector, which serves as the
 * model. Sizes are compared after each step, and entries at every 97th step or while fewer than 8
 * remain.
 */
#include "engine/handlers/offset_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vek {
namespace {

// Every operation against a plain array; edits wander so that the gap moves both ways, sometimes
// far and sometimes by one entry, and the shifts wrap around 2^32.
TEST(OffsetCache, MatchesAPlainArrayThroughRandomEdits) {
  OffsetCache cache;
  std::vector<uint32_t> plain;
  // A fixed seed repeats the same edits in each run. It must not be zero, since the shifts and
  // xors would then yield zero forever.
  uint64_t state = 7;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return uint32_t(state >> 16);
  };
  size_t place = 0;
  for (int step = 0; step < 20000; ++step) {
    if (next() % 8 == 0) place = plain.empty() ? 0 : next() % plain.size();
    place = std::min(place, plain.size());
    switch (next() % 6) {
      case 0: {
        uint32_t values[3] = {next(), next(), next()};
        size_t count = 1 + next() % 3;
        cache.insert(place, values, count);
        plain.insert(plain.begin() + std::ptrdiff_t(place), values, values + count);
        // Moving past the new entries makes the next edit usually continue right behind them.
        place += count;
        break;
      }
      case 1:
        if (place < plain.size()) {
          size_t count = std::min<size_t>(1 + next() % 3, plain.size() - place);
          cache.erase(place, count);
          plain.erase(plain.begin() + std::ptrdiff_t(place),
                      plain.begin() + std::ptrdiff_t(place + count));
        }
        break;
      case 2: {
        // Half the shifts are arbitrary; the others subtract 0 to 99 by wrapping, as adding 2^32 -
        // 5 takes away 5.
        uint32_t delta = next() % 2 ? next() : uint32_t(0) - next() % 100;
        cache.addFrom(place, delta);
        for (size_t k = place; k < plain.size(); ++k) plain[k] += delta;
        break;
      }
      case 3:
        if (place < plain.size()) {
          uint32_t value = next();
          cache.set(place, value);
          plain[place] = value;
        }
        break;
      case 4: {
        uint32_t value = next();
        cache.append(value);
        plain.push_back(value);
        break;
      }
      default:
        // Clearing is kept rare so that the arrays have time to grow.
        if (next() % 200 == 0) {
          cache.clear();
          plain.clear();
        }
        break;
    }
    ASSERT_EQ(cache.size(), plain.size()) << step;
    if (step % 97 == 0 || plain.size() < 8) {
      for (size_t k = 0; k < plain.size(); ++k) ASSERT_EQ(cache[k], plain[k]) << step << " " << k;
    }
  }
}

}  // namespace
}  // namespace vek
