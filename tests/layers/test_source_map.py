#!/usr/bin/python3
"""source_map.py on small trees made here: each offence it must name, by
file and line, and a clean tree of the forms it must not mistake for one."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).with_name('source_map.py')

# Each case: a tree (file: text) and the offences the script prints for it,
# in its order; none for a clean tree.
CASES = {
    'climbing includes': ({
        'phone/Screen.h': '#pragma once\n',
        'phone/Keys.h': '#pragma once\n',
        'room/Reading.h': '''\
            #pragma once
            // #include "../phone/Keys.h" was the old way
            #include "room/../../phone/Keys.h"
            ''',
        'room/Reading.cpp': '''\
            #include "room/Reading.h"
            #include "../phone/Screen.h"
            #include <../phone/Keys.h>
            #if 0
            #include "../phone/Keys.h"
            #endif
            const char *shown = "#include \\"../phone/Keys.h\\"";
            ''',
    }, [
        'room/Reading.cpp:2: #include "../phone/Screen.h" climbs out of its folder with "..", '
        'past the include paths of its layer',
        'room/Reading.h:3: #include "room/../../phone/Keys.h" climbs out of its folder with "..", '
        'past the include paths of its layer',
    ]),
    'classes defined twice': ({
        'desk/RoomServer.h': '''\
            #pragma once
            #include <QObject>
            inline bool opens(char c) { return c == '{'; }
            const char *const closing = "}";

            class RoomServer : public QObject
            {
                Q_OBJECT
            public:
                struct Waiting { int seats = 0; };
            };
            namespace Usage {
            struct Line
            {
                int count;
            };
            }
            ''',
        'server/RoomServer.h': '''\
            #pragma once
            #if 0
            #error the old server can't be built
            #endif
            constexpr int limits[] = {1'000};
            class RoomServer;
            class RoomServer final
            {
                struct Waiting { int seats = 0; };
            };
            namespace Usage {
            struct Line { int count; };
            }
            namespace Bill {
            struct Line { int cents; };
            }
            ''',
        'server/RoomServer.cpp': '''\
            #include "server/RoomServer.h"
            template <class T>
            struct RoomServer
            {
                T seats;
            };
            ''',
    }, [
        'desk/RoomServer.h:6: class RoomServer is also defined in server/RoomServer.cpp:3, '
        'server/RoomServer.h:7',
        'server/RoomServer.cpp:3: struct RoomServer is also defined in desk/RoomServer.h:6, '
        'server/RoomServer.h:7',
        'server/RoomServer.h:7: class RoomServer is also defined in desk/RoomServer.h:6, '
        'server/RoomServer.cpp:3',
        'desk/RoomServer.h:13: struct Usage::Line is also defined in server/RoomServer.h:12',
        'server/RoomServer.h:12: struct Usage::Line is also defined in desk/RoomServer.h:13',
    ]),
    'cycle of two units': ({
        'room/RoomFollower.h': '''\
            #pragma once
            #include "room/Room.h"
            #include "room/RoomReading.h"
            ''',
        'room/RoomFollower.cpp': '''\
            #include "room/RoomFollower.h"
            #include "room/RoomReading.h"
            ''',
        'room/RoomReading.h': '#pragma once\n#include "room/Room.h"\n',
        'room/RoomReading.cpp': '''\
            #include "room/RoomReading.h"
            #if 0
            #include "room/Room.h"
            #elif 0
            #include "room/Room.h"
            #else
            #include "room/RoomFollower.h"
            #endif
            ''',
        'room/Room.h': '#pragma once\n',
        'room/Room.cpp': '#include "room/Room.h"\n',
        'desk/Desk.cpp': '#include "room/RoomFollower.h"\n#include "room/RoomReading.h"\n',
    }, [
        'room/RoomFollower.cpp:2: include cycle of room/RoomFollower, room/RoomReading: '
        'room/RoomFollower includes room/RoomReading.h',
        'room/RoomReading.cpp:7: include cycle of room/RoomFollower, room/RoomReading: '
        'room/RoomReading includes room/RoomFollower.h',
    ]),
    'cycle of three units': ({
        'sites/SiteDispatch.h': '#pragma once\n#include "sites/FortuneSites.h"\n',
        'sites/SiteDispatch.cpp': '#include "sites/SiteDispatch.h"\n#include "sites/RiskSites.h"\n',
        'sites/FortuneSites.h': '#pragma once\n#include "RiskSites.h"\n',
        'sites/RiskSites.h': '#pragma once\n',
        'sites/RiskSites.cpp': '#include "sites/RiskSites.h"\n\n#include <sites/SiteDispatch.h>\n',
    }, [
        'sites/FortuneSites.h:2: include cycle of sites/FortuneSites, sites/RiskSites, '
        'sites/SiteDispatch: sites/FortuneSites includes sites/RiskSites.h',
        'sites/RiskSites.cpp:3: include cycle of sites/FortuneSites, sites/RiskSites, '
        'sites/SiteDispatch: sites/RiskSites includes sites/SiteDispatch.h',
        'sites/SiteDispatch.h:2: include cycle of sites/FortuneSites, sites/RiskSites, '
        'sites/SiteDispatch: sites/SiteDispatch includes sites/FortuneSites.h',
        'sites/SiteDispatch.cpp:2: include cycle of sites/FortuneSites, sites/RiskSites, '
        'sites/SiteDispatch: sites/SiteDispatch includes sites/RiskSites.h',
    ]),
    'clean tree': ({
        'phone/Screen.h': '''\
            #pragma once
            #include <QObject>
            #include "phone/Keys.h"
            class RoomServer;
            enum class Mode { Typing, Reading };
            template <class T, template <class> class Holder>
            class Box
            {
                friend class Seat;
                Holder<T> held;
            };
            class Screen final : public QObject
            {
                Q_OBJECT
                Q_DISABLE_COPY_MOVE(Screen)
            public:
                struct Waiting { int count; };
                struct Line { Mode mode; };
            };
            Q_DECLARE_METATYPE(Screen::Waiting)
            #define MAKE_CLASS(name) \\
                class Seat { };
            ''',
        'phone/Screen.cpp': '''\
            #include "phone/Screen.h"
            namespace {
            struct Row { int key; };
            }
            int count()
            {
                struct Local { int n; };
                return Local{1}.n;
            }
            static struct stat cached{};
            /* class Seat { }; and #include "../room/Room.h" */
            const char *page = R"html(<p class="seat">"</p> class Seat { };)html";
            ''',
        'phone/Keys.h': '''\
            #pragma once
            class RoomServer;
            template <class T> T largest(T a, T b) { return a < b ? b : a; }
            #ifdef Q_OS_WIN
            struct Path { wchar_t first; };
            #else
            struct Path { char first; };
            #endif
            #if 0
            #include "phone/Screen.h"
            #ifdef Q_OS_WIN
            class Seat { };
            #else
            class Seat { };
            #endif
            #endif
            #if 1
            #else
            class Seat { };
            #endif
            // the line below is still a comment: \\
            class Seat { };
            ''',
        'room/Room.h': '''\
            #pragma once
            enum struct Mode { Free, Taken };
            class Room
            {
                friend class Seat;
                struct Waiting { int count; };
                class Line { };
            };
            ''',
        'room/Room.cpp': '''\
            #include "room/Room.h"
            namespace {
            struct Row { int key; };
            }
            static struct stat cached{};
            int rooms()
            {
                struct Local { int n; };
                return Local{2}.n;
            }
            const char *name = "\\"class Seat { };\\"";
            ''',
        'room/Seat.h': 'class Seat\n{\n};\n',
        'tests/room/Seat.h': 'class Seat { };\n#include "../../room/Room.h"\n',
        'tools/Seat.cpp': 'class Seat { };\n',
        'build/room/Seat.h': 'class Seat { };\n',
        'build-debug/Seat.h': 'class Seat { };\n',
        '.cache/Seat.h': 'class Seat { };\n',
        'out/CMakeCache.txt': '',
        'out/Seat.h': 'class Seat { };\n',
    }, []),
}


def run_on(tree):
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(textwrap.dedent(text))
        return subprocess.run([sys.executable, '-B', str(SCRIPT), root],
                              capture_output=True, text=True)


class SourceMapTest(unittest.TestCase):
    def test_offences(self):
        for case, (tree, offences) in CASES.items():
            with self.subTest(case):
                result = run_on(tree)
                self.assertEqual(result.stdout.splitlines()[:-1], offences, result.stderr)
                self.assertEqual(result.returncode, 1 if offences else 0, result.stderr)

    def test_clean_summary(self):
        tree, _ = CASES['clean tree']
        self.assertEqual(run_on(tree).stdout.splitlines()[-1],
                         'source map: 6 files in 2 folders, no include climbs out of '
                         'its folder, no class is defined twice, no include cycle')


if __name__ == '__main__':
    unittest.main()
