// Fuzz check of structure descriptions: any text parses into a well-formed Field tree (parents,
// sibling and column indices, column lists that hold only the fields they own); printing that
// tree and parsing the print gives the same tree; and the print printed again is the same text.
// The stored form and the root text convert into each other.
//
// Input: the text itself.
#pragma once

#include <cstdint>
#include <span>

namespace vek::fuzz {

void checkStructureText(std::span<const uint8_t> input);

}  // namespace vek::fuzz
