/*
 * Gives each distinct pair of type letter and name a small id and counts its users. Two parallel
 * vectors indexed by id hold the keys and the counts. Declaring takes one reference, as does
 * building a Property from an id or a copy, and the destructor gives one back. An entry at count 0
 * keeps its key until a new key needs the slot.
 */
#include "engine/core/property.h"

#include <cassert>

#include "engine/core/collation.h"
#include "engine/core/error.h"

namespace vek {

PropertyRegistry& PropertyRegistry::instance() {
  // Never deleted, so Property objects with static lifetime can still drop their references while
  // the program exits.
  static PropertyRegistry* registry = new PropertyRegistry;
  return *registry;
}

int16_t PropertyRegistry::declare(char type, std::string_view name) {
  // A zero letter would end the key at its first byte, and all such keys would compare equal.
  if (type == '\0') throw EngineError("cannot declare a property without a type letter");
  name = name.substr(0, name.find('\0'));
  std::string key;
  key.reserve(name.size() + 1);
  key += type;
  key += name;

  // Entries whose count is 0 are matched too, so a released key declared again gets its old id.
  size_t slot = keys_.size();
  for (size_t i = 0; i < keys_.size(); ++i) {
    // The type letter takes part in the match, and case is ignored: 'I' with "Size" finds "ISIZE".
    // The stored spelling stays that of the first declaration.
    if (equalNoCase(keys_[i], key)) {
      slot = i;
      break;
    }
  }
  if (slot == keys_.size()) {
    // Slots are reused only after the whole key search has failed; otherwise a key further along
    // could end up with two ids.
    for (size_t i = 0; i < refs_.size(); ++i) {
      if (refs_[i] == 0) {
        slot = i;
        break;
      }
    }
    if (slot == keys_.size()) {
      if (keys_.size() >= static_cast<size_t>(kMaxIds)) {
        throw EngineError("cannot declare property '" + key +
                          "': all 32767 property ids are in use");
      }
      // Both vectors grow together, since one index serves both.
      keys_.emplace_back();
      refs_.push_back(0);
    }
    keys_[slot] = std::move(key);
    refs_[slot] = 0;
  }
  ++refs_[slot];
  return static_cast<int16_t>(slot);
}

void PropertyRegistry::adjustRefs(int16_t id, int32_t delta) {
  assert(id >= 0 && id < size());
  refs_[id] += delta;
  assert(refs_[id] >= 0);
}

const std::string& PropertyRegistry::key(int16_t id) const {
  assert(id >= 0 && id < size());
  return keys_[id];
}

int32_t PropertyRegistry::refCount(int16_t id) const {
  assert(id >= 0 && id < size());
  return refs_[id];
}

Property::Property(char type, std::string_view name)
    : id_(PropertyRegistry::instance().declare(type, name)) {}

Property::Property(int16_t id) : id_(id) {
  PropertyRegistry::instance().adjustRefs(id_, 1);
}

Property::Property(const Property& other) : Property(other.id_) {}

Property::~Property() {
  PropertyRegistry::instance().adjustRefs(id_, -1);
}

std::string Property::name() const {
  return PropertyRegistry::instance().name(id_);
}

char Property::type() const {
  return PropertyRegistry::instance().type(id_);
}

void Property::adjustRefs(int16_t delta) const {
  PropertyRegistry::instance().adjustRefs(id_, delta);
}

}  // namespace vek
