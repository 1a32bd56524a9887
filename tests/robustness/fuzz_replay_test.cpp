// Every fuzz check over its seed corpus, over the inputs kept from earlier findings, and over a
// run of deterministic variations of the seeds, so that the ordinary builds (and the sanitizer
// build) hold the properties the fuzzers check, their budgets of time and heap included.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "fuzz/checks/cost_budget.h"
#include "fuzz/checks/seeds.h"
#include "tests/support/allocations.h"

namespace vek::fuzz {
namespace {

// The checks' budgets hold their heap to the input's size here too, as the counting allocator
// sees it.
class AllocationMeter : public HeapMeter {
 public:
  AllocationMeter() { setHeapMeter(this); }
  ~AllocationMeter() override { setHeapMeter(nullptr); }
  void start() override {
    watch_.reset();
    watch_ = std::make_unique<test::HeapWatch>();
  }
  size_t peak() const override { return watch_ != nullptr ? watch_->peak() : 0; }

 private:
  std::unique_ptr<test::HeapWatch> watch_;
};
const AllocationMeter gMeter;

class FuzzReplay : public ::testing::TestWithParam<Target> {};

}  // namespace

void PrintTo(const Target& target, std::ostream* out) {
  *out << target.name;
}

namespace {

void expectHolds(const Target& target, const Seed& input) {
  try {
    target.check(input.bytes);
  } catch (const CheckFailure& failure) {
    ADD_FAILURE() << target.name << " on " << input.name << ": " << failure.what();
  }
}

TEST_P(FuzzReplay, SeedsHold) {
  std::vector<Seed> seeds = seedsFor(GetParam().name, VEK_SOURCE_DIR);
  ASSERT_FALSE(seeds.empty());
  for (const Seed& seed : seeds) expectHolds(GetParam(), seed);
}

// A target's regression folder, where there is one, holds inputs: one that yields none was read
// wrongly or lost its inputs, and would let every regression pass unseen.
TEST_P(FuzzReplay, RegressionInputsHold) {
  const std::vector<Seed> inputs = regressionsFor(GetParam().name, VEK_SOURCE_DIR);
  const std::filesystem::path folder = regressionFolder(GetParam().name, VEK_SOURCE_DIR);
  if (std::filesystem::is_directory(folder)) {
    EXPECT_FALSE(inputs.empty()) << folder << " yields no input";
  }
  for (const Seed& input : inputs) expectHolds(GetParam(), input);
}

// Each seed with bytes flipped, cut short and repeated: a few thousand inputs in all, the same on
// every run.
TEST_P(FuzzReplay, VariationsOfTheSeedsHold) {
  uint64_t state = 0x5EED;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (const Seed& seed : seedsFor(GetParam().name, VEK_SOURCE_DIR)) {
    for (int variant = 0; variant < 40; ++variant) {
      Seed changed{seed.name + " variant " + std::to_string(variant), seed.bytes};
      std::vector<uint8_t>& b = changed.bytes;
      if (b.empty()) b.push_back(0);
      int flips = 1 + static_cast<int>(next() % 8);
      for (int i = 0; i < flips; ++i)
        b[next() % b.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
      if (variant % 5 == 1) b.resize(next() % b.size());
      if (variant % 7 == 2) b.insert(b.end(), b.begin(), b.begin() + (b.size() / 2));
      expectHolds(GetParam(), changed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(targets()),
                         [](const ::testing::TestParamInfo<Target>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace vek::fuzz
