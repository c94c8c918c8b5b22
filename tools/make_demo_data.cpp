// Writes the demo game archive: nightfold_demo_data <path of data.bar>.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/demo_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output data.bar>\n", argv[0]);
    return 2;
  }
  try {
    const testdata::Bytes bytes = demo::archive();
    const std::filesystem::path out(argv[1]);
    // Written beside the target and renamed, so that a reader never sees
    // half an archive.
    const std::filesystem::path partial = out.string() + ".partial";
    testdata::writeFile(partial, bytes);
    std::filesystem::rename(partial, out);
    std::printf("wrote %s (%zu bytes)\n", out.string().c_str(), bytes.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
