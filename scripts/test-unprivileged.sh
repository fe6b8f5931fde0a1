#!/usr/bin/env bash
# Runs every test program in build/ once more, whole (all of its cases in one
# process, in shuffled order), as an unprivileged user, in a German locale,
# at screen scale 2, with HOME and TMPDIR in a fresh folder of that user (the
# temporary folder is named "zzz", so it sorts after its siblings). ctest runs
# each case in a process of its own as the caller; this run shows what
# depends on that: the order of cases, state they share, permissions that the
# superuser ignores, the user's locale and screen.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(pwd)/build

programs=()
while IFS= read -r p; do programs+=("$p"); done \
  < <(find "$BUILD/tests" -type f -name '*_tests' -perm -u+x | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "test-unprivileged: no test programs under $BUILD/tests" >&2
  exit 1
fi

work=$(mktemp -d)
opened=()
cleanup() {
  for d in "${opened[@]}"; do chmod o-x "$d"; done
  rm -rf "$work"
}
trap cleanup EXIT

runas=()
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  runas=(setpriv --reuid="$(id -u $user)" --regid="$(id -g $user)" --clear-groups --)
  # The user must reach the programs: folders above the build tree that
  # others cannot pass through are opened for passing (not for listing)
  # during the run.
  d=$BUILD
  while [ "$d" != / ]; do
    d=$(dirname "$d")
    if [ -z "$(find "$d" -maxdepth 0 -perm -o+x)" ]; then
      chmod o+x "$d"
      opened+=("$d")
    fi
  done
  chown "$user:$(id -gn $user)" "$work"
  if ! "${runas[@]}" test -r "${programs[0]}" -a -x "${programs[0]}"; then
    echo "test-unprivileged: $user cannot run the programs in $BUILD (is the tree readable by others?)" >&2
    exit 1
  fi
fi
home=$work/home
"${runas[@]}" mkdir -m 700 "$home" "$home/zzz" "$home/run"

failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  log=$work/$name.log
  status=0
  (cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$home/zzz" XDG_RUNTIME_DIR="$home/run" \
     LANG=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 \
     ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
     "${runas[@]}" "$program" --gtest_shuffle) > "$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    cat "$log"
    failed+=("$name")
  fi
  # The verdict, the seed of the shuffle and every skip with its reason.
  grep -E '^Note: Randomizing|^\[  (PASSED|FAILED|SKIPPED) +\] [0-9]' "$log" | sed "s/^/$name: /" || true
  grep -A1 -E ': Skipped$' "$log" | grep -vE ': Skipped$|^--$' | sed "s/^/$name:   skipped: /" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "test-unprivileged: failed: ${failed[*]}" >&2
  exit 1
fi
echo "test-unprivileged: all ${#programs[@]} test programs passed whole, shuffled, as $(${runas[@]} id -un)"
