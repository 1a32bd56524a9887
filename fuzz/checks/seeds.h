// The seed corpora of the fuzz targets, made from our own fixtures and the sample directory, and
// the regression inputs kept from earlier findings. The fuzz runs start from the seeds; the
// replay tests run every seed and every regression input through its check.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/checks/fuzz_input.h"

namespace vek::fuzz {

struct Target {
  std::string name;  // also the folder of its seeds and regression inputs
  Check check;
};

const std::vector<Target>& targets();

struct Seed {
  std::string name;
  std::vector<uint8_t> bytes;
};

// sourceDir is the repository's root, where the sample directory lies.
std::vector<Seed> seedsFor(const std::string& target, const std::filesystem::path& sourceDir);

// The folder of the inputs kept for a target: fuzz/regressions/TARGET.
std::filesystem::path regressionFolder(const std::string& target,
                                       const std::filesystem::path& sourceDir);
// The inputs kept in the target's regression folder (none when the folder does not exist).
std::vector<Seed> regressionsFor(const std::string& target, const std::filesystem::path& sourceDir);

}  // namespace vek::fuzz
