# Shortcut: made by Wine's own shell-link object (IShellLinkA +
# IPersistFile::Save) through tests/data/lnk/makelnk.c, in a scratch prefix.
set -euo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/peekwell-sample-lnk.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
x86_64-w64-mingw32-gcc -O2 -o "$scratch/makelnk.exe" ../tests/data/lnk/makelnk.c -lole32 -luuid
wineboot -i >/dev/null 2>&1
cp "$scratch/makelnk.exe" "$WINEPREFIX/drive_c/makelnk.exe"
wine 'C:\makelnk.exe' 'C:\notes.lnk' 'C:\windows\notepad.exe' -a 'C:\users\Public\notes.txt' \
  -w 'C:\users\Public' -d 'Opens the notes in Notepad'
cp "$WINEPREFIX/drive_c/notes.lnk" notes.lnk
