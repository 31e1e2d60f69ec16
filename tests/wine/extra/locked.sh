#!/usr/bin/env bash
# A file that another process holds open without read sharing gives, for
# every served kind, the same tip and result as a file that does not exist.
set -euo pipefail
: "${SRC:?}" "${BUILD:?}" "${PEEKWELL_EXE:?}"
locker="$BUILD/locker.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -o "$locker" "$SRC/tests/wine/locker.c"
work=$(mktemp -d "$BUILD/locked.XXXXXX")
trap 'rm -rf "$work"' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }
# The tip of a file without its path.
tip() { { wine "$PEEKWELL_EXE" --json "$(winpath "$1")" 2>/dev/null || true; } | sed 's/^{"path": "[^"]*", //'; }

pass=0 fail=0
for ext in mp3 wav wma ogg ape txt ini bat log diz que bak lnk exe dll ocx; do
  sample=$(ls "$SRC"/samples/*."$ext" 2>/dev/null | head -n 1 || true)
  [ -n "$sample" ] || continue
  cp "$sample" "$work/held.$ext"
  rm -f "$work/ready" "$work/release"
  wine "$locker" "$(winpath "$work/held.$ext")" "$(winpath "$work/ready")" "$(winpath "$work/release")" &
  locker_pid=$!
  for _ in $(seq 1 300); do [ -e "$work/ready" ] && break; sleep 0.1; done
  if [ ! -e "$work/ready" ]; then
    echo "locked: .$ext: the locker did not start"; fail=$((fail + 1))
    touch "$work/release"; wait "$locker_pid" || true; continue
  fi
  got=$(tip "$work/held.$ext")
  touch "$work/release"
  wait "$locker_pid" || true
  want=$(tip "$work/missing.$ext")
  if [ "$got" = "$want" ]; then
    pass=$((pass + 1))
  else
    echo "locked: .$ext: got $got, want $want"; fail=$((fail + 1))
  fi
done
echo "locked: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
