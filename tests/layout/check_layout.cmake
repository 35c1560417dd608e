# Reads the includes of every file under src/ and include/ of ONDAL_SOURCE_DIR
# and fails naming each file whose include goes upward in the layout (README, Layout):
#   - a kernel area includes only the areas below it, never one of its own row;
#   - a room of the desktop program includes only the rooms below it, never one of its own
#     row; the kernel and its interfaces include no header of the desktop program;
#   - no kernel source, kernel header or interface header includes a toolkit or GL header.
# Each list runs from the top down; the names of one row are joined by "|".
cmake_minimum_required(VERSION 3.16)

set(kernel_rows batch simulator network block "wells|proportions" "cores|hydraulics"
                "grids|parameters" "facies|random" foundations)
set(gui_rows frame "proportions|wells" views pages widgets project)

# The row of name in rows (from 0 at the top), or -1 when no row holds it.
function(row_of rows name out)
  set(index 0)
  foreach(row IN LISTS ${rows})
    string(REPLACE "|" ";" names "${row}")
    if(name IN_LIST names)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

set(offending)
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${ONDAL_SOURCE_DIR}/src/* ${ONDAL_SOURCE_DIR}/include/*)
list(SORT sources)
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative ${ONDAL_SOURCE_DIR} ${source})
  # What the file is: a kernel area, a room of the desktop program, the interfaces, or
  # none of these (the program's entry and console, the shared BuildSettings.h); the
  # interfaces stand for any kernel file outside an area.
  set(family "")
  set(own "")
  if(relative MATCHES "^(src|include)/(kernel|gui)/([^/]+)/")
    set(family ${CMAKE_MATCH_2})
    set(own ${CMAKE_MATCH_3})
    set(rows ${family}_rows)
    row_of(${rows} ${own} own_row)
    if(own_row EQUAL -1)
      list(APPEND offending "${relative}: ${family}/${own}/ is not in the layout")
      continue()
    endif()
  elseif(relative MATCHES "^(include/interface|include/kernel|src/kernel)/")
    set(family interface)
  else()
    continue()
  endif()

  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" target
           "${line}")
    if(NOT family STREQUAL "gui" AND target MATCHES "^(wx|GL|GLUT|gtk|gdk|X11|glib)")
      list(APPEND offending
           "${relative}: ${target} (the kernel and its interfaces include no toolkit or GL header)")
    elseif(NOT family STREQUAL "gui" AND target MATCHES "^gui/")
      list(APPEND offending
           "${relative}: ${target} (the kernel and its interfaces include no desktop header)")
    elseif(NOT own STREQUAL "" AND target MATCHES "^${family}/([^/]+)/")
      set(other ${CMAKE_MATCH_1})
      if(NOT other STREQUAL own)
        row_of(${rows} ${other} other_row)
        if(other_row EQUAL -1)
          list(APPEND offending
               "${relative}: ${target} (${family}/${other}/ is not in the layout)")
        elseif(other_row EQUAL own_row)
          list(APPEND offending
               "${relative}: ${target} (${own}/ and ${other}/ stand beside each other)")
        elseif(other_row LESS own_row)
          list(APPEND offending "${relative}: ${target} (${other}/ stands above ${own}/)")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

if(offending)
  list(JOIN offending "\n  " text)
  message(FATAL_ERROR "Includes that go upward in the layout:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "The includes of ${count} files go downward only")
