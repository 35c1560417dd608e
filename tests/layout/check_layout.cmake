# Reads every source and header under src/ and include/ of ONDAL_SOURCE_DIR and fails
# naming each place where the code reaches upward in the layout (README, Layout):
#   - an include, resolved as the compiler resolves it (a quoted name first beside the
#     including file, then in the include folders of its library; an angled name in these
#     folders only), so that bare names ("Console.h") and relative paths ("../x/Y.h") are
#     judged by the file they reach;
#   - a member defined in a source outside the area or room that declares its class;
#   - a class declared ahead ("class X;") that only an area or room above declares.
# The libraries stand in this order, from the bottom: the kernel (its areas and the
# interfaces), ondal_app (src/app but its entry), the desktop program (its rooms, with
# BuildSettings.h and the icon below them), and the entry src/app/ondal.cpp on top. Each
# library uses those below it. In the kernel an area uses only the areas below it, never
# one of its own row; an interface header stands in the row of what it declares and every
# area may use it. The rooms of the desktop program follow the same rule among themselves.
# No kernel or ondal_app file includes a toolkit or GL header.
# Each list of rows runs from the top down; the names of one row are joined by "|".
cmake_minimum_required(VERSION 3.16)

set(kernel_rows batch simulator network block "wells|proportions" "cores|hydraulics"
                "grids|parameters" "facies|random" foundations)
set(gui_rows frame proportions views pages wells widgets project)
# The row of each interface header: the area of what it declares.
set(interface_areas
    iSimulator.h=simulator
    iChannel.h=network
    iChannelPoint.h=network
    iDomain.h=block
    iParameters.h=parameters
    Grid2DIterator.h=grids
    iTracer.h=foundations)
# Definitions and declarations ahead that cross the layout knowingly, each as
# "<file> defines|names <class>": the inference from cores and proportions is written as
# members of MeanderCalculator (hydraulics/) in proportions/, whose header names the
# cores and the units they give; the batch file's run is the
# simulator's member written in batch/; the path grid of block/ holds pointers to network's
# points.
set(known_exceptions
    "src/kernel/proportions/WellInference.cpp defines MeanderCalculator"
    "include/kernel/hydraulics/MeanderCalculator.h names GeologicalUnits"
    "include/kernel/hydraulics/MeanderCalculator.h names Core"
    "src/kernel/batch/SimulatorBatchFile.cpp defines Simulator"
    "include/kernel/block/PathStatus.h names ChannelPoint")
set(family_rank_kernel 0)
set(family_rank_app 1)
set(family_rank_gui 2)
set(family_rank_program 3)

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

# Where a path (relative to the tree) stands, as "family|unit|row|interface", or "" when
# the layout holds no such place. The unit is an area, a room, "app", "ondal.cpp", or ""
# for the desktop program's files outside the rooms.
function(place_of relative out)
  set(place "")
  if(relative STREQUAL "src/app/ondal.cpp")
    set(place "program|ondal.cpp|0|0")
  elseif(relative MATCHES "^src/app/[^/]+$")
    set(place "app|app|0|0")
  elseif(relative MATCHES "^(src|include)/kernel/([^/]+)/")
    row_of(kernel_rows ${CMAKE_MATCH_2} row)
    if(NOT row EQUAL -1)
      set(place "kernel|${CMAKE_MATCH_2}|${row}|0")
    endif()
  elseif(relative MATCHES "^include/interface/([^/]+)$")
    set(name ${CMAKE_MATCH_1})
    foreach(entry IN LISTS interface_areas)
      if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL name)
        set(area ${CMAKE_MATCH_2})
        row_of(kernel_rows ${area} row)
        set(place "kernel|${area}|${row}|1")
      endif()
    endforeach()
  elseif(relative MATCHES "^(src|include)/gui/([^/]+)/")
    row_of(gui_rows ${CMAKE_MATCH_2} row)
    if(NOT row EQUAL -1)
      set(place "gui|${CMAKE_MATCH_2}|${row}|0")
    endif()
  elseif(relative STREQUAL "include/gui/BuildSettings.h" OR relative STREQUAL
                                                             "src/gui/ondal_icon.xpm")
    list(LENGTH gui_rows below)
    set(place "gui||${below}|0")
  endif()
  set(${out} "${place}" PARENT_SCOPE)
endfunction()

# Why a file at place own may not use one at place target, or "" when it may.
function(refusal own target out)
  string(REPLACE "|" ";" own "${own}")
  string(REPLACE "|" ";" target "${target}")
  list(GET own 0 own_family)
  list(GET own 1 own_unit)
  list(GET own 2 own_row)
  list(GET own 3 own_interface)
  list(GET target 0 family)
  list(GET target 1 unit)
  list(GET target 2 row)
  list(GET target 3 interface)
  set(why "")
  if(family_rank_${family} GREATER family_rank_${own_family})
    if(family STREQUAL "program")
      set(why "nothing uses the program's entry")
    elseif(family STREQUAL "gui" AND own_family STREQUAL "kernel")
      set(why "the kernel and its interfaces reach nothing of the desktop program")
    elseif(family STREQUAL "gui")
      set(why "src/app's library stands below the desktop program")
    else()
      set(why "the kernel stands below src/app's library")
    endif()
  elseif(family STREQUAL own_family AND NOT unit STREQUAL own_unit)
    if(interface)
      # Every area and every interface may use the interfaces.
    elseif(row EQUAL own_row AND (interface OR own_interface))
      # An interface header and the area whose row it stands in.
    elseif(row EQUAL own_row)
      set(why "${own_unit}/ and ${unit}/ stand beside each other")
    elseif(row LESS own_row)
      if(unit STREQUAL "")
        set(unit "${family}")
      endif()
      set(why "${unit}/ stands above ${own_unit}/")
    elseif(own_unit STREQUAL "")
      set(why "the files outside the rooms stand below them")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

set(offending)
set(seen_exceptions)
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${ONDAL_SOURCE_DIR}/src/* ${ONDAL_SOURCE_DIR}/include/*)
list(FILTER sources INCLUDE REGEX "\\.(h|hh|hpp|c|cc|cpp|cxx|inl|ipp|xpm)$")
list(SORT sources)

# First the classes each place declares (a class or struct opened at the start of a line
# in a header), for the definitions and the declarations ahead.
set(class_names)
foreach(source IN LISTS sources)
  if(NOT source MATCHES "\\.(h|hh|hpp)$")
    continue()
  endif()
  file(RELATIVE_PATH relative ${ONDAL_SOURCE_DIR} ${source})
  place_of(${relative} place)
  if(place STREQUAL "")
    continue()
  endif()
  file(STRINGS ${source} lines
       REGEX "^(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*([ \t]+final)?[ \t]*(:[^:]|:$|{|$)")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*).*$" "\\2" name
           "${line}")
    list(APPEND declared_${name} "${place}")
    list(APPEND class_names ${name})
  endforeach()
endforeach()

foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative ${ONDAL_SOURCE_DIR} ${source})
  place_of(${relative} own)
  if(own STREQUAL "")
    list(APPEND offending "${relative}: this place is not in the layout")
    continue()
  endif()
  string(REPLACE "|" ";" own_fields "${own}")
  list(GET own_fields 0 family)
  get_filename_component(directory ${source} DIRECTORY)
  # The include folders of the file's library, in the compiler's order.
  if(family STREQUAL "gui")
    set(folders include src/gui src/app)
  elseif(family STREQUAL "kernel")
    set(folders include)
  else()
    set(folders src/app include)
  endif()

  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1" quote
           "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" text
           "${line}")
    set(candidates)
    if(quote STREQUAL "\"")
      list(APPEND candidates "${directory}/${text}")
    endif()
    foreach(folder IN LISTS folders)
      list(APPEND candidates "${ONDAL_SOURCE_DIR}/${folder}/${text}")
    endforeach()
    set(reached "")
    foreach(candidate IN LISTS candidates)
      if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
        set(reached ${candidate})
        break()
      endif()
    endforeach()
    # A header missing from the tree (a small tree of cases holds only the includers) is
    # taken where the include folders would find it; a relative one beside the includer.
    if(reached STREQUAL "" AND quote STREQUAL "\"")
      if(text MATCHES "^\\.")
        set(reached "${directory}/${text}")
      else()
        foreach(folder IN LISTS folders)
          file(RELATIVE_PATH guess ${ONDAL_SOURCE_DIR} "${ONDAL_SOURCE_DIR}/${folder}/${text}")
          place_of(${guess} guessed)
          if(NOT guessed STREQUAL "")
            set(reached "${ONDAL_SOURCE_DIR}/${folder}/${text}")
            break()
          endif()
        endforeach()
      endif()
    endif()

    if(NOT family MATCHES "^(gui|program)$" AND reached STREQUAL ""
       AND text MATCHES "^(wx|GL|GLUT|gtk|gdk|X11|glib)")
      list(APPEND offending
           "${relative}: ${text} (the kernel and src/app's library include no toolkit or GL header)")
      continue()
    elseif(reached STREQUAL "")
      if(quote STREQUAL "\"")
        list(APPEND offending
             "${relative}: ${text} (no file of the tree is found where the compiler looks)")
      endif()
      continue()
    endif()
    get_filename_component(reached ${reached} ABSOLUTE)
    file(RELATIVE_PATH target ${ONDAL_SOURCE_DIR} ${reached})
    set(shown "${text}")
    if(NOT target STREQUAL "include/${text}")
      set(shown "${text} = ${target}")
    endif()
    place_of(${target} target_place)
    if(target_place STREQUAL "")
      list(APPEND offending "${relative}: ${shown} (this place is not in the layout)")
      continue()
    endif()
    refusal(${own} ${target_place} why)
    if(NOT why STREQUAL "")
      list(APPEND offending "${relative}: ${shown} (${why})")
    endif()
  endforeach()

  # Members defined here of a class declared elsewhere, and classes declared ahead.
  file(STRINGS ${source} lines
       REGEX "(^[A-Za-z_~].*[A-Za-z0-9_]::~?[A-Za-z_][^;]*$)|(^[ \t]*(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*\;)")
  foreach(line IN LISTS lines)
    set(name "")
    set(kind "")
    if(line MATCHES "^[ \t]*(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*\;")
      set(name ${CMAKE_MATCH_2})
      set(kind names)
    elseif(
      source MATCHES "\\.(c|cc|cpp|cxx)$"
      AND line MATCHES
          "^([^(]*[^A-Za-z0-9_:(])?([A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)::(~?[A-Za-z_][A-Za-z0-9_]*|operator[^(]*)[ \t]*\\(")
      set(name ${CMAKE_MATCH_3})
      set(kind defines)
    endif()
    if(name STREQUAL "" OR NOT DEFINED declared_${name})
      continue()
    endif()
    if(kind STREQUAL "defines")
      # Defined in the place that declares it, whichever that is.
      if(own IN_LIST declared_${name})
        continue()
      endif()
      list(GET declared_${name} 0 declaring)
      string(REPLACE "|" ";" fields "${declaring}")
      list(GET fields 1 unit)
      set(why "its class is declared in ${unit}/")
    else()
      # Named ahead: fine when some place that declares it may be used from here.
      set(why "")
      foreach(declaring IN LISTS declared_${name})
        refusal(${own} ${declaring} why)
        if(why STREQUAL "")
          break()
        endif()
      endforeach()
      if(why STREQUAL "")
        continue()
      endif()
    endif()
    set(entry "${relative} ${kind} ${name}")
    if(entry IN_LIST known_exceptions)
      list(APPEND seen_exceptions "${entry}")
    elseif(NOT "${relative}: ${kind} ${name} (${why})" IN_LIST offending)
      list(APPEND offending "${relative}: ${kind} ${name} (${why})")
    endif()
  endforeach()
endforeach()

# A known exception that no longer happens would hide its next occurrence.
foreach(entry IN LISTS known_exceptions)
  string(REGEX REPLACE " (defines|names) .*$" "" file "${entry}")
  if(EXISTS ${ONDAL_SOURCE_DIR}/${file} AND NOT entry IN_LIST seen_exceptions)
    list(APPEND offending "${entry}: no longer so; take it off the known exceptions")
  endif()
endforeach()

if(offending)
  list(JOIN offending "\n  " text)
  message(FATAL_ERROR "Places that reach upward in the layout:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "The includes, definitions and declarations ahead of ${count} files go downward only")
