// Looks at the resource archive as the program's start-up does, for
// `make run`: silent and 0 when the game can start on it, else the line the
// program would print and 1.

#include <cstdio>
#include <string>

#include "device/shell/archive_check.h"

int main() {
  std::string problem = resourceArchiveReport();
  if (problem.empty()) return 0;
  std::fprintf(stderr, "%s\n", problem.c_str());
  return 1;
}
