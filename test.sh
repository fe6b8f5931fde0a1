#!/usr/bin/env bash
# Builds Quillmar and runs every test, headless. On a fresh Debian 12 machine
# it first installs the Debian packages the build needs.
set -euo pipefail
cd "$(dirname "$0")"

source scripts/setup.sh all

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$JOBS"
# Every test program once more, whole and shuffled, as an unprivileged user
# in a German locale at screen scale 2.
scripts/test-unprivileged.sh
# The tests whose code runs on other threads once more, built with
# ThreadSanitizer in build-tsan/.
JOBS="$JOBS" scripts/tsan.sh
