#!/usr/bin/env bash
# Other programs' handlers and one product per version, under Wine:
# - regsvr32 over a foreign .mp3 handler records it, and regsvr32 /u gives
#   it back; a handler another class writes after registration survives
#   regsvr32 /u;
# - the package does the same on install and uninstall;
# - two packages of the same version that differ in their contents give
#   one product (the second is refused or replaces the first, never a
#   second entry in Apps).
#
# Environment (set by tests/wine/run): SRC, BUILD (the x86_64 build, with
# its packages), WINEPREFIX (a prefix of this step's own).
set -uo pipefail
SRC=${SRC:-$(cd "$(dirname "$0")/../../.." && pwd)}
: "${BUILD:?BUILD must name the x86_64 build}"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

ours='{DFE8E747-F90A-4F74-A8B2-ABFAED3B3629}'
foreign='{11111111-2222-3333-4444-555555555555}'
later='{66666666-7777-8888-9999-AAAAAAAAAAAA}'
handler='\shellex\{00021500-0000-0000-C000-000000000046}'
failed=0
fail() {
  echo "foreign.sh: $*"
  failed=$((failed + 1))
}
# The default value of HKCR\EXT's handler key, in the 64-bit view.
handler_of() {
  wine reg query "HKCR\\$1$handler" /ve /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_SZ[[:space:]]*//p'
}
set_handler() { wine reg add "HKCR\\$1$handler" /ve /d "$2" /f /reg:64 >/dev/null 2>&1; }
expect_handler() {
  local got
  got=$(handler_of "$1")
  [ "$got" = "$2" ] || fail "$3: the $1 handler is '$got', not '$2'"
}

# After the removal WHAT: .mp3's earlier handler given back, .wav's later
# one left, .txt's key gone with the record; then the foreign keys go too.
kept_after() {
  expect_handler .mp3 "$foreign" "$1"
  expect_handler .wav "$later" "$1"
  expect_handler .txt "" "$1"
  if wine reg query 'HKLM\Software\Peekwell' /reg:64 >/dev/null 2>&1; then
    fail "$1: the record key is still there"
  fi
  wine reg delete "HKCR\\.mp3$handler" /f /reg:64 >/dev/null 2>&1
  wine reg delete "HKCR\\.wav$handler" /f /reg:64 >/dev/null 2>&1
}

# --- regsvr32 ---------------------------------------------------------------------
dir=$WINEPREFIX/drive_c/foreign
mkdir -p "$dir"
cp "$BUILD/shellext/dll/Peekwell.dll" "$dir/"
dll='C:\foreign\Peekwell.dll'
set_handler .mp3 "$foreign" || fail "no foreign .mp3 handler written"
wine regsvr32 /s "$dll" || fail "regsvr32 failed"
expect_handler .mp3 "$ours" "registered"
recorded=$(wine reg query 'HKLM\Software\Peekwell' /v ".mp3$handler" /reg:64 2>/dev/null | tr -d '\r' |
  sed -n 's/.*REG_SZ[[:space:]]*//p')
[ "$recorded" = "$foreign" ] || fail "the record of the .mp3 handler is '$recorded'"
set_handler .wav "$later" || fail "no later .wav handler written"
wine regsvr32 /u /s "$dll" || fail "regsvr32 /u failed"
kept_after "unregistered"

msi=$(ls "$BUILD"/Peekwell-*-x64.msi 2>/dev/null | head -n 1)
rows=$BUILD/package-native/installer/peekwell_msi_rows
if [ -z "$msi" ] || [ ! -x "$rows" ]; then
  fail "no package or row tool in $BUILD"
else
  winmsi=$(printf 'Z:%s' "${msi//\//\\}")

  # --- the package, the same way ----------------------------------------------------
  set_handler .mp3 "$foreign" || fail "no foreign .mp3 handler written"
  wine msiexec /i "$winmsi" /qn >/dev/null 2>&1 || fail "msiexec /i failed"
  expect_handler .mp3 "$ours" "installed"
  set_handler .wav "$later" || fail "no later .wav handler written"
  wine msiexec /x "$winmsi" /qn >/dev/null 2>&1 || fail "msiexec /x failed"
  kept_after "uninstalled"

  # --- one product per version ------------------------------------------------------
  version=$(basename "$msi" | sed 's/^Peekwell-\(.*\)-x64\.msi$/\1/')
  other=$WINEPREFIX/other-build
  mkdir -p "$other"
  # Another build of the same version: the same DLLs with one byte more
  # at their end (which the loader ignores).
  for arch in x64 x86; do
    cp "$BUILD/binaries/$arch/Peekwell.dll" "$other/$arch.dll"
    printf '\0' >>"$other/$arch.dll"
  done
  "$SRC/installer/build-msi" "$rows" "$other/x64.dll" "$other/x86.dll" "$version" "$other/Peekwell.msi" >/dev/null ||
    fail "the second package could not be built"
  winother=$(printf 'Z:%s' "${other//\//\\}\\Peekwell.msi")
  wine msiexec /i "$winmsi" /qn >/dev/null 2>&1 || fail "msiexec /i of the first build failed"
  wine msiexec /i "$winother" /qn >/dev/null 2>&1
  wine reg export HKLM "$(printf 'Z:%s' "${other//\//\\}\\hklm.reg")" /reg:64 /y >/dev/null 2>&1
  products=$(python3 "$SRC/tests/wine/regsnap.py" products "$other/hklm.reg" Peekwell | tr '\n' ' ')
  [ "$products" = "$version " ] || fail "two builds of $version give the products '$products'"
  expect_handler .txt "$ours" "two builds installed"
  wine msiexec /x "$winmsi" /qn >/dev/null 2>&1
  wine msiexec /x "$winother" /qn >/dev/null 2>&1
fi

if [ "$failed" -ne 0 ]; then
  echo "foreign.sh: $failed failed"
  exit 1
fi
echo "foreign.sh: regsvr32 and the package keep other handlers; one product per version"
