#!/usr/bin/env bash
# Fuzzes one reader: scripts/fuzz.sh TARGET [SECONDS] [--keep-corpus]
#
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (build-fuzz, or
# $QUILLMAR_FUZZ_BUILD) and runs fuzz/TARGET.cpp for SECONDS (default 60)
# from its committed seeds. New inputs the run finds go to a scratch corpus in
# the build folder, so git sees nothing; --keep-corpus merges the ones that
# add coverage into fuzz/corpus/TARGET afterwards. An input that crashes,
# hangs, leaks or fails a target's check is written to fuzz/crashes/TARGET/
# (keep it there once fixed: ctest replays that folder).
#
# clang and its fuzzer runtime are installed here when missing, not by the
# build and test scripts. Qt and the other system libraries are not
# instrumented; the program's own libraries are.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/fuzz.sh TARGET [SECONDS] [--keep-corpus]" >&2; exit 2; }
KEEP=0
ARGS=()
for a in "$@"; do
  case "$a" in
    --keep-corpus) KEEP=1 ;;
    -*) usage ;;
    *) ARGS+=("$a") ;;
  esac
done
[ ${#ARGS[@]} -ge 1 ] && [ ${#ARGS[@]} -le 2 ] || usage
TARGET=${ARGS[0]}
DURATION=${ARGS[1]:-60}
[[ "$TARGET" =~ ^[A-Za-z0-9_]+$ ]] && [ -f "fuzz/$TARGET.cpp" ] || { echo "no fuzz target fuzz/$TARGET.cpp" >&2; exit 2; }
[[ "$DURATION" =~ ^[0-9]+$ ]] || usage

source scripts/need-packages.sh
need_packages clang libclang-rt-14-dev cmake ninja-build qt6-base-dev zlib1g-dev pkg-config libtag1-dev

BUILD=${QUILLMAR_FUZZ_BUILD:-build-fuzz}
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ "${LAUNCHER[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN" \
  -DQUILLMAR_LIBFUZZER=ON -DQUILLMAR_BUILD_TESTS=OFF -DQUILLMAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "fuzz_$TARGET" --parallel "${QUILLMAR_FUZZ_JOBS:-$(nproc)}"

SCRATCH="$BUILD/corpus/$TARGET"
CRASHES="fuzz/crashes/$TARGET"
mkdir -p "$SCRATCH" "$CRASHES" "$BUILD/logs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# libFuzzer adds what it finds to the first folder only: the scratch one.
status=0
"$BUILD/fuzz/fuzz_$TARGET" "$SCRATCH" "fuzz/corpus/$TARGET" \
  -max_total_time="$DURATION" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$CRASHES/" 2>&1 | tee "$BUILD/logs/$TARGET.log" | grep -v '^#[0-9].*\(NEW\|REDUCE\|pulse\)' || status=${PIPESTATUS[0]}
if [ "$KEEP" = 1 ]; then
  "$BUILD/fuzz/fuzz_$TARGET" -merge=1 "fuzz/corpus/$TARGET" "$SCRATCH" >/dev/null 2>&1
  echo "merged new inputs into fuzz/corpus/$TARGET"
fi
exit "$status"
