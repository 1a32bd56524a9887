// vekdb check on a directory datafile every row of which breaks a rule: the faults past those it
// shows are counted, not kept, so that its memory does not follow the number of faults (a file of
// a few hundred bytes can claim a hundred million authors of one id).
#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "tests/support/allocations.h"
#include "tests/tools/tool_runner.h"
#include "tools/vekdb/command.h"

namespace vek::vekdb {
namespace {

constexpr RowIndex kAuthors = 20000;
// The heap check may take: the storage and a hundred faults fit, every fault kept would not.
constexpr size_t kAllowance = 512 * 1024;

TEST(CheckFaults, PastTheShownOnesAreCountedNotKept) {
  Storage storage;
  storage.core().root().setRootStructure(
      "authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,city_zip:S,country:S,"
      "phone:S,fax:S],products[id:I,seq:I,product:S,url:S,one_liner:S,keywords:S,graphic:S,"
      "machines:I]");
  // Every author has id 0: each but the first is a fault. The last one's name makes every row
  // one of values, which check reads one by one.
  View authors = storage.viewRef("authors").asView();
  authors.setSize(kAuthors);
  authors[kAuthors - 1][StringProperty("author")].setString("Zed");
  MemoryFile bytes;
  storage.commitToStream(bytes);
  ScratchFolder folder;
  const std::string path = folder / "ids.vek";
  writeFile(path, std::string(bytes.bytes().begin(), bytes.bytes().end()));

  const std::vector<std::string> args = {"check", path};
  std::ostringstream out, err;
  int status = 0;
  {
    test::HeapWatch heap(kAllowance);
    status = runTool(std::span<const std::string>(args), out, err);
    EXPECT_LE(heap.peak(), kAllowance);
  }
  EXPECT_EQ(status, 1);
  const std::string text = err.str();
  EXPECT_NE(text.find("\n... and " + std::to_string(kAuthors - 1 - 100) + " more\nvekdb: check: " +
                      std::to_string(kAuthors - 1) + " faults in " + path + "\n"),
            std::string::npos)
      << text.substr(text.size() > 300 ? text.size() - 300 : 0);
}

}  // namespace
}  // namespace vek::vekdb
