# Shared by test.sh and run.sh (sourced, from the repository root): on a fresh
# Debian 12 machine installs the Debian packages the build needs, then
# configures and builds everything into build/.

PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev pkg-config libtag1-dev sox)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

JOBS=$(nproc)
# The test build carries no debug information (most of what the linker would
# write); QUILLMAR_BUILD_TYPE=RelWithDebInfo asks for it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${QUILLMAR_BUILD_TYPE:-Release}"
cmake --build build --parallel "$JOBS"
