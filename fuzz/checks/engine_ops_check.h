// Fuzz check of the engine's operations on a table and the derived views built over it: a
// sequence of inserts, removals, cell and row writes, moves, resizes, appends, searches and the
// building and dropping of sorted views, selections and projections, decoded from the input. The
// same operations are applied to a plain model (rows of byte strings), and after every step every
// view is read back and compared with what the model says it must show: the same columns, the
// same values, the same rows in the same order (a sorted view: a permutation of its parent's rows
// in order, and exactly the stable sort when it has just been built). Refused operations must
// raise EngineError exactly when the model refuses them, and change nothing.
//
// Views built over a sorted view are not told of changes beneath it; once the table changes they
// are only read, which must not fail.
#pragma once

#include <cstdint>
#include <span>

namespace vek::fuzz {

void checkEngineOps(std::span<const uint8_t> input);

}  // namespace vek::fuzz
