/*
 * Keeps a table of heap-allocated entries whose addresses serve as handles. Entries without a name
 * are also indexed by type and id for direct lookup, while named ones are found by walking the
 * table in the order they were added. Owned and borrowed bytes look alike to lock, which uses just
 * the data pointer and size.
 */
#include "engine/io/resource_provider.h"

#include "engine/core/collation.h"

namespace vek {

namespace {

uint32_t idKey(uint16_t type, uint16_t id) {
  // Type 10 with id 100 gives 655460. Widening type first keeps the shift out of signed int, which
  // a type of 0x8000 or more would overflow.
  return uint32_t{type} << 16 | id;
}

}  // namespace

void MemoryResources::addEntry(std::unique_ptr<Entry> entry) {
  // emplace leaves an existing key alone, so the first entry added for a type and id wins. The raw
  // pointer outlives the move below, since only the unique_ptr moves and not the Entry.
  if (entry->name.empty()) byId_.emplace(idKey(entry->type, entry->id), entry.get());
  entries_.push_back(std::move(entry));
}

void MemoryResources::add(uint16_t type, uint16_t id, std::vector<uint8_t> bytes) {
  auto entry = std::make_unique<Entry>(Entry{type, id, {}, std::move(bytes), nullptr, 0});
  // Set after construction, because the bytes have only now reached their final place in owned.
  entry->data = entry->owned.data();
  entry->size = static_cast<uint32_t>(entry->owned.size());
  addEntry(std::move(entry));
}

void MemoryResources::add(uint16_t type, std::string_view name, std::vector<uint8_t> bytes) {
  auto entry =
      std::make_unique<Entry>(Entry{type, 0, std::string(name), std::move(bytes), nullptr, 0});
  entry->data = entry->owned.data();
  entry->size = static_cast<uint32_t>(entry->owned.size());
  addEntry(std::move(entry));
}

void MemoryResources::addStatic(uint16_t type, uint16_t id, std::string_view name,
                                const uint8_t* data, uint32_t size) {
  addEntry(std::make_unique<Entry>(Entry{type, id, std::string(name), {}, data, size}));
}

ResourceHandle MemoryResources::find(uint16_t type, uint16_t id) {
  auto it = byId_.find(idKey(type, id));
  return it != byId_.end() ? it->second : nullptr;
}

ResourceHandle MemoryResources::find(uint16_t type, std::string_view name) {
  // Entries with only an id have an empty name, so an empty request would otherwise match the
  // first of them.
  if (name.empty()) return nullptr;
  for (const auto& e : entries_) {
    if (e->type == type && equalNoCase(e->name, name)) return e.get();
  }
  return nullptr;
}

const uint8_t* MemoryResources::lock(ResourceHandle handle, uint32_t* size) {
  if (handle == nullptr) return nullptr;
  const Entry* e = static_cast<const Entry*>(handle);
  if (size != nullptr) *size = e->size;
  // An empty resource still locks: hand out a valid pointer.
  static const uint8_t kEmpty = 0;
  // An empty vector's data() may be null, which callers would take for a failed lock.
  return e->size == 0 ? &kEmpty : e->data;
}

}  // namespace vek
