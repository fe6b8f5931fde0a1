# cmake -DROOT=<source tree> -P CheckOneOpening.cmake
# cmake -DSELFTEST=ON -DCHECK=<this file> -DWORK=<scratch folder> -P CheckOneOpening.cmake
#
# Every file the program reads goes through one opening
# (platform::OpenRegularFileForReading): only a regular file is opened,
# never blocking, and nothing opens it again by its name. This fails, naming
# file and line, on any other way a library folder opens a file by its name:
# a POSIX open or openat (called bare or as ::open), fopen or a file stream,
# a Qt device opened for reading by its name, on an object or through a
# pointer (a device opened on a descriptor, `open(fd, ...)`, is fine), a copy
# made by the file's name (QFile::copy, std::filesystem::copy, a device's
# copy to a path or file name), a picture or media reader given a name
# instead of a device. The files below open something else, each for its
# reason.
cmake_policy(VERSION 3.25)
set(_allowed
  # the one opening itself
  platform/RegularFile.cpp
  # lock files: their open is the lock, nothing is read
  platform/FileLock.cpp
  # the one writer's temporary file, opened for writing only
  persistence/TextFile.cpp
  # a buffer over bytes read through the one opening
  persistence/BitmapEx.cpp
  # the system's memory limits (/proc, /sys), not a user's file
  character/psd/PsdMemory.cpp
  # Qt's own translations, from Qt's install folder, not a user's file
  controls/Translations.cpp)
set(_folders platform persistence controls host character dialogue music explorer modules plugin desktop)
set(_patterns
  "::open(at)?(64)?[ \t]*\\("
  "(^|[^A-Za-z_.>:])open(at)?(64)?[ \t]*\\("
  "(^|[^A-Za-z_])fopen[ \t]*\\("
  "std::(i|o)?fstream"
  "(\\.|->)open[ \t]*\\([ \t]*(QIODevice|QIODeviceBase|QFile)::(ReadOnly|ReadWrite)"
  # a device opened with a mode held elsewhere: by its name, as nothing says
  # it is a descriptor
  "(\\.|->)open[ \t]*\\([ \t]*[A-Za-z_]+[ \t]*\\)"
  "TagLib::FileRef[ \t]+[A-Za-z_]+[ \t]*\\([ \t]*[^&) \t]"
  "QImageReader[ \t]+[A-Za-z_]+[ \t]*\\([ \t]*[^&) \t]"
  "(\\.|->)load[ \t]*\\([ \t]*[A-Za-z_]*(Path|File|Name)"
  # a copy made by the file's name: it reads the file without the opening
  "QFile::copy[ \t]*\\("
  "filesystem::copy(_file)?[ \t]*\\("
  "(\\.|->)copy[ \t]*\\([ \t]*[A-Za-z_]*(Path|File|Name)"
  "Q(Image|Pixmap|Icon|Movie)([ \t]+[A-Za-z_]+)?[ \t]*[({][ \t]*[A-Za-z_]*(Path|File|Name)")

function(_check root out)
  set(_found "")
  foreach(_folder IN LISTS _folders)
    file(GLOB_RECURSE _files RELATIVE "${root}" "${root}/${_folder}/*.cpp" "${root}/${_folder}/*.h")
    foreach(_file IN LISTS _files)
      list(FIND _allowed "${_file}" _at)
      if(NOT _at EQUAL -1)
        continue()
      endif()
      file(STRINGS "${root}/${_file}" _lines)
      set(_no 0)
      foreach(_line IN LISTS _lines)
        math(EXPR _no "${_no} + 1")
        # Comments say what the code does, they open nothing.
        if(_line MATCHES "^[ \t]*//")
          continue()
        endif()
        foreach(_pattern IN LISTS _patterns)
          if(_line MATCHES "${_pattern}")
            string(APPEND _found "${_file}:${_no}: opens a file by its name outside the one opening: ${_line}\n")
            break()
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

if(SELFTEST)
  # Each planted way of opening by name must be found, naming file and line;
  # the same lines in a comment, a device opened on a descriptor and a
  # picture or media reader on a device must not. ("@" stands for ";", which
  # would split the lists.)
  set(_planted
    "persistence/Planted.cpp|int fd = ::open(name, O_RDONLY)@"
    "controls/Planted.cpp|FILE* f = fopen(name, \"rb\")@"
    "host/Planted.cpp|std::ifstream in(name)@"
    "character/Planted.cpp|if (!file.open(QIODevice::ReadOnly))"
    "music/Planted.cpp|TagLib::FileRef ref(name.constData())@"
    "explorer/Planted.cpp|QImageReader reader(FileName)@"
    "dialogue/Planted.cpp|image.load(FilePath)@"
    "modules/Planted.cpp|if (!file.open(QIODeviceBase::ReadOnly))"
    "plugin/Planted.cpp|if (!file.open(mode))"
    "desktop/Planted.cpp|const QImage picture(FileName)@"
    "platform/Planted.cpp|return QPixmap(Path)@"
    "persistence/Planted.cpp|if (!f->open(QIODevice::ReadOnly))"
    "host/Planted.cpp|return device->open(mode)@"
    "platform/Planted.cpp|const int fd = ::openat(AT_FDCWD, name, O_RDONLY)@"
    "controls/Planted.cpp|fd = openat(folder, name, O_RDONLY | O_CLOEXEC)@"
    "character/Planted.cpp|fd = open(name, O_RDONLY)@"
    "dialogue/Planted.cpp|if (!QFile::copy(Path, Target))"
    "music/Planted.cpp|std::filesystem::copy_file(from, to)@"
    "explorer/Planted.cpp|source.copy(TargetPath)@"
    "modules/Planted.cpp|translator->load(FileName)@")
  set(_quiet
    "// int fd = ::open(name, O_RDONLY)@"
    "if (!file.open(fd, QIODevice::ReadOnly))"
    "QImageReader reader(&buffer, Format)@"
    "TagLib::FileRef ref(&stream, true)@"
    "if (!file.open(fd, mode))"
    "const QImage picture(Size, Format)@"
    "QImage picture@"
    "if (!f->open(fd, QIODevice::ReadOnly))"
    "if (!temp.open())"
    "const QImage part = picture.copy(0, 0, Width, Height)@"
    "if (copy.rename(Target))"
    "bool reopen(int fd)@")
  set(_failures "")
  list(JOIN _quiet "\n" _body)
  string(REPLACE "@" "\;" _body "${_body}")
  foreach(_case IN LISTS _planted)
    string(FIND "${_case}" "|" _bar)
    string(SUBSTRING "${_case}" 0 ${_bar} _path)
    math(EXPR _start "${_bar} + 1")
    string(SUBSTRING "${_case}" ${_start} -1 _line)
    string(REPLACE "@" "\;" _line "${_line}")
    file(REMOVE_RECURSE "${WORK}")
    file(WRITE "${WORK}/platform/Quiet.cpp" "${_body}\n")
    file(WRITE "${WORK}/${_path}" "\n${_line}\n")
    _check("${WORK}" _found)
    if(NOT _found MATCHES "^${_path}:2: ")
      string(APPEND _failures "the check missed \"${_line}\" in ${_path} (found: ${_found})\n")
      continue()
    endif()
    string(REGEX MATCHALL "\n" _lines_found "${_found}")
    list(LENGTH _lines_found _count)
    if(NOT _count EQUAL 1)
      string(APPEND _failures "the check found more than the planted line:\n${_found}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${WORK}")
  if(_failures)
    message(FATAL_ERROR "${_failures}")
  endif()
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/CheckTree.cmake")
check_tree()
