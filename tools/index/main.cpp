// vekindex: writes the word indexes of the browser's two lists for embedding beside the chunks of
// the directory they index (app/prebuilt_index.h), so that the browser reads them at start-up
// instead of building them.
//   vekindex RCDATA_DIR OUT_DIR
// RCDATA_DIR holds the chunks (100.bin, 101.bin, ...); OUT_DIR gets index_authors.bin and
// index_products.bin, each written only when its bytes change. Exit status 1, with a message on
// standard error, when a file cannot be written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "app/directory.h"
#include "app/prebuilt_index.h"
#include "app/search_properties.h"
#include "app/unicode_folding.h"
#include "app/word_index.h"
#include "common/directory_columns.h"
#include "engine/io/chunk_codec.h"
#include "engine/io/folder_resources.h"
#include "engine/io/resource_stream.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kFirstChunk = 100;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeIfChanged(const fs::path& path, const std::string& bytes) {
  if (fs::exists(path) && contentOf(path) == bytes) return true;
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size()))) return false;
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vekindex RCDATA_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path out = argv[2];
  vek::setUnscrambleRoutine(vek::descrambleSpan);
  vek::FolderResources chunks(argv[1]);
  const uint64_t fingerprint = vek::chunksFingerprint(chunks, kFirstChunk);
  std::unique_ptr<vek::Directory> directory = vek::loadEmbeddedDatafile(chunks, kFirstChunk);
  const vek::Charset charset = directory->charset();
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const auto& [view, props] : {std::pair{"authors", vek::authorSearchProperties()},
                                    std::pair{"products", vek::productSearchProperties()}}) {
    vek::WordIndex index(directory->topView(view), props, 0, vek::textFoldingOf(charset));
    const fs::path file = out / (vek::prebuiltIndexName(view) + ".bin");
    if (!writeIfChanged(file, vek::IndexImage::write(index, props, charset, fingerprint))) {
      std::cerr << "vekindex: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  return 0;
}
