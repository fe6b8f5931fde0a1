#!/usr/bin/env bash
# Builds Quillmar (installing what the build needs on a fresh Debian 12
# machine) and starts the desktop program with the given arguments:
#   ./run.sh [PSD|Face|Serif|Explorer|Music|Debug]
set -euo pipefail
cd "$(dirname "$0")"

# Only the program and the plug-in (and the libraries they link) are built
# here; ./test.sh builds the rest.
source scripts/setup.sh Quillmar_Desktop Quillmar_Extension >&2

exec build/desktop/Quillmar_Desktop "$@"
