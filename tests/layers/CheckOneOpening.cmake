# cmake -DROOT=<source tree> -P CheckOneOpening.cmake
# cmake -DSELFTEST=ON -DWORK=<scratch folder> -P CheckOneOpening.cmake
#
# Every file the program reads goes through one opening
# (platform::OpenRegularFileForReading): only a regular file is opened,
# never blocking, and nothing opens it again by its name. This reads every
# source and header of the library folders and of their sub-folders (every
# C and C++ ending), leaving out comments, string and character literals
# and #include lines and taking a call wrapped over several lines whole, and
# fails, naming file and (first) line, on each of these ways of opening a
# file by its name:
#  - a POSIX open, openat or openat2 (bare or as ::open, with the "64"
#    ending too), its system call (SYS_open..., __NR_open...), fopen or
#    freopen;
#  - a C++ file stream or file buffer (ifstream, ofstream, fstream, their
#    w and basic_ forms, filebuf);
#  - a device's open given its mode alone: a mode that names ReadOnly or
#    ReadWrite among any other flags, or a mode held in a variable or given
#    by a call (`open(mode)`); a device opened on a descriptor
#    (`open(fd, ...)`), or with flags that name neither ReadOnly nor
#    ReadWrite (`open(QIODevice::WriteOnly)`), is fine;
#  - a device or reader given its file name afterwards (setFileName);
#  - a load given anything but a device's address (`image.load(path)`,
#    `translator->load(...)`; an atomic's load(std::memory_order_...) is
#    fine);
#  - a copy made by the file's name: QFile::copy, copy or copy_file of
#    std::filesystem:: or fs::, a device's copy given a string or a name
#    that says path, file or name;
#  - a picture, icon, movie or image reader (QImage, QPixmap, QBitmap, QIcon,
#    QMovie, QImageReader; also through std::make_unique or make_shared) made
#    from one argument, or from one and a literal format or nullptr, unless
#    that argument is a device's address, this or nullptr, or starts with a
#    name that ends in Image, Pixmap, Icon or Bitmap (a picture copied), or
#    is a parameter of a declaration; QImageReader::imageFormat given
#    anything but a device's address;
#  - any QSettings made (it reads its own file by name);
#  - a TagLib reader (TagLib::FileRef, a TagLib::...::File class, a
#    TagLib::FileStream but one on a descriptor named ...fd) made on
#    anything but a stream's address.
# A text does not tell what it does not show, and this claims no more: a
# name handed to a function of ours of another name that opens it, a picture
# made from a name and a format held in a variable, a library that opens
# files of its own. The files below open something else, each for its
# reason.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/CheckTree.cmake")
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

set(_semi "${QM_MASKED_SEMICOLON}")
set(_backslash "${QM_MASKED_BACKSLASH}")

# A line that holds none of these words opens nothing the rules know; a file
# without one is not read line by line at all.
set(_words "open|load|copy|setFileName|imageFormat|fstream|filebuf|QImage|QPixmap|QBitmap|QIcon|QMovie|QSettings|TagLib|SYS_|__NR_")

set(_id "[A-Za-z_][A-Za-z_0-9]*")
# A call's parentheses, two deep.
set(_paren "\\(([^${_semi}()]|\\([^${_semi}()]*\\))*\\)")
# An object made: `T name(`, `T name{`, `T(`, `T{`.
set(_made "([ \t]+${_id})?[ \t]*[({][ \t]*")
set(_rules
  # POSIX and C
  "(^|[^A-Za-z_0-9.>])open(at2?)?(64)?[ \t]*\\("
  "(SYS_|__NR_)open"
  "(^|[^A-Za-z_0-9.>])f(re)?open(64)?[ \t]*\\("
  "(^|[^A-Za-z_0-9])(basic_|w)?((i|o)?fstream|filebuf)([^A-Za-z_0-9]|$)"
  # devices
  "(\\.|->)open[ \t]*\\(([^,${_semi}()]|${_paren})*(ReadOnly|ReadWrite)"
  "(\\.|->)open[ \t]*\\([ \t]*${_id}(${_paren})?[ \t]*\\)"
  "(\\.|->)setFileName[ \t]*\\("
  "(\\.|->)load[ \t]*\\([ \t]*[^ \t&)]"
  # copies
  "QFile::copy[ \t]*\\("
  "(^|[^A-Za-z_0-9])(filesystem|fs)::copy(_file)?[ \t]*\\("
  "(\\.|->)copy[ \t]*\\([ \t]*([A-Za-z_0-9]*([Pp]ath|[Ff]ile|[Nn]ame)|u?\"\"|QString)"
  # settings and media readers
  "QImageReader::imageFormat[ \t]*\\([ \t]*[^ \t&)]"
  "(^|[^A-Za-z_0-9])QSettings([ \t]+${_id})?[ \t]*([({]|${_semi})"
  "TagLib::(${_id}::)*(FileRef|File|FileStream)${_made}[^ \t&)}]")
# A picture or image reader made; CMAKE_MATCH_4 is what follows its opening
# parenthesis or brace.
set(_picture "(^|[^A-Za-z_0-9])Q(Image|Pixmap|Bitmap|Icon|Movie|ImageReader)${_made}(.*)$")
# What follows it when it is made from a name (the calls in it taken out):
# a string or an expression that starts with a name not followed by another
# (which would make it a parameter of a declaration, `QImage Image(int
# Index)`), alone or with a literal format.
set(_from_a_name "^(\"\"|[A-Za-z_][A-Za-z_0-9:]*)([ \t]*[^A-Za-z_0-9 \t*&,${_semi}(){}][^,${_semi}(){}]*)?[ \t]*([)}]|,[ \t]*(\"\"|nullptr))")

# _code(<line>): the code of one line into _code, without string and
# character literals, comments and #include lines; _in_comment carries a
# block comment over to the next line.
function(_code line)
  set(_code "${line}")
  if(_in_comment)
    string(FIND "${_code}" "*/" _end)
    if(_end EQUAL -1)
      set(_code "" PARENT_SCOPE)
      return()
    endif()
    math(EXPR _end "${_end} + 2")
    string(SUBSTRING "${_code}" ${_end} -1 _code)
    set(_in_comment OFF PARENT_SCOPE)
  endif()
  string(REGEX REPLACE "'([^'${_backslash}]|${_backslash}.)'" "''" _code "${_code}")
  string(REGEX REPLACE "\"([^\"${_backslash}]|${_backslash}.)*\"" "\"\"" _code "${_code}")
  # Comments in the order they start: what follows "//" is all comment, a
  # block comment ends on this line or a later one.
  set(_rest "${_code}")
  set(_code "")
  while(NOT _rest STREQUAL "")
    string(FIND "${_rest}" "//" _line_comment)
    string(FIND "${_rest}" "/*" _block)
    if(_line_comment GREATER -1 AND (_block EQUAL -1 OR _line_comment LESS _block))
      string(SUBSTRING "${_rest}" 0 ${_line_comment} _before)
      string(APPEND _code "${_before}")
      break()
    elseif(_block EQUAL -1)
      string(APPEND _code "${_rest}")
      break()
    endif()
    string(SUBSTRING "${_rest}" 0 ${_block} _before)
    string(APPEND _code "${_before} ")
    math(EXPR _block "${_block} + 2")
    string(SUBSTRING "${_rest}" ${_block} -1 _rest)
    string(FIND "${_rest}" "*/" _end)
    if(_end EQUAL -1)
      set(_in_comment ON PARENT_SCOPE)
      break()
    endif()
    math(EXPR _end "${_end} + 2")
    string(SUBSTRING "${_rest}" ${_end} -1 _rest)
  endwhile()
  if(_code MATCHES "^[ \t]*#[ \t]*include")
    set(_code "")
  endif()
  set(_code "${_code}" PARENT_SCOPE)
endfunction()

# _opens(<code> <out>): whether the code of a statement opens a file by its
# name. The forms that look alike but open nothing are taken out first.
function(_opens code out)
  # an object made by std::make_unique or make_shared is made as by its own
  # name
  string(REGEX REPLACE "make_(unique|shared)<([A-Za-z_:]+)>[ \t]*\\(" "\\2(" code "${code}")
  # an atomic's load
  string(REGEX REPLACE "(\\.|->)load[ \t]*\\([ \t]*(std::)?memory_order[A-Za-z_:]*[ \t]*\\)" ".load()" code "${code}")
  # a picture copied from a picture
  string(REGEX REPLACE "(Q(Image|Pixmap|Bitmap|Icon|Movie)${_made})(${_id}::)*[A-Za-z_0-9]*(Image|image|Pixmap|pixmap|Icon|icon|Bitmap|bitmap)([^A-Za-z_0-9]|$)"
         "\\1&picture\\6" code "${code}")
  # an object made on this object or none (a parent)
  string(REGEX REPLACE "([({][ \t]*)(this|nullptr)([ \t]*[,)}])" "\\1&\\2\\3" code "${code}")
  # a TagLib stream on a descriptor
  string(REGEX REPLACE "(FileStream${_made})([A-Za-z_0-9]*([Ff]d|FD)[ \t]*,)" "\\1&\\3" code "${code}")
  foreach(_rule IN LISTS _rules)
    if(code MATCHES "${_rule}")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(_rest "${code}")
  while(_rest MATCHES "${_picture}")
    set(_rest "${CMAKE_MATCH_4}")
    set(_arguments "${_rest}")
    while(_arguments MATCHES "\\([^()]*\\)")
      string(REGEX REPLACE "\\([^()]*\\)" "" _arguments "${_arguments}")
    endwhile()
    if(_arguments MATCHES "${_from_a_name}")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

function(_check root out)
  set(_found "")
  qm_library_files("${root}" _files)
  foreach(_file IN LISTS _files)
    list(FIND _allowed "${_file}" _at)
    if(NOT _at EQUAL -1)
      continue()
    endif()
    file(STRINGS "${root}/${_file}" _any REGEX "${_words}" LIMIT_COUNT 1)
    if(NOT _any)
      continue()
    endif()
    qm_file_lines("${root}/${_file}" _lines)
    set(_no 0)
    set(_in_comment OFF)
    # A statement whose parentheses are still open when its line ends is
    # read on with the next lines, up to eight.
    set(_open 0)
    foreach(_line IN LISTS _lines)
      math(EXPR _no "${_no} + 1")
      if(_open EQUAL 0 AND NOT _in_comment AND NOT _line MATCHES "${_words}|/\\*")
        continue()
      endif()
      _code("${_line}")
      if(_open EQUAL 0)
        set(_statement "${_code}")
        set(_start ${_no})
        set(_first "${_line}")
        set(_left 8)
      else()
        string(APPEND _statement " ${_code}")
      endif()
      string(REGEX REPLACE "[^(]" "" _openers "${_code}")
      string(REGEX REPLACE "[^)]" "" _closers "${_code}")
      string(LENGTH "${_openers}" _openers)
      string(LENGTH "${_closers}" _closers)
      math(EXPR _open "${_open} + ${_openers} - ${_closers}")
      math(EXPR _left "${_left} - 1")
      if(_open GREATER 0 AND _left GREATER 0)
        continue()
      endif()
      set(_open 0)
      if(NOT _statement MATCHES "${_words}")
        continue()
      endif()
      _opens("${_statement}" _opened)
      if(_opened)
        string(STRIP "${_first}" _first)
        qm_unmasked("${_first}" _first)
        string(APPEND _found "${_file}:${_start}: opens a file by its name outside the one opening: ${_first}\n")
      endif()
    endforeach()
  endforeach()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

if(SELFTEST)
  # Each planted way of opening by name must be found, naming file and line;
  # the same lines in a comment or a string, a device opened on a descriptor
  # or for writing, a picture or media reader on a device or made from a
  # picture, and declarations that only name the classes must not. ("@"
  # stands for ";", which would split the lists.)
  set(_planted
    # POSIX and C
    "persistence/Planted.cpp|int fd = ::open(name, O_RDONLY)@"
    "platform/Planted.cpp|const int fd = ::openat(AT_FDCWD, name, O_RDONLY)@"
    "controls/Planted.cpp|fd = openat(folder, name, O_RDONLY | O_CLOEXEC)@"
    "character/Planted.cpp|fd = open(name, O_RDONLY)@"
    "host/Planted.cpp|fd = open64(name, O_RDONLY)@"
    "dialogue/Planted.cpp|const long fd = syscall(SYS_openat, AT_FDCWD, name, O_RDONLY)@"
    "music/Planted.cpp|fd = syscall(__NR_open, name, O_RDONLY)@"
    "controls/Planted.cpp|FILE* f = fopen(name, \"rb\")@"
    "explorer/Planted.cpp|FILE* f = std::freopen(name, \"rb\", stdin)@"
    "host/Planted.cpp|std::ifstream in(name)@"
    "modules/Planted.cpp|std::basic_ifstream<char> in(name)@"
    "plugin/Planted.cpp|std::wifstream in{name}@"
    "desktop/Planted.cpp|std::filebuf buffer@"
    # devices
    "character/Planted.cpp|if (!file.open(QIODevice::ReadOnly))"
    "modules/Planted.cpp|if (!file.open(QIODeviceBase::ReadOnly))"
    "persistence/Planted.cpp|if (!f->open(QIODevice::ReadOnly))"
    "platform/Planted.cpp|if (!file.open(QIODevice::Text | QIODevice::ReadOnly))"
    "controls/Planted.cpp|if (!file.open(QIODeviceBase::OpenModeFlag::ReadOnly))"
    "dialogue/Planted.cpp|ok = file.open(QFile::ReadWrite | QFile::Unbuffered)@"
    "plugin/Planted.cpp|if (!file.open(mode))"
    "host/Planted.cpp|return device->open(mode)@"
    "explorer/Planted.cpp|return device->open(ModeFor(Kind))@"
    "music/Planted.cpp|r.setFileName(FileName)@"
    "dialogue/Planted.cpp|image.load(FilePath)@"
    "desktop/Planted.cpp|image.load(path)@"
    "modules/Planted.cpp|translator->load(FileName)@"
    "platform/Planted.cpp|if (!pixmap.load(source, \"PNG\"))"
    # copies
    "dialogue/Planted.cpp|if (!QFile::copy(Path, Target))"
    "music/Planted.cpp|std::filesystem::copy_file(from, to)@"
    "character/Planted.cpp|fs::copy(from, to)@"
    "explorer/Planted.cpp|source.copy(TargetPath)@"
    "persistence/Planted.cpp|source.copy(targetName)@"
    # pictures, settings and media readers
    "music/Planted.cpp|TagLib::FileRef ref(name.constData())@"
    "host/Planted.cpp|TagLib::MPEG::File file(name.constData())@"
    "controls/Planted.cpp|TagLib::FileStream stream(name.constData(), true)@"
    "explorer/Planted.cpp|QImageReader reader(FileName)@"
    "character/Planted.cpp|QImageReader reader{FileName}@"
    "plugin/Planted.cpp|auto reader = std::make_unique<QImageReader>(path)@"
    "desktop/Planted.cpp|const QImage picture(FileName)@"
    "persistence/Planted.cpp|const QImage picture(path)@"
    "platform/Planted.cpp|return QPixmap(Path)@"
    "dialogue/Planted.cpp|QPixmap icon(source)@"
    "modules/Planted.cpp|const QImage picture(Folder + u'/' + Name, \"PNG\")@"
    "music/Planted.cpp|setWindowIcon(QIcon(QStringLiteral(\"/usr/share/pixmaps/a.png\")))@"
    "host/Planted.cpp|auto* movie = new QMovie(path, nullptr)@"
    "character/Planted.cpp|const QByteArray format = QImageReader::imageFormat(path)@"
    "plugin/Planted.cpp|QSettings s(FileName, QSettings::IniFormat)@"
    "desktop/Planted.cpp|QSettings settings@"
    # in a header of another ending, in a sub-folder, wrapped over lines
    "music/song/detail/Planted.hpp|std::ifstream in(name)@"
    "character/widgets/Planted.cc|if (!file.open(QIODevice::ReadOnly))"
    "explorer/Planted.cpp|const QImage picture(\n    path)@"
    "platform/Planted.cpp|if (!file.open(QIODevice::Text\n               | QIODevice::ReadOnly))"
    "persistence/Planted.cpp|const int fd = ::open(\n    name.constData(), // the file\n    O_RDONLY)@")
  set(_quiet
    "// int fd = ::open(name, O_RDONLY)@"
    "x = 1@ // QImage picture(path)@"
    "/* file.open(QIODevice::ReadOnly) */ x = 2@"
    "/*\n   image.load(path)@\n   QSettings s@\n*/ y = 3@"
    "Log(\"fopen(name) failed: image.load(path)\")@"
    "if (c == '\"') Log(\"QImage picture(path)\")@"
    "#include <fstream>"
    "if (!file.open(fd, QIODevice::ReadOnly))"
    "if (!file.open(fd, mode))"
    "if (!f->open(fd, QIODevice::ReadOnly))"
    "if (!temp.open())"
    "buffer.open(QIODevice::WriteOnly)@"
    "bool reopen(int fd)@"
    "QImageReader reader(&buffer, Format)@"
    "QImageReader reader(&buffer, \"jpeg\")@"
    "TagLib::FileRef ref(&stream, true)@"
    "TagLib::FileStream stream(fd, true)@"
    "TagLib::FileName name() const override@"
    "image.load(&buffer, \"PNG\")@"
    "const int n = count.load(std::memory_order_acquire)@"
    "if (busy.load()) return@"
    "const QImage picture(Size, Format)@"
    "QImage picture@"
    "QPixmap pixmap(16, 16)@"
    "QImage dest(qMax(W, 0), qMax(H, 0), Format_ARGB32)@"
    "QImage Image(int Index) const@"
    "QImage GetFileIconImage(const QString& FileName, bool FolderOnly, int Size)@"
    "QIcon EyedropperIcon()@"
    "return QIcon(pixmap)@"
    "setIcon(QIcon(QPixmap::fromImage(images->Image(FImageIndex))))@"
    "TBitmapEx(const QImage& Image) : QImage(Image.isNull() ? Image : Image.convertToFormat(Format_ARGB32)) {}"
    "auto* movie = new QMovie(this)@"
    "const QIcon folder = QIcon::fromTheme(QStringLiteral(\"folder\"))@"
    "const auto format = QSettings::IniFormat@"
    "const QImage part = picture.copy(0, 0, Width, Height)@"
    "if (copy.rename(Target))")
  set(_failures "")
  list(JOIN _quiet "\n" _body)
  string(REPLACE "@" ";" _body "${_body}")
  # The quiet lines alone are quiet.
  file(REMOVE_RECURSE "${WORK}")
  file(WRITE "${WORK}/platform/Quiet.cpp" "${_body}\n")
  _check("${WORK}" _found)
  if(_found)
    string(APPEND _failures "the check found what opens nothing by name:\n${_found}")
  endif()
  foreach(_case IN LISTS _planted)
    string(FIND "${_case}" "|" _bar)
    string(SUBSTRING "${_case}" 0 ${_bar} _path)
    math(EXPR _start "${_bar} + 1")
    string(SUBSTRING "${_case}" ${_start} -1 _line)
    string(REPLACE "@" ";" _line "${_line}")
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

check_tree()
