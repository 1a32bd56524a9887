/*
 * Merges the columns of a view, and of the subviews in its rows, into scratch tables and prints
 * the result as one text. collect walks the views and gives the nested structures of a field one
 * shared entry, whichever row they come from. print then follows the entries from 0, the root that
 * collect makes when called with -1.
 */
#include "engine/core/structure_catalog.h"

#include <algorithm>

#include "engine/core/owned_row.h"

namespace vek {

StructureCatalog::StructureCatalog() = default;

std::string StructureCatalog::describe(const View& view) {
  collect(view, -1);
  return print(0);
}

void StructureCatalog::collect(const View& view, RowIndex entry) {
  if (entry < 0) {
    entries_.setSize(0);
    OwnedRow root;
    root[view_].setView(View());
    entry = entries_.add(root);
  }
  if (std::find(path_.begin(), path_.end(), view.rowSet()) != path_.end()) return;
  path_.push_back(view.rowSet());

  View fields = entries_[entry][view_].asView();
  int16_t columns = view.propertyCount();
  for (int16_t j = 0; j < columns; ++j) {
    Property prop(view.propertyAt(j));
    std::string letter(1, prop.type());
    RowIndex field = fields.find(stringKeyRow(name_, prop.name()));
    if (field < 0) {
      OwnedRow row;
      row[name_].setString(prop.name());
      row[type_].setString(letter);
      field = fields.add(row);
    }
    ValueRef type = fields[field][type_];
    if (type.asString() != letter) {
      type.setString("?");
      continue;
    }
    if (prop.type() != 'V') continue;
    ValueRef child = fields[field][child_];
    // 0 can mean that no nested entry exists yet, because entry 0 is the root and belongs to no
    // field.
    if (child.asInt() == 0) {
      OwnedRow nested;
      nested[parent_].setInt(entry);
      nested[index_].setInt(j);
      nested[view_].setView(View());
      child.setInt(entries_.add(nested));
    }
    RowIndex childEntry = child.asInt();
    RowIndex rows = view.rowCount();
    for (RowIndex i = 0; i < rows; ++i) collect(view[i][prop].asView(), childEntry);
  }
  path_.pop_back();
}

std::string StructureCatalog::print(RowIndex entry) {
  std::string text;
  View fields = entries_[entry][view_].asView();
  RowIndex rows = fields.rowCount();
  for (RowIndex i = 0; i < rows; ++i) {
    if (!text.empty()) text += ',';
    text += fields[i][name_].asString();
    std::string type = fields[i][type_].asString();
    if (type != "V") {
      text += ':';
      text += type;
    } else {
      text += print(fields[i][child_].asInt());
    }
  }
  if (!text.empty()) text = "[" + text + "]";
  return text;
}

}  // namespace vek
