// Raw-data resources kept as files in a folder, one per id: DIR/100.bin, DIR/101.bin, ... The
// names are made from the numeric id alone, so nothing taken from a resource request can reach
// outside the folder. Serves platforms without resources in the executable and the tools that
// read packed chunks back. Resources of other types, and named resources, do not exist here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/resource_provider.h"

namespace vek {

class FolderResources : public ResourceProvider {
 public:
  explicit FolderResources(std::filesystem::path folder);

  // The file name of the chunk with this id, e.g. "100.bin".
  static std::string fileName(uint16_t id);

  // A handle when the folder holds a regular file for the id.
  ResourceHandle find(uint16_t type, uint16_t id) override;
  ResourceHandle find(uint16_t type, std::string_view name) override;
  // Reads the whole file; false when it cannot be read.
  bool load(ResourceHandle handle) override;
  const uint8_t* lock(ResourceHandle handle, uint32_t* size) override;
  void unlock(ResourceHandle) override {}
  // Releases the bytes read by load.
  void free(ResourceHandle handle) override;

 private:
  struct Entry {
    std::filesystem::path path;
    bool loaded = false;
    std::vector<uint8_t> bytes;
  };

  std::filesystem::path folder_;
  // One entry per id asked for; entries stay for the provider's life, so handles stay valid.
  std::map<uint16_t, std::unique_ptr<Entry>> entries_;
};

}  // namespace vek
