// brenlock-convert: the command-line converter. Everything but the terminal test and, on Windows,
// the arguments' conversion from the system's UTF-16 to the program's UTF-8 is in RunConvert.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Cli.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "containers/FilePaths.h"
#else
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Finish(int code) {
  // Every file is closed by now. The plot model lives to the end of the process, and freeing its
  // millions of small lists one by one would take a tenth of a large conversion: the system takes
  // the memory back at once instead.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

#ifdef _WIN32

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(brenlock::TextFromWide(argv[i]));
  // Paths are printed as UTF-8, and the progress line ends with an erase-to-end-of-line sequence:
  // a console shows both only when told.
  SetConsoleOutputCP(CP_UTF8);
  const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(console, &mode)) SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  Finish(brenlock::RunConvert(args, std::cout, std::cerr, _isatty(_fileno(stderr)) != 0));
}

#else

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Finish(brenlock::RunConvert(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0));
}

#endif
