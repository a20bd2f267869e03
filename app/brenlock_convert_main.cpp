// brenlock-convert: the command-line converter. Everything but the terminal test is in RunConvert.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = brenlock::RunConvert(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
  // Every file is closed by now. The plot model lives to the end of the process, and freeing its
  // millions of small lists one by one would take a tenth of a large conversion: the system takes
  // the memory back at once instead.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::quick_exit(code);
}
