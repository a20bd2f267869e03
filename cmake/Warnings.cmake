# Warnings for every target of the project.
add_compile_options(-Wall -Wextra)
if(BRENLOCK_WERROR)
  add_compile_options(-Werror)
endif()

# brenlock_layer(NAME DIR [DEPS...]): a static library of every .cpp in DIR (its main files
# excepted), or an interface library while DIR has none yet.
function(brenlock_layer name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(main|.*_main)\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
