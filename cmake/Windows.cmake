# Settings for Windows builds, made with MinGW-w64 (cmake/mingw-w64-x86_64.cmake) or natively.

# Wide-character Windows functions by default; the code calls the W forms by name anyway.
add_compile_definitions(UNICODE _UNICODE)

if(MINGW)
  # The C++ runtime, libgcc and the threads library linked in: every program runs with no DLL
  # beside it.
  add_link_options(-static)
endif()

# Built on Linux, the programs run under Wine: tests, and anything else CMake runs, through
# CMAKE_CROSSCOMPILING_EMULATOR, which is tools/wine.sh: Wine headless, quiet, with its own prefix
# in the build folder (so that it neither touches nor depends on the user's ~/.wine), and a server
# that outlives each program for a while, so that tests run in parallel never race its shutdown.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(BRENLOCK_WINE NAMES wine64 wine HINTS /usr/lib/wine DOC "Wine, to run Windows programs")
  if(BRENLOCK_WINE)
    set(BRENLOCK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine's prefix for this build")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${BRENLOCK_WINEPREFIX}
                                      ${CMAKE_CURRENT_LIST_DIR}/../tools/wine.sh)
  endif()
endif()
