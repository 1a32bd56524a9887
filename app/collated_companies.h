// The companies view of a UTF-8 directory: what the engine's selection and sorted view make of a
// Windows-1252 one, in the order of ICU's root collation instead of the engine's byte order,
// which does not follow the languages of UTF-8 texts.
#pragma once

#include "engine/core/property.h"
#include "engine/core/view.h"

namespace vek {

// The rows of authors whose company is not below "0" in the root collation (so that an empty
// company, or one that begins with punctuation, is left out), ascending by company; ties go by
// the remaining text and integer properties in column order, then by row. A view over authors
// whose rows lead back to it through indexOf; it does not follow later changes of authors.
View collatedCompanies(const View& authors, const StringProperty& company);

}  // namespace vek
