// Fuzzes the look at the resource archive that start-up takes before the
// window opens, and the line a loading step's failure gives: the input is
// the whole "data.bar". The check answers without reading outside the file
// or its buffers; an archive it passes has its index inside the file, and
// every line it gives is one line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/shell/archive_check.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = fuzzInstallFolder("archive_check");
  const std::filesystem::path archive = folder / "data.bar";
  fuzzWriteHostFile(archive, data, size);
  const std::string problem = resourceArchiveProblem(archive.string());
  require(problem.find('\n') == std::string::npos);
  require(!problem.empty() || size >= 2);
  const std::string line = damagedEntryLine("/menus.bin");
  require(line.find('\n') == std::string::npos);
  require(line.rfind("nightfold: cannot go on: ", 0) == 0);
  return 0;
}
