// The search properties of the browser's two lists, as structure views (views that list
// properties): the columns of each view that narrowing searches, as common/directory_columns.h
// marks them; what the window narrows by and what the indexes packed beside the directory hold.
#pragma once

#include "engine/core/view.h"

namespace vek {

// An author's name, company, city and country.
View authorSearchProperties();
// A product's name, one-line description and keywords.
View productSearchProperties();

}  // namespace vek
