# One library per module of src/. A module's link line names the modules its
# files may include, and nothing else: the layers check (check_layers.cmake,
# run before anything compiles) fails the build on any other include and on a
# cycle among the modules.

set(BRENVALE_GENERATED ${CMAKE_BINARY_DIR}/generated)
set_property(GLOBAL PROPERTY BRENVALE_LAYER_NODES "")

# Records one node of the module graph: its files (folders or single files
# under src/) and the modules it may include.
function(brenvale_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ROOTS;DEPENDS")
  list(JOIN arg_ROOTS "," roots)
  list(JOIN arg_DEPENDS "," deps)
  set_property(GLOBAL APPEND PROPERTY BRENVALE_LAYER_NODES "${name}=${roots}=${deps}")
  set_property(GLOBAL PROPERTY BRENVALE_LAYER_DEPENDS_${name} ${arg_DEPENDS})
  foreach(root ${arg_ROOTS})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${root})
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*.cpp ${CMAKE_SOURCE_DIR}/${root}/*.hpp)
    else()
      set(files ${CMAKE_SOURCE_DIR}/${root})
    endif()
    set_property(GLOBAL APPEND PROPERTY BRENVALE_LAYER_FILES ${files})
  endforeach()
endfunction()

# A module built as the library brenvale_<name> from the sources of one folder.
function(brenvale_module name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEPENDS")
  brenvale_layer(${name} ROOTS ${dir} DEPENDS ${arg_DEPENDS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(TRANSFORM arg_DEPENDS PREPEND brenvale_ OUTPUT_VARIABLE dep_targets)
  add_library(brenvale_${name} STATIC ${sources})
  target_include_directories(brenvale_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${BRENVALE_GENERATED})
  target_link_libraries(brenvale_${name} PUBLIC ${dep_targets} brenvale_deps)
  add_dependencies(brenvale_${name} brenvale_layers)
endfunction()

# Links a program that is a node of the graph to the modules the node names.
function(brenvale_link_layer target name)
  get_property(deps GLOBAL PROPERTY BRENVALE_LAYER_DEPENDS_${name})
  list(TRANSFORM deps PREPEND brenvale_)
  target_link_libraries(${target} PRIVATE ${deps})
  add_dependencies(${target} brenvale_layers)
endfunction()

# The check itself; call once every node is recorded.
function(brenvale_layers_check)
  get_property(nodes GLOBAL PROPERTY BRENVALE_LAYER_NODES)
  get_property(files GLOBAL PROPERTY BRENVALE_LAYER_FILES)
  set(graph ${CMAKE_BINARY_DIR}/layers/graph.txt)
  list(JOIN nodes "\n" text)
  file(CONFIGURE OUTPUT ${graph} CONTENT "${text}\n")
  set(stamp ${CMAKE_BINARY_DIR}/layers/checked.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DGRAPH=${graph}
      -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${graph} ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the module layers")
  add_custom_target(brenvale_layers ALL DEPENDS ${stamp})
endfunction()
