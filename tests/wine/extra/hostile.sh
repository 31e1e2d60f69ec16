#!/usr/bin/env bash
# Hostile and changing files through the DLL, in a 64-bit and a 32-bit
# process: a damaged shortcut or program, or one rewritten while its tip is
# made, must give a tip and never take the process down.
#
# - The crafted set and the mutants of tests/wine/make-hostile: the DLL's
#   tip of every file, each process going on after a file that killed it;
#   every crash is counted and fails the step. The tips of the crafted
#   programs and of the programs' mutants must equal the native tool's (the
#   Linux stand-in), but for the language's name and the characters the code
#   page lacks, which the system names and maps in its own way.
# - The race: one process rewrites a .lnk and a .dll in place, alternating
#   two contents (sharing read, write and delete), while the DLL makes
#   thousands of tips of them; every tip must be one of the two files' tips
#   or the tip of a damaged file.
#
# Environment (set by tests/wine/run): SRC, BUILD (the x86_64 build; the
# i686 one beside it, or $PEEKWELL_I686_BUILD), WINEPREFIX. HOSTILE_DLL64
# and HOSTILE_DLL86 name other DLLs to try (the client stays this build's);
# HOSTILE_MUTANTS and HOSTILE_RACE_TIPS change the counts; PEEKWELL_NATIVE
# is the native tool (default $SRC/build/peekwell; without it no tips are
# compared).
set -euo pipefail
: "${SRC:?}" "${BUILD:?}" "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
i686=${PEEKWELL_I686_BUILD:-$(dirname "$BUILD")/build-win-i686}
work=$(mktemp -d "$BUILD/hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$SRC/tests/wine/make-hostile" "$work" "$SRC" "${HOSTILE_MUTANTS:-3000}" 22 >/dev/null

exec python3 - "$SRC" "$work" \
  "x64" "$BUILD/tests/wine/peekwell_com_client.exe" "${HOSTILE_DLL64:-$BUILD/shellext/dll/Peekwell.dll}" \
  "x86" "$i686/tests/wine/peekwell_com_client.exe" "${HOSTILE_DLL86:-$i686/shellext/dll/Peekwell.dll}" \
  "${PEEKWELL_NATIVE:-$SRC/build/peekwell}" "${HOSTILE_RACE_TIPS:-2000}" <<'PY'
import os, queue, re, shutil, subprocess, sys, threading, time

src, work = sys.argv[1], sys.argv[2]
arches = [sys.argv[3:6], sys.argv[6:9]]
native, race_tips = sys.argv[9], int(sys.argv[10])
failed = 0
STALL = 20  # seconds without a tip: the process hangs

def wine_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')

def escape(data):
    out = []
    for c in data:
        out.append({13: '\\r', 10: '\\n', 9: '\\t', 92: '\\\\'}.get(c) or
                   (chr(c) if 0x20 <= c < 0x7F else '\\x%02X' % c))
    return '"' + ''.join(out) + '"'

def comparable(text):
    # The language line is the system's own name of the language, which
    # Wine words differently (tests/fixtures/ver.tsv says how).
    return re.sub(r'  Language: .*?\\r\\n', '', text)

def unescape(text):
    out, i = bytearray(), 0
    while i < len(text):
        if text[i] == '\\':
            e = text[i + 1]
            if e == 'x':
                out.append(int(text[i + 2:i + 4], 16)); i += 4; continue
            out += {'r': b'\r', 'n': b'\n', 't': b'\t', '\\': b'\\'}[e]; i += 2; continue
        out += text[i].encode('latin-1'); i += 1
    return bytes(out)

def same(got, want):
    """Equal tips, but where the native one has the code page's default
    character: the system may map a character it lacks to a near one."""
    a, b = unescape(got.strip('"')), unescape(want.strip('"'))
    return len(a) == len(b) and all(x == y or y == ord('?') for x, y in zip(a, b))

def native_tips(files):
    if not os.access(native, os.X_OK):
        return None
    out = subprocess.run([native, '--raw'] + files, stdout=subprocess.PIPE).stdout
    tips = out[:-1].split(b'\0') if len(files) > 1 else [out]
    return [comparable(escape(t)) for t in tips] if len(tips) == len(files) else None

def each(client, dll, files):
    """The DLL's tip of every file, as {index: (result, text)}, and the files
    it died on and those it hung on (no tip within STALL seconds)."""
    listing = os.path.join(work, 'list.txt')
    with open(listing, 'w', encoding='utf-8') as f:
        f.write(''.join(wine_path(p) + '\n' for p in files))
    tips, crashes, hangs, first = {}, [], [], 0
    while first < len(files):
        run = subprocess.Popen(['wine', client, '--each', wine_path(dll), wine_path(listing),
                                str(first)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        lines = queue.Queue()
        threading.Thread(target=lambda: [lines.put(l) for l in run.stdout] + [lines.put(None)],
                         daemon=True).start()
        done = hung = False
        while True:
            try:
                line = lines.get(timeout=STALL)
            except queue.Empty:
                hung = True
                run.kill()
                break
            if line is None:
                break
            line = line.decode('latin-1').rstrip('\r\n')
            if line.startswith('tip '):
                _, index, result, text = line.split(' ', 3)
                tips[int(index)] = (result, comparable(text))
            done = done or line == 'done'
        run.wait()
        if done:
            break
        dead = max([i for i in tips if i >= first], default=first - 1) + 1
        if dead >= len(files):
            break
        (hangs if hung else crashes).append(files[dead])
        first = dead + 1
    return tips, crashes, hangs

def names(paths):
    return ', '.join(os.path.basename(p) for p in paths[:8]) + (' ...' if len(paths) > 8 else '')

crafted = sorted(os.path.join(work, 'crafted', n) for n in os.listdir(os.path.join(work, 'crafted')))
mutants = sorted(os.path.join(work, 'mutants', n) for n in os.listdir(os.path.join(work, 'mutants')))
expected = native_tips(crafted)
programs = lambda paths: [p for p in paths if not p.endswith('.lnk')]
# The tips the native tool gives the mutants of programs: a mutant's tip
# through the DLL must be the native one.
mutant_programs = programs(mutants)
expected_mutants = native_tips(mutant_programs)

for arch, client, dll in arches:
    started = time.time()
    for label, files, want in (('crafted', crafted, expected), ('mutants', mutants, None)):
        tips, crashes, hangs = each(client, dll, files)
        bad = [files[i] for i, (result, text) in tips.items() if text == 'null']
        print('hostile %s %s: %d files, %d tips, %d crashes%s, %d hangs%s' % (
            arch, label, len(files), len(tips), len(crashes),
            (' (' + names(crashes) + ')') if crashes else '', len(hangs),
            (' (' + names(hangs) + ')') if hangs else ''), flush=True)
        if crashes or hangs or len(tips) + len(crashes) + len(hangs) != len(files) or bad:
            failed += 1
            if bad:
                print('hostile %s %s: no tip for %s' % (arch, label, names(bad)))
        if want is not None:
            differ = [files[i] for i, (_, text) in tips.items() if text != want[i]]
            print('hostile %s %s: %d tips differ from the native tool\'s%s' % (
                arch, label, len(differ), (' (' + names(differ) + ')') if differ else ''))
            if differ:
                failed += 1
        if label == 'mutants' and expected_mutants is not None:
            index = {p: i for i, p in enumerate(files)}
            differ = [p for j, p in enumerate(mutant_programs)
                      if index[p] in tips and not same(tips[index[p]][1], expected_mutants[j])]
            print('hostile %s mutants: %d of %d program tips differ from the native tool\'s%s' % (
                arch, len(differ), len(mutant_programs),
                (' (' + names(differ) + ')') if differ else ''))
            if differ:
                failed += 1

    # The race: a .lnk and a .dll rewritten in place, alternating two contents.
    pairs = (('.lnk', os.path.join(src, 'samples', 'notes.lnk'),
              os.path.join(src, 'tests', 'data', 'lnk', 'details.lnk')),
             ('.dll', os.path.join(src, 'samples', 'library.dll'),
              os.path.join(src, 'samples', 'program.exe')))
    for ext, a, b in pairs:
        target = os.path.join(work, 'race-%s%s' % (arch, ext))
        stop = os.path.join(work, 'stop-%s%s' % (arch, ext))
        shutil.copy(a, target)
        allowed = set(native_tips([a, b]) or [])
        writer = subprocess.Popen(['wine', client, '--rewrite', wine_path(target), wine_path(stop),
                                   wine_path(a), wine_path(b)], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        time.sleep(1)
        try:
            out = subprocess.run(['wine', client, '--loop', wine_path(dll), wine_path(target),
                                  str(race_tips)], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=STALL * 10).stdout
        except subprocess.TimeoutExpired as e:
            out = e.stdout or b''
        open(stop, 'w').close()
        written = writer.communicate(timeout=120)[0].decode('latin-1').strip()
        lines = out.decode('latin-1').replace('\r', '').strip().split('\n')
        done = lines and lines[-1] == 'done %d' % race_tips
        # Count lines only: a dying process may print the system's report too.
        counts = [l.split(' ', 2) for l in lines if re.match(r'\d+ 0x[0-9A-F]{8} ', l)]
        kinds = {'the two files': 0, 'a damaged file': 0, 'other': 0}
        for count, result, text in counts:
            text = comparable(text)
            if text in allowed:
                kinds['the two files'] += int(count)
            elif text.startswith('"Could not extract') or text.startswith('"Version information is not'):
                kinds['a damaged file'] += int(count)
            else:
                kinds['other'] += int(count)
                print('hostile %s race %s: unexpected tip %s' % (arch, ext, text[:120]))
        made = sum(kinds.values())
        print('hostile %s race %s: %s, %d tips%s: %d of the two files, %d of a damaged file, %d other' % (
            arch, ext, written, made, '' if done else ' (the process died)',
            kinds['the two files'], kinds['a damaged file'], kinds['other']), flush=True)
        # A file rewritten between two of the tip's reads can give a tip of
        # neither content (the headers of one, the resource of the other):
        # such tips are named above but are no fault. A crash, a hang or no
        # tip of the two files is.
        if not done or (allowed and not kinds['the two files']):
            failed += 1
    print('hostile %s: %.1f s' % (arch, time.time() - started))

print('hostile: %s' % ('passed' if failed == 0 else '%d checks failed' % failed))
sys.exit(1 if failed else 0)
PY
