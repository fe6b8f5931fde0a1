#!/usr/bin/env bash
# Runs every test program in build/ repeated and in shuffled order, pinned to
# one processor beside a busy loop on the same processor:
#   scripts/sweep.sh [REPEAT] [CPU]
# (defaults: 3 repeats, processor 0). It shows what CI's single shuffled run
# does not: a test that leans on what an earlier run of the same program
# left behind, or on a machine with time to spare. It takes far longer than
# CI allows, so it is run by hand; build first (./test.sh or scripts/setup.sh
# all). A failure prints the command that replays its order and the end of
# its output.
set -euo pipefail
cd "$(dirname "$0")/.."
REPEAT=${1:-3}
CPU=${2:-0}
[[ "$REPEAT" =~ ^[0-9]+$ && "$CPU" =~ ^[0-9]+$ ]] || { echo "usage: scripts/sweep.sh [REPEAT] [CPU]" >&2; exit 2; }

programs=()
while IFS= read -r p; do programs+=("$p"); done \
  < <(find build/tests -type f -name '*_tests' -perm -u+x | sort)
[ ${#programs[@]} -gt 0 ] || { echo "sweep: no test programs under build/tests (build first)" >&2; exit 1; }

taskset -c "$CPU" sh -c 'while :; do :; done' &
busy=$!
logs=$(mktemp -d)
trap 'kill $busy 2>/dev/null || true; rm -rf "$logs"' EXIT

export QT_QPA_PLATFORM=offscreen
failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  start=$SECONDS
  seed=$((RANDOM % 99999 + 1))
  if taskset -c "$CPU" "$program" --gtest_repeat="$REPEAT" --gtest_shuffle --gtest_random_seed="$seed" \
       --gtest_brief=1 > "$logs/$name.log" 2>&1; then
    echo "sweep: $name passed ($((SECONDS - start)) s)"
  else
    failed+=("$name")
    echo "sweep: $name FAILED (replay: $program --gtest_repeat=$REPEAT --gtest_shuffle --gtest_random_seed=$seed)"
    tail -n 40 "$logs/$name.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "sweep: failed: ${failed[*]}"
  exit 1
fi
echo "sweep: all ${#programs[@]} test programs passed $REPEAT times shuffled on processor $CPU beside a busy loop"
