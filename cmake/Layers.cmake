# The layers of the program. Each layer is a folder of the source tree and one library target;
# code includes headers by their path from the source root ("plot/PlotArray.h").
#
# A layer's target sees the headers of its own folder and of the layers it links, and nothing
# else, so that an include against the direction of the layers fails to compile. Its include path
# is not the source root but a folder of the build tree, layers/TARGET/, that holds one symbolic
# link named like the layer's folder ("plot", "app/gui") pointing at that folder. Linking a layer
# hands its folder on to the targets above. tools/check-layers.sh checks the order of the layers
# as well, including code that this build does not compile.

# brenlock_layer_headers(TARGET FOLDER): makes FOLDER's headers visible to TARGET and to what
# links it, under FOLDER's path from the source root.
function(brenlock_layer_headers target folder)
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${folder})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(REMOVE ${root}/${name})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# brenlock_layer(TARGET FOLDER [LINKED...]): a static library of every .cpp in FOLDER (its main
# files excepted), or an interface library while FOLDER has none yet, linking the layers below
# that it uses (and, for the window layers, Qt).
function(brenlock_layer target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(main|.*_main)\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
  brenlock_layer_headers(${target} ${folder})
endfunction()
