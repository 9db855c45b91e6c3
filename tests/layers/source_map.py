#!/usr/bin/python3
"""What the layer rules of the build cannot see, read from the sources.

    source_map.py ROOT

ROOT is the source tree. Its production code is every .h and .cpp under a
top-level folder of ROOT, except tests, tools, hidden folders, folders named
build* and any folder holding a CMakeCache.txt (a build tree). The folders
are found, not listed, so that a new folder is checked from its first file.

Each offence is one line, "FILE:LINE: what", FILE relative to ROOT:
- a quoted include that climbs out of its folder with "..": the compiler
  looks for it beside the including file first, so it reaches a folder that
  the include paths of the file's layer keep from it;
- a class, struct or union defined at namespace scope, under one qualified
  name, in more than one file: linked into one program, the definitions
  break the one-definition rule without a word. Nested classes and those of
  an unnamed namespace are each file's own and may repeat;
- an include cycle: X.h and X.cpp of one folder are one unit, which depends
  on each unit whose header it includes; every strongly connected set of
  more than one unit is named, with one include line for each of its edges.

Comments, string and character literals, the bodies of #define and the dead
side of "#if 0" and "#if 1" are not read. Exit status: 0 with a one-line
summary when nothing is found, 1 after the offences and a count otherwise.
"""

import argparse
import bisect
import os
import pathlib
import posixpath
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = ('.h', '.cpp')
SKIPPED_FOLDERS = ('tests', 'tools')

QUOTED_INCLUDE = re.compile(r'#\s*include\s*"[^"\n]*"')
INCLUDE = re.compile(r'\s*#\s*include\s*(?:"([^"\n]*)"|<([^>\n]*)>)')
DIRECTIVE = re.compile(r'\s*#\s*(\w*)(.*)')
TOKEN = re.compile(r'[A-Za-z_]\w*|::|\S')
IDENTIFIER = re.compile(r'[A-Za-z_]\w*')
MACRO = re.compile(r'[A-Z][A-Z0-9_]*')
RAW_STRING_PREFIXES = ('R', 'u8R', 'uR', 'UR', 'LR')


def production_files(root):
    """The production files under root, as paths relative to it."""
    files = []
    for folder in sorted(p for p in root.iterdir() if p.is_dir()):
        name = folder.name
        if (name.startswith(('.', 'build')) or name in SKIPPED_FOLDERS
                or (folder / 'CMakeCache.txt').exists()):
            continue
        for directory, subfolders, names in os.walk(folder):
            subfolders[:] = sorted(s for s in subfolders if not s.startswith('.'))
            files.extend((pathlib.Path(directory) / file).relative_to(root).as_posix()
                         for file in sorted(names) if file.endswith(SOURCE_SUFFIXES))
    return files


def blank(text):
    return re.sub(r'[^\n]', ' ', text)


def word_before(text, i):
    """The word that ends at i, digit separators included."""
    start = i
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "_'"):
        start -= 1
    return text[start:i]


def blank_literals(text):
    """The text with comments and the insides of literals turned to spaces.

    Line breaks stay where they were, so that offsets keep their lines. The
    name in a quoted include is kept: it is a header name, not a literal.
    """
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        include = c == '#' and QUOTED_INCLUDE.match(text, i)
        if include:
            end = include.end()
            out.append(include.group())
        elif text.startswith('//', i):
            end = i
            while end < n and (text[end] != '\n' or text[end - 1] == '\\'):
                end += 1
            out.append(blank(text[i:end]))
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(blank(text[i:end]))
        elif c == '"' and word_before(text, i) in RAW_STRING_PREFIXES:
            opening = text.find('(', i)
            closing = ')' + text[i + 1:opening] + '"'
            end = text.find(closing, opening)
            end = n if end < 0 else end + len(closing)
            out.append('"' + blank(text[i + 1:end - 1]) + '"')
        elif c == "'" and word_before(text, i)[:1].isdigit():
            end = i + 1  # a digit separator, as in 1'000
            out.append(c)
        elif c in '"\'':
            # A literal left open ends with its line, as the compiler's does.
            end = i + 1
            while end < n and text[end] not in (c, '\n'):
                end += 2 if text[end] == '\\' else 1
            end = min(end, n)
            closed = end < n and text[end] == c
            out.append(c + blank(text[i + 1:end]) + (c if closed else ''))
            end += closed
        else:
            end = i + 1
            out.append(c)
        i = end
    return ''.join(out)


def literal_condition(expression):
    """True or False for an #if of 1 or 0, None for any other condition."""
    return {'0': False, '1': True}.get(expression.strip())


def read_directives(text):
    """The code with directives and dead lines blanked, and the live includes.

    Each include is (line, name as spelled, whether quoted).
    """
    lines = text.split('\n')
    # One entry per open #if: whether the code around it is live, whether
    # its present branch is, and whether a branch before it surely was.
    conditions = []
    includes = []
    live = True
    index = 0
    while index < len(lines):
        first = index
        line = lines[index]
        while line.endswith('\\') and index + 1 < len(lines):
            index += 1
            line = line[:-1] + lines[index]
        index += 1
        directive = DIRECTIVE.match(line)
        if directive:
            keyword, rest = directive.groups()
            if keyword in ('if', 'ifdef', 'ifndef'):
                value = literal_condition(rest) if keyword == 'if' else None
                conditions.append((live, live and value is not False, value is True))
            elif keyword in ('elif', 'else') and conditions:
                value = literal_condition(rest) if keyword == 'elif' else True
                outer, _, taken = conditions[-1]
                conditions[-1] = (outer, outer and not taken and value is not False,
                                  taken or value is True)
            elif keyword == 'endif' and conditions:
                conditions.pop()
            elif keyword == 'include' and live:
                include = INCLUDE.match(line)
                if include:
                    quoted, angled = include.groups()
                    includes.append((first + 1, quoted if quoted is not None else angled,
                                     quoted is not None))
            live = conditions[-1][1] if conditions else True
        if directive or not live:
            lines[first:index] = [''] * (index - first)
    return '\n'.join(lines), includes


def class_head(words, j):
    """The name, the index of its last word and the index of the brace of a
    class defined by the words from j on (after class, struct or union), or
    None when they do not define one: a declaration, a template parameter,
    an elaborated type, a specialization."""
    start = j
    while j < len(words) and (words[j] == '::' or
                              (IDENTIFIER.fullmatch(words[j]) and words[j] != 'final')):
        j += 1
    last = j - 1
    if last < start:
        return None
    first = last
    while first - 2 >= start and words[first - 1] == '::':
        first -= 2
    # Words before the name can only be macros, as an export mark is;
    # "struct stat buffer{}" is a variable.
    if not all(MACRO.fullmatch(w) for w in words[start:first]):
        return None
    if j < len(words) and words[j] == 'final':
        j += 1
    if j < len(words) and words[j] == ':':
        while j < len(words) and words[j] not in ('{', ';', '}'):
            j += 1
    if j < len(words) and words[j] == '{':
        return ''.join(words[first:last + 1]), last, j
    return None


def namespace_scope_classes(code):
    """(qualified name, keyword, line) of each class defined at namespace scope."""
    breaks = [m.start() for m in re.finditer('\n', code)]
    tokens = list(TOKEN.finditer(code))
    words = [t.group() for t in tokens]
    # One entry per open brace: a namespace's name ('' when unnamed), or
    # None for any other brace.
    scopes = []
    found = []
    i = 0
    while i < len(words):
        word = words[i]
        if word == 'namespace':
            end = i + 1
            while end < len(words) and (words[end] == '::' or IDENTIFIER.fullmatch(words[end])):
                end += 1
            if end < len(words) and words[end] == '{':
                scopes.append(''.join(words[i + 1:end]))
                i = end + 1
                continue
        elif word in ('class', 'struct', 'union') and (i == 0 or words[i - 1] != 'enum'):
            head = class_head(words, i + 1)
            if head:
                name, last, brace = head
                if all(scopes):
                    line = bisect.bisect_left(breaks, tokens[last].start()) + 1
                    found.append(('::'.join(scopes + [name]), word, line))
                scopes.append(None)
                i = brace + 1
                continue
        elif word == '{':
            scopes.append(None)
        elif word == '}' and scopes:
            scopes.pop()
        i += 1
    return found


def unit_of(path):
    """X.h and X.cpp are one unit, named X with its folder."""
    return path.rsplit('.', 1)[0]


class Source:
    """One production file, read once for the three checks."""

    def __init__(self, root, path):
        self.path = path
        self.unit = unit_of(path)
        with open(root / path, encoding='utf-8', errors='replace') as file:
            code, self.includes = read_directives(blank_literals(file.read()))
        self.classes = namespace_scope_classes(code)


def climbing_includes(sources):
    return [f'{s.path}:{line}: #include "{name}" climbs out of its folder with "..", '
            'past the include paths of its layer'
            for s in sources for line, name, quoted in s.includes
            if quoted and '..' in name.split('/')]


def classes_defined_twice(sources):
    sites = defaultdict(list)
    for s in sources:
        for name, keyword, line in s.classes:
            sites[name].append((s.path, line, keyword))
    offences = []
    for name in sorted(sites):
        if len({path for path, _, _ in sites[name]}) < 2:
            continue
        for path, line, keyword in sites[name]:
            others = ', '.join(f'{p}:{l}' for p, l, _ in sites[name] if p != path)
            offences.append(f'{path}:{line}: {keyword} {name} is also defined in {others}')
    return offences


def resolve(source, name, quoted, files):
    """The production file an include names, or None: a quoted include is
    found beside its file first, then from the root, as a layer's is."""
    candidates = [posixpath.join(posixpath.dirname(source.path), name)] if quoted else []
    candidates.append(name)
    return next((f for f in map(posixpath.normpath, candidates) if f in files), None)


def include_cycles(sources):
    files = {s.path for s in sources}
    edges = {}  # (unit, unit it depends on): the first include line that makes it
    for s in sources:
        for line, name, quoted in s.includes:
            target = resolve(s, name, quoted, files)
            if target and unit_of(target) != s.unit:
                edges.setdefault((s.unit, unit_of(target)), (s.path, line, target))
    successors = defaultdict(set)
    for unit, needed in edges:
        successors[unit].add(needed)

    def reachable(start):
        seen = set()
        todo = [start]
        while todo:
            for following in successors[todo.pop()] - seen:
                seen.add(following)
                todo.append(following)
        return seen

    reach = {unit: reachable(unit) for unit in sorted(successors)}
    # A unit on a cycle reaches itself; its component is what reaches it back.
    components = {frozenset(v for v in reach[u] if u in reach.get(v, ()))
                  for u in reach if u in reach[u]}
    offences = []
    for component in sorted(sorted(c) for c in components):
        units = ', '.join(component)
        for (unit, needed), (path, line, target) in sorted(edges.items()):
            if unit in component and needed in component:
                offences.append(f'{path}:{line}: include cycle of {units}: '
                                f'{unit} includes {target}')
    return offences


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('root', type=pathlib.Path, help='the source tree')
    root = parser.parse_args().root
    if not root.is_dir():
        parser.error(f'{root} is not a folder')
    sources = [Source(root, path) for path in production_files(root)]
    offences = climbing_includes(sources) + classes_defined_twice(sources) + include_cycles(sources)
    for offence in offences:
        print(offence)
    if offences:
        print(f'source map: {len(offences)} offences in {root}')
        return 1
    folders = len({s.path.split('/')[0] for s in sources})
    print(f'source map: {len(sources)} files in {folders} folders, no include climbs out '
          'of its folder, no class is defined twice, no include cycle')
    return 0


if __name__ == '__main__':
    sys.exit(main())
