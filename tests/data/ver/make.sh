#!/usr/bin/env bash
# Builds the version-resource fixtures with mingw-w64: windres compiles each
# .rc, gcc links it into a tiny program or library without the C run time.
#   full.exe       PE32+ (x86-64), every string, one translation
#   partial.dll    PE32 (i686), some strings missing or blank, German
#   twotrans.exe   PE32 (i686), two translations
#   notrans.dll    PE32+, no translation table
#   noversion.dll  PE32+, a string table but no version resource
#   noresource.exe PE32+, no resources at all
# Not built here: two .NET Framework programs as published, whose strings
# are all under the language-neutral translation 0000/04B0, from the npm
# package node-windows 0.1.14 (MIT; its bin/winsw/winsw.exe, Windows Service
# Wrapper, MIT, and bin/sudowin/Sudowin.Common.dll, Sudowin, BSD licence):
#   winsw.exe, Sudowin.Common.dll (their licences: node-windows.LICENSE,
#   Sudowin.LICENSE.txt)
set -euo pipefail
cd "$(dirname "$0")"
cflags=(-Os -s -nostdlib -fno-asynchronous-unwind-tables -Wl,--no-insert-timestamp)

build() {  # build ARCH KIND OUT [RC]
  local arch=$1 kind=$2 out=$3 rc=${4:-}
  local objs=() entry
  if [ -n "$rc" ]; then
    "$arch-w64-mingw32-windres" -c 1252 -O coff -o "$out.res.o" "$rc"
    objs+=("$out.res.o")
  fi
  if [ "$kind" = dll ]; then
    entry=DllMain; [ "$arch" = i686 ] && entry=_DllMain@12
    "$arch-w64-mingw32-gcc" "${cflags[@]}" -shared -DLIBRARY -e "$entry" -o "$out" tiny.c "${objs[@]}"
  else
    entry=start; [ "$arch" = i686 ] && entry=_start
    "$arch-w64-mingw32-gcc" "${cflags[@]}" -e "$entry" -o "$out" tiny.c "${objs[@]}"
  fi
  rm -f "$out.res.o"
}

build x86_64 exe full.exe full.rc
build i686 dll partial.dll partial.rc
build i686 exe twotrans.exe twotrans.rc
build x86_64 dll notrans.dll notrans.rc
build x86_64 dll noversion.dll noversion.rc
build x86_64 exe noresource.exe

# Damaged: the version block claims more bytes than its resource holds (the
# system's library copies that many from wherever they lie).
python3 - . <<'PY'
import sys
here = sys.argv[1]
data = bytearray(open(here + '/notrans.dll', 'rb').read())
block = data.find('VS_VERSION_INFO'.encode('utf-16-le')) - 6
data[block + 1] = 0xFF  # wLength, high byte
open(here + '/block-past-resource.dll', 'wb').write(data)
PY

# full.exe under a name Windows-1252 cannot hold (Cyrillic): the version
# functions get the name as it is.
cp full.exe Программа.exe
