// brenlock-convert: the command-line converter. Everything but the terminal test is in RunConvert.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return brenlock::RunConvert(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
