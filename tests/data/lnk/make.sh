#!/usr/bin/env bash
# Makes the shortcut fixtures of this folder through Wine's own shell-link
# object: makelnk.c (IShellLinkA + IPersistFile::Save) is built with mingw
# and run in a scratch Wine prefix, where the targets are made to exist
# first (the object resolves a path against its own drive mapping).
#
#   tests/data/lnk/make.sh        (needs x86_64-w64-mingw32-gcc and wine)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/peekwell-lnk.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Arguments pass in UTF-8; the prefix's ANSI code page is Windows-1252, as
# in the native build.
export LANG=C.UTF-8

x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -o "$scratch/makelnk.exe" "$here/makelnk.c" -lole32 -luuid
wineboot -i >/dev/null 2>&1
c="$WINEPREFIX/drive_c"
mkdir -p "$c/Tools" "$c/Work" "$c/out"
: >"$c/Tools/app.exe"
: >"$c/Tools/café.exe"
: >"$c/app.exe"
cp "$scratch/makelnk.exe" "$c/makelnk.exe"

make() {  # NAME TARGET [OPTIONS...]
  local name=$1
  shift
  wine 'C:\makelnk.exe' "C:\\out\\$name" "$@"
}

# A target in a folder, nothing else set.
make folder.lnk 'C:\Tools\app.exe'
# The system's own editor, in the Windows folder.
make notepad.lnk 'C:\windows\notepad.exe'
# A target in a drive's root.
make root.lnk 'C:\app.exe'
# A target on a network share.
make share.lnk '\\server\share\app.exe'
# A target path ending in a backslash.
make backslash.lnk 'C:\Tools\'
# Arguments, start-in folder and comment, plus the details the tip leaves out.
make details.lnk 'C:\Tools\app.exe' -a '--verbose "C:\My Files\report.txt"' -w 'C:\Work' \
  -d 'Opens the report' -i 'C:\Tools\app.exe' 2 -s 3 -k 0x0641
# Start-in folder and comment without arguments.
make startin.lnk 'C:\app.exe' -w 'C:\Work' -d 'Runs from the work folder'
# Arguments and comment of blanks only.
make blanks.lnk 'C:\Tools\app.exe' -a '   ' -w 'C:\Work' -d '  '
# No target at all: only arguments and a comment.
make notarget.lnk - -a '/s' -d 'No target'
# Characters beyond ASCII in the target and the comment (code page 1252).
make accents.lnk 'C:\Tools\café.exe' -d 'naïve déjà vu'
# Arguments longer than the 260-byte buffer the tip reads them into.
make long.lnk 'C:\Tools\app.exe' -a "$(printf 'x%.0s' $(seq 1 300))"

cp "$c"/out/*.lnk "$here/"
# Damaged: a shortcut cut off inside its ID list, and text under the name.
head -c 200 "$here/details.lnk" >"$here/truncated.lnk"
printf 'not a shortcut\r\n' >"$here/notalink.lnk"
ls -l "$here"/*.lnk
# Damaged: the volume label's offset points past the LinkInfo.
python3 - "$here" <<'PY'
import struct, sys
here = sys.argv[1]
data = bytearray(open(here + '/details.lnk', 'rb').read())
info = 0x4C + 2 + struct.unpack_from('<H', data, 0x4C)[0]
volume = info + struct.unpack_from('<I', data, info + 12)[0]
struct.pack_into('<I', data, volume + 12, 0x7FFFFF00)  # VolumeLabelOffset
open(here + '/label-outside.lnk', 'wb').write(data)
PY

# details.lnk under a name Windows-1252 cannot hold (Cyrillic): the
# shell-link object gets the name as it is.
cp "$here/details.lnk" "$here/Ярлык.lnk"
