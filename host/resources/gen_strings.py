#!/usr/bin/env python3
"""Compiles the string table (id<TAB>text lines) into a C++ source file
holding the texts as UTF-16, sorted by id."""
import sys


def escape(text):
    out = []
    for ch in text:
        cp = ord(ch)
        if ch in '\\"':
            out.append('\\' + ch)
        elif 0x20 <= cp < 0x7F:
            out.append(ch)
        elif cp < 0x10000:
            out.append('\\u%04X' % cp)
        else:
            out.append('\\U%08X' % cp)
    return ''.join(out)


def main(source, target):
    entries = {}
    with open(source, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            key, sep, text = line.partition('\t')
            if not sep or not key.isdigit():
                sys.exit('%s:%d: expected "id<TAB>text"' % (source, number))
            ident = int(key)
            if not 1 <= ident <= 32767:
                sys.exit('%s:%d: id %d outside 1 to 32767' % (source, number, ident))
            if ident in entries:
                sys.exit('%s:%d: id %d given twice' % (source, number, ident))
            if len(text.encode('utf-16-le')) // 2 > 4096:
                sys.exit('%s:%d: text too long' % (source, number))
            entries[ident] = text
    lines = [
        '// Generated from host/resources/strings.txt by gen_strings.py; do not edit.',
        '#include "host/StringTable.h"',
        '',
        'namespace ledgerline::host {',
        '',
        'namespace {',
        'constexpr StringTableEntry kEntries[] = {',
    ]
    for ident in sorted(entries):
        lines.append('    {%d, u"%s"},' % (ident, escape(entries[ident])))
    lines += [
        '};',
        '}  // namespace',
        '',
        'std::span<const StringTableEntry> stringTableEntries() { return kEntries; }',
        '',
        '}  // namespace ledgerline::host',
        '',
    ]
    content = '\n'.join(lines)
    try:
        with open(target, encoding='utf-8') as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(target, 'w', encoding='utf-8') as f:
        f.write(content)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit('usage: gen_strings.py strings.txt output.cpp')
    main(sys.argv[1], sys.argv[2])
