// Counts as people read them, for the window and the tools' messages alike.
#pragma once

#include <cstdint>
#include <string>

namespace vek {

// A count with its thousands grouped: 8843 as "8,843".
std::string withThousands(uint64_t n);

}  // namespace vek
