#!/usr/bin/env bash
# Registration from folders whose names the ANSI code page (1252) cannot
# hold: one in Cyrillic, one in Japanese with a blank. regsvr32 of both
# architectures, then install.cmd of the zip's layout, from each; the
# InprocServer32 value must name the DLL itself (no '?' in place of the
# characters), and the COM client, 64-bit and 32-bit, must get every tip of
# the fixture table through the shell's own routes. Everything is
# unregistered again at the end.
#
# Environment (set by tests/wine/run): SRC, BUILD (the x86_64 build, the
# i686 one beside it or in PEEKWELL_I686_BUILD), WINEPREFIX.
set -uo pipefail
: "${SRC:?}" "${BUILD:?}" "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
i686_build=${PEEKWELL_I686_BUILD:-$(dirname "$BUILD")/build-win-i686}
class='{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}'
winpath() { printf 'Z:%s' "${1//\//\\}"; }

pass=0 fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "unicode-folders: FAIL $*"; }

# The InprocServer32 value of VIEW (64 or 32) as the registry holds it,
# read by the regdump of that architecture (UTF-8 out).
server_of() {
  local view=$1 dump out
  [ "$view" = 64 ] && dump=$BUILD/tests/wine/peekwell_regdump.exe || dump=$i686_build/tests/wine/peekwell_regdump.exe
  out=$(mktemp "$WINEPREFIX/server.XXXXXX")
  wine "$dump" "$(winpath "$out")" "HKCR\\CLSID\\$class\\InprocServer32" >/dev/null 2>&1
  sed -n 's/^@="\(.*\)"\r\{0,1\}$/\1/p' "$out" | sed 's/\\\\/\\/g'
  rm -f "$out"
}
# The value must name the DLL: its full path, or (with a blank in it) a
# short form without one; never a '?' for a character.
check_server() {
  local what=$1 view=$2 full=$3 got
  got=$(server_of "$view")
  if [ -z "$got" ]; then
    bad "$what: no InprocServer32 value in the $view-bit view"
  elif [[ "$got" == *'?'* ]]; then
    bad "$what: the $view-bit InprocServer32 value lost characters: $got"
  elif [ "$got" = "$full" ] || { [[ "$full" == *" "* ]] && [[ "$got" != *" "* ]]; }; then
    ok
  else
    bad "$what: the $view-bit InprocServer32 value is '$got', expected '$full' or its short form"
  fi
}
client() {
  local what=$1 exe=$2 out
  out=$(wine "$exe" "$(winpath "$SRC")" --tips 2>&1 | tr -d '\r')
  if printf '%s\n' "$out" | grep -q '^client: [0-9]* passed, 0 failed$'; then
    ok
  else
    bad "$what: the COM client: $(printf '%s\n' "$out" | grep -E '^(FAIL|client: [0-9]+ passed)' | head -n 3)"
  fi
}
status() {
  local what=$1 want=$2 got
  shift 2
  "$@" >"$WINEPREFIX/unicode-last" 2>&1
  got=$?
  if [ "$got" -eq "$want" ]; then ok; else bad "$what: exit status $got, expected $want"; sed 's/^/    /' "$WINEPREFIX/unicode-last"; fi
}

folders=('C:\users\Дмитрий\Peekwell' 'C:\ピーク ウェル')
for dir in "${folders[@]}"; do
  unix=$WINEPREFIX/drive_c/${dir#C:\\}
  unix=${unix//\\//}
  mkdir -p "$unix/x64" "$unix/x86"
  cp "$BUILD/shellext/dll/Peekwell.dll" "$unix/x64/Peekwell.dll"
  cp "$i686_build/shellext/dll/Peekwell.dll" "$unix/x86/Peekwell.dll"
  cp "$SRC/shellext/dll/install.cmd" "$SRC/shellext/dll/uninstall.cmd" "$unix/"

  status "regsvr32 in $dir" 0 wine regsvr32 /s "$dir\\x64\\Peekwell.dll"
  status "the 32-bit regsvr32 in $dir" 0 wine 'C:\windows\syswow64\regsvr32.exe' /s "$dir\\x86\\Peekwell.dll"
  check_server "regsvr32 in $dir" 64 "$dir\\x64\\Peekwell.dll"
  check_server "regsvr32 in $dir" 32 "$dir\\x86\\Peekwell.dll"
  client "regsvr32 in $dir, 64-bit" "$BUILD/tests/wine/peekwell_com_client.exe"
  client "regsvr32 in $dir, 32-bit" "$i686_build/tests/wine/peekwell_com_client.exe"
  status "regsvr32 /u in $dir" 0 wine regsvr32 /u /s "$dir\\x64\\Peekwell.dll"
  status "the 32-bit regsvr32 /u in $dir" 0 wine 'C:\windows\syswow64\regsvr32.exe' /u /s "$dir\\x86\\Peekwell.dll"
  [ -z "$(server_of 64)" ] && [ -z "$(server_of 32)" ] && ok || bad "$dir: still registered after /u"

  # cmd reads its script in the console's code page; the folder's name
  # reaches it only through %~dp0, which holds it whole.
  status "install.cmd in $dir" 0 wine cmd /c "$dir\\install.cmd"
  check_server "install.cmd in $dir" 64 "$dir\\x64\\Peekwell.dll"
  check_server "install.cmd in $dir" 32 "$dir\\x86\\Peekwell.dll"
  client "install.cmd in $dir, 64-bit" "$BUILD/tests/wine/peekwell_com_client.exe"
  client "install.cmd in $dir, 32-bit" "$i686_build/tests/wine/peekwell_com_client.exe"
  status "uninstall.cmd in $dir" 0 wine cmd /c "$dir\\uninstall.cmd"
  [ -z "$(server_of 64)" ] && [ -z "$(server_of 32)" ] && ok || bad "$dir: still registered after uninstall.cmd"
done
echo "unicode-folders: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
