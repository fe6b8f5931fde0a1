# Shared by the checks that read the whole tree (cmake -DROOT=... -P
# Check*.cmake): which files they read, how an include is resolved, and
# check_tree(), which runs the check's own _check(root out) over ROOT and
# fails with what it found.

# The library folders every check knows, from the top of the tree. A folder
# of the tree whose CMakeLists.txt makes a library (qm_add_library) is one as
# well, known or not, and so is every sub-folder of one.
set(QM_LIBRARY_FOLDERS platform persistence controls host character dialogue music explorer modules plugin desktop)
# The endings of C and C++ sources and headers: a header is read as soon as
# some file can include it, whatever it is called.
set(QM_SOURCE_EXTENSIONS c cc cpp cxx c++ h hh hpp hxx h++ inl ipp tpp)
list(JOIN QM_SOURCE_EXTENSIONS "|" _qm_extensions)
string(REPLACE "+" "\\+" _qm_extensions "${_qm_extensions}")
# A path that ends in one of them; CMAKE_MATCH_1 is the ending.
set(QM_SOURCE_PATH "\\.(${_qm_extensions})$")

# qm_library_folders(<root> <out>): every folder of root, from its top, that
# makes a library (its CMakeLists.txt calls qm_add_library), below a known
# library folder or at the top of the tree; sorted.
function(qm_library_folders root out)
  file(GLOB _lists RELATIVE "${root}" "${root}/*/CMakeLists.txt")
  foreach(_folder IN LISTS QM_LIBRARY_FOLDERS)
    file(GLOB_RECURSE _below RELATIVE "${root}" "${root}/${_folder}/CMakeLists.txt")
    list(APPEND _lists ${_below})
  endforeach()
  list(REMOVE_DUPLICATES _lists)
  set(_found "")
  foreach(_list IN LISTS _lists)
    file(STRINGS "${root}/${_list}" _makes REGEX "^[ \t]*qm_add_library[ \t]*\\(")
    if(_makes)
      get_filename_component(_folder "${_list}" DIRECTORY)
      list(APPEND _found "${_folder}")
    endif()
  endforeach()
  list(SORT _found)
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

# qm_library_files(<root> <out>): every source and header of the library
# folders and of all their sub-folders, relative to root, sorted.
function(qm_library_files root out)
  qm_library_folders("${root}" _libraries)
  set(_tops ${QM_LIBRARY_FOLDERS})
  foreach(_library IN LISTS _libraries)
    string(REGEX REPLACE "/.*" "" _top "${_library}")
    list(APPEND _tops "${_top}")
  endforeach()
  list(REMOVE_DUPLICATES _tops)
  set(_globs "")
  foreach(_top IN LISTS _tops)
    foreach(_extension IN LISTS QM_SOURCE_EXTENSIONS)
      list(APPEND _globs "${root}/${_top}/*.${_extension}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE _files RELATIVE "${root}" ${_globs})
  list(SORT _files)
  set(${out} "${_files}" PARENT_SCOPE)
endfunction()

# qm_include_reaches(<root> <file> <quote> <target> <out>): the file that
# `#include <quote><target>` in root's <file> reaches, relative to root: a
# quoted include is looked for beside the including file first, so one that
# climbs ("../controls/X.h") or names a file beside it reaches that file; any
# other is looked for from the top of the tree. "a/../b" counts as "b".
function(qm_include_reaches root file quote target out)
  get_filename_component(_dir "${file}" DIRECTORY)
  set(_reached "${target}")
  if(quote STREQUAL "\"" AND (target MATCHES "^\\.\\.?/" OR EXISTS "${root}/${_dir}/${target}"))
    set(_reached "${_dir}/${target}")
  endif()
  cmake_path(NORMAL_PATH _reached)
  set(${out} "${_reached}" PARENT_SCOPE)
endfunction()

# While a file is read line by line, the characters CMake's lists treat
# specially stand masked: ";" splits, "\" escapes and "[" "]" group.
string(ASCII 1 QM_MASKED_SEMICOLON)
string(ASCII 2 QM_MASKED_OPEN_BRACKET)
string(ASCII 3 QM_MASKED_CLOSE_BRACKET)
string(ASCII 4 QM_MASKED_BACKSLASH)

# qm_file_lines(<path> <out>): the lines of a file, one list element each,
# empty ones kept, with those characters masked.
function(qm_file_lines path out)
  file(READ "${path}" _text)
  string(REPLACE ";" "${QM_MASKED_SEMICOLON}" _text "${_text}")
  string(REPLACE "\\" "${QM_MASKED_BACKSLASH}" _text "${_text}")
  string(REPLACE "[" "${QM_MASKED_OPEN_BRACKET}" _text "${_text}")
  string(REPLACE "]" "${QM_MASKED_CLOSE_BRACKET}" _text "${_text}")
  string(REPLACE "\n" ";" _lines "${_text}")
  set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

# qm_unmasked(<line> <out>): a line of qm_file_lines as the file has it.
function(qm_unmasked line out)
  string(REPLACE "${QM_MASKED_SEMICOLON}" ";" line "${line}")
  string(REPLACE "${QM_MASKED_BACKSLASH}" "\\" line "${line}")
  string(REPLACE "${QM_MASKED_OPEN_BRACKET}" "[" line "${line}")
  string(REPLACE "${QM_MASKED_CLOSE_BRACKET}" "]" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

macro(check_tree)
  if(NOT ROOT)
    message(FATAL_ERROR "ROOT is not set")
  endif()
  get_filename_component(ROOT "${ROOT}" ABSOLUTE)
  _check("${ROOT}" _tree_faults)
  if(_tree_faults)
    message(FATAL_ERROR "${_tree_faults}")
  endif()
endmacro()
