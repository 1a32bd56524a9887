// The most rows a list of the browser shows. A directory with more authors or products is refused
// when the browser opens it, as its lists and their index would take more memory than a desktop
// has to give (at this many rows, about 700 MB and half a second to open); vekdb check refuses it
// as well, before its rules walk the rows.
#pragma once

#include <cstdint>

namespace vek {

constexpr int32_t kMaxListRows = int32_t{1} << 24;

}  // namespace vek
