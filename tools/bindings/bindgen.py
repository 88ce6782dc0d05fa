#!/usr/bin/env python3
"""Binding generator: turns one class description (tools/bindings/*.bind, see
README.md) into a C++ header and source of data-binding classes.

The classes carry their members and inline accessors; reading and writing run
through the shared interpreter of ooxml/runtime over the per-class descriptor
tables emitted here.

    bindgen.py DESCRIPTION OUTDIR [--edition NAME]

writes OUTDIR/ooxml/<unit>.h and OUTDIR/ooxml/<unit>.cpp.
"""

import argparse
import os
import re
import shlex
import sys


class DescriptionError(Exception):
    pass


VALUE_TYPES = {
    'u8': 'unsigned char', 'i8': 'signed char', 'u16': 'unsigned short', 'u32': 'unsigned int',
    'i32': 'int', 'i64': 'long long', 'u64': 'unsigned long long', 'double': 'double',
    'bool': 'bool', 'wstring': 'std::u16string', 'string': 'std::string', 'hex': 'lmx::c_binary',
    'base64': 'lmx::c_binary', 'datetime': 'lmx::c_datetime', 'empty': 'lmx::c_empty',
    'list': 'lmx::c_item_list',
}
RUNTIME_TYPES = {'double': 'dbl', 'bool': 'boolean'}
NUMERIC_DEFAULT_WS = {'u8', 'i8', 'u16', 'u32', 'i32', 'i64', 'u64', 'double', 'bool', 'hex', 'base64',
                      'datetime'}
WS = {'preserve': 'lmx::WS_PRESERVE', 'replace': 'lmx::WS_REPLACE', 'collapse': 'lmx::WS_COLLAPSE'}


def cstr(text):
    """A C++ string literal for text."""
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif ch == '\n':
            out.append('\\n')
        elif ord(ch) < 0x20:
            out.append('\\x%02x' % ord(ch))
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


def u16str(text):
    return 'u' + cstr(text)


def ident(text):
    return re.sub(r'[^A-Za-z0-9_]', '_', text)


def parse_occurs(text, where):
    table = {'?': (0, 1), '1': (1, 1), '*': (0, 0), '+': (1, 0)}
    if text in table:
        return table[text]
    m = re.fullmatch(r'(\d+)\.\.(\d+|n)', text)
    if not m:
        raise DescriptionError('%s: bad occurrence %r' % (where, text))
    return int(m.group(1)), 0 if m.group(2) == 'n' else int(m.group(2))


def options(words, where, allowed):
    """key=value and bare-flag words into a dict."""
    result = {}
    for w in words:
        key, _, value = w.partition('=')
        if key not in allowed:
            raise DescriptionError('%s: unknown option %r' % (where, key))
        result[key] = value if '=' in w else True
    return result


class Spec:
    def __init__(self, name, vtype, opts):
        self.name, self.vtype, self.opts = name, vtype, opts
        self.cname = 'spec_' + ident(name)


class Member:
    def __init__(self, kind, line):
        self.kind, self.line = kind, line
        self.name = self.qname = self.cname = None
        self.ns_id = 1
        self.spec = self.target = None
        self.required = False
        self.min, self.max = 0, 1
        self.opts = {}
        self.alts = []
        self.until = None
        self.pack = None     # packed class: 'word', 'field' or 'pair' (plan_packed)
        self.apart = False   # packed class: held in the block apart
        self.bits = None     # packed class: places in the word


class Class:
    def __init__(self, type_name, opts, line):
        self.type_name, self.opts, self.line = type_name, opts, line
        self.cname = opts.get('name', 'c_' + type_name)
        self.members = []
        self.hooks = []
        self.code = []
        self.entries = []   # nested choice-entry classes
        self.owner = None
        self.apart = []     # packed class: the members held apart (plan_packed)
        self.base = opts.get('base')
        self.imported_from = None   # C++ namespace of the module that generates an imported class

    @property
    def qualified(self):
        if self.owner:
            return self.owner.qualified + '::' + self.cname
        if self.imported_from:
            return '::%s::%s' % (self.imported_from, self.cname)
        return self.cname


class Unit:
    def __init__(self):
        self.module = self.namespace = None
        self.ns_rows = []          # (prefix, uri, prefix written)
        self.parts = 1             # generated sources: <module>.cpp, <module>2.cpp, ...
        self.placed = {}           # class type -> source number, from part statements
        self.self_closed_empty = False  # only <x/> is an empty element (<x></x> is read on)
        self.read_ns_rows = None
        self.roots = []
        self.imports = []
        self.patterns, self.enums, self.specs = {}, {}, {}
        self.classes, self.by_type = [], {}
        self.externs = []
        self.ns_also = None        # (prefix, uri): a second namespace of that row for whole documents


def logical_lines(path, edition, depth=0, included=None):
    """(file, line number, indent, text) of the lines of this edition; include lines are followed.

    A file is read once per description: a second include of it (directly or
    through another shared file) adds nothing. An include inside a class (an
    indented one) brings in lines such as the alternatives several choices share."""
    if depth > 8:
        raise DescriptionError('%s: includes nest too deep' % path)
    included = set() if included is None else included
    included.add(os.path.realpath(path))
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            stripped = line.strip()
            if not stripped or stripped.startswith('#'):
                continue
            indent = len(line) - len(line.lstrip())
            m = re.match(r'\[([A-Za-z0-9_,]+)\]\s*(.*)', stripped)
            if m:
                if edition not in m.group(1).split(','):
                    continue
                stripped = m.group(2)
            if stripped.startswith('include '):
                other = os.path.join(os.path.dirname(path), stripped.split(None, 1)[1].strip())
                if not os.path.exists(other):
                    raise DescriptionError('%s:%d: no file %s to include' % (os.path.basename(path), number, other))
                if os.path.realpath(other) not in included:
                    yield from logical_lines(other, edition, depth + 1, included)
                continue
            yield path, number, indent, stripped


def parse(path, edition):
    unit = Unit()
    current = None      # class being described
    choice = None       # choice member being described
    for source, number, indent, text in logical_lines(path, edition):
        where = '%s:%d' % (os.path.basename(source), number)
        keyword, _, rest = text.partition(' ')
        rest = rest.strip()
        if keyword == 'pattern':
            name, _, expression = rest.partition(' ')
            unit.patterns[name] = expression.strip()
            continue
        if keyword == 'code':
            if current is None:
                raise DescriptionError('%s: code outside a class' % where)
            current.code.append(rest)
            continue
        words = shlex.split(rest, comments=True)
        if indent == 0:
            choice = None
            current = None
        if keyword == 'unit':
            unit.module = words[0]
        elif keyword == 'namespace':
            unit.namespace = words[0]
        elif keyword == 'ns':
            # ns PREFIX URI [write=OUT]: names use PREFIX in the description, OUT in the output.
            opts = options(words[2:], where, {'write'})
            unit.ns_rows.append((words[0], words[1], opts.get('write', words[0])))
        elif keyword == 'ns-also':
            # A document whose root is in this other namespace of a row reads
            # as well and is written back in it.
            unit.ns_also = (words[0], words[1])
        elif keyword == 'read-ns':
            unit.read_ns_rows = unit.read_ns_rows or []
            unit.read_ns_rows.append((words[0], words[1], words[0]))
        elif keyword == 'root':
            unit.roots.append((words[0], words[1], options(words[2:], where, {'ns', 'ops', 'name', 'rows', 'part'}), number))
        elif keyword == 'parts':
            unit.parts = int(words[0])
        elif keyword == 'empty-form':
            if words != ['self-closed']:
                raise DescriptionError('%s: empty-form takes self-closed' % where)
            unit.self_closed_empty = True
        elif keyword == 'part':
            # part N TYPE...: the classes' code goes into source N (a later line wins).
            for type_name in words[1:]:
                unit.placed[type_name] = int(words[0])
        elif keyword == 'import':
            unit.imports.append(os.path.join(os.path.dirname(source), words[0]))
        elif keyword == 'enum':
            unit.enums[words[0]] = words[1:]
        elif keyword == 'spec':
            if words[1] not in VALUE_TYPES:
                raise DescriptionError('%s: unknown value type %r' % (where, words[1]))
            unit.specs[words[0]] = Spec(words[0], words[1], options(words[2:], where, {
                'ws', 'pattern', 'enum', 'check-enum', 'min', 'max', 'min-excl', 'max-excl', 'length',
                'min-length', 'max-length', 'escape', 'default', 'check-as'}))
        elif keyword == 'extern':
            # A hand-written class: TYPE HEADER [name=c_x]; the header defines it with its info.
            ext = Class(words[0], options(words[2:], where, {'name'}), number)
            ext.header = words[1]
            unit.externs.append(ext)
            unit.by_type[words[0]] = ext
        elif keyword == 'class':
            current = Class(words[0], options(words[1:], where, {
                'name', 'base', 'empty', 'end', 'keep-ns', 'keep-attrs', 'io', 'part', 'choice', 'packed'}), number)
            unit.classes.append(current)
            unit.by_type[words[0]] = current
            if current.opts.get('keep-ns'):
                m = Member('ns_decls', number)
                m.cname = 'namespaces'
                m.opts = {'mode': current.opts['keep-ns']}
                current.members.append(m)
        elif current is None:
            raise DescriptionError('%s: %r outside a class' % (where, keyword))
        elif keyword == 'alt':
            if choice is None:
                raise DescriptionError('%s: alt outside a choice' % where)
            alt = Member('alt', number)
            alt.qname, alt.target = words[0], words[1]
            alt.opts = options(words[2:], where, {'as'})
            choice.alts.append(alt)
        elif keyword == 'end':
            choice = None
        else:
            choice = None
            current.members.append(parse_member(keyword, words, where, number, current))
            if keyword == 'choice':
                choice = current.members[-1]
    return unit


def parse_member(keyword, words, where, number, cls):
    m = Member(keyword, number)
    if keyword == 'attr':
        m.qname, m.target = words[0], words[1]
        m.required = words[2] == '!'
        if words[2] not in '!?':
            raise DescriptionError('%s: attribute needs ? or !' % where)
        rest = words[3:]
        if rest[:1] == ['=']:
            m.default, rest = rest[1], rest[2:]
        else:
            m.default = None
        m.opts = options(rest, where, {'as', 'by-index'})
    elif keyword == 'elem':
        m.qname, m.target = words[0], words[1]
        m.min, m.max = parse_occurs(words[2], where)
        m.required = m.min > 0
        m.opts = options(words[3:], where, {'as', 'full', 'grow', 'nonempty', 'write-min'})
    elif keyword == 'group':
        m.target = words[0]
        m.qname = words[0]
        m.min, m.max = parse_occurs(words[1], where)
        m.required = m.min > 0
        m.opts = options(words[2:], where, {'as', 'write-min'})
    elif keyword == 'choice':
        m.min, m.max = parse_occurs(words[0], where)
        m.required = m.min > 0
        m.opts = options(words[1:], where, {'form', 'none', 'item', 'select', 'as', 'full', 'grow', 'first', 'entry',
                                                   'empty-holder', 'other', 'until'})
        # A kept-element alternative takes no element named in until (they follow the choice).
        m.until = m.opts['until'].split(',') if 'until' in m.opts else None
    elif keyword == 'any':
        # any 1: at least one element (21 on reading, refused on writing when none).
        if words[:1] == ['1']:
            m.min, m.required, words = 1, True, words[1:]
        m.opts = options(words, where, {'until', 'as', 'repeats'})
        m.until = m.opts['until'].split(',') if 'until' in m.opts else None
    elif keyword in ('any-one', 'ext-content'):
        m.kind = 'any-one'
        # any-one 1: the element is required (21 on reading, refused on writing when absent).
        if words[:1] == ['1']:
            m.min, m.required, words = 1, True, words[1:]
        m.opts = options(words, where, {'as'})
    elif keyword == 'text':
        m.target = words[0]
        m.opts = options(words[1:], where, {'always', 'nonempty', 'as'})
    elif keyword == 'hook':
        cls.hooks.append(words[0])
        m.kind = None
    else:
        raise DescriptionError('%s: unknown statement %r' % (where, keyword))
    return m


class Generator:
    def __init__(self, unit, description_name, edition='transitional'):
        self.u = unit
        self.description_name = description_name
        self.h, self.c = [], []
        self.sources = []         # lines of <module>.cpp, <module>2.cpp, ...
        self.deferred = []        # accessor definitions that follow every class
        self.spec_variants = {}   # (spec, default) -> Spec
        self.ns_ids = {}
        self.out_prefix = {}      # description prefix -> prefix written
        for i, (prefix, uri, written) in enumerate(unit.ns_rows):
            self.ns_ids.setdefault(prefix, 1000 + i)
            self.out_prefix.setdefault(prefix, written)
        for element, _, opts, _ in unit.roots:
            if opts.get('ns', '') not in self.ns_ids:
                raise DescriptionError('root %s: namespace prefix %r is not in the table' % (element, opts.get('ns', '')))
        if '' in self.ns_ids:
            self.element_ns = self.ns_ids['']
        elif unit.roots:
            self.element_ns = self.ns_ids[unit.roots[0][2].get('ns', '')]
        else:
            self.element_ns = 1000
        self.import_modules = []
        self.load_imports(unit, set(), edition)

    def load_imports(self, unit, seen, edition):
        """Classes of imported descriptions: referred to, generated by their own modules."""
        for path in unit.imports:
            if path in seen:
                continue
            seen.add(path)
            other = parse(path, edition)
            sub = Generator(other, os.path.basename(path), edition)
            sub.resolve()
            self.import_modules.append(other.module)
            for cls in other.classes:
                sub.all_members(cls)
                if cls.type_name not in self.u.by_type:
                    cls.imported_from = cls.imported_from or other.namespace
                    self.u.by_type[cls.type_name] = cls
            for type_name, cls in other.by_type.items():
                self.u.by_type.setdefault(type_name, cls)

    # --- resolution -------------------------------------------------------

    def resolve(self):
        for cls in self.u.classes:
            cls.members = [m for m in cls.members if m.kind]
            if cls.base and cls.base not in self.u.by_type:
                raise DescriptionError('%s: unknown base %s' % (cls.type_name, cls.base))
            for m in cls.members:
                self.resolve_member(cls, m)
                m.cname = ident(m.cname)
            seen = {}
            for m in cls.members:
                if m.cname in seen:
                    raise DescriptionError('%s: members of lines %d and %d are both named %s (use as=)' % (
                        cls.type_name, seen[m.cname], m.line, m.cname))
                seen[m.cname] = m.line

    def name_ns(self, qname, attribute):
        prefix, _, local = qname.rpartition(':')
        if prefix:
            if prefix == 'xml':
                return 2, local
            if prefix not in self.ns_ids:
                raise DescriptionError('prefix %r of %s is not in the namespace table' % (prefix, qname))
            return self.ns_ids[prefix], local
        return (1 if attribute else self.element_ns), local

    def written(self, qname):
        """The name as written: the description's prefix replaced by the edition's output prefix."""
        prefix, _, local = qname.rpartition(':')
        if not prefix or prefix not in self.out_prefix:
            return qname
        out = self.out_prefix[prefix]
        return out + ':' + local if out else local

    def spec_for(self, name, default, where):
        if name not in self.u.specs:
            raise DescriptionError('%s: unknown value specification %r' % (where, name))
        spec = self.u.specs[name]
        if default is None:
            return spec
        key = (name, default)
        if key not in self.spec_variants:
            variant = Spec(name, spec.vtype, dict(spec.opts, default=default))
            variant.cname = 'spec_%s__%s' % (ident(name), ident(default) or 'empty')
            n = 2
            while any(v.cname == variant.cname for v in self.spec_variants.values()):
                variant.cname = 'spec_%s__%s_%d' % (ident(name), ident(default), n)
                n += 1
            self.spec_variants[key] = variant
        return self.spec_variants[key]

    def resolve_member(self, cls, m):
        where = '%s line %d' % (cls.type_name, m.line)
        if m.kind == 'attr':
            m.ns_id, m.name = self.name_ns(m.qname, True)
            if ':' in m.qname and ':' not in self.written(m.qname):
                raise DescriptionError('%s: attribute %s would be written without its prefix' % (where, m.qname))
            m.spec = self.spec_for(m.target, m.default, where)
            m.cname = m.opts.get('as', m.name)
            m.rkind = 'attribute'
        elif m.kind == 'elem':
            m.ns_id, m.name = self.name_ns(m.qname, False)
            m.cname = m.opts.get('as', m.name)
            if m.target in self.u.by_type:
                m.cls = self.u.by_type[m.target]
                m.rkind = 'child' if m.max == 1 else 'child_list'
            else:
                m.spec = self.spec_for(m.target, None, where)
                m.rkind = 'simple_element' if m.max == 1 else 'simple_multi'
                if m.rkind == 'simple_multi' and m.spec.vtype not in ('wstring', 'string'):
                    raise DescriptionError('%s: a repeated simple element holds wstring or string' % where)
        elif m.kind == 'group':
            m.cls = self.u.by_type.get(m.target)
            if not m.cls:
                raise DescriptionError('%s: unknown group %s' % (where, m.target))
            m.cname = m.opts.get('as', m.target)
            m.name = m.qname = m.target
            m.ns_id = self.element_ns
            m.rkind = 'group' if m.max == 1 else 'group_list'
        elif m.kind == 'choice':
            for alt in m.alts:
                alt.ns_id, alt.name = self.name_ns(alt.qname, False)
                alt.cname = alt.opts.get('as', alt.name)
                if alt.target == 'empty':
                    alt.cls_expr, alt.ctype = 'lmx::empty_element_info', 'lmx::c_empty_element'
                elif alt.target == 'foreign':
                    alt.cls_expr, alt.ctype = 'lmx::foreign_element_info', 'lmx::c_foreign_element'
                elif alt.target in self.u.by_type:
                    target = self.u.by_type[alt.target]
                    alt.cls_expr, alt.ctype = '%s::info' % target.qualified, target.qualified
                else:
                    raise DescriptionError('%s: unknown alternative type %s' % (where, alt.target))
            single = len(m.alts) == 1
            m.none_error = m.opts.get('none', 'nothing' if single else 'error') == 'error'
            m.empty_nothing = m.opts.get('empty-holder', 'nothing' if single or not m.none_error else 'default') == 'nothing'
            m.none_item = m.opts.get('item', '{anonymous compositor}')
            form = m.opts.get('form', 'list' if m.max != 1 else 'inline')
            m.name = m.qname = 'choice'
            m.ns_id = self.element_ns
            if form == 'inline':
                m.rkind = 'choice'
                m.cname = m.opts.get('as', 'choice')
            else:
                entry = Class('inner_' + cls.type_name, {}, m.line)
                # The first entry class of an owner is c_inner_<type>, later ones c_inner<n>_<type>.
                number = len(cls.entries) + 1
                default_name = 'c_inner_' + cls.type_name if number == 1 else 'c_inner%d_%s' % (number, cls.type_name)
                entry.cname = m.opts.get('entry', default_name)
                entry.owner = cls
                entry_member = Member('choice', m.line)
                entry_member.__dict__.update({k: v for k, v in m.__dict__.items() if k not in ('kind', 'line')})
                entry_member.kind, entry_member.rkind, entry_member.cname = 'choice', 'choice', 'choice'
                entry_member.min, entry_member.max = 1, 1
                entry_member.select_create = m.opts.get('select') == 'create'
                entry.members = [entry_member]
                cls.entries.append(entry)
                m.cls = entry
                m.rkind = 'choice_list' if form == 'list' else 'choice_apart'
                m.cname = m.opts.get('as', 'choice_entry' if form == 'list' else 'choice')
            m.select_create = m.opts.get('select') == 'create'
            self.resolve_until(m, where)
            if m.rkind != 'choice':
                entry_member.ns_id, entry_member.until = m.ns_id, m.until
        elif m.kind == 'any':
            m.rkind = 'foreign_list'
            m.cname = m.opts.get('as', 'foreign_elements')
            m.name = m.qname = 'any'
            m.ns_id = self.element_ns
            self.resolve_until(m, where)
        elif m.kind == 'any-one':
            m.rkind = 'foreign_one'
            m.cname = m.opts.get('as', 'foreign_element')
            m.name = m.qname = 'any'
        elif m.kind == 'text':
            m.rkind = 'text'
            m.spec = self.spec_for(m.target, None, where)
            m.cname = m.opts.get('as', 'value')
            m.name = m.qname = 'text'
            m.required = True
        elif m.kind == 'ns_decls':
            m.rkind = 'ns_decls'
            m.name = m.qname = 'xmlns'

    def resolve_until(self, m, where):
        """Names in until may carry a prefix; all of them share one namespace (the member's)."""
        if not m.until:
            return
        names = [self.name_ns(name, False) for name in m.until]
        if len({ns for ns, _ in names}) != 1:
            raise DescriptionError('%s: the names of until are in one namespace' % where)
        m.ns_id = names[0][0]
        m.until = [local for _, local in names]

    def all_members(self, cls):
        """Members in descriptor order: a base's first."""
        if getattr(cls, 'all', None) is not None:
            return cls.all
        base = self.u.by_type[cls.base] if cls.base else None
        own = list(cls.members)
        if cls.opts.get('keep-attrs'):
            # Kept attributes stand after the class's own attributes.
            fa = Member('foreign_attrs', cls.line)
            fa.rkind, fa.cname, fa.name, fa.qname = 'foreign_attributes', 'foreign_attributes', 'any', 'any'
            fa.no_write = cls.opts.get('keep-attrs') == 'nowrite'
            last_attr = max([i for i, x in enumerate(own) if x.rkind in ('attribute', 'ns_decls')], default=-1)
            own.insert(last_attr + 1, fa)
        cls.all = (self.all_members(base) if base else []) + own
        cls.base_count = len(self.all_members(base)) if base else 0
        self.plan_packed(cls)
        return cls.all

    # Optional attributes a packed class keeps in its word: booleans and 8-bit
    # numbers wholly, other numbers with their presence bit only.
    PACKED_SMALL = {'bool': 1, 'u8': 8, 'i8': 8}
    PACKED_FIELD = {'double': 8, 'i64': 8, 'u64': 8, 'u32': 4, 'i32': 4, 'u16': 2}

    def plan_packed(self, cls):
        """Places of a packed class's members: bits of its word, fields, the block apart."""
        for m in cls.all:
            m.pack, m.apart, m.bits = None, False, None
        cls.apart = []
        if not cls.opts.get('packed'):
            return
        if cls.base or any(other.base == cls.type_name for other in self.u.classes):
            raise DescriptionError('%s: a packed class neither derives nor is derived from' % cls.type_name)
        for m in cls.all:
            if m.rkind == 'attribute' and not m.required:
                vtype = m.spec.vtype
                if vtype in self.PACKED_SMALL:
                    m.pack = 'word'
                elif vtype in self.PACKED_FIELD:
                    m.pack = 'field'
                elif vtype == 'list':
                    if any(k in m.spec.opts for k in ('default', 'length', 'min-length', 'max-length')):
                        raise DescriptionError('%s: the pair list %s takes no default or length' % (cls.type_name, m.name))
                    m.pack = 'pair'
            elif m.rkind == 'child' and not m.required:
                m.apart = True
        packed = [m for m in cls.all if m.pack]
        bit = 0
        for m in packed:
            m.bits = {'present': bit, 'shift': 0, 'width': 0, 'apart': 0}
            bit += 1
        for m in packed:
            if m.pack == 'pair':
                m.bits['apart'] = bit
                bit += 1
        for m in packed:
            if m.pack == 'word':
                m.bits['shift'], m.bits['width'] = bit, self.PACKED_SMALL[m.spec.vtype]
                bit += m.bits['width']
        for m in packed:
            if m.pack == 'pair':
                m.bits['shift'] = bit
                bit += 32
        if bit > 64:
            raise DescriptionError('%s: the packed members need %d bits, more than a word' % (cls.type_name, bit))
        cls.apart = [m for m in cls.all if m.apart or m.pack == 'pair']

    # --- emission ---------------------------------------------------------

    def value_ctype(self, spec):
        return VALUE_TYPES[spec.vtype]

    def holder_type(self, m):
        k = m.rkind
        if k in ('attribute', 'simple_element', 'text'):
            t = self.value_ctype(m.spec)
            return ('lmx::ct_simple_pod_single<%s>' if m.required else 'lmx::ct_simple_pod_optional<%s>') % t
        if k == 'simple_multi':
            return 'lmx::ct_simple_pod_multi<%s>' % self.value_ctype(m.spec)
        if k in ('child', 'group'):
            return 'lmx::ct_optional_ptr<%s>' % m.cls.qualified
        if k in ('child_list', 'group_list', 'choice_list'):
            return 'lmx::ct_non_pod_container<%s>' % m.cls.qualified
        if k == 'choice_apart':
            return 'lmx::ct_optional_ptr<%s>' % m.cls.qualified
        if k == 'choice':
            return 'lmx::ct_choice'
        if k == 'foreign_list':
            return 'lmx::ct_foreign_list'
        if k == 'foreign_attributes':
            return 'lmx::kept_attributes'
        if k == 'foreign_one':
            return 'lmx::ct_foreign_one'
        if k == 'ns_decls':
            return 'lmx::ct_ns_decls'
        raise AssertionError(k)

    def packed_accessors(self, m, index, out):
        """The accessors of a packed attribute: the same names, the state in the class's word."""
        n, t, present = m.cname, self.value_ctype(m.spec), m.bits['present']
        if m.pack == 'word':
            out.append('    %s get_%s() const { return static_cast<%s>(m_packed.field(%d, %d)); }' % (
                t, n, t, m.bits['shift'], m.bits['width']))
            out.append('    int set_%s(const %s& value) { m_packed.set_field(%d, %d, static_cast<unsigned char>(value)); m_packed.mark(%d, true); return 0; }' % (
                n, t, m.bits['shift'], m.bits['width'], present))
        elif m.pack == 'field':
            out.append('    const %s& get_%s() const { return m_%s; }' % (t, n, n))
            out.append('    int set_%s(const %s& value) { m_%s = value; m_packed.mark(%d, true); return 0; }' % (n, t, n, present))
        else:
            out.append('    %s get_%s() const { return lmx::packed_list(*this, info, %d); }' % (t, n, index))
            out.append('    int set_%s(const %s& value) { lmx::set_packed_list(*this, info, %d, value); return 0; }' % (n, t, index))
        out.append('    bool isset_%s() const { return m_packed.test(%d); }' % (n, present))
        out.append('    void unset_%s() { lmx::unset_member(*this, info, %d); }' % (n, index))

    def apart_accessors(self, m, out):
        """The accessors of a member held apart: the same names, the block made on first change."""
        n = m.cname
        t = m.cls.qualified
        out.append('    %s& get_%s() { return m_apart.make().%s.get_or_create(); }' % (t, n, n))
        out.append('    const %s* get_%s() const { return m_apart.get() ? m_apart.get()->%s.get() : nullptr; }' % (t, n, n))
        out.append('    bool has_%s() const { return m_apart.get() && m_apart.get()->%s.is_value_set(); }' % (n, n))
        out.append('    int set_%s(const %s& value) { get_%s() = value; return 0; }' % (n, t, n))
        out.append('    void unset_%s() { if (m_apart.get()) m_apart.get()->%s.reset(); }' % (n, n))

    def accessors(self, cls, m, index, out):
        n, field = m.cname, 'm_' + m.cname
        k = m.rkind
        if m.pack:
            self.packed_accessors(m, index, out)
        elif m.apart:
            self.apart_accessors(m, out)
        elif k in ('attribute', 'simple_element', 'text'):
            t = self.value_ctype(m.spec)
            out.append('    const %s& get_%s() const { return %s.value; }' % (t, n, field))
            out.append('    int set_%s(const %s& value) { %s.set(value); return 0; }' % (n, t, field))
            out.append('    bool isset_%s() const { return %s.present; }' % (n, field))
            out.append('    void unset_%s() { lmx::unset_member(*this, info, %d); }' % (n, index))
            if m.opts.get('by-index') and m.spec.opts.get('enum'):
                values = self.u.enums[m.spec.opts['enum']]
                out.append('    int set_%s(int index) {' % n)
                out.append('        static const char16_t* const texts[] = {%s};' % ', '.join(u16str(v) for v in values))
                out.append('        if (index < 0 || index >= %d) return 38;' % len(values))
                out.append('        %s.set(texts[index]);' % field)
                out.append('        return 0;')
                out.append('    }')
        elif k == 'simple_multi':
            t = self.value_ctype(m.spec)
            out.append('    std::size_t size_%s() const { return %s.items.size(); }' % (n, field))
            out.append('    const %s& get_%s(std::size_t i) const { if (i >= %s.items.size()) lmx::throw_index_out_of_range(); return %s.items[i]; }' % (t, n, field, field))
            out.append('    int append_%s(const %s& value) { %s.items.push_back(value); return 0; }' % (n, t, field))
            out.append('    void delete_%s(std::size_t i) { if (i >= %s.items.size()) lmx::throw_index_out_of_range(); %s.items.erase(%s.items.begin() + static_cast<std::ptrdiff_t>(i)); }' % (n, field, field, field))
            out.append('    void clear_%s() { %s.items.clear(); }' % (n, field))
        elif k in ('child', 'group', 'choice_apart'):
            t = m.cls.qualified
            out.append('    %s& get_%s() { return %s.get_or_create(); }' % (t, n, field))
            out.append('    const %s* get_%s() const { return %s.get(); }' % (t, n, field))
            out.append('    bool has_%s() const { return %s.is_value_set(); }' % (n, field))
            out.append('    int set_%s(const %s& value) { get_%s() = value; return 0; }' % (n, t, n))
            if not m.required:
                out.append('    void unset_%s() { %s.reset(); }' % (n, field))
        elif k in ('child_list', 'group_list', 'choice_list'):
            t = m.cls.qualified
            limit = m.max if k == 'child_list' else 0
            out.append('    std::size_t size_%s() const { return %s.size(); }' % (n, field))
            out.append('    const tabulix::ListStamp& stamp_%s() const { return %s.stamp(); }' % (n, field))
            grow = m.opts.get('grow')
            if grow:
                # A growing getter stops at a cap (the list's maximum, else the option's value, else 65,536).
                if grow is not True and not grow.isdigit():
                    raise DescriptionError('line %d: grow takes a number, not %r' % (m.line, grow))
                cap = int(grow) if grow is not True else (m.max or 65536)
                out.append('    %s& get_%s(std::size_t i) { return %s.grow(i, %d); }' % (t, n, field, cap))
            else:
                out.append('    %s& get_%s(std::size_t i) { return %s.at(i); }' % (t, n, field))
            out.append('    const %s& get_%s(std::size_t i) const { return %s.at(i); }' % (t, n, field))
            out.append('    %s& back_%s() { return %s.back(); }' % (t, n, field))
            if limit:  # a full list refuses a default item as it refuses a given one
                out.append('    int append_%s() { return %s.append(new %s(), %d); }' % (n, field, t, limit))
            else:
                out.append('    int append_%s() { %s.append(); return 0; }' % (n, field))
            out.append('    int append_%s(%s* value) { return %s.append(value, %d); }' % (n, t, field, limit))
            out.append('    void insert_%s(std::size_t i, %s* value) { %s.insert(i, value); }' % (n, t, field))
            out.append('    int set_%s(std::size_t i, const %s& value) { %s.at(i) = value; %s.touch(); return 0; }' % (n, t, field, field))
            out.append('    void delete_%s(std::size_t i) { %s.erase(i); }' % (n, field))
            out.append('    void erase_%s(std::size_t i) { %s.erase(i); }' % (n, field))
            out.append('    void clear_%s() { %s.clear(); }' % (n, field))
        elif k == 'choice':
            out.append('    uint32_t %s() const { return %s.kind(); }' % ('kind' if n == 'choice' else n + '_kind', field))
            for kk, alt in enumerate(m.alts):
                an, at = alt.cname, alt.ctype
                if getattr(m, 'select_create', False):
                    out.append('    void select_%s() { %s.get<%s>(%d); }' % (an, field, at, kk))
                else:
                    out.append('    void select_%s() { %s.select(%d); }' % (an, field, kk))
                out.append('    %s& get_%s() { select_%s(); return %s.get<%s>(%d); }' % (at, an, an, field, at, kk))
                out.append('    const %s* get_%s() const { return %s.get_if<%s>(%d); }' % (at, an, field, at, kk))
                out.append('    bool has_%s() const { return %s.kind() == %d; }' % (an, field, kk))
                out.append('    int set_%s(const %s& value) { get_%s() = value; return 0; }' % (an, at, an))
            out.append('    void clear_choice() { %s.clear(); }' % field)
            out.append('    void drop_choice() { %s.drop(); }' % field)
        elif k == 'foreign_list':
            out.append('    lmx::ct_foreign_list& get_%s() { return %s; }' % (n, field))
        elif k == 'foreign_attributes':
            out.append('    lmx::kept_attributes& get_%s() { return %s; }' % (n, field))
        elif k == 'foreign_one':
            out.append('    lmx::c_foreign_xml& get_%s() { return %s; }' % (n, field))
        elif k == 'ns_decls':
            out.append('    std::vector<lmx::ns_pair>& get_%s() { return %s.items; }' % (n, field))

    # Accessors of these members touch other classes (creating, casting or
    # assigning them); they are defined after every class, so that classes
    # may hold each other in cycles (effect containers and effects, fills and
    # blips).
    DEFERRED_KINDS = ('child', 'group', 'choice_apart', 'child_list', 'group_list', 'choice_list', 'choice')
    ACCESSOR = re.compile(r'^    (.+?) (\w+)\((.*?)\)( const)? \{ (.*) \}$')

    def defer_accessors(self, cls, m, lines):
        """Declarations for the class body; the definitions wait in self.deferred."""
        if m.rkind not in self.DEFERRED_KINDS:
            return lines
        kept = []
        for line in lines:
            found = self.ACCESSOR.match(line)
            if not found:
                kept.append(line)
                continue
            ret, name, args, const, body = found.groups()
            kept.append('    %s %s(%s)%s;' % (ret, name, args, const or ''))
            self.deferred.append('inline %s %s::%s(%s)%s { %s }' % (ret, cls.qualified, name, args, const or '', body))
        return kept

    def class_decl(self, cls, out, indent=''):
        C = cls.cname
        self.all_members(cls)
        base = self.u.by_type[cls.base].qualified if cls.base else 'lmx::c_binding'
        lines = []
        lines.append('class %s : public %s {' % (C, base))
        lines.append('public:')
        for entry in cls.entries:
            self.class_decl(entry, lines, '    ')
            lines.append('')
        lines.append('    static const lmx::c_class_info info;')
        lines.append('    static lmx::member_ref member_at(lmx::c_binding& object, unsigned index);')
        if cls.apart:
            lines.append('    static lmx::member_ref fill_at(lmx::c_binding& object, unsigned index);')
        lines.append('    %s();' % C)
        lines.append('    %s(const %s& other);' % (C, C))
        lines.append('    %s(%s&&) noexcept = default;' % (C, C))
        lines.append('    %s& operator=(const %s& other);' % (C, C))
        lines.append('    %s& operator=(%s&&) noexcept = default;' % (C, C))
        lines.append('    ~%s() override;' % C)
        lines.append('    %s* clone() const override;' % C)
        lines.append('    void swap(%s& other) noexcept;' % C)
        lines.append('    void init();')
        lines.append('    void reset();')
        lines.append('    lmx::elmx_error marshal(lmx::c_xml_writer& writer, const char* name) const;')
        lines.append('    lmx::elmx_error unmarshal(lmx::c_xml_reader& reader, const char* name);')
        lines.append('    lmx::elmx_error marshal_attributes(lmx::c_xml_writer& writer) const;')
        lines.append('    lmx::elmx_error marshal_child_elements(lmx::c_xml_writer& writer) const;')
        members = self.all_members(cls)
        own_start = cls.base_count
        choice_kinds = [m for m in cls.members if m.rkind == 'choice']
        for m in choice_kinds:
            kinds = ', '.join('k_%s = %d' % (alt.cname, i) for i, alt in enumerate(m.alts))
            lines.append('    enum : uint32_t { %s, k_none = %d };' % (kinds, len(m.alts)))
        lines.append('')
        for index, m in enumerate(members):
            if index < own_start:
                continue
            own = []
            self.accessors(cls, m, index, own)
            lines.extend(self.defer_accessors(cls, m, own))
        for hook in cls.hooks:
            lines.append('#include %s' % cstr(hook))
        for code in cls.code:
            lines.append('    ' + code)
        lines.append('')
        for index, m in enumerate(members):
            if index < own_start or m.pack or m.apart:
                continue
            init = ''
            if m.rkind == 'choice':
                init = '{%d}' % len(m.alts)
            elif m.rkind == 'ns_decls' and m.opts.get('mode') == 'copy':
                init = '{true}'
            lines.append('    %s m_%s%s;' % (self.holder_type(m), m.cname, init))
        if cls.opts.get('packed'):
            self.packed_members(cls, lines)
        lines.append('};')
        out.extend(indent + l if l else l for l in lines)

    def packed_members(self, cls, lines):
        """A packed class's word, its plain fields (widest first) and its block apart."""
        lines.append('    lmx::ct_packed m_packed;')
        fields = [m for m in cls.all if m.pack == 'field']
        for m in sorted(fields, key=lambda f: -self.PACKED_FIELD[f.spec.vtype]):
            lines.append('    %s m_%s{};' % (self.value_ctype(m.spec), m.cname))
        if not cls.apart:
            return
        lines.append('    // The members held apart.')
        lines.append('    struct apart_members {')
        for m in cls.apart:
            lines.append('        %s %s;' % ('lmx::c_item_list' if m.pack == 'pair' else self.holder_type(m), m.cname))
        lines.append('    };')
        lines.append('    lmx::ct_apart<apart_members> m_apart;')

    def member_info(self, m, line, owner=None):
        flags = []
        minimum = m.min
        if owner is not None and owner.opts.get('choice') == 'required' and m.rkind == 'choice':
            # choice=required: the class's choice (a base's too) needs an alternative and takes nothing else.
            flags += ['lmx::MF_NONE_ERROR', 'lmx::MF_OTHER_ERROR']
            minimum = max(minimum, 1)
        if m.required:
            flags.append('lmx::MF_REQUIRED')
        if m.opts.get('nonempty'):
            flags.append('lmx::MF_WRITE_NONEMPTY')
        full = m.opts.get('full')
        if full == 'nocount':
            flags.append('lmx::MF_FULL_IGNORE')
        elif full is not None:
            raise DescriptionError('line %d: full takes nocount, not %r' % (m.line, full))
        if m.rkind in ('choice', 'choice_list', 'choice_apart'):
            if m.none_error and 'lmx::MF_NONE_ERROR' not in flags:
                flags.append('lmx::MF_NONE_ERROR')
            if m.empty_nothing:
                flags.append('lmx::MF_EMPTY_AS_NOTHING')
            if m.opts.get('first') == 'required':
                flags.append('lmx::MF_FIRST_REQUIRED')
            if m.opts.get('other') == 'error' and 'lmx::MF_OTHER_ERROR' not in flags:
                flags.append('lmx::MF_OTHER_ERROR')
        repeats = m.opts.get('repeats')
        if repeats == 'keep':
            flags.append('lmx::MF_KEEP_REPEATS')
        elif repeats is not None:
            raise DescriptionError('line %d: repeats takes keep, not %r' % (m.line, repeats))
        if getattr(m, 'no_write', False):
            flags.append('lmx::MF_NO_WRITE')
        if m.opts.get('write-min'):
            if m.min == 0 or m.max == 1:
                raise DescriptionError('line %d: write-min is for a list with a minimum' % m.line)
            flags.append('lmx::MF_WRITE_MIN')
        if m.rkind == 'ns_decls':
            mode = m.opts.get('mode')
            if mode not in (True, 'copy', 'nowrite'):
                raise DescriptionError('keep-ns takes copy or nowrite, not %r' % mode)
            if mode == 'nowrite':
                flags.append('lmx::MF_NO_WRITE')
        alts = 'nullptr, 0'
        if m.rkind in ('choice', 'choice_list', 'choice_apart'):
            alts = '%s, %d' % (m.alts_name, len(m.alts))
        until = m.until_name if getattr(m, 'until_name', None) else 'nullptr'
        cls = '&%s::info' % m.cls.qualified if getattr(m, 'cls', None) else 'nullptr'
        spec = '&' + m.spec.cname if m.spec else 'nullptr'
        none_item = cstr(m.none_item) if getattr(m, 'none_item', None) else 'nullptr'
        packed = ''
        if getattr(m, 'bits', None):
            packed = ', {%(present)d, %(shift)d, %(width)d, %(apart)d}' % m.bits
        return '{lmx::member_kind::%s, %s, %d, %s, %s, %s, %s, %d, %d, %s, %s, %s, %d%s}' % (
            m.rkind, ' | '.join(flags) or '0', m.ns_id, cstr(m.name or ''), cstr(self.written(m.qname or '')), spec, cls,
            minimum, m.max, alts, until, none_item, line, packed)

    def class_defs(self, cls, out):
        for entry in cls.entries:
            self.class_defs(entry, out)
        Q = cls.qualified
        key = ident(Q)
        members = self.all_members(cls)
        for i, m in enumerate(members):
            if m.rkind in ('choice', 'choice_list', 'choice_apart') and not getattr(m, 'alts_name', None):
                m.alts_name = 'alts_%s_%d' % (key, i)
                out.append('const lmx::c_alt_info %s[] = {' % m.alts_name)
                for alt in m.alts:
                    out.append('    {%d, %s, %s, &%s, %s},' % (
                        alt.ns_id, cstr(alt.name), cstr(self.written(alt.qname)), alt.cls_expr,
                        'true' if alt.target == 'foreign' else 'false'))
                out.append('};')
                # The entry class shares the alternatives of its owner's member.
                if m.rkind != 'choice':
                    m.cls.members[0].alts_name = m.alts_name
            if m.until and not getattr(m, 'until_name', None):
                m.until_name = 'until_%s_%d' % (key, i)
                out.append('const char* const %s[] = {%s, nullptr};' % (m.until_name, ', '.join(cstr(u) for u in m.until)))
        out.append('const lmx::c_member_info members_%s[] = {' % key)
        for m in members:
            # Reports name the line of the member's row in the generated source.
            out.append('    %s,' % self.member_info(m, len(out) + 1, cls))
        if not members:
            out.append('    {},')
        out.append('};')
        out.append('lmx::c_binding* create_%s() { return new %s(); }' % (key, Q))
        out.append('}  // namespace')
        out.append('')
        out.append('lmx::member_ref %s::member_at(lmx::c_binding& object, unsigned index) {' % Q)
        base_count = cls.base_count
        if cls.base:
            base = self.u.by_type[cls.base]
            out.append('    if (index < %d) return %s::member_at(object, index);' % (base_count, base.qualified))
        if len(members) > base_count:
            out.append('    auto& self = static_cast<%s&>(object);' % Q)
            out.append('    switch (index) {')
            for i, m in enumerate(members):
                if i >= base_count:
                    out.append('    case %d: return %s;' % (i, self.member_ref(m, False)))
            out.append('    }')
        else:
            out.append('    (void)object;')
            out.append('    (void)index;')
        out.append('    return {nullptr, nullptr};')
        out.append('}')
        element_members = [m for m in members if m.rkind not in ('attribute', 'foreign_attributes', 'ns_decls', 'text')]
        if any(m.rkind == 'text' for m in members):
            content = 'simple'
        elif element_members:
            content = 'elements'
        else:
            content = 'attributes_only'
        empty = cls.opts.get('empty')
        empty_ok = all(m.min == 0 for m in element_members) if empty is None else empty == 'ok'
        if cls.opts.get('choice') == 'required':
            if not any(m.rkind == 'choice' for m in element_members):
                raise DescriptionError('%s: choice=required needs a choice' % cls.type_name)
            empty_ok = empty == 'ok'
        # io=NAME: the class reads and writes itself through the hand-written NAME_read and NAME_write.
        io = cls.opts.get('io')
        hooks = '%s_read, %s_write' % (io, io) if io else 'nullptr, nullptr'
        if cls.apart:
            # A member held apart is made when it is about to take a value.
            out.append('lmx::member_ref %s::fill_at(lmx::c_binding& object, unsigned index) {' % Q)
            out.append('    auto& self = static_cast<%s&>(object);' % Q)
            out.append('    switch (index) {')
            for i, m in enumerate(members):
                if m in cls.apart:
                    out.append('    case %d: return %s;' % (i, self.member_ref(m, True)))
            out.append('    }')
            out.append('    return member_at(object, index);')
            out.append('}')
        out.append('const lmx::c_class_info %s::info{%s, create_%s, member_at, members_%s, %d, lmx::content_kind::%s, %s, %s, %s, %s, %s%s};' % (
            Q, cstr(cls.type_name), key, key, len(members), content, 'true' if empty_ok else 'false',
            'true' if cls.opts.get('end') == 'strict' else 'false', hooks, cstr(self.file_name),
            'true' if self.u.self_closed_empty else 'false', ', fill_at' if cls.apart else ''))
        out.append('LMX_DEFINE_MEMBER_OPERATIONS(%s, %s)' % (Q, cls.cname))
        # Hand-written members are copied and swapped by the compiler's member-wise operations.
        by_members = bool(cls.hooks or cls.code or cls.opts.get('packed'))
        out.append('%s(%s, %s)' % ('LMX_DEFINE_COPY_BY_MEMBERS' if by_members or cls.base else 'LMX_DEFINE_COPY',
                                   Q, cls.cname))
        out.append('%s(%s)' % ('LMX_DEFINE_SWAP_BY_MOVES' if by_members else 'LMX_DEFINE_SWAP', Q))
        out.append('namespace {')
        out.append('')

    def member_ref(self, m, fill):
        """The expression of member m's reference in member_at (fill: in fill_at, making the block apart)."""
        if m.pack in ('word', 'field'):
            return '{%s, nullptr, &self.m_packed}' % ('&self.m_' + m.cname if m.pack == 'field' else 'nullptr')
        if m.apart or m.pack == 'pair':
            where = '&self.m_apart.make().%s' % m.cname if fill else \
                'self.m_apart.get() ? &self.m_apart.get()->%s : nullptr' % m.cname
            return '{%s, nullptr%s}' % (where, ', &self.m_packed' if m.pack else '')
        return 'lmx::ref(self.m_%s)' % m.cname

    def spec_def(self, spec, out):
        o = spec.opts
        fields = []
        ws = o.get('ws') or ('collapse' if spec.vtype in NUMERIC_DEFAULT_WS else 'preserve')
        if ws not in WS:
            raise DescriptionError('spec %s: bad whitespace mode %s' % (spec.name, ws))
        fields.append('.whitespace = %s' % WS[ws])
        if 'default' in o:
            fields.append('.default_text = %s' % cstr(o['default']))
        if 'pattern' in o:
            if o['pattern'] not in self.u.patterns:
                raise DescriptionError('spec %s: unknown pattern %s' % (spec.name, o['pattern']))
            fields.append('.pattern = &pattern_%s' % ident(o['pattern']))
        for key, field in (('min', 'min_inclusive'), ('max', 'max_inclusive'), ('min-excl', 'min_exclusive'),
                           ('max-excl', 'max_exclusive')):
            if key in o:
                fields.append('.%s = %s' % (field, cstr(o[key])))
        if 'length' in o:
            fields.append('.min_length = %s' % o['length'])
            fields.append('.max_length = %s' % o['length'])
        if 'min-length' in o:
            fields.append('.min_length = %s' % o['min-length'])
        if 'max-length' in o:
            fields.append('.max_length = %s' % o['max-length'])
        if 'enum' in o:
            if o['enum'] not in self.u.enums:
                raise DescriptionError('spec %s: unknown enumeration %s' % (spec.name, o['enum']))
            fields.append('.enumeration = enum_%s' % ident(o['enum']))
            if o.get('check-enum') == 'off':
                fields.append('.check_enumeration = false')
        if o.get('escape') == 'xstring':
            fields.append('.xstring = true')
        if 'check-as' in o:
            if o['check-as'] not in ('u8', 'i8', 'u16', 'u32', 'i32', 'i64', 'u64'):
                raise DescriptionError('spec %s: check-as takes an integer type' % spec.name)
            fields.append('.check_as = lmx::value_type::%s' % o['check-as'])
        # Designated initialisers must follow the declaration order of c_facets.
        order = ['whitespace', 'default_text', 'pattern', 'min_inclusive', 'max_inclusive', 'min_exclusive',
                 'max_exclusive', 'min_length', 'max_length', 'enumeration', 'check_enumeration', 'xstring',
                 'check_as']
        seen = {}
        for f in fields:
            seen[f.split(' = ')[0][1:]] = f
        fields = [seen[k] for k in order if k in seen]
        out.append('const lmx::c_value_spec %s(lmx::value_type::%s, {%s});' % (
            spec.cname, RUNTIME_TYPES.get(spec.vtype, spec.vtype), ', '.join(fields)))

    def dependencies(self, cls):
        """Top-level classes whose complete type cls needs (base, children, alternatives)."""
        deps = [self.u.by_type[cls.base]] if cls.base else []
        for m in cls.members + [e.members[0] for e in cls.entries]:
            if getattr(m, 'cls', None) is not None and m.cls.owner is None:
                deps.append(m.cls)
            for alt in m.alts:
                if alt.target in self.u.by_type:
                    deps.append(self.u.by_type[alt.target])
        deps = [d for d in deps if d in self.u.classes]
        return deps

    def ordered_classes(self):
        """Top-level classes, each after the classes it holds (a cycle is broken where met)."""
        done, order = set(), []

        def visit(cls):
            if cls.type_name in done:
                return
            done.add(cls.type_name)
            for dep in self.dependencies(cls):
                visit(dep)
            order.append(cls)
        for cls in self.u.classes:
            visit(cls)
        return order

    def root_info(self, root):
        element, root_type, opts, number = root
        if root_type not in self.u.by_type:
            raise DescriptionError('root %s: unknown type %s' % (element, root_type))
        prefix = opts.get('ns', '')
        return {
            'element': element,
            'base': self.u.by_type[root_type].qualified,
            'base_info': self.u.by_type[root_type].qualified + '::info',
            'name': opts.get('name', 'c_' + element),
            'qname': self.written(prefix + ':' + element) if prefix else element,
            'part': int(opts.get('part', 1)),
            'ns_id': self.ns_ids[prefix],
            'unit': 'unit_' + ident(element),
            'ops': opts.get('ops', 'marshal_to_string,marshal_to_file,unmarshal_from_memory,unmarshal_from_file').split(','),
            'rows': bool(opts.get('rows')),
        }

    def root_decl(self, r, h):
        R, B, U, ops = r['name'], r['base'], r['unit'], r['ops']
        h.append('// The document root "%s" and its unit: namespace table, root element and class.' % r['qname'])
        h.append('extern const lmx::c_unit_info %s;' % U)
        h.append('')
        h.append('class %s : public %s {' % (R, B))
        h.append('public:')
        h.append('    %s() = default;' % R)
        h.append('    %s(const %s&) = default;' % (R, R))
        h.append('    %s(%s&&) noexcept = default;' % (R, R))
        if self.u.ns_also:
            h.append('    %s& operator=(const %s& other) { %s::operator=(other); m_ns_also = other.m_ns_also; return *this; }' % (R, R, B))
        else:
            h.append('    %s& operator=(const %s& other) { %s::operator=(other); return *this; }' % (R, R, B))
        h.append('    %s& operator=(%s&&) noexcept = default;' % (R, R))
        h.append('    ~%s() override;' % R)
        h.append('    %s* clone() const override;' % R)
        h.append('')
        h.append('    using %s::marshal;' % B)
        h.append('    using %s::unmarshal;' % B)
        if 'marshal_to_string' in ops:
            h.append('    // The whole part into out (kept as it was on failure).')
            h.append('    lmx::elmx_error marshal(std::string& out, lmx::c_error_report* report = nullptr) const {')
            h.append('        return lmx::marshal_to_string(%s, *this, out, report);' % U)
            h.append('    }')
        if 'marshal_to_file' in ops:
            h.append('    // The whole part into the file at path (UTF-8); no file is left on failure.')
            h.append('    lmx::elmx_error marshal(const char* path, lmx::c_error_report* report = nullptr) const {')
            h.append('        return lmx::marshal_to_file(%s, *this, path, report);' % U)
            h.append('    }')
        if 'unmarshal_from_memory' in ops:
            h.append('    lmx::elmx_error unmarshal(const void* data, std::size_t size, lmx::c_error_report* report = nullptr) {')
            h.append('        return lmx::unmarshal_from_memory(%s, *this, data, size, report);' % U)
            h.append('    }')
        if 'unmarshal_from_file' in ops:
            h.append('    lmx::elmx_error unmarshal(const std::u16string& path, lmx::c_error_report* report = nullptr) {')
            h.append('        return lmx::unmarshal_from_file(%s, *this, path, report);' % U)
            h.append('    }')
        if r['rows']:
            # Reading forms that keep only the rows firstRow to lastRow (zero-based,
            # both included; -1 leaves a side open). The content class offers
            # set_row_range, which the reading of its rows consumes.
            # The spending form reads bytes it may spoil, giving their memory back as it goes.
            for op, form, name, params, args in (
                    ('unmarshal_from_memory', 'unmarshal_from_memory', 'unmarshal', 'const void* data, std::size_t size', 'data, size'),
                    ('unmarshal_from_memory', 'unmarshal_from_spent_memory', 'unmarshal_spending', 'void* data, std::size_t size', 'data, size'),
                    ('unmarshal_from_file', 'unmarshal_from_file', 'unmarshal', 'const std::u16string& path', 'path')):
                if op not in ops:
                    continue
                h.append('    lmx::elmx_error %s(%s, int firstRow, int lastRow, lmx::c_error_report* report = nullptr) {' % (name, params))
                h.append('        this->set_row_range(firstRow, lastRow);')
                h.append('        lmx::elmx_error e = lmx::%s(%s, *this, %s, report);' % (form, U, args))
                h.append('        this->set_row_range(-1, -1);')
                h.append('        return e;')
                h.append('    }')
        if self.u.ns_also:
            h.append('    // Whether the document was read in (and is written in) the second namespace %s.' % self.u.ns_also[1])
            h.append('    bool uses_ns_also() const { return m_ns_also; }')
            h.append('    void set_ns_also(bool also) { m_ns_also = also; }')
            h.append('    static bool* ns_also_flag(lmx::c_binding& root) { return &static_cast<%s&>(root).m_ns_also; }' % R)
            h.append('')
            h.append('private:')
            h.append('    bool m_ns_also = false;')
        h.append('};')
        h.append('')
        h.append('// Root document operations of "%s".' % r['qname'])
        if 'marshal_to_string' in ops:
            h.append('inline lmx::elmx_error marshal_to_string(const %s& root, std::string& out, lmx::c_error_report* report = nullptr) {' % R)
            h.append('    return lmx::marshal_to_string(%s, root, out, report);' % U)
            h.append('}')
        if 'marshal_to_file' in ops:
            h.append('inline lmx::elmx_error marshal_to_file(const %s& root, const char* path, lmx::c_error_report* report = nullptr) {' % R)
            h.append('    return lmx::marshal_to_file(%s, root, path, report);' % U)
            h.append('}')
        if 'unmarshal_from_memory' in ops:
            h.append('inline lmx::elmx_error unmarshal_from_memory(%s& root, const void* data, std::size_t size, lmx::c_error_report* report = nullptr) {' % R)
            h.append('    return lmx::unmarshal_from_memory(%s, root, data, size, report);' % U)
            h.append('}')
        if 'unmarshal_from_file' in ops:
            h.append('inline lmx::elmx_error unmarshal_from_file(%s& root, const std::u16string& path, lmx::c_error_report* report = nullptr) {' % R)
            h.append('    return lmx::unmarshal_from_file(%s, root, path, report);' % U)
            h.append('}')
        if r['rows']:
            if 'unmarshal_from_memory' in ops:
                h.append('inline lmx::elmx_error unmarshal_from_memory(%s& root, const void* data, std::size_t size, int firstRow, int lastRow, lmx::c_error_report* report = nullptr) {' % R)
                h.append('    return root.unmarshal(data, size, firstRow, lastRow, report);')
                h.append('}')
            if 'unmarshal_from_file' in ops:
                h.append('inline lmx::elmx_error unmarshal_from_file(%s& root, const std::u16string& path, int firstRow, int lastRow, lmx::c_error_report* report = nullptr) {' % R)
                h.append('    return root.unmarshal(path, firstRow, lastRow, report);')
                h.append('}')
        h.append('')

    def generate(self):
        self.resolve()
        u = self.u
        cxx_ns = u.namespace
        roots = [self.root_info(r) for r in u.roots]
        src = 'tools/bindings/' + self.description_name
        h = self.h
        h.append('// Data-binding classes of the unit %s, generated from %s by' % (u.module, src))
        h.append('// tools/bindings/bindgen.py. Do not edit: change the description instead.')
        h.append('#pragma once')
        h.append('')
        h.append('#include <cstddef>')
        h.append('#include <cstdint>')
        h.append('#include <string>')
        h.append('')
        h.append('#include "ooxml/runtime/binding.h"')
        h.append('#include "ooxml/runtime/descriptor.h"')
        h.append('#include "ooxml/runtime/document.h"')
        h.append('#include "ooxml/runtime/interpreter.h"')
        if any(cls.opts.get('packed') for cls in u.classes):
            h.append('#include "ooxml/runtime/packed.h"')
        for module in self.import_modules:
            h.append('#include "ooxml/%s.h"' % module)
        for ext in u.externs:
            h.append('#include %s' % cstr(ext.header))
        h.append('')
        h.append('namespace %s {' % cxx_ns)
        h.append('')
        for cls in u.classes:
            h.append('class %s;' % cls.cname)
        for r in roots:
            h.append('class %s;' % r['name'])
        h.append('')
        for cls in self.ordered_classes():
            self.class_decl(cls, h)
            h.append('')
        if self.deferred:
            h.append('// Accessors that reach other classes, defined once every class is complete.')
            h.extend(self.deferred)
            h.append('')
        for r in roots:
            self.root_decl(r, h)
        h.append('}  // namespace %s' % cxx_ns)

        for part in range(1, u.parts + 1):
            self.sources.append(self.source(part, roots, src))

    def part_of(self, cls):
        while cls.owner:
            cls = cls.owner
        return self.u.placed.get(cls.type_name, int(cls.opts.get('part', 1)))

    def source_name(self, part):
        return 'ooxml/%s%s.cpp' % (self.u.module, '' if part == 1 else part)

    def class_tree(self, cls):
        yield cls
        for entry in cls.entries:
            yield from self.class_tree(entry)

    def source(self, part, roots, src):
        """The lines of one generated source: the tables of the classes placed in it."""
        u = self.u
        cxx_ns = u.namespace
        classes = [cls for cls in self.ordered_classes() if self.part_of(cls) == part]
        for cls in self.u.classes:
            for each in self.class_tree(cls):
                for m in self.all_members(each):
                    m.alts_name = m.until_name = None
        # Each source defines the value specifications its classes use.
        used = set()
        for cls in classes:
            for each in self.class_tree(cls):
                for m in self.all_members(each):
                    if m.spec is not None:
                        used.add(m.spec.cname)
        specs = [sp for sp in list(u.specs.values()) + list(self.spec_variants.values()) if sp.cname in used]
        patterns = {sp.opts['pattern'] for sp in specs if 'pattern' in sp.opts}
        enums = {sp.opts['enum'] for sp in specs if 'enum' in sp.opts}
        self.file_name = self.source_name(part)
        c = []
        c.append('// Descriptor tables of the unit %s, generated from %s by' % (u.module, src))
        c.append('// tools/bindings/bindgen.py. Do not edit: change the description instead.')
        c.append('#include "ooxml/%s.h"' % u.module)
        c.append('')
        c.append('#include "ooxml/runtime/generated.h"')
        c.append('')
        c.append('namespace %s {' % cxx_ns)
        c.append('namespace {')
        c.append('')
        my_roots = [r for r in roots if r['part'] == part]

        def ns_table(name, rows):
            c.append('const lmx::c_ns_row %s[] = {' % name)
            for i, (p, uri, written) in enumerate(rows):
                c.append('    {%d, %s, %s},' % (1000 + i, cstr(written), cstr(uri)))
            c.append('    {0, nullptr, nullptr},')
            c.append('};')
        if my_roots:
            ns_table('ns_table', u.ns_rows)
            if u.read_ns_rows:
                ns_table('read_ns_table', u.read_ns_rows)
            if u.ns_also:
                prefix, uri = u.ns_also
                if prefix not in self.ns_ids:
                    raise DescriptionError('ns-also: prefix %r is not in the namespace table' % prefix)
                ns_table('also_ns_table', [(p, uri if p == prefix else n, w) for p, n, w in u.ns_rows])
        c.append('')
        for name, expression in u.patterns.items():
            if name in patterns:
                c.append('const lmx::c_pattern pattern_%s(%s);' % (ident(name), cstr(expression)))
        for name, values in u.enums.items():
            if name in enums:
                c.append('const char* const enum_%s[] = {%s, nullptr};' % (ident(name), ', '.join(cstr(v) for v in values)))
        for spec in specs:
            self.spec_def(spec, c)
        c.append('')
        for cls in classes:
            self.class_defs(cls, c)
        c.append('}  // namespace')
        c.append('')
        for r in my_roots:
            also = ', also_ns_table, %s::ns_also_flag' % r['name'] if u.ns_also else ''
            c.append('const lmx::c_unit_info %s{%s, ns_table, %s, %d, %s, %s, &%s%s};' % (
                r['unit'], cstr(self.file_name), 'read_ns_table' if u.read_ns_rows else 'nullptr',
                r['ns_id'], cstr(r['element']), cstr(r['qname']), r['base_info'], also))
            c.append('%s::~%s() = default;' % (r['name'], r['name']))
            c.append('%s* %s::clone() const { return new %s(*this); }' % (r['name'], r['name'], r['name']))
            c.append('')
        c.append('}  // namespace %s' % cxx_ns)
        return c


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('description')
    ap.add_argument('outdir')
    ap.add_argument('--edition', default='transitional')
    args = ap.parse_args()
    try:
        unit = parse(args.description, args.edition)
        for what in ('module', 'namespace'):
            if getattr(unit, what) is None:
                raise DescriptionError('%s: no %s statement' % (args.description, what))
        gen = Generator(unit, os.path.basename(args.description), args.edition)
        gen.generate()
    except (DescriptionError, KeyError, IndexError) as e:
        sys.exit('bindgen: %s: %s' % (args.description, e))
    outdir = os.path.join(args.outdir, 'ooxml')
    os.makedirs(outdir, exist_ok=True)
    outputs = [('.h', gen.h)] + [('%s.cpp' % ('' if i == 0 else i + 1), lines) for i, lines in enumerate(gen.sources)]
    for ext, lines in outputs:
        path = os.path.join(outdir, unit.module + ext)
        text = '\n'.join(lines) + '\n'
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main()
