#include "app/search_properties.h"

#include "engine/core/property.h"

namespace vek {

View authorSearchProperties() {
  StringProperty author("author"), company("company"), cityZip("city_zip"), country("country");
  return View::structureOf(author, company).followedBy(cityZip).followedBy(country);
}

View productSearchProperties() {
  StringProperty product("product"), oneLiner("one_liner"), keywords("keywords");
  return View::structureOf(product, oneLiner).followedBy(keywords);
}

}  // namespace vek
