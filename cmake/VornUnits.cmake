# A unit is a folder with its own CMakeLists.txt, named by its leaf folder name.
# VORN_ONLY (a list of unit names) limits the build to those units; the test and
# benchmark folders tests/<unit> and bench/<unit> follow the unit of the same name.

function(vorn_unit_wanted name out)
  if(VORN_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
  elseif(name IN_LIST VORN_ONLY)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Adds one folder (relative to the source root) when it is a wanted unit.
function(vorn_add_unit rel)
  get_filename_component(name "${rel}" NAME)
  vorn_unit_wanted("${name}" wanted)
  if(wanted AND EXISTS "${CMAKE_SOURCE_DIR}/${rel}/CMakeLists.txt")
    add_subdirectory("${CMAKE_SOURCE_DIR}/${rel}" "${CMAKE_BINARY_DIR}/${rel}")
  endif()
endfunction()

# Adds every wanted unit directly below a folder, in name order.
function(vorn_add_units parent)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}/${parent}"
       "${CMAKE_SOURCE_DIR}/${parent}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${parent}/${child}" AND NOT child STREQUAL "support")
      vorn_add_unit("${parent}/${child}")
    endif()
  endforeach()
endfunction()
