# cmake -DROOT=<source tree> [-DWIDGET_HEADERS=<QtWidgets include folder>] -P CheckLayers.cmake
#
# Reads every source and header (.h, .hpp, .cpp and the other C and C++
# endings) of the library folders and of all their sub-folders; a file of a
# sub-folder that is not in the order below belongs to the folder that holds
# it. Fails on a folder that makes a library (qm_add_library) but has no place
# in the order, and, naming file and line, on every #include that (given from
# the top of the tree, or relative to the including file, "../" climbs
# included)
#  - reaches a folder later in the order (platform, persistence, controls,
#    host, the widget-free sub-libraries, the tools, the module list,
#    plugin | desktop),
#  - reaches another tool (character, dialogue, music, explorer, each with
#    its sub-libraries), or
#  - in a widget-free sub-library, reaches a widget header (<QWidget>,
#    <QtWidgets/...>, any class header of QtWidgets), a header of controls/,
#    of host/ (but its header-only model interfaces) or the data folder, or
#  - in platform/ or persistence/ (below the widgets), reaches a widget
#    header.
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
# A relative root ("." from the top of the tree) means the working folder:
# the globs below need an absolute one to find anything.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
include("${CMAKE_CURRENT_LIST_DIR}/CheckTree.cmake")

# folder -> rank; folders of one rank may not include each other either
# (checked through the tool rule and the plugin/desktop rule below).
set(_folders
  platform 0
  persistence 1
  controls 2
  host 3
  character/psd 4
  music/song 4
  music/render 5
  character 6
  dialogue 6
  music 6
  explorer 6
  modules 7
  plugin 8
  desktop 8)
set(_names)
set(_count 0)
list(LENGTH _folders _n)
math(EXPR _last "${_n} - 1")
foreach(_i RANGE 0 ${_last} 2)
  math(EXPR _j "${_i} + 1")
  list(GET _folders ${_i} _folder)
  list(GET _folders ${_j} _rank)
  set(_rank_${_folder} ${_rank})
  list(APPEND _names ${_folder})
endforeach()
set(_tools character dialogue music explorer)
set(_widget_free character/psd music/song music/render)
# Below the widgets, but allowed the data folder.
set(_below_widgets platform persistence)
# Allowed in a widget-free sub-library although their folder is barred.
set(_widget_free_allowed host/AliasModels.h)
# Barred in a widget-free sub-library although their folder is allowed.
set(_widget_free_barred persistence/AppFolder.h)

# Without the Qt folder at hand the check still knows the widget base.
set(_widget_headers QWidget QtWidgets)
if(WIDGET_HEADERS AND IS_DIRECTORY "${WIDGET_HEADERS}")
  file(GLOB _listed RELATIVE "${WIDGET_HEADERS}" "${WIDGET_HEADERS}/Q*")
  list(FILTER _listed EXCLUDE REGEX "\\.")
  list(APPEND _widget_headers ${_listed})
endif()

# The library folder of a path relative to ROOT (the longest listed prefix).
function(_folder_of path out)
  set(_best "")
  foreach(_f IN LISTS _names)
    string(LENGTH "${_f}" _len)
    string(LENGTH "${_best}" _best_len)
    if(path MATCHES "^${_f}/" AND _len GREATER _best_len)
      set(_best "${_f}")
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

# The tool a folder belongs to ("music" for music/song), or empty.
function(_tool_of folder out)
  set(_t "")
  foreach(_tool IN LISTS _tools)
    if(folder STREQUAL _tool OR folder MATCHES "^${_tool}/")
      set(_t ${_tool})
    endif()
  endforeach()
  set(${out} "${_t}" PARENT_SCOPE)
endfunction()

set(_faults)
# A library the order does not place would be read by no rule at all.
qm_library_folders("${ROOT}" _libraries)
foreach(_library IN LISTS _libraries)
  if(NOT DEFINED _rank_${_library})
    list(APPEND _faults "${_library}/CMakeLists.txt: ${_library} makes a library that has no place in the layer order: give it its floor in this check")
  endif()
endforeach()
set(_checked 0)
qm_library_files("${ROOT}" _files)
foreach(_file IN LISTS _files)
  _folder_of("${_file}" _source_folder)
  if(NOT _source_folder)
    continue()
  endif()
  _tool_of("${_source_folder}" _source_tool)
  list(FIND _widget_free "${_source_folder}" _wf)
  list(FIND _below_widgets "${_source_folder}" _bw)
  math(EXPR _checked "${_checked} + 1")
  qm_file_lines("${ROOT}/${_file}" _lines)
  set(_line_no 0)
  foreach(_line IN LISTS _lines)
    math(EXPR _line_no "${_line_no} + 1")
    if(NOT _line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(_quote "${CMAKE_MATCH_1}")
    set(_target "${CMAKE_MATCH_2}")
    if(_quote STREQUAL "<")
      set(_where "${_file}:${_line_no}: #include <${_target}>")
    else()
      set(_where "${_file}:${_line_no}: #include \"${_target}\"")
    endif()
    qm_include_reaches("${ROOT}" "${_file}" "${_quote}" "${_target}" _reached)
    _folder_of("${_reached}" _target_folder)
    if(_target_folder)
      _tool_of("${_target_folder}" _target_tool)
      if(_rank_${_target_folder} GREATER _rank_${_source_folder})
        list(APPEND _faults "${_where}: ${_source_folder} may not include ${_target_folder}, which comes later in the layer order")
      elseif(_source_tool AND _target_tool AND NOT _source_tool STREQUAL _target_tool)
        list(APPEND _faults "${_where}: the tool ${_source_tool} may not include the tool ${_target_tool}")
      elseif(_rank_${_target_folder} EQUAL _rank_${_source_folder}
             AND NOT _target_folder STREQUAL _source_folder)
        list(APPEND _faults "${_where}: ${_source_folder} may not include ${_target_folder}, which stands beside it")
      endif()
    endif()
    if(_bw GREATER -1)
      list(FIND _widget_headers "${_target}" _widget)
      if(_target MATCHES "^QtWidgets(/|$)" OR _widget GREATER -1)
        list(APPEND _faults "${_where}: ${_source_folder} lies below the widgets and may not include a widget header")
      endif()
    endif()
    if(_wf GREATER -1)
      list(FIND _widget_free_allowed "${_reached}" _allowed)
      list(FIND _widget_free_barred "${_reached}" _barred)
      list(FIND _widget_headers "${_target}" _widget)
      if(_target MATCHES "^QtWidgets(/|$)" OR _widget GREATER -1)
        list(APPEND _faults "${_where}: the widget-free ${_source_folder} may not include a widget header")
      elseif(_allowed EQUAL -1 AND (_target_folder STREQUAL "controls" OR _target_folder STREQUAL "host"))
        list(APPEND _faults "${_where}: the widget-free ${_source_folder} may not include ${_target_folder}/")
      elseif(_barred GREATER -1)
        list(APPEND _faults "${_where}: the widget-free ${_source_folder} may not use the data folder")
      endif()
    endif()
  endforeach()
endforeach()

if(_checked EQUAL 0)
  message(FATAL_ERROR "no source file found below ${ROOT}")
endif()
if(_faults)
  list(LENGTH _faults _fault_count)
  string(REPLACE ";" "\n  " _listed "${_faults}")
  message(FATAL_ERROR "${_fault_count} include(s) break the layer order:\n  ${_listed}")
endif()
message(STATUS "layer order kept in ${_checked} files")
