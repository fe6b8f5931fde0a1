# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> [-DWIDGET_HEADERS=<dir>] -P PlantedIncludes.cmake
#
# Runs the layer check over small trees of its own: a tree that keeps the
# order (headers of several endings and sub-folders among its files) must
# pass, and each planted wrong include must fail, naming the file and line,
# as must each planted library the order does not place, naming its
# CMakeLists.txt.
set(_base
  "platform/Screen.h|#pragma once"
  "persistence/TextFile.h|#include \"platform/Screen.h\""
  "controls/ListBox.h|#include \"persistence/TextFile.h\"\n#include <QWidget>"
  "host/AliasModels.h|#include \"persistence/TextFile.h\""
  "host/Form.h|#include \"controls/ListBox.h\""
  "character/psd/PsdLayers.h|#include \"persistence/TextFile.h\"\n#include \"host/AliasModels.h\"\n#include <QImage>"
  "character/FormChara.h|#include \"character/psd/PsdLayers.h\"\n#include \"host/Form.h\""
  "music/song/SongKana.h|#include <QString>"
  "music/render/PianoRoll.h|#include \"music/song/SongKana.h\"\n#include <QPainter>"
  "music/FormMusic.h|#include \"music/render/PianoRoll.h\""
  "explorer/FormExplorer.h|#include \"host/Form.h\""
  "modules/Modules.cpp|#include \"character/FormChara.h\"\n#include \"explorer/FormExplorer.h\""
  "plugin/Plugin.cpp|#include \"modules/Modules.h\"\n#include \"music/FormMusic.h\""
  "desktop/Desktop.cpp|#include \"explorer/FormExplorer.h\""
  # relative includes that keep the order: beside, below, and down a floor
  "music/song/SongNotes.h|#include \"SongKana.h\""
  "music/FormMusicView.h|#include \"render/PianoRoll.h\"\n#include \"../host/Form.h\"\n#include \"./FormMusic.h\""
  # headers of other endings and in sub-folders that are no library of their
  # own: each is read under the folder that holds it
  "persistence/TextFileLines.hpp|#include \"persistence/TextFile.h\""
  "host/FormTemplates.inl|#include \"host/Form.h\""
  "music/song/detail/KanaTable.hpp|#include \"../SongKana.h\""
  "character/widgets/PartTree.h|#include \"character/FormChara.h\"\n#include \"../psd/PsdLayers.h\""
  # libraries the order places
  "music/song/CMakeLists.txt|qm_add_library(qm_song qm_persistence Qt6::Core Qt6::Gui)"
  "character/CMakeLists.txt|qm_add_library(qm_character qm_psd qm_host Qt6::Widgets)")

# file | planted line | what the failure must name
set(_cases
  "persistence/TextFile.h|#include \"controls/ListBox.h\"|persistence/TextFile.h:3"
  "persistence/TextFile.h|#include <QWidget>|persistence/TextFile.h:3"
  "platform/Screen.h|#include <QtWidgets/QFileIconProvider>|platform/Screen.h:3"
  "host/Form.h|#  include <character/FormChara.h>|host/Form.h:3"
  "character/FormChara.h|#include \"music/song/SongKana.h\"|character/FormChara.h:4"
  "explorer/FormExplorer.h|#include \"dialogue/FormSerif.h\"|explorer/FormExplorer.h:3"
  "music/song/SongKana.h|#include \"music/render/PianoRoll.h\"|music/song/SongKana.h:3"
  "music/render/PianoRoll.h|#include \"music/FormMusic.h\"|music/render/PianoRoll.h:4"
  "character/psd/PsdLayers.h|#include \"music/song/SongKana.h\"|character/psd/PsdLayers.h:5"
  "character/psd/PsdLayers.h|#include <QWidget>|character/psd/PsdLayers.h:5"
  "music/render/PianoRoll.h|#include <QtWidgets/QLabel>|music/render/PianoRoll.h:4"
  "music/song/SongKana.h|#include \"controls/ListBox.h\"|music/song/SongKana.h:3"
  "music/song/SongKana.h|#include \"host/Form.h\"|music/song/SongKana.h:3"
  "character/psd/PsdLayers.h|#include \"persistence/AppFolder.h\"|character/psd/PsdLayers.h:5"
  "plugin/Plugin.cpp|#include \"desktop/Desktop.h\"|plugin/Plugin.cpp:4"
  "explorer/FormExplorer.h|#include \"modules/Modules.h\"|explorer/FormExplorer.h:3"
  # relative includes that climb "../" into a folder the file may not reach
  "persistence/TextFile.h|#include \"../controls/ListBox.h\"|persistence/TextFile.h:3"
  "host/Form.h|#include \"../persistence/../modules/Modules.h\"|host/Form.h:3"
  "character/psd/PsdLayers.h|#include \"../FormChara.h\"|character/psd/PsdLayers.h:5"
  "music/song/SongKana.h|#include \"../render/PianoRoll.h\"|music/song/SongKana.h:3"
  "music/FormMusic.h|#include \"../character/FormChara.h\"|music/FormMusic.h:3"
  "character/psd/PsdLayers.h|#include \"../../persistence/AppFolder.h\"|character/psd/PsdLayers.h:5"
  "character/psd/PsdLayers.h|#include \"../../host/Form.h\"|character/psd/PsdLayers.h:5"
  # in a header of another ending, and in a sub-folder of a library folder
  "persistence/TextFileLines.hpp|#include \"controls/ListBox.h\"|persistence/TextFileLines.hpp:3"
  "host/FormTemplates.inl|#include \"character/FormChara.h\"|host/FormTemplates.inl:3"
  "music/song/detail/KanaTable.hpp|#include <QWidget>|music/song/detail/KanaTable.hpp:3"
  "music/song/detail/KanaTable.hpp|#include \"../../render/PianoRoll.h\"|music/song/detail/KanaTable.hpp:3"
  "character/widgets/PartTree.h|#include \"music/FormMusic.h\"|character/widgets/PartTree.h:4"
  # a library, below a library folder or beside them, that the order does
  # not place
  "music/midi/CMakeLists.txt|qm_add_library(qm_midi qm_song Qt6::Core)|music/midi/CMakeLists.txt"
  "network/CMakeLists.txt|qm_add_library(qm_network qm_platform Qt6::Core)|network/CMakeLists.txt")
if(WIDGET_HEADERS)
  list(APPEND _cases "music/render/PianoRoll.h|#include <QLabel>|music/render/PianoRoll.h:4")
endif()

function(_write_tree dir)
  file(REMOVE_RECURSE "${dir}")
  foreach(_entry IN LISTS _base)
    string(FIND "${_entry}" "|" _bar)
    string(SUBSTRING "${_entry}" 0 ${_bar} _path)
    math(EXPR _start "${_bar} + 1")
    string(SUBSTRING "${_entry}" ${_start} -1 _body)
    # A blank line first, so that line numbers count empty lines too.
    file(WRITE "${dir}/${_path}" "\n${_body}\n")
  endforeach()
endfunction()

# _run(<root> <rc> <text> [<working folder>]): the check over <root>, which
# may be given relative to the working folder.
function(_run dir out_rc out_text)
  set(_cwd "${WORK}")
  if(ARGC GREATER 3)
    set(_cwd "${ARGV3}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${dir} -DWIDGET_HEADERS=${WIDGET_HEADERS} -P "${CHECK}"
    WORKING_DIRECTORY "${_cwd}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(${out_rc} "${_rc}" PARENT_SCOPE)
  set(${out_text} "${_out}${_err}" PARENT_SCOPE)
endfunction()

set(_failures)
_write_tree("${WORK}/clean")
_run("${WORK}/clean" _rc _text)
if(NOT _rc EQUAL 0)
  list(APPEND _failures "the clean tree fails:\n${_text}")
endif()

# A root given relative to the working folder, as typed from the top of a
# tree, checks the same files.
foreach(_relative "." "./" "../clean")
  _run("${_relative}" _rc _text "${WORK}/clean")
  if(NOT _rc EQUAL 0 OR NOT _text MATCHES "layer order kept in [1-9]")
    list(APPEND _failures "the clean tree given as ${_relative} fails:\n${_text}")
  endif()
endforeach()

set(_index 0)
foreach(_case IN LISTS _cases)
  math(EXPR _index "${_index} + 1")
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _file)
  list(GET _parts 1 _include)
  list(GET _parts 2 _expected)
  set(_dir "${WORK}/case${_index}")
  _write_tree("${_dir}")
  file(APPEND "${_dir}/${_file}" "${_include}\n")
  _run("${_dir}" _rc _text)
  if(_rc EQUAL 0)
    list(APPEND _failures "planted ${_include} in ${_file}: the check passed")
  else()
    string(FIND "${_text}" "${_expected}: " _at)
    if(_at EQUAL -1)
      list(APPEND _failures "planted ${_include} in ${_file}: the failure does not name ${_expected}:\n${_text}")
    endif()
  endif()
  file(REMOVE_RECURSE "${_dir}")
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(_failures)
  string(REPLACE ";" "\n" _listed "${_failures}")
  message(FATAL_ERROR "${_listed}")
endif()
list(LENGTH _cases _n)
message(STATUS "the clean tree passes; ${_n} planted faults fail")
