#!/usr/bin/env python3
"""Feeds scripts/check-layering.py small trees that break one rule each and
sees it fail, naming the file; the same tree without the breach passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-layering.py')

# A sound tree: a core folder, a UI folder over it, the store, a session, the
# media format and the shell.
SOUND = {
    'CMakeLists.txt': '',
    'store/CMakeLists.txt': 'add_library(store_core STATIC Store.cpp Store.h)\n'
                            'target_link_libraries(store_core PUBLIC Qt5::Core Qt5::Sql)\n',
    'store/Store.h': '#pragma once\n',
    'store/Store.cpp': '#include "Store.h"\n',
    'course/CMakeLists.txt': 'add_library(course_core STATIC Course.cpp Course.h)\n'
                             'target_link_libraries(course_core PUBLIC store_core Qt5::Core)\n',
    'course/Course.h': '#pragma once\n#include <QString>\n',
    'course/Course.cpp': '#include "Course.h"\n#include "Store.h"\n',
    'session/CMakeLists.txt': 'add_library(session_core STATIC Session.cpp Session.h)\n'
                              'target_link_libraries(session_core PUBLIC course_core)\n',
    'session/Session.h': '#pragma once\n',
    'session/Session.cpp': '#include "Session.h"\n',
    'format/CMakeLists.txt': 'add_library(format_core STATIC Reader.cpp Reader.h)\n'
                             'target_link_libraries(format_core PUBLIC errors_core Qt5::Core)\n',
    'format/Reader.h': '#pragma once\n',
    'format/Reader.cpp': '#include "Reader.h"\n',
    'errors/CMakeLists.txt': 'add_library(errors_core STATIC EX.h)\n'
                             'target_link_libraries(errors_core PUBLIC Qt5::Core)\n',
    'errors/EX.h': '#pragma once\n',
    'library/CMakeLists.txt': 'add_library(library_ui STATIC WRow.cpp WRow.h)\n'
                              'target_link_libraries(library_ui PUBLIC course_core Qt5::Widgets)\n',
    # A view with parts for tests: the shell hands it values.
    'library/WRow.h': '#pragma once\n#include <QWidget>\n#include "Course.h"\nclass QLabel;\n'
                      'class WRow : public QWidget {\npublic:\n'
                      '    void SetTitle(const QString &text);\n'
                      '    QLabel *Title() const { return title; }\n'
                      '    QLabel *note;\n'
                      'private:\n    QLabel *title;\n};\n',
    'library/WRow.cpp': '#include "WRow.h"\n#include <QLabel>\n',
    'app/CMakeLists.txt': 'add_library(app_ui STATIC Win.cpp Win.h)\n'
                          'target_link_libraries(app_ui PUBLIC library_ui session_core Qt5::Widgets)\n',
    # The shell's own accessor may share a name with a view's part.
    'app/Win.h': '#pragma once\n#include "Session.h"\n#include "Store.h"\nclass WRow;\n'
                 'class Win {\npublic:\n    WRow *Title() const { return row; }\n'
                 'private:\n    WRow *row;\n};\n',
    'app/Win.cpp': '#include "Win.h"\n#include "WRow.h"\n'
                   '// Not row->Title()->setText(): the row takes the value.\n'
                   'void Show(Win &win) { win.Title()->SetTitle("row->note->x"); }\n',
    'tools/CMakeLists.txt': '',
}


class CheckLayering(unittest.TestCase):
    def run_on(self, changes):
        with tempfile.TemporaryDirectory() as tree:
            files = dict(SOUND)
            files.update(changes)
            for name, text in files.items():
                if text is None:
                    continue
                path = os.path.join(tree, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w') as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, tree], capture_output=True, text=True)
            return done.returncode, done.stdout + done.stderr

    def test_sound_tree_passes(self):
        code, out = self.run_on({})
        self.assertEqual(code, 0, out)
        self.assertIn('0 breaches', out)

    def test_breaches(self):
        cases = {
            'widget header in a core folder': (
                {'course/Course.cpp': '#include "Course.h"\n#include <QPushButton>\n'},
                'course/Course.cpp: core folder course/ includes the widget header <QPushButton>'),
            'widget header in a core file CMake does not list': (
                {'course/Loose.h': '#pragma once\n#include <QtWidgets/QLabel>\n'},
                'course/Loose.h: core folder course/ includes the widget header'),
            'UI header in a core folder': (
                {'course/Course.cpp': '#include "Course.h"\n#include "WRow.h"\n'},
                'course/Course.cpp: core folder course/ includes library/WRow.h of library_ui'),
            'core library links widgets': (
                {'course/CMakeLists.txt': 'add_library(course_core STATIC Course.cpp Course.h)\n'
                                          'target_link_libraries(course_core PUBLIC Qt5::Widgets)\n'},
                'course_core: core library links Qt5::Widgets'),
            'folder mixing a core and a UI target': (
                {'course/CMakeLists.txt': 'add_library(course_core STATIC Course.cpp Course.h)\n'
                                          'add_library(course_ui STATIC WCourse.cpp)\n'},
                'course/: mixes layers (course_core, course_ui)'),
            'UI folder includes the store': (
                {'library/WRow.cpp': '#include "WRow.h"\n#include "Store.h"\n'},
                'library/WRow.cpp: UI folder library/ includes store/Store.h'),
            'UI folder includes a session': (
                {'library/WRow.h': '#pragma once\n#include <QWidget>\n#include "Session.h"\n'},
                'library/WRow.h: UI folder library/ includes session/Session.h'),
            'UI library links a session': (
                {'library/CMakeLists.txt': 'add_library(library_ui STATIC WRow.cpp WRow.h)\n'
                                           'target_link_libraries(library_ui PUBLIC session_core)\n'},
                'library_ui: UI library links session_core'),
            'media format links Gui': (
                {'format/CMakeLists.txt': 'add_library(format_core STATIC Reader.cpp Reader.h)\n'
                                          'target_link_libraries(format_core PUBLIC Qt5::Core Qt5::Gui)\n'},
                'format_core: the media format links Qt5::Gui'),
            'media format links Network through one of ours': (
                {'errors/CMakeLists.txt': 'add_library(errors_core STATIC EX.h)\n'
                                          'target_link_libraries(errors_core PUBLIC Qt5::Network)\n'},
                'format_core: the media format links Qt5::Network'),
            'media format reads the store': (
                {'format/Reader.cpp': '#include "Reader.h"\n#include "Store.h"\n'},
                'format/Reader.cpp: format/ includes store/Store.h'),
            'the shell calls on a view part': (
                {'app/Win.cpp': '#include "WRow.h"\nvoid Show(WRow *row) { row->Title()->setText("x"); }\n'},
                'app/Win.cpp:2: the shell reaches into a view through WRow::Title()'),
            'the shell keeps a view part': (
                {'app/Win.cpp': '#include "WRow.h"\n\nvoid Show(WRow &row) {\n    QLabel *label = row.Title();\n}\n'},
                'app/Win.cpp:4: the shell reaches into a view through WRow::Title()'),
            'the shell reaches through a public view part': (
                {'app/Win.cpp': '#include "WRow.h"\nvoid Show(WRow *row) { row->note->clear(); }\n'},
                'app/Win.cpp:2: the shell reaches into a view through WRow::note'),
            'a library includes the shell': (
                {'course/Course.cpp': '#include "Course.h"\n#include "Win.h"\n'},
                'course/Course.cpp: includes app/Win.h of the application shell'),
        }
        for label, (changes, expected) in cases.items():
            with self.subTest(label):
                code, out = self.run_on(changes)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == '__main__':
    unittest.main()
