// What a typed text matched in one list item, by the rules of narrowing (app/word_index.h), so that
// the item can show why it is there: the parts of its name that the text's words begin (or that the
// text stands for by the phrase rule), and, for a match made only in the item's other search
// values, the words there that matched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/text_folding.h"

namespace vek {

struct ItemMatch {
  // Byte ranges [first, second) of the name, ascending and apart.
  std::vector<std::pair<uint32_t, uint32_t>> emphasised;
  // The words of the other values that matched what the name does not show, as they are written
  // there, ", " between them; empty when the name shows every match.
  std::string hint;
};

// text: the typed text, upper-cased (empty matches nothing); name: the value the item shows;
// others: the item's other search values, in the order of its search properties.
ItemMatch matchItem(const TextFolding& folding, std::string_view text, std::string_view name,
                    const std::vector<std::string>& others);

}  // namespace vek
