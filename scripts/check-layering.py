#!/usr/bin/env python3
"""Checks that dependencies run one way, from the #include lines of our
sources and the link lines of our CMake files.

A folder is one layer. Its targets are all core (*_core) or all UI (*_ui);
app/ is the shell above both.
  - a core folder's files include no widget header (Qt Widgets or a header
    of a *_ui target), and its targets link neither Qt5::Widgets nor a
    *_ui target;
  - a UI folder's files include no header of store/ or session/ (values
    come from app/ and the sessions, intents go up as signals), and its
    targets link no session;
  - the media file format (format/) links, even through our own targets,
    none of Qt Gui, Widgets, Multimedia or Network: the packer and the
    server are built on it;
  - media/ and format/ include no store/ header and link no store_core;
  - nothing outside app/ includes a header of app/;
  - app/ talks to the views it makes, not to their parts: it calls no part
    accessor of a view (a method of a UI folder's header that takes nothing
    and returns a pointer, WMain::Foot()) and reaches through no public
    part of one (row->label->...). Views keep such accessors for tests.
Prints every breach and exits 1 when there is one."""
import os
import re
import subprocess
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))

# Folders with a CMakeLists.txt that hold no library of the program.
not_layers = {'tests', 'tools', 'bench', 'resources', 'packaging', 'cmake', 'scripts', 'build'}
shell = 'app'
format_folder = 'format'
format_forbidden = {'Qt5::Gui', 'Qt5::Widgets', 'Qt5::Multimedia', 'Qt5::Network', 'Qt5::OpenGL',
                    'Qt5::Svg'}

folders = sorted(d for d in os.listdir(root)
                 if d not in not_layers and not d.startswith('.')
                 and os.path.exists(os.path.join(root, d, 'CMakeLists.txt')))

# Targets and their files, from add_library / target_sources; links from
# target_link_libraries.
files_of, links_of, folder_of = {}, {}, {}
for folder in folders:
    text = re.sub(r'#.*', '', open(os.path.join(root, folder, 'CMakeLists.txt')).read())
    for kind, body in re.findall(r'(add_library|target_sources|target_link_libraries)\s*\(([^)]*)\)', text):
        words = body.split()
        if not words:
            continue
        target, rest = words[0], [w for w in words[1:] if w not in ('STATIC', 'PUBLIC', 'PRIVATE', 'INTERFACE', 'OBJECT', 'SHARED')]
        if kind == 'add_library':
            folder_of.setdefault(target, folder)
        if kind == 'target_link_libraries':
            links_of.setdefault(target, []).extend(rest)
        else:
            names = [os.path.normpath(os.path.join(folder, w)) for w in rest if re.search(r'\.(h|cpp)$', w)]
            files_of.setdefault(target, []).extend(names)

header_owner = {}
for target, names in files_of.items():
    for name in names:
        if name.endswith('.h'):
            header_owner[os.path.basename(name)] = (target, name)

qt_widgets = set()
try:
    qt_dir = subprocess.run(['qmake', '-query', 'QT_INSTALL_HEADERS'], capture_output=True, text=True).stdout.strip()
except OSError:
    qt_dir = ''
for base in [qt_dir, '/usr/include/x86_64-linux-gnu/qt5']:
    widgets_dir = os.path.join(base, 'QtWidgets') if base else ''
    if widgets_dir and os.path.isdir(widgets_dir):
        qt_widgets |= {n for n in os.listdir(widgets_dir) if not n.endswith('.h') or n.startswith('q')}
        qt_widgets.add('QtWidgets')
        break
if not qt_widgets:
    sys.exit('check-layering: Qt Widgets headers not found')

include_line = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
breaches = []


def includes(name):
    path = os.path.join(root, name)
    return include_line.findall(open(path, errors='replace').read()) if os.path.exists(path) else []


def sources(folder):
    """Every C++ file on disk in a folder, listed in CMake or not."""
    found = []
    for here, _, names in os.walk(os.path.join(root, folder)):
        found += [os.path.relpath(os.path.join(here, n), root) for n in names if re.search(r'\.(h|cpp)$', n)]
    return sorted(found)


# What each folder is.
kind_of = {}
for folder in folders:
    targets = [t for t, f in folder_of.items() if f == folder]
    kinds = {'core' if t.endswith('_core') else 'ui' if t.endswith('_ui') else 'other' for t in targets}
    if folder == shell:
        kind_of[folder] = 'shell'
    elif len(kinds) > 1:
        breaches.append(f'{folder}/: mixes layers ({", ".join(sorted(targets))}); '
                        'put the widget-free part in a folder of its own')
    elif kinds == {'other'}:
        breaches.append(f'{folder}/: targets {", ".join(sorted(targets))} name no layer (*_core or *_ui)')
    elif kinds:
        kind_of[folder] = kinds.pop()

for folder in folders:
    kind = kind_of.get(folder)
    for name in sources(folder):
        for inc in includes(name):
            base = os.path.basename(inc)
            owner = header_owner.get(base)
            owner_folder = folder_of.get(owner[0]) if owner else None
            if kind == 'core' and (inc.split('/')[0] in qt_widgets or base in qt_widgets):
                breaches.append(f'{name}: core folder {folder}/ includes the widget header <{inc}>')
            if kind == 'core' and owner and owner[0].endswith('_ui'):
                breaches.append(f'{name}: core folder {folder}/ includes {owner[1]} of {owner[0]}')
            if kind == 'ui' and owner_folder in ('store', 'session'):
                breaches.append(f'{name}: UI folder {folder}/ includes {owner[1]}; '
                                'hand the view values and let it emit signals')
            if folder in ('media', format_folder) and owner_folder == 'store':
                breaches.append(f'{name}: {folder}/ includes {owner[1]}')
            if folder != shell and owner_folder == shell:
                breaches.append(f'{name}: includes {owner[1]} of the application shell')


# The shell and the views' parts. The shell's own objects may have
# accessors named like a view's parts (Win::Current()): a call on a variable
# of a shell class, or on this, is the shell's.
part_accessor = re.compile(r'^[ \t]+(?:virtual\s+)?(?:const\s+)?[A-Za-z_][\w:<>]*\s*\*\s*([A-Z]\w*)\(\)\s*'
                           r'(?:const\s*)?(?:override\s*)?[{;]', re.M)
public_part = re.compile(r'^\s+(?:const\s+)?[A-Za-z_][\w:<>]*\s*\*\s*([a-z]\w*)\s*(?:=\s*[^;]+)?;')
access_label = re.compile(r'^\s*(public|protected|private|signals|Q_SIGNALS)\s*(?:slots\s*)?:')
class_start = re.compile(r'^\s*(class|struct)\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{', re.M)


def code(name):
    """The file's text without comments and string literals, lines kept."""
    text = open(os.path.join(root, name), errors='replace').read()
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"',
                  lambda m: '""' if m.group(0).startswith('"') else re.sub(r'[^\n]', ' ', m.group(0)),
                  text, flags=re.S)


def declared_parts(text):
    """A header's part accessors and public pointer members, each with the
    classes that declare it."""
    accessors, members, owner, access = {}, {}, None, None
    owners = [(m.start(), m.group(2)) for m in class_start.finditer(text)]
    for m in part_accessor.finditer(text):
        before = [c for at, c in owners if at < m.start()]
        if before:
            accessors.setdefault(m.group(1), set()).add(before[-1])
    for line in text.split('\n'):
        started = class_start.match(line)
        if started:
            owner, access = started.group(2), 'public' if started.group(1) == 'struct' else 'private'
            continue
        label = access_label.match(line)
        if label:
            access = label.group(1)
            continue
        member = public_part.match(line)
        if owner and access == 'public' and member and '(' not in line:
            members.setdefault(member.group(1), set()).add(owner)
    return accessors, members


view_accessors, view_members, shell_classes = {}, {}, set()
for folder in folders:
    for name in sources(folder):
        if not name.endswith('.h'):
            continue
        text = code(name)
        if kind_of.get(folder) == 'shell':
            shell_classes |= {m.group(2) for m in class_start.finditer(text)}
        elif kind_of.get(folder) == 'ui':
            accessors, members = declared_parts(text)
            for found, into in ((accessors, view_accessors), (members, view_members)):
                for key, owners in found.items():
                    into.setdefault(key, set()).update(owners)
calls = re.compile(r'(\w+)?\s*(?:->|\.)\s*(%s)\s*\(\s*\)' % '|'.join(sorted(view_accessors) or ['(?!)']))
through = re.compile(r'->\s*(%s)\s*->' % '|'.join(sorted(view_members) or ['(?!)']))
for name in sources(shell):
    text = code(name)
    own = {'this'} | set(re.findall(r'\b(?:%s)\s*(?:const\s*)?[*&]\s*(\w+)' % '|'.join(sorted(shell_classes) or ['(?!)']),
                                    text))
    for number, line in enumerate(text.split('\n'), 1):
        parts = [' or '.join(f'{c}::{m.group(2)}()' for c in sorted(view_accessors[m.group(2)]))
                 for m in calls.finditer(line) if m.group(1) not in own]
        parts += [' or '.join(f'{c}::{m.group(1)}' for c in sorted(view_members[m.group(1)]))
                  for m in through.finditer(line)]
        for part in parts:
            breaches.append(f'{name}:{number}: the shell reaches into a view through {part}; '
                            'give the view a method that takes the value or a signal')


def reach(target, seen=None):
    """Everything a target links, through our own targets."""
    seen = set() if seen is None else seen
    for dep in links_of.get(target, []):
        if dep not in seen:
            seen.add(dep)
            reach(dep, seen)
    return seen


for target, deps in links_of.items():
    folder = folder_of.get(target)
    if target.endswith('_core') or kind_of.get(folder) == 'core':
        for dep in deps:
            if dep == 'Qt5::Widgets' or dep.endswith('_ui'):
                breaches.append(f'{target}: core library links {dep}')
    if folder in ('media', format_folder) and 'store_core' in reach(target):
        breaches.append(f'{target}: {folder}/ links store_core')
    if folder == format_folder:
        for dep in sorted(reach(target) & format_forbidden):
            breaches.append(f'{target}: the media format links {dep}')
    if target.endswith('_ui') and folder != shell:
        for dep in deps:
            if dep.startswith('session') or folder_of.get(dep) == 'session':
                breaches.append(f'{target}: UI library links {dep}')

for line in breaches:
    print(line)
print(f'check-layering: {len(folders)} folders, {len(files_of)} targets, {len(breaches)} breaches')
sys.exit(1 if breaches else 0)
