# cmake -DROOT=<source tree> -P CheckIncludeCircles.cmake
# cmake -DSELFTEST=ON -DWORK=<scratch folder> -P CheckIncludeCircles.cmake
#
# A file and its headers (X.cpp, X.h, X_p.h, and so with every C and C++
# ending: .hpp and the others) make one unit; a unit that includes a header
# of another (named from the top of the tree or relative to the including
# file) depends on it. Units that depend on each other, round a circle,
# cannot be understood, tested or moved one without the other. This fails
# on every unit of the library folders and their sub-folders that stands in
# such a circle and is not one of the circles named below, naming the
# includes that close it; and on a circle named below that is gone, so that
# the list only ever shrinks.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/CheckTree.cmake")
# Circles that stand, each unit by its path without extension.
set(_known
  controls/ListItems controls/ListViewEx
  host/AliasFilters host/AliasObject host/AliasStringList
  host/Application host/Form
  character/psd/PsdChannelDecode character/psd/PsdFileLayer character/psd/PsdFileTree
  music/render/MusicPianoRoll music/render/MusicPianoRollColors)

function(_unit path out)
  string(REGEX REPLACE "(_p)?${QM_SOURCE_PATH}" "" _u "${path}")
  set(${out} "${_u}" PARENT_SCOPE)
endfunction()

# The units of root's library folders that stand in an include circle (or on
# a way from one circle to another), into out; the includes between them
# into the variables _by_<unit> ("file includes header" lines) of the caller,
# and every unit of the tree into its _units.
function(_circles root out)
  set(_units "")
  qm_library_files("${root}" _files)
  foreach(_file IN LISTS _files)
    _unit("${_file}" _from)
    list(APPEND _units "${_from}")
    file(STRINGS "${root}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _target "${_line}")
      qm_include_reaches("${root}" "${_file}" "\"" "${_target}" _target)
      if(NOT EXISTS "${root}/${_target}")
        continue()
      endif()
      _unit("${_target}" _to)
      if(NOT _to STREQUAL _from)
        list(APPEND _out_${_from} "${_to}")
        list(APPEND _in_${_to} "${_from}")
        list(APPEND _how_${_from} "${_file} includes ${_target}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _units)
  set(_units "${_units}" PARENT_SCOPE)
  foreach(_u IN LISTS _units)
    set(_left_${_u} 1)
  endforeach()
  # Units that depend on none of the units left, and units none of those
  # left depend on, stand in no circle: taken away until none is.
  set(_left "${_units}")
  set(_changed 1)
  while(_changed)
    set(_changed 0)
    set(_next "")
    foreach(_u IN LISTS _left)
      set(_out 0)
      foreach(_t IN LISTS _out_${_u})
        if(_left_${_t})
          set(_out 1)
          break()
        endif()
      endforeach()
      set(_in 0)
      foreach(_t IN LISTS _in_${_u})
        if(_left_${_t})
          set(_in 1)
          break()
        endif()
      endforeach()
      if(_out AND _in)
        list(APPEND _next "${_u}")
      else()
        set(_left_${_u} 0)
        set(_changed 1)
      endif()
    endforeach()
    set(_left "${_next}")
  endwhile()
  foreach(_u IN LISTS _left)
    set(_why "")
    foreach(_how IN LISTS _how_${_u})
      string(REGEX REPLACE ".* includes (.*)$" "\\1" _target "${_how}")
      _unit("${_target}" _to)
      if(_left_${_to})
        string(APPEND _why "    ${_how}\n")
      endif()
    endforeach()
    set(_by_${_u} "${_why}" PARENT_SCOPE)
  endforeach()
  set(${out} "${_left}" PARENT_SCOPE)
endfunction()

function(_check root out)
  _circles("${root}" _found)
  set(_faults "")
  foreach(_u IN LISTS _found)
    list(FIND _known "${_u}" _at)
    if(_at EQUAL -1)
      string(APPEND _faults "${_u} stands in an include circle:\n${_by_${_u}}")
    endif()
  endforeach()
  foreach(_u IN LISTS _known)
    list(FIND _found "${_u}" _at)
    list(FIND _units "${_u}" _there)
    if(_at EQUAL -1 AND _there GREATER -1)
      string(APPEND _faults "${_u} no longer stands in an include circle: take it off the list of this check\n")
    endif()
  endforeach()
  set(${out} "${_faults}" PARENT_SCOPE)
endfunction()

if(SELFTEST)
  # A tree without circles passes; a circle of two readers and their common
  # file (as a factory among the readers makes), a longer one through a
  # private header, and one through a .hpp header of a sub-folder that
  # includes back by a climb ("../"), are each found, naming the includes
  # that close them.
  # _expect(<what> [<text the faults must hold>...]): the check over the
  # scratch tree finds those texts, or nothing when none is given.
  function(_expect what)
    _check("${WORK}" _faults)
    if(ARGC EQUAL 1 AND _faults)
      message(FATAL_ERROR "the check found a circle where there is none:\n${_faults}")
    endif()
    foreach(_text IN LISTS ARGN)
      if(NOT _faults MATCHES "${_text}")
        message(FATAL_ERROR "the check missed ${what}: no \"${_text}\" (found: ${_faults})")
      endif()
    endforeach()
  endfunction()
  file(REMOVE_RECURSE "${WORK}")
  file(WRITE "${WORK}/music/song/SongReader.h" "#include \"platform/Numeric.h\"\n")
  file(WRITE "${WORK}/music/song/SongReader.cpp" "#include \"music/song/SongReader.h\"\n")
  file(WRITE "${WORK}/music/song/SongReaderSMF.h" "#include \"music/song/SongReader.h\"\n")
  file(WRITE "${WORK}/music/song/SongReaderSMF.cpp" "#include \"music/song/SongReaderSMF.h\"\n")
  file(WRITE "${WORK}/platform/Numeric.h" "\n")
  _expect("nothing")
  file(APPEND "${WORK}/music/song/SongReader.cpp" "#include \"music/song/SongReaderSMF.h\"\n")
  _expect("the readers' circle"
    "music/song/SongReader stands in an include circle:\n    music/song/SongReader.cpp includes music/song/SongReaderSMF.h"
    "music/song/SongReaderSMF stands in an include circle:\n    music/song/SongReaderSMF.h includes music/song/SongReader.h")
  file(WRITE "${WORK}/music/song/SongReader.cpp" "#include \"music/song/SongReader.h\"\n")
  file(WRITE "${WORK}/platform/Numeric_p.h" "#include \"music/song/SongReaderSMF.h\"\n")
  file(WRITE "${WORK}/platform/Numeric.cpp" "#include \"platform/Numeric_p.h\"\n")
  _expect("a circle through a private header"
    "platform/Numeric stands in an include circle"
    "music/song/SongReader stands in an include circle"
    "music/song/SongReaderSMF stands in an include circle")
  file(REMOVE "${WORK}/platform/Numeric_p.h")
  file(WRITE "${WORK}/music/song/detail/SongTables.hpp" "#include \"../SongReader.h\"\n")
  _expect("nothing")
  file(APPEND "${WORK}/music/song/SongReader.cpp" "#include \"music/song/detail/SongTables.hpp\"\n")
  _expect("a circle through a header of a sub-folder"
    "music/song/detail/SongTables stands in an include circle:\n    music/song/detail/SongTables.hpp includes music/song/SongReader.h"
    "music/song/SongReader stands in an include circle:\n    music/song/SongReader.cpp includes music/song/detail/SongTables.hpp")
  file(REMOVE_RECURSE "${WORK}")
  return()
endif()

check_tree()
