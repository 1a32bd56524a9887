// Resources by type and by id or name, in the manner of an executable's resource section: find
// gives a handle (null when missing), load and lock give the bytes, unlock and free release them.
// The embedded directory's chunks are resources of type rcData numbered from 100; the browser's
// dialogs, strings and bitmaps come through the same interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek {

namespace resource_type {
constexpr uint16_t cursor = 1;
constexpr uint16_t bitmap = 2;
constexpr uint16_t icon = 3;
constexpr uint16_t dialog = 5;
constexpr uint16_t string = 6;
constexpr uint16_t rcData = 10;
constexpr uint16_t groupCursor = 12;
constexpr uint16_t groupIcon = 14;
}  // namespace resource_type

// Opaque; null means "no such resource".
using ResourceHandle = const void*;

class ResourceProvider {
 public:
  virtual ~ResourceProvider() = default;

  virtual ResourceHandle find(uint16_t type, uint16_t id) = 0;
  // Names compare without regard to case.
  virtual ResourceHandle find(uint16_t type, std::string_view name) = 0;
  // False when the resource cannot be brought into memory.
  virtual bool load(ResourceHandle handle) = 0;
  // The resource's bytes, valid until unlock; null on failure. size receives the byte count.
  virtual const uint8_t* lock(ResourceHandle handle, uint32_t* size) = 0;
  virtual void unlock(ResourceHandle handle) = 0;
  virtual void free(ResourceHandle handle) = 0;
};

// Resources held in memory: a table of entries, each owning or borrowing its bytes. Serves tests
// and the resources compiled into the executable (which borrow static arrays).
class MemoryResources : public ResourceProvider {
 public:
  // Adds a resource with a copy of the bytes. An empty name means the resource has an id only.
  void add(uint16_t type, uint16_t id, std::vector<uint8_t> bytes);
  void add(uint16_t type, std::string_view name, std::vector<uint8_t> bytes);
  // Adds a resource whose bytes live elsewhere for the provider's whole life (static data).
  void addStatic(uint16_t type, uint16_t id, std::string_view name, const uint8_t* data,
                 uint32_t size);

  ResourceHandle find(uint16_t type, uint16_t id) override;
  ResourceHandle find(uint16_t type, std::string_view name) override;
  bool load(ResourceHandle handle) override { return handle != nullptr; }
  const uint8_t* lock(ResourceHandle handle, uint32_t* size) override;
  void unlock(ResourceHandle) override {}
  void free(ResourceHandle) override {}

 private:
  struct Entry {
    uint16_t type;
    uint16_t id;  // 0 for a named resource
    std::string name;
    std::vector<uint8_t> owned;
    const uint8_t* data;
    uint32_t size;
  };
  void addEntry(std::unique_ptr<Entry> entry);

  // Entries are never removed, and the vector of pointers keeps handles stable.
  std::vector<std::unique_ptr<Entry>> entries_;
  // The first entry of each type and id, so that a directory of thousands of chunks is found
  // chunk by chunk without a walk over all of them.
  std::unordered_map<uint32_t, const Entry*> byId_;
};

}  // namespace vek
