#!/usr/bin/env bash
# Makes the README's pictures again: builds the picture program (through
# scripts/setup.sh), runs every tool window offscreen on files it generates
# in a temporary home, and writes docs/*.png (each under 150 KB). Run it from anywhere after a change that alters a window:
#   scripts/screenshots.sh [OUTPUT_FOLDER]     (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."

# The picture program and the desktop library it runs, not the tests.
source scripts/setup.sh quillmar_screenshots >&2

out=${1:-docs}
QT_QPA_PLATFORM=offscreen build/tests/screenshots/quillmar_screenshots "$out"
ls -l "$out"/*.png
