#!/usr/bin/env bash
# The package owns only its own registry entries: with the Shell Extensions
# and Shell Extensions\Approved keys present and empty before the install,
# both are still there after the uninstall, in both views, and hold nothing
# of ours; between the two, each view's Approved key holds our value.
#
# Environment (set by tests/wine/run): BUILD (the x86_64 build folder, with
# the package), WINEPREFIX.
set -euo pipefail
: "${BUILD:?}" "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
msi=$(ls "$BUILD"/Peekwell-*-x64.msi | head -n 1)
winpath() { printf 'Z:%s' "${1//\//\\}"; }
parent='HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions'
approved="$parent\\Approved"
class='{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}'

pass=0 fail=0
check() {  # check WHAT COMMAND...: the command must succeed
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then pass=$((pass + 1)); else echo "msi-keys: $what"; fail=$((fail + 1)); fi
}
refute() {  # refute WHAT COMMAND...: the command must fail
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then echo "msi-keys: $what"; fail=$((fail + 1)); else pass=$((pass + 1)); fi
}
# Whether KEY of VIEW is there and holds no value and no subkey but those given.
only() {
  local view=$1 key=$2 out allowed
  shift 2
  out=$(wine reg query "$key" "/reg:$view" 2>/dev/null) || return 1
  out=$(tr -d '\r' <<<"$out" | grep -v '^$' | grep -vFx "$key") || true
  for allowed in "$@"; do out=$(grep -vF "$allowed" <<<"$out" || true); done
  [ -z "$out" ]
}

for view in 64 32; do
  wine reg delete "$parent" /f "/reg:$view" >/dev/null 2>&1 || true
  check "the $view-bit keys could not be made" wine reg add "$approved" /f "/reg:$view"
  # reg add gives the key an empty default value: no value at all is left.
  wine reg delete "$approved" /ve /f "/reg:$view" >/dev/null 2>&1 || true
  check "the $view-bit Approved key is not empty before the install" only "$view" "$approved"
done

check "msiexec /i failed" wine msiexec /i "$(winpath "$msi")" /qn
for view in 64 32; do
  check "installed: no Approved value in the $view-bit view" wine reg query "$approved" /v "$class" "/reg:$view"
done

check "msiexec /x failed" wine msiexec /x "$(winpath "$msi")" /qn
for view in 64 32; do
  check "uninstalled: the $view-bit Shell Extensions key is gone" wine reg query "$parent" "/reg:$view"
  check "uninstalled: the $view-bit Approved key is gone" wine reg query "$approved" "/reg:$view"
  refute "uninstalled: the $view-bit Approved value is still there" \
    wine reg query "$approved" /v "$class" "/reg:$view"
  check "uninstalled: the $view-bit Approved key is not empty" only "$view" "$approved"
  check "uninstalled: the $view-bit Shell Extensions key holds more than Approved" \
    only "$view" "$parent" "$approved"
done

echo "msi-keys: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
