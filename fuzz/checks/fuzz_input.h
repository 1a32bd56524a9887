// What the fuzz targets share with the tests that replay their corpora: a failed check, and the
// decisions a check reads from its input one byte at a time. A check is a plain function of the
// input; the libFuzzer entry points and the replay tests both call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace vek::fuzz {

// A property a check found broken. Raised, not aborted, so that a replay test reports it as a
// failure; the libFuzzer entry points turn it into a crash (runCheck).
class CheckFailure : public std::logic_error {
 public:
  explicit CheckFailure(const std::string& what) : std::logic_error(what) {}
};

[[noreturn]] inline void fail(const std::string& what) {
  throw CheckFailure(what);
}

// Fails with the message when the condition does not hold; the message is built only then.
#define FUZZ_CHECK(condition, message)            \
  do {                                            \
    if (!(condition)) ::vek::fuzz::fail(message); \
  } while (false)

using Check = void (*)(std::span<const uint8_t> input);

// For the libFuzzer entry points: runs the check and aborts with its message when it fails, so
// that libFuzzer keeps the input. Any other exception escaping the check aborts too.
int runCheck(Check check, const uint8_t* data, size_t size);

// Reads the input as a sequence of small decisions; past the end every read gives 0, so any
// input decodes to something.
class InputReader {
 public:
  explicit InputReader(std::span<const uint8_t> input) : input_(input) {}

  bool done() const { return at_ >= input_.size(); }
  size_t remaining() const { return done() ? 0 : input_.size() - at_; }

  uint8_t byte() { return done() ? 0 : input_[at_++]; }
  uint16_t word() {
    uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
  }
  // A number in [0, bound); bound must not be 0.
  uint32_t below(uint32_t bound) {
    uint32_t value = bound <= 256 ? byte() : word();
    return value % bound;
  }
  bool flag() { return (byte() & 1) != 0; }
  // Up to count bytes, fewer at the end of the input.
  std::span<const uint8_t> take(size_t count) {
    size_t n = count < remaining() ? count : remaining();
    std::span<const uint8_t> out = input_.subspan(at_, n);
    at_ += n;
    return out;
  }
  std::span<const uint8_t> rest() { return take(remaining()); }

 private:
  std::span<const uint8_t> input_;
  size_t at_ = 0;
};

}  // namespace vek::fuzz
