#!/usr/bin/env python3
"""Keeps only the named exports of a PE DLL, rewriting its export table in place.

    pe-keep-exports.py DLL NAME...

Zig's static libunwind marks its entry points for export, and its linker
adds them to those of the module-definition file, with no option to leave
them out. The export directory is rewritten over its own tables: the kept
functions, their names (the name strings stay where they are) and ordinals,
sorted by name. Fails when a name is not exported.
"""
import struct
import sys


def main():
    path, wanted = sys.argv[1], set(sys.argv[2:])
    data = bytearray(open(path, 'rb').read())
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        sys.exit(f'{path}: not a PE file')
    sections = struct.unpack_from('<H', data, pe + 6)[0]
    optional_size = struct.unpack_from('<H', data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    export_rva = struct.unpack_from('<I', data, directories)[0]
    table = optional + optional_size
    spans = []
    for i in range(sections):
        at = table + 40 * i
        size, rva, raw_size, raw = struct.unpack_from('<IIII', data, at + 8)
        spans.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return rva - start + raw
        sys.exit(f'{path}: RVA {rva:#x} lies in no section')

    def name_at(rva):
        at = offset(rva)
        return bytes(data[at:data.index(0, at)]).decode('ascii')

    directory = offset(export_rva)
    (functions_count, names_count, functions_rva, names_rva,
     ordinals_rva) = struct.unpack_from('<IIIII', data, directory + 20)
    functions = offset(functions_rva)
    names = offset(names_rva)
    ordinals = offset(ordinals_rva)
    kept = []
    for i in range(names_count):
        name_rva = struct.unpack_from('<I', data, names + 4 * i)[0]
        index = struct.unpack_from('<H', data, ordinals + 2 * i)[0]
        name = name_at(name_rva)
        if name in wanted:
            kept.append((name, name_rva, struct.unpack_from('<I', data, functions + 4 * index)[0]))
    missing = wanted - {name for name, _, _ in kept}
    if missing:
        sys.exit(f'{path}: does not export {", ".join(sorted(missing))}')
    kept.sort()
    for i, (_, name_rva, function_rva) in enumerate(kept):
        struct.pack_into('<I', data, functions + 4 * i, function_rva)
        struct.pack_into('<I', data, names + 4 * i, name_rva)
        struct.pack_into('<H', data, ordinals + 2 * i, i)
    for i in range(len(kept), functions_count):
        struct.pack_into('<I', data, functions + 4 * i, 0)
    for i in range(len(kept), names_count):
        struct.pack_into('<I', data, names + 4 * i, 0)
        struct.pack_into('<H', data, ordinals + 2 * i, 0)
    struct.pack_into('<II', data, directory + 20, len(kept), len(kept))
    open(path, 'wb').write(data)


if __name__ == '__main__':
    main()
