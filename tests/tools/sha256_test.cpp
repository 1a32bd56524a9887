// SHA-256 against the standard's own examples, whole and added in pieces.
#include "tools/vekdb/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace vek::vekdb {
namespace {

std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, GivesTheStandardsDigests) {
  struct Case {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the block, which takes a second one.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256Hex(bytesOf(c.text)), c.digest);
    // The same in pieces of 1, 63 and 65 bytes.
    for (size_t piece : {size_t(1), size_t(63), size_t(65)}) {
      if (c.text.size() > 100000 && piece == 1) continue;
      Sha256 hash;
      for (size_t at = 0; at < c.text.size(); at += piece) {
        hash.add(bytesOf(c.text.substr(at, piece)));
      }
      EXPECT_EQ(hash.hexDigest(), c.digest) << piece;
    }
  }
}

}  // namespace
}  // namespace vek::vekdb
