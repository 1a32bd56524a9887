// Fuzz check of the engine's operations on a table and the derived views built over it: a
// sequence of inserts, removals, cell and row writes, moves, resizes, appends, searches and the
// building and dropping of sorted views, selections and projections, decoded from the input. The
// same operations are applied to a plain model (rows of byte strings), and the views are compared
// with what the model says they must show: the same columns, the same values, the same rows in
// the same order (a sorted view: a permutation of its parent's rows in order, and exactly the
// stable sort when it has just been built). After each change every view's rows and columns and
// the table's values are compared, every few steps and at the end every value of every view;
// a view just built is compared in full at once. Refused operations must raise EngineError
// exactly when the model refuses them, and change nothing.
//
// Slices (half of them of the table itself) and groupings (computed views) are checked too.
// Views built over a sorted or a computed view are not told of changes beneath it, and a grouping
// keeps what it found when built; once the table changes they are only read, which must not fail.
#pragma once

#include <cstdint>
#include <span>

namespace vek::fuzz {

void checkEngineOps(std::span<const uint8_t> input);

// The same on a stored table of a storage (every property a column of its structure), with one
// more kind of step: the storage commits to its file or writes itself to a stream, and the file
// or the stream is read back, or takes the storage's place. Texts keep what comes before a zero
// byte, as stored texts do.
void checkStoredOps(std::span<const uint8_t> input);

}  // namespace vek::fuzz
