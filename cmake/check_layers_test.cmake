# The layers check on small trees of its own: a clean tree passes; an upward
# include, an include of no module, a cycle, a module not named after its
# folder and a namespace not its folder's each fail with their reason.
# cmake -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
set(check ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)

# Writes a tree (pairs of path and text), runs the check on it with the graph,
# and compares the outcome with the wanted one ("" for a pass).
function(expect_check case graph want)
  set(root ${WORK}/${case})
  file(REMOVE_RECURSE ${root})
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${root}/${path} "${text}\n")
  endwhile()
  file(WRITE ${root}/graph.txt "${graph}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DGRAPH=${root}/graph.txt -P ${check}
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  string(REGEX REPLACE "[ \t\n]+" " " err "${err}")
  if(want STREQUAL "")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${case}: the check refused a clean tree: ${err}")
    endif()
  elseif(rc EQUAL 0)
    message(SEND_ERROR "${case}: the check passed; wanted \"${want}\"")
  elseif(NOT err MATCHES "${want}")
    message(SEND_ERROR "${case}: wanted \"${want}\" in: ${err}")
  endif()
endfunction()

set(graph "low=src/low=\nhigh=src/high,src/main.cpp=low\n")
set(clean
  src/low/a.hpp "#pragma once\nnamespace bren_vale::low {\n}  // namespace bren_vale::low"
  src/low/a.cpp "#include \"low/a.hpp\"\nnamespace bren_vale::low::detail {\nnamespace {\n}\n}"
  src/high/b.cpp "#include \"high/b.hpp\"\n#include \"low/a.hpp\""
  src/main.cpp "  #  include \"high/b.hpp\"\n#include <vector>")
expect_check(clean "${graph}" "" ${clean})
expect_check(upward "${graph}" "src/low/a.cpp includes \"high/b.hpp\": module low may not use module high"
  ${clean} src/low/a.cpp "#include \"high/b.hpp\"")
expect_check(nowhere "${graph}" "src/high/b.cpp includes \"other/c.hpp\", which is in no module"
  ${clean} src/high/b.cpp "#include \"other/c.hpp\"")
expect_check(cycle "low=src/low=high\nhigh=src/high=low\n" "the module graph has a cycle" ${clean})
expect_check(unknown "low=src/low=\nhigh=src/high=lower\n" "module high names an unknown module lower" ${clean})
expect_check(misnamed "lower=src/low=\nhigh=src/high,src/main.cpp=lower\n"
  "module lower has the folder src/low: name it low" ${clean})
expect_check(namespace "${graph}" "src/high/b.cpp declares the namespace bren_vale::low: its folder's is bren_vale::high"
  ${clean} src/high/b.cpp "namespace bren_vale::low {\n}")
