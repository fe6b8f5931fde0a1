# Shared by test.sh, run.sh and screenshots.sh (sourced, from the repository
# root): on a fresh Debian 12 machine installs the Debian packages the build
# needs, then configures and builds into build/ the targets given, or
# everything:
#   source scripts/setup.sh TARGET... | all
# (Name them: a script sourced without arguments sees its caller's.)
# A build that is up to date (nothing in the tree changed since it last
# succeeded for these targets, or for everything) is not touched. JOBS sets
# how many compilers run at once (default: one per processor).

PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev pkg-config libtag1-dev libxxhash-dev sox
          locales fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n
          xvfb openbox xdotool)

# One query for all packages: a start with nothing to do stays fast.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [[ $'\n'"$installed"$'\n' == *$'\n'"$p"$'\n'* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests write numbers under a German locale (decimal comma) as well.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

JOBS=${JOBS:-$(nproc)}
# The stamp of the last good build of everything, and of the targets asked
# for when they are fewer; a good build of everything serves them too.
BUILD_STAMP=build/.quillmar-built
BUILD_TARGETS=("$@")
[ "${BUILD_TARGETS[*]}" = all ] && BUILD_TARGETS=()
TARGETS_STAMP=$BUILD_STAMP
if [ ${#BUILD_TARGETS[@]} -gt 0 ]; then
  TARGETS_STAMP=$BUILD_STAMP-$(IFS=+; echo "${BUILD_TARGETS[*]}")
fi
# Anything in the tree (outside build folders and .git) newer than a stamp,
# a new or removed file included, means "build".
stale() {
  [ ! -f "$1" ] || [ -n "$(find . \( -path './build*' -o -path ./.git \) -prune -o -newer "$1" -print -quit)" ]
}
if stale "$BUILD_STAMP" && stale "$TARGETS_STAMP"; then
  # Configured once; the build itself reruns cmake when a CMakeLists.txt
  # changes. cmake's status lines (such as the optional packages Qt looks for
  # and does not need) stay quiet; warnings and errors (on stderr) still show.
  # The build carries no debug information (most of what the linker would
  # write); QUILLMAR_BUILD_TYPE=RelWithDebInfo asks for it.
  if [ ! -f build/build.ninja ]; then
    echo "Configuring the build in build/ ..."
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${QUILLMAR_BUILD_TYPE:-Release}" --log-level=WARNING > /dev/null
  fi
  rm -f "$TARGETS_STAMP"
  if [ ${#BUILD_TARGETS[@]} -gt 0 ]; then
    cmake --build build --parallel "$JOBS" --target "${BUILD_TARGETS[@]}"
  else
    cmake --build build --parallel "$JOBS"
  fi
  touch "$TARGETS_STAMP"
fi
