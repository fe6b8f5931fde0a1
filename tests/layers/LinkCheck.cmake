# cmake -DSOURCE=<tests/layers/link> -DWORK=<scratch folder> -DROOT=<source tree> -DCHECK=<program>
#       -DARCHIVES=<a.a,b.a,...> -DQT6_DIR=<Qt6 config folder> -DCXX=<compiler>
#       -DGENERATOR=<generator> -DMAKE_PROGRAM=<make program> [-DPLANTED=ON] -P LinkCheck.cmake
#
# Builds the program CHECK of SOURCE against the library archives with Qt
# Core and Gui only and runs it: the readers and renderers must link and work
# without Qt Widgets. With PLANTED a widget call is linked in as well, and
# the check passes only when that link fails on the widget symbols.
foreach(_var SOURCE WORK ROOT CHECK ARCHIVES QT6_DIR CXX GENERATOR)
  if(NOT ${_var})
    message(FATAL_ERROR "${_var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(_configure "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX} -DQt6_DIR=${QT6_DIR}
    -DROOT=${ROOT} -DCHECK=${CHECK} -DARCHIVES=${ARCHIVES} -DPLANTED=${PLANTED})
if(MAKE_PROGRAM)
  list(APPEND _configure -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
execute_process(COMMAND ${_configure} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "the scratch project does not configure:\n${_out}${_err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_text "${_out}${_err}")

if(PLANTED)
  file(REMOVE_RECURSE "${WORK}")
  if(_rc EQUAL 0)
    message(FATAL_ERROR "a widget call planted into ${CHECK}'s libraries linked without Qt Widgets")
  endif()
  if(NOT _text MATCHES "undefined reference to [^\n]*QWidget")
    message(FATAL_ERROR "the planted widget call failed, but not on a widget symbol:\n${_text}")
  endif()
  message(STATUS "the planted widget call does not link without Qt Widgets")
  return()
endif()

if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${CHECK} does not link with Qt Core and Gui only:\n${_text}")
endif()
# Headless, as every test.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${WORK}/check" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
file(REMOVE_RECURSE "${WORK}")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${CHECK} linked without Qt Widgets but failed (${_rc}):\n${_out}${_err}")
endif()
message(STATUS "${CHECK} links and runs without Qt Widgets: ${_out}")
