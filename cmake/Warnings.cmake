# Warnings for every target of the project. Headers of Qt, GoogleTest and the other packages come
# from imported targets, whose include folders CMake marks as system folders: their own warnings
# stay out.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
                    -Wnon-virtual-dtor -Woverloaded-virtual)
if(BRENLOCK_WERROR)
  add_compile_options(-Werror)
endif()
