#!/usr/bin/env bash
# Times our readers against other programs' readers on the same bytes: each section in scripts/peers/ runs in turn.
set -euo pipefail; for section in "$(dirname "$0")"/peers/*.sh; do source "$section"; done
