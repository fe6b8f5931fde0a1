#!/usr/bin/env bash
# Builds Quillmar (installing what the build needs on a fresh Debian 12
# machine) and starts the desktop program with the given arguments:
#   ./run.sh [PSD|Face|Serif|Explorer|Music|Debug]
set -euo pipefail
cd "$(dirname "$0")"

source scripts/setup.sh >&2

exec build/desktop/Quillmar_Desktop "$@"
