#!/usr/bin/env python3
"""Registry snapshots for the Wine tests: the files `reg export` writes.

  regsnap.py check SNAP64 SNAP32      expectations on stdin, one a line
  regsnap.py diff BEFORE AFTER        what changed, as +/- lines
  regsnap.py products SNAP64 NAME     DisplayVersion of each installed NAME

Expectation lines (fields separated by tabs; VIEW is 64 or 32; KEY starts
with HKCR\\ or HKLM\\):
  value VIEW KEY NAME DATA    the REG_SZ value NAME (empty: the default) is DATA
  novalue VIEW KEY NAME       there is no such value
  key VIEW KEY / nokey VIEW KEY
  keys VIEW KEY N             KEY and the keys below it are N keys
Prints a FAIL line for each expectation not met and ends with
"regsnap: N passed, M failed"; exits 1 when any failed.
"""
import sys

MACHINE = 'hkey_local_machine'
CLASSES = 'hkey_local_machine\\software\\classes'


def read_text(path):
    data = open(path, 'rb').read()
    if data.startswith(b'\xff\xfe'):
        return data[2:].decode('utf-16-le')
    return data.decode('utf-8', 'replace')


def unquote(text, start):
    """The quoted string at text[start] (a '"'), and the index after it."""
    out, i = [], start + 1
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            out.append(text[i + 1])
            i += 2
            continue
        if c == '"':
            return ''.join(out), i + 1
        out.append(c)
        i += 1
    raise ValueError('unterminated string')


def load(path):
    """{folded key: (key, {folded name: (name, kind, data)})}; kind 'sz' or 'raw'."""
    keys, values = {}, None
    lines = read_text(path).splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        # Continued hex data.
        while line.endswith('\\') and i < len(lines):
            line = line[:-1] + lines[i].strip()
            i += 1
        if line.startswith('[') and line.endswith(']'):
            name = line[1:-1]
            values = {}
            keys[name.lower()] = (name, values)
            continue
        if values is None or not line or line.startswith(';'):
            continue
        if line.startswith('@='):
            name, rest = '', line[2:]
        elif line.startswith('"'):
            name, end = unquote(line, 0)
            rest = line[end + 1:]
        else:
            continue
        if rest.startswith('"'):
            values[name.lower()] = (name, 'sz', unquote(rest, 0)[0])
        else:
            values[name.lower()] = (name, 'raw', rest)
    return keys


def full_key(key):
    """KEY as a snapshot names it: HKEY_CLASSES_ROOT in peekwell_regdump's,
    HKEY_LOCAL_MACHINE\\Software\\Classes in reg export's."""
    root, _, rest = key.partition('\\')
    root = root.upper()
    if root == 'HKCR':
        bases = ['hkey_classes_root', CLASSES]
    elif root == 'HKLM':
        bases = [MACHINE]
    else:
        raise ValueError('unknown root in ' + key)
    return [(base + '\\' + rest if rest else base).lower() for base in bases]


def find(keys, key):
    for name in full_key(key):
        if name in keys:
            return name, keys[name]
    return full_key(key)[0], None


def check(snap64, snap32):
    snaps = {'64': load(snap64), '32': load(snap32)}
    passed = failed = 0
    for line in sys.stdin:
        line = line.rstrip('\n')
        if not line:
            continue
        f = line.split('\t')
        what, view, key = f[0], f[1], f[2]
        keys = snaps[view]
        found, k = find(keys, key)
        ok, got = False, ''
        if what == 'value':
            name, data = f[3], f[4]
            v = k[1].get(name.lower()) if k else None
            ok = v is not None and v[1] == 'sz' and v[2] == data
            got = 'no key' if not k else ('no value' if v is None else repr(v[2]))
            desc = '%s [%s] is %s, expected %r' % (key, name or '(Default)', got, data)
        elif what == 'novalue':
            ok = not k or f[3].lower() not in k[1]
            desc = '%s [%s] is still there' % (key, f[3] or '(Default)')
        elif what == 'key':
            ok = k is not None
            desc = '%s is missing' % key
        elif what == 'nokey':
            ok = k is None
            desc = '%s is still there' % key
        elif what == 'keys':
            prefix = found
            n = sum(1 for name in keys if name == prefix or name.startswith(prefix + '\\'))
            ok = n == int(f[3])
            desc = '%s has %d keys, expected %s' % (key, n, f[3])
        else:
            raise ValueError('unknown expectation: ' + line)
        if ok:
            passed += 1
        else:
            failed += 1
            print('FAIL %s-bit view: %s' % (view, desc))
    print('regsnap: %d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


def diff(before, after):
    a, b = load(before), load(after)
    for name in sorted(set(a) | set(b)):
        if name not in b:
            print('- [%s]' % a[name][0])
            continue
        if name not in a:
            print('+ [%s]' % b[name][0])
        old = a[name][1] if name in a else {}
        new = b[name][1]
        for v in sorted(set(old) | set(new)):
            if old.get(v) == new.get(v):
                continue
            if v in old:
                print('- [%s] %s=%s' % (a[name][0], old[v][0] or '@', old[v][2]))
            if v in new:
                print('+ [%s] %s=%s' % (b[name][0], new[v][0] or '@', new[v][2]))
    return 0


def products(snap, product):
    keys = load(snap)
    base = MACHINE + '\\software\\microsoft\\windows\\currentversion\\uninstall\\'
    for name, (_, values) in sorted(keys.items()):
        if name.startswith(base) and '\\' not in name[len(base):]:
            display = values.get('displayname')
            if display and display[2] == product:
                version = values.get('displayversion')
                print(version[2] if version else '?')
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == 'check':
        return check(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == 'diff':
        return diff(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == 'products':
        return products(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
