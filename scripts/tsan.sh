#!/usr/bin/env bash
# The tests whose code runs on other threads, under ThreadSanitizer:
#   scripts/tsan.sh [gtest filter]
#
# Builds the one program tsan_tests (thumbnail workers and their shared pool,
# the explorer's picture view and long-folder reads, the thumbnail cache, the
# page store of the value lists, helper threads and the PSD decode, the folder watch, the layer
# tree's worker, the dialogue tool's copy workers) with
# clang and -fsanitize=thread in a build folder of its own (build-tsan, or
# $QUILLMAR_TSAN_BUILD), only that program and the libraries it links, and
# runs it headless. Any report fails the run, except those that
# scripts/tsan.supp names (inside Qt and glibc, which are not instrumented;
# the file says why each is there). test.sh runs this after the other tests.
#
# clang and its sanitizer runtime are installed here when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/need-packages.sh
need_packages clang libclang-rt-14-dev cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev zlib1g-dev pkg-config libtag1-dev

BUILD=${QUILLMAR_TSAN_BUILD:-build-tsan}
JOBS=${JOBS:-$(nproc)}
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$BUILD/build.ninja" ]; then
  echo "Configuring the ThreadSanitizer build in $BUILD/ ..."
  # Line tables only: reports name files and lines at a fraction of the
  # cost of full debug information.
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER=clang++ "${LAUNCHER[@]}" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer -gline-tables-only" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DQUILLMAR_TSAN_TESTS=ON -DQUILLMAR_BUILD_BENCH=OFF -DQUILLMAR_BUILD_FUZZ=OFF \
    --log-level=WARNING >/dev/null
fi
cmake --build "$BUILD" --target tsan_tests --parallel "$JOBS"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 history_size=4 ${TSAN_OPTIONS:-}"
# Some kernels place mappings where ThreadSanitizer's memory layout does not
# expect them (a high vm.mmap_rnd_bits): without address randomisation the
# layout always fits.
RUN=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  RUN=(setarch "$(uname -m)" -R)
fi
FILTER=${1:-*}
"${RUN[@]}" "$BUILD/tests/tsan_tests" --gtest_filter="$FILTER" --gtest_brief=1
