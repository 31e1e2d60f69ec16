#!/usr/bin/env bash
# Shortcut tips through Wine's own shell-link object: peekwell.exe under
# Wine must give, byte for byte, the tip the fixture table holds for every
# .lnk row (the tips the native build gives through our .lnk stand-in).
#
# Environment (set by tests/wine/run): PEEKWELL_EXE, WINEPREFIX, and SRC
# (default: this source tree).
set -euo pipefail
SRC=${SRC:-$(cd "$(dirname "$0")/../../.." && pwd)}
: "${PEEKWELL_EXE:?PEEKWELL_EXE must name the Windows peekwell.exe}"
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

exec python3 - "$SRC" "$PEEKWELL_EXE" <<'PY'
import glob, os, subprocess, sys

src, exe = sys.argv[1], sys.argv[2]

def unescape(text):
    out, i = bytearray(), 0
    simple = {'r': b'\r', 'n': b'\n', 't': b'\t', '\\': b'\\'}
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            e = text[i + 1]
            if e == 'x':
                out.append(int(text[i + 2:i + 4], 16)); i += 4; continue
            out += simple[e]; i += 2; continue
        out += c.encode('latin-1'); i += 1
    return bytes(out)

rows = []
for table in sorted(glob.glob(os.path.join(src, 'tests', 'fixtures', '*.tsv'))):
    # Paths are UTF-8 (names the code page lacks among them); tips are escaped ASCII.
    for line in open(table, encoding='utf-8'):
        line = line.rstrip('\r\n')
        if not line or line.startswith('#'):
            continue
        cols = line.split('\t')
        if cols[0].lower().endswith('.lnk'):
            tip = cols[3] if len(cols) > 3 else cols[2]
            rows.append((cols[0], unescape(tip)))
if not rows:
    sys.exit('lnk.sh: no .lnk rows in the fixture table')

def wine_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')

# One process over all rows: with several files each tip ends in a NUL.
args = [wine_path(os.path.join(src, p)) for p, _ in rows]
run = subprocess.run(['wine', exe, '--raw'] + args, stdout=subprocess.PIPE)
out = run.stdout
if len(rows) > 1 and out.endswith(b'\0'):
    out = out[:-1]
tips = out.split(b'\0') if len(rows) > 1 else [out]
failed = 0
if len(tips) != len(rows):
    print('lnk.sh: peekwell.exe gave %d tips for %d files (status %d)' % (len(tips), len(rows), run.returncode))
    failed = 1
for (path, expected), got in zip(rows, tips):
    if got != expected:
        failed += 1
        print('lnk.sh: %s differs under Wine\n  native: %r\n  wine:   %r' % (path, expected, got))
print('lnk.sh: %d shortcut tips compared, %d differ' % (len(rows), failed))
sys.exit(1 if failed else 0)
PY
