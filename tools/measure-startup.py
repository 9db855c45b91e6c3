#!/usr/bin/python3
"""Start-up time and memory of the phone beside a bare browser view.

Starts the yellow phone and the bare view (BUILD/tests/sites/bareview, a
QWebEngineView of the phone screen's size alone) in turn, on the same room of one page, under an Xvfb of
its own. For each start it measures the time from starting the program until
the home page's pixels are on the screen, and then the proportional memory
(PSS) of the program's process tree (the browser's helper processes with it).
The programs take turns, each round starting with the next one, after one
unmeasured start of each. Prints every start, the medians and the ratios.

Beside them the bare view also runs at the size of the phone's whole window
(from the yellow skin's design), so that the ratio to it shows how much of the
difference is only the larger window being drawn.

    source tools/browser-env.sh
    tools/measure-startup.py BUILD [--rounds 8] [--display :99]
"""

import argparse
import ctypes
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree

# The home page is this colour and nothing else on the screen is.
PAGE_RGB = (0x1F, 0x8A, 0x5C)
HOME_PAGE = ('<!DOCTYPE html><html><head><meta charset="Shift_JIS"></head>'
             '<body style="margin:0;background:#%02x%02x%02x">'
             '<div style="height:2000px"></div></body></html>\r\n' % PAGE_RGB)
# Rows of the screen looked at: they cross the phone's screen and the bare view.
BAND_TOP, BAND_HEIGHT = 200, 4
# The page counts as shown once this many pixels side by side have its colour.
SHOWN_RUN = 40
SETTLE_SECONDS = 2.0
START_TIMEOUT = 60.0


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_char)),
                ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int),
                ('bits_per_pixel', ctypes.c_int)]


class Screen:
    """Reads a band of the X screen's pixels."""

    def __init__(self, display):
        self.xlib = ctypes.cdll.LoadLibrary('libX11.so.6')
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.xlib.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit(f'cannot open the display {display}')
        self.root = self.xlib.XDefaultRootWindow(self.display)
        self.width = self.xlib.XDisplayWidth(self.display, 0)
        red, green, blue = PAGE_RGB
        pixel = re.escape(bytes([blue, green, red])) + b'.'
        self.page_run = re.compile(b'(?:' + pixel + b'){%d}' % SHOWN_RUN, re.S)

    def shows_page(self):
        all_planes, z_pixmap = ctypes.c_ulong(-1).value, 2
        image = self.xlib.XGetImage(self.display, self.root, 0, BAND_TOP, self.width, BAND_HEIGHT,
                                    all_planes, z_pixmap)
        if not image or image.contents.bits_per_pixel != 32:
            sys.exit('the screen must be 24 bits deep')
        stride = image.contents.bytes_per_line
        pixels = ctypes.string_at(image.contents.data, stride * BAND_HEIGHT)
        self.xlib.XDestroyImage(image)
        # A run counts from the first byte of a pixel only.
        return any(match.start() % 4 == 0
                   for row in range(BAND_HEIGHT)
                   for match in self.page_run.finditer(pixels[row * stride:(row + 1) * stride]))


def process_tree(root_pid):
    """The process and all its descendants."""
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as stat:
                # The parent follows the command name, which may hold spaces.
                parent = int(stat.read().rsplit(')', 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/smaps_rollup') as rollup:
                total += sum(int(line.split()[1]) for line in rollup if line.startswith('Pss:'))
        except OSError:
            pass
    return total


def start_and_measure(command, room, env, screen):
    """Seconds until the page shows, and the tree's PSS in KiB after it."""
    if screen.shows_page():
        sys.exit('the page colour is on the screen before the start')
    started = time.monotonic()
    program = subprocess.Popen(command, cwd=room, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        while not screen.shows_page():
            if program.poll() is not None:
                sys.exit(f'{command[0]} ended before its page showed')
            if time.monotonic() - started > START_TIMEOUT:
                sys.exit(f'{command[0]}: the home page never showed')
            time.sleep(0.002)
        shown = time.monotonic() - started
        time.sleep(SETTLE_SECONDS)
        memory = pss_kib(process_tree(program.pid))
    finally:
        # The program and its helpers form a session of their own.
        os.killpg(program.pid, signal.SIGTERM)
        try:
            program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(program.pid, signal.SIGKILL)
            program.wait()
    while screen.shows_page():
        time.sleep(0.01)
    return shown, memory


def make_room(folder):
    data = os.path.join(folder, 'data')
    for sub in ('log', 'bbs', 'mail_log', 'mail_box'):
        os.makedirs(os.path.join(data, sub))
    with open(os.path.join(data, 'index.html'), 'w', encoding='ascii', newline='') as page:
        page.write(HOME_PAGE)


def phone_window_size():
    """The yellow phone's window size at scale 1, as its design gives it."""
    design = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'skins', 'YellowSkin.ui')
    rect = xml.etree.ElementTree.parse(design).find('./widget/property[@name="geometry"]/rect')
    return rect.findtext('width'), rect.findtext('height')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('build', help='the build folder')
    parser.add_argument('--rounds', type=int, default=8)
    parser.add_argument('--display', default=':99', help='a display number free for an Xvfb of its own')
    args = parser.parse_args()

    programs = {
        'phone': [os.path.join(args.build, 'app', 'TavoroLAN01Y')],
        'bare view': [os.path.join(args.build, 'tests', 'sites', 'bareview')],
        'bare window': [os.path.join(args.build, 'tests', 'sites', 'bareview'), *phone_window_size()],
    }
    for command in programs.values():
        if not os.access(command[0], os.X_OK):
            sys.exit(f'{command[0]} is not built')

    socket = f'/tmp/.X11-unix/X{args.display.lstrip(":")}'
    if os.path.exists(socket):
        sys.exit(f'the display {args.display} is in use: choose another with --display')
    xvfb = subprocess.Popen(['Xvfb', args.display, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while not os.path.exists(socket):
            if xvfb.poll() is not None or time.monotonic() > deadline:
                sys.exit(f'Xvfb did not start on {args.display}')
            time.sleep(0.05)
        screen = Screen(args.display)
        env = dict(os.environ, DISPLAY=args.display, QT_QPA_PLATFORM='xcb')
        with tempfile.TemporaryDirectory(prefix='tavoro-startup-') as room:
            make_room(room)
            for command in programs.values():
                start_and_measure(command, room, env, screen)
            results = {name: [] for name in programs}
            for round_number in range(args.rounds):
                order = list(programs)[round_number % len(programs):] + list(programs)[:round_number % len(programs)]
                for name in order:
                    shown, memory = start_and_measure(programs[name], room, env, screen)
                    results[name].append((shown, memory))
                    print(f'round {round_number + 1:2} {name:11}: page shown after {shown * 1000:7.1f} ms,'
                          f' PSS {memory / 1024:6.1f} MiB', flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()

    medians = {name: (statistics.median(s for s, _ in runs), statistics.median(m for _, m in runs))
               for name, runs in results.items()}
    for name, (shown, memory) in medians.items():
        print(f'median {name:11}: page shown after {shown * 1000:7.1f} ms, PSS {memory / 1024:6.1f} MiB')
    phone = medians['phone']
    for name in ('bare view', 'bare window'):
        bare = medians[name]
        print(f'phone / {name:11}: start-up {phone[0] / bare[0]:.2f}, memory {phone[1] / bare[1]:.2f}')


if __name__ == '__main__':
    main()
