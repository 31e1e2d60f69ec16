#!/usr/bin/env bash
# Another program's saves go through while a tip is being made, for every
# served kind, in each architecture built (tests/wine/Sharing.cpp).
#
# Environment (set by tests/wine/run): SRC, BUILD (the x86_64 build folder),
# WINEPREFIX; the i686 build folder is $PEEKWELL_I686_BUILD or beside BUILD.
set -euo pipefail
: "${SRC:?}" "${BUILD:?}" "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
winpath() { printf 'Z:%s' "${1//\//\\}"; }
i686=${PEEKWELL_I686_BUILD:-$(dirname "$BUILD")/build-win-i686}
status=0
for build in "$BUILD" "$i686"; do
  exe=$build/tests/wine/peekwell_sharing.exe
  if [ ! -f "$exe" ]; then
    echo "sharing: $exe is missing"; status=1; continue
  fi
  work=$(mktemp -d "$build/sharing.XXXXXX")
  echo "sharing: $(basename "$build")"
  wine "$exe" "$(winpath "$SRC")" "$(winpath "$work")" | tr -d '\r' || status=1
  rm -rf "$work"
done
exit $status
