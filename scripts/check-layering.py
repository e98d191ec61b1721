#!/usr/bin/env python3
"""Checks that dependencies run one way, from the #include lines of our
sources and the link lines of our CMake files:
  - a core library (a target named *_core) neither includes a widget header
    (Qt Widgets or one of our *_ui libraries) nor links Qt5::Widgets or a
    *_ui target;
  - media/ neither includes a store/ header nor links store_core;
  - no UI library (*_ui) below app/ links a session library;
  - no library outside app/ includes a header of app/.
Prints every breach and exits 1 when there is one."""
import os
import re
import subprocess
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
libraries = ['profile', 'errors', 'store', 'widgets', 'fetch', 'media', 'service', 'session', 'player',
             'library', 'exam', 'downloads', 'settings', 'pages']

# Targets and their files, from add_library / target_sources; links from
# target_link_libraries.
files_of, links_of, folder_of = {}, {}, {}
for folder in libraries + ['app']:
    path = os.path.join(root, folder, 'CMakeLists.txt')
    if not os.path.exists(path):
        continue
    text = re.sub(r'#.*', '', open(path).read())
    for kind, body in re.findall(r'(add_library|target_sources|target_link_libraries)\s*\(([^)]*)\)', text):
        words = body.split()
        if not words:
            continue
        folder_of.setdefault(words[0], folder)
        target, rest = words[0], [w for w in words[1:] if w not in ('STATIC', 'PUBLIC', 'PRIVATE', 'INTERFACE', 'OBJECT', 'SHARED')]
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

for target, names in files_of.items():
    core = target.endswith('_core')
    for name in names:
        for inc in includes(name):
            base = os.path.basename(inc)
            owner = header_owner.get(base)
            if core and (inc.split('/')[0] in qt_widgets or base in qt_widgets):
                breaches.append(f'{name}: core library {target} includes the widget header <{inc}>')
            if core and owner and owner[0].endswith('_ui'):
                breaches.append(f'{name}: core library {target} includes {owner[1]} of {owner[0]}')
            if name.startswith('media' + os.sep) and owner and owner[1].startswith('store' + os.sep):
                breaches.append(f'{name}: media includes {owner[1]}')
            if not name.startswith('app' + os.sep) and owner and owner[1].startswith('app' + os.sep):
                breaches.append(f'{name}: includes {owner[1]} of the application shell')

for target, deps in links_of.items():
    if target.endswith('_core'):
        for dep in deps:
            if dep == 'Qt5::Widgets' or dep.endswith('_ui'):
                breaches.append(f'{target}: core library links {dep}')
    if target.startswith('media') and 'store_core' in deps:
        breaches.append(f'{target}: media links store_core')
    if target.endswith('_ui') and folder_of.get(target) != 'app':
        for dep in deps:
            if dep.startswith('session'):
                breaches.append(f'{target}: UI library links {dep}')

for line in breaches:
    print(line)
print(f'check-layering: {len(files_of)} targets, {len(breaches)} breaches')
sys.exit(1 if breaches else 0)
