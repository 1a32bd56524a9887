/*
 * Maps numeric ids to files and hands out pointers to cached entries as handles. An entry starts
 * without bytes: load must succeed before lock gives a pointer, and free drops the bytes but keeps
 * the entry, so the same handle can be loaded again.
 */
#include "engine/io/folder_resources.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

namespace vek {

FolderResources::FolderResources(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string FolderResources::fileName(uint16_t id) {
  return std::to_string(id) + ".bin";
}

ResourceHandle FolderResources::find(uint16_t type, uint16_t id) {
  if (type != resource_type::kRcData) return nullptr;
  std::filesystem::path path = folder_ / fileName(id);
  // With an error code the check reports a failure as "not a regular file" instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  // The first request for an id creates an empty slot; later ones get the same Entry, and so share
  // its loaded state.
  std::unique_ptr<Entry>& entry = entries_[id];
  if (!entry) {
    entry = std::make_unique<Entry>();
    entry->path = std::move(path);
  }
  return entry.get();
}

ResourceHandle FolderResources::find(uint16_t, std::string_view) {
  return nullptr;
}

bool FolderResources::load(ResourceHandle handle) {
  if (handle == nullptr) return false;
  // Handles are only ever the entries handed out by find.
  Entry* entry = const_cast<Entry*>(static_cast<const Entry*>(handle));
  // Loads are not counted: a repeated load reads nothing, and a single free releases the bytes for
  // every user of the handle.
  if (entry->loaded) return true;
  std::FILE* file = std::fopen(entry->path.c_str(), "rb");
  if (file == nullptr) return false;
  // Collected aside, so a failed read leaves the entry unloaded and without partial bytes.
  std::vector<uint8_t> bytes;
  uint8_t block[16384];
  bool ok = true;
  for (;;) {
    size_t got = std::fread(block, 1, sizeof block, file);
    bytes.insert(bytes.end(), block, block + got);
    if (bytes.size() > UINT32_MAX) {  // a resource's size is 32 bits wide
      ok = false;
      break;
    }
    // A short block means end of file or an error, and ferror tells which. A file of exactly 16384
    // bytes takes a second pass that gets 0.
    if (got < sizeof block) {
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  if (!ok) return false;
  entry->bytes = std::move(bytes);
  entry->loaded = true;
  return true;
}

const uint8_t* FolderResources::lock(ResourceHandle handle, uint32_t* size) {
  if (handle == nullptr) return nullptr;
  const Entry* entry = static_cast<const Entry*>(handle);
  if (!entry->loaded) return nullptr;
  if (size != nullptr) *size = static_cast<uint32_t>(entry->bytes.size());
  // An empty file still locks: hand out a valid pointer.
  static const uint8_t kEmpty = 0;
  return entry->bytes.empty() ? &kEmpty : entry->bytes.data();
}

void FolderResources::free(ResourceHandle handle) {
  if (handle == nullptr) return;
  Entry* entry = const_cast<Entry*>(static_cast<const Entry*>(handle));
  entry->loaded = false;
  // Assigning a new vector gives the memory back, where clear() would keep the capacity. Pointers
  // from lock end here.
  entry->bytes = std::vector<uint8_t>();
}

}  // namespace vek
