# Fails when a kernel source or an interface header includes a toolkit or GL header: the
# kernel builds and runs without any user-interface library.
set(offending)
file(GLOB_RECURSE sources
     ${ONDAL_SOURCE_DIR}/include/interface/*
     ${ONDAL_SOURCE_DIR}/include/kernel/*
     ${ONDAL_SOURCE_DIR}/src/kernel/*)
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](wx/|GL/|GLUT/|gtk/|gdk/|X11/|glib)")
  foreach(line ${lines})
    file(RELATIVE_PATH relative ${ONDAL_SOURCE_DIR} ${source})
    list(APPEND offending "${relative}: ${line}")
  endforeach()
endforeach()
if(offending)
  list(JOIN offending "\n  " text)
  message(FATAL_ERROR "The kernel must not include a user-interface header:\n  ${text}")
endif()
message(STATUS "No kernel source includes a user-interface header")
