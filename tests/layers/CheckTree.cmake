# Shared by the checks that read the whole tree (cmake -DROOT=... -P
# Check*.cmake): runs the check's own _check(root out) over ROOT and fails
# with what it found.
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
