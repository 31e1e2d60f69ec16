#!/usr/bin/env bash
# peekwell --status under Wine, from the 64-bit and the 32-bit tool: both
# DLLs registered (every kind reaches the handler, exit 0); a ProgID that
# carries another program's handler (exit 1, that kind named); the 64-bit
# DLL missing (exit 1); the 32-bit view unregistered (exit 0, the view
# named), then the 64-bit one (exit 1). Everything is unregistered again at
# the end.
#
# Environment (set by tests/wine/run): SRC, BUILD (the x86_64 build, the
# i686 one beside it or in PEEKWELL_I686_BUILD), WINEPREFIX.
set -uo pipefail
: "${SRC:?}" "${BUILD:?}" "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
i686_build=${PEEKWELL_I686_BUILD:-$(dirname "$BUILD")/build-win-i686}
class='{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}'
foreign='{11111111-2222-3333-4444-555555555555}'
query_info='{00021500-0000-0000-C000-000000000046}'
choice='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.mp3\UserChoice'

pass=0 fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "status: FAIL $*"; }

# Runs both tools' --status: each must exit with WANT and print every
# line of the pattern list on stdin (grep -F, one a line); both reports
# must be the same.
expect() {
  local what=$1 want=$2 exe out got line
  local -a reports=()
  local patterns
  patterns=$(cat)
  for exe in "$BUILD/peekwell.exe" "$i686_build/peekwell.exe"; do
    out=$(wine "$exe" --status 2>&1 | tr -d '\r'; exit "${PIPESTATUS[0]}")
    got=$?
    reports+=("$out")
    if [ "$got" -eq "$want" ]; then ok; else bad "$what: $(basename "$(dirname "$exe")") exit $got, expected $want"; fi
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      if printf '%s\n' "$out" | grep -qF -- "$line"; then ok; else
        bad "$what: no line '$line' in:"; printf '%s\n' "$out" | sed 's/^/    /'
      fi
    done <<<"$patterns"
  done
  [ "${reports[0]}" = "${reports[1]}" ] && ok || bad "$what: the 64-bit and the 32-bit tool differ"
}

dir='C:\peekwell status'
unix="$WINEPREFIX/drive_c/peekwell status"
mkdir -p "$unix/x64" "$unix/x86"
cp "$BUILD/shellext/dll/Peekwell.dll" "$unix/x64/Peekwell.dll"
cp "$i686_build/shellext/dll/Peekwell.dll" "$unix/x86/Peekwell.dll"
wine regsvr32 /s "$dir\\x64\\Peekwell.dll" || bad "regsvr32 of the x64 DLL"
wine 'C:\windows\syswow64\regsvr32.exe' /s "$dir\\x86\\Peekwell.dll" || bad "regsvr32 of the x86 DLL"

expect "both registered" 0 <<EOT
.mp3: Peekwell's handler $class, from HKCR\\.mp3\\shellex\\$query_info
.bat: Peekwell's handler $class
(x64), on the Approved list
(x86), on the Approved list
Every kind reaches Peekwell's handler.
EOT

# The user's choice for .mp3 is a program whose ProgID has its own handler.
wine reg add "$choice" /v ProgId /d Player.mp3 /f /reg:64 >/dev/null 2>&1 || bad "reg add UserChoice"
wine reg add "HKCR\\Player.mp3\\ShellEx\\$query_info" /ve /d "$foreign" /f /reg:64 >/dev/null 2>&1 ||
  bad "reg add the ProgID's handler"
expect "a ProgID with a foreign handler" 1 <<EOT
.mp3: another program's handler $foreign, from HKCR\\Player.mp3\\shellex\\$query_info (ProgID Player.mp3, the user's choice, carries its own handler key, which comes first)
.wav: Peekwell's handler $class
1 of 16 kinds do not name Peekwell's handler.
EOT
wine reg delete "$choice" /f /reg:64 >/dev/null 2>&1
wine reg delete 'HKCR\Player.mp3' /f /reg:64 >/dev/null 2>&1

mv "$unix/x64/Peekwell.dll" "$unix/x64/Peekwell.moved"
expect "the x64 DLL missing" 1 <<EOT
\\x64\\Peekwell.dll (missing), on the Approved list
The file browser (x64) cannot load Peekwell's handler from its view.
EOT
mv "$unix/x64/Peekwell.moved" "$unix/x64/Peekwell.dll"

wine 'C:\windows\syswow64\regsvr32.exe' /u /s "$dir\\x86\\Peekwell.dll" || bad "regsvr32 /u of the x86 DLL"
expect "the 32-bit view unregistered" 0 <<EOT
32-bit view: $class is not registered, not on the Approved list
Every kind reaches Peekwell's handler.
EOT
wine 'C:\windows\syswow64\regsvr32.exe' /s "$dir\\x86\\Peekwell.dll" || bad "regsvr32 of the x86 DLL"
wine regsvr32 /u /s "$dir\\x64\\Peekwell.dll" || bad "regsvr32 /u of the x64 DLL"
expect "the 64-bit view unregistered" 1 <<EOT
64-bit view: $class is not registered, not on the Approved list
The file browser (x64) cannot load Peekwell's handler from its view.
EOT
wine 'C:\windows\syswow64\regsvr32.exe' /u /s "$dir\\x86\\Peekwell.dll"
echo "status: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
