#!/usr/bin/python3
"""Mini-lessons on browser seats, driven through Selenium as a pupil would.

The real tavoro-server serves a temporary copy of the sample classroom; a
desktop phone (the test PC program `mailpc`, offscreen, with a host name of
its own) mails with the browser seats. Every lesson runs in Chromium and in
WebKitGTK's MiniBrowser.

    browser_seats.py --server S --mailpc M --with-hostname W --classroom DATA
                     [--screenshots DIR] [unittest arguments]

With --screenshots, the seats are drawn at the device sizes into DIR and no
lesson runs.
"""

import argparse
import contextlib
import csv
import http.server
import io
import json
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import (ElementNotInteractableException, StaleElementReferenceException,
                                        WebDriverException)
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

MINIBROWSER = pathlib.Path('/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser')
# The desktop polls every 25 s; a seat's mail must show within that, with
# room for a slow machine.
MAIL_WAIT = 60
PAGE_WAIT = 30
# iPad portrait and landscape, a Chromebook, a Windows screen.
DEVICE_SIZES = [(810, 1080), (1080, 810), (1366, 768), (1920, 1080)]
SKINS = ['yellow', 'white']
DESKTOP_PC = 'PC09'

OPTIONS = None


def free_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


class Room:
    """The room server on a copy of the classroom, and the desktop PC beside it."""

    def __init__(self, seats=3):
        """seats: the server's --seats, None for the server's own number."""
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix='tavoro-seats-'))
        shutil.copytree(OPTIONS.classroom, self.folder / 'data')
        shutil.copytree(pathlib.Path(OPTIONS.classroom).parent / 'scenarios', self.folder / 'scenarios')
        self.port = free_port()
        self.base = f'http://127.0.0.1:{self.port}'
        self.output = open(self.folder / 'server.log', 'wb')
        self.seats = seats
        self._start()

    def _start(self):
        seats = [] if self.seats is None else ['--seats', str(self.seats)]
        self.process = subprocess.Popen(
            [OPTIONS.server, str(self.folder), '--port', str(self.port), '--bind', '127.0.0.1', *seats],
            stdout=self.output, stderr=subprocess.STDOUT)
        self._wait_until_serving()

    def restart(self):
        """The server stopped and started again on the same room, port and state folder."""
        self.process.terminate()
        self.process.wait(timeout=30)
        self._start()

    def _wait_until_serving(self):
        def serving(_):
            if self.process.poll() is not None:
                raise AssertionError(f'tavoro-server ended ({self.process.returncode}): {self.server_log()}')
            try:
                with urllib.request.urlopen(self.base + '/', timeout=2) as answer:
                    return answer.status == 200
            except (urllib.error.URLError, ConnectionError):
                return False
        WebDriverWait(None, PAGE_WAIT, poll_frequency=0.1).until(serving)

    def server_log(self):
        return (self.folder / 'server.log').read_text(errors='replace')

    def card_address(self, seat):
        """The address printed on the seat's card."""
        for line in (self.folder / 'seats' / 'tokens').read_text().splitlines():
            name, token = line.split()
            if name == seat:
                return f'{self.base}/seat/{seat}?token={token}'
        raise AssertionError(f'no token for {seat}')

    def desktop(self, *script):
        """Runs the desktop phone PC09 on the room's folder with a script."""
        result = subprocess.run(
            [OPTIONS.with_hostname, DESKTOP_PC, OPTIONS.mailpc, str(self.folder), *script],
            capture_output=True, env={**os.environ, 'QT_QPA_PLATFORM': 'offscreen'}, timeout=120)
        if result.returncode == 77:
            raise unittest.SkipTest('a desktop PC needs a host name of its own (root)')
        records = [json.loads(line) for line in result.stdout.decode().splitlines() if line.startswith('{')]
        errors = [record for record in records if record.get('event') == 'error']
        if result.returncode != 0 or errors:
            raise AssertionError(f'mailpc {script}: {result.returncode} {errors} {result.stderr.decode()}')
        return records

    def room_command(self, *arguments):
        """tavoro-room on this room, as the teacher runs it; its standard output."""
        result = subprocess.run([OPTIONS.room_command, arguments[0], str(self.folder), *arguments[1:]],
                                capture_output=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f'tavoro-room {arguments}: {result.returncode} {result.stderr.decode()}')
        return result.stdout.decode()

    def table(self, *arguments):
        """The CSV that tavoro-room prints, as rows of cells."""
        return list(csv.reader(io.StringIO(self.room_command(*arguments))))

    def files_holding(self, text):
        """Every file of the room whose bytes hold text, in UTF-8 or code page 932."""
        forms = [text.encode(), text.encode('cp932')]
        return [path for path in self.folder.rglob('*')
                if path.is_file() and any(form in path.read_bytes() for form in forms)]

    def activity_log(self, seat):
        return b''.join(path.read_bytes() for path in (self.folder / 'data' / 'log').glob(f'*{seat}*')
                        ).decode('cp932', errors='replace')

    def log_lines(self, seat, title):
        """The seat's log lines of that title, each as its time stamp (in
        seconds) and its detail."""
        lines = []
        for line in self.activity_log(seat).splitlines():
            fields = line.split(',', 4)
            if len(fields) == 5 and fields[3] == title:
                stamp = time.mktime(time.strptime(fields[2].strip(), '%Y/%m/%d %H:%M:%S'))
                lines.append((stamp, fields[4].strip()))
        return lines

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.output.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    # No name is looked up outside this machine, whatever a page links to.
    for argument in ['--no-sandbox', '--disable-gpu', '--hide-scrollbars', '--lang=ja',
                     '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1']:
        options.add_argument(argument)
    return webdriver.Chrome(options=options)


def webkit():
    if not MINIBROWSER.exists():
        raise unittest.SkipTest(f'{MINIBROWSER} is missing (libwebkit2gtk-4.1-0)')
    options = webdriver.WebKitGTKOptions()
    options.binary_location = str(MINIBROWSER)
    options.add_argument('--automation')
    return webdriver.WebKitGTK(executable_path='/usr/bin/WebKitWebDriver', options=options)


def set_inner_size(driver, width, height):
    """The page's own area at the device's size, whatever the browser's frame
    takes. The window system applies a size when it gets to it: the frame is
    measured again until the page has the size."""
    def fitted(_):
        inner_width, inner_height, outer_width, outer_height = driver.execute_script(
            'return [innerWidth, innerHeight, outerWidth, outerHeight]')
        if [inner_width, inner_height] == [width, height]:
            return True
        driver.set_window_size(width + outer_width - inner_width, height + outer_height - inner_height)
        return False
    WebDriverWait(driver, PAGE_WAIT, poll_frequency=0.2).until(fitted, f'a page of {width}x{height}')
    settle(driver)


def settle(driver):
    """Until the page has drawn twice: whatever the last resize or event
    asked of it has run."""
    driver.execute_async_script('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))')


class Phone:
    """The phone page of one seat, as a pupil sees and touches it."""

    def __init__(self, driver):
        self.driver = driver

    def wait(self, condition, timeout=PAGE_WAIT, message=''):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.1).until(lambda _: condition(), message)

    def open(self, address):
        self.driver.get(address)
        self.wait(lambda: '/room/' in self.frame_url(), message='a page of the room on the screen')

    def key(self, name):
        """The shown key or soft key whose accessible name is name."""
        self.driver.switch_to.default_content()
        keys = [key for key in self.driver.find_elements(By.TAG_NAME, 'button')
                if key.is_displayed() and (key.get_attribute('aria-label') or key.text) == name]
        if len(keys) != 1:
            raise AssertionError(f'{len(keys)} shown keys named {name}')
        return keys[0]

    def press(self, name):
        self.key(name).click()

    def script(self, text, *arguments):
        self.driver.switch_to.default_content()
        return self.driver.execute_script(text, *arguments)

    def in_frame_script(self, text):
        """A script run in the screen's page: it runs sandboxed, in an origin
        the phone page cannot reach into. Between two pages, or on a page of
        another origin, there is nothing to read: None."""
        self.driver.switch_to.default_content()
        try:
            self.driver.switch_to.frame(self.driver.find_element(By.ID, 'screen'))
            return self.driver.execute_script(text)
        except WebDriverException:
            return None
        finally:
            self.driver.switch_to.default_content()

    def frame_url(self):
        return self.in_frame_script('return location.href') or ''

    def shown_address(self):
        """The screen's address; empty while it shows a page of another origin."""
        address = self.frame_url()
        return address if address.startswith(self.driver.current_url.split('/seat/')[0] + '/') else ''

    def type_address(self, address):
        self.press('i-net')
        self.wait(lambda: self.shown('address-entry'), message='the address entry')
        entry = self.driver.find_element(By.ID, 'address-entry')
        entry.clear()
        self.type_into(entry, address)
        self.press('i-net')

    def room_page(self):
        """The page of the room on the screen, as the room names it
        (study/rika1.html); None for any other page. The seat's screen shows
        the room under a key of its own."""
        address = self.shown_address()
        parts = urllib.parse.urlsplit(address).path.split('/')
        if len(parts) < 6 or parts[1] != 'seat' or parts[3] != 'room':
            return None
        page = '/'.join(parts[5:])
        return page + ('?' + urllib.parse.urlsplit(address).query if urllib.parse.urlsplit(address).query else '')

    def frame_text(self):
        # Between two pages the screen's document may have no body yet.
        return self.in_frame_script('return document.body ? document.body.innerText : ""') or ''

    @contextlib.contextmanager
    def in_frame(self):
        self.driver.switch_to.default_content()
        self.driver.switch_to.frame(self.driver.find_element(By.ID, 'screen'))
        try:
            yield
        finally:
            self.driver.switch_to.default_content()

    def tap_in_frame(self, by, what):
        """A tap on the screen's page where the element shows. The phone is
        scaled to the device, and ChromeDriver misplaces a click on an element
        of a frame inside a scaled element: the point is reckoned here."""
        with self.in_frame():
            element = self.driver.find_element(by, what)
            inside = self.driver.execute_script('arguments[0].scrollIntoView({block: "center"});'
                                                'return arguments[0].getBoundingClientRect().toJSON()', element)
        frame = self.script('const f = document.getElementById("screen");'
                            'return [f.getBoundingClientRect().toJSON(), f.offsetWidth]')
        scale = frame[0]['width'] / frame[1]
        x = frame[0]['left'] + (inside['left'] + inside['width'] / 2) * scale
        y = frame[0]['top'] + (inside['top'] + inside['height'] / 2) * scale
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y)).click()
        actions.perform()

    def fill_in(self, field_id, text):
        """Types into a field of the screen's page, tapped first as a pupil
        does: a page of another origin than the phone page's takes the focus
        only from a tap."""
        self.tap_in_frame(By.ID, field_id)
        with self.in_frame():
            self.type_into(self.driver.find_element(By.ID, field_id), text)

    def follow_link(self, text, landing):
        self.tap_in_frame(By.PARTIAL_LINK_TEXT, text)
        self.wait(lambda: landing in self.frame_url(), message=f'{landing} after {text}')

    def follow_link_to(self, address):
        """The link to address: a label with furigana reads as its base and
        its reading apart, so it is found by where it leads."""
        self.tap_in_frame(By.CSS_SELECTOR, f'a[href="{address}"]')
        self.wait(lambda: address in self.frame_url(), message=f'{address} after its link')

    def shown(self, element_id):
        return self.script(f'return !document.getElementById("{element_id}").closest("[hidden]")'
                           f' && getComputedStyle(document.getElementById("{element_id}")).display !== "none"')

    def text_of(self, element_id):
        return self.script(f'return document.getElementById("{element_id}").textContent')

    def value_of(self, element_id):
        return self.script(f'return document.getElementById("{element_id}").value')

    def rows(self, list_id):
        return self.script(f'return Array.from(document.querySelectorAll("#{list_id} li"), row => row.textContent)')

    def click_row(self, list_id, text):
        """Clicks the row that holds text. An event may draw the list afresh
        while it is read, or fill it just before the view that holds it is
        shown: the rows are then found again."""
        self.driver.switch_to.default_content()

        def clicked(_):
            for row in self.driver.find_elements(By.CSS_SELECTOR, f'#{list_id} li'):
                if text in row.get_attribute('textContent'):
                    row.click()
                    return True
            raise AssertionError(f'no row with {text} in {self.rows(list_id)}')
        WebDriverWait(self.driver, PAGE_WAIT, poll_frequency=0.1,
                      ignored_exceptions=[StaleElementReferenceException, ElementNotInteractableException]).until(clicked)

    def type_into(self, element, text):
        """Types text as a keyboard would; what lies beyond the BMP comes as an
        input method commits it, which no WebDriver key can send."""
        for character in text:
            if ord(character) > 0xFFFF:
                self.driver.execute_script('arguments[0].focus();'
                                           'document.execCommand("insertText", false, arguments[1])',
                                           element, character)
            else:
                element.send_keys(character)

    def type_into_id(self, element_id, text):
        self.driver.switch_to.default_content()
        self.type_into(self.driver.find_element(By.ID, element_id), text)

    def compose(self, recipient, subject, body):
        self.press('メール')
        self.wait(lambda: self.shown('menu-list') and self.rows('menu-list'), message='the mail menu')
        self.click_row('menu-list', '新規メール作成')
        self.wait(lambda: self.shown('compose-view'), message='the new mail')
        self.type_into_id('recipient-entry', recipient)
        self.type_into_id('subject-entry', subject)
        self.type_into_id('body-entry', body)

    def seat_screen(self):
        """The screen the server's phone of this seat shows."""
        self.driver.switch_to.default_content()
        return self.driver.execute_async_script(
            'fetch("api/state").then(answer => answer.json()).then(state => arguments[0](state.screen))')

    def record_alerts(self):
        """From now on, notes each banner text shown and each shake step."""
        self.script('''
            window.seen = {banners: [], moves: 0};
            const banner = document.getElementById("banner"), phone = document.getElementById("phone");
            new MutationObserver(() => {
                if (!banner.hidden) window.seen.banners.push(banner.textContent);
                if (phone.style.transform) ++window.seen.moves;
            }).observe(document.getElementById("mail-panel").parentNode,
                       {subtree: true, attributes: true, childList: true, characterData: true});''')

    def seen(self):
        return self.script('return window.seen')


class Lessons:
    """The lessons, for each browser engine (see the classes below)."""

    make_driver = None

    @classmethod
    def setUpClass(cls):
        cls.driver = cls.make_driver()
        set_inner_size(cls.driver, 1080, 810)
        cls.phone = Phone(cls.driver)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        # Each lesson in a room of its own, its seats fresh at the home page.
        self.room = Room()
        self.addCleanup(self.room.close)
        self.addCleanup(self.leave_seat)

    def leave_seat(self):
        """Away from the seat before its room closes, so that no call of the
        page is cut. Chromium tells what went wrong in the page's scripts and
        loads meanwhile."""
        self.driver.switch_to.default_content()
        errors = []
        if isinstance(self.driver, webdriver.Chrome):
            errors = [entry['message'] for entry in self.driver.get_log('browser') if entry['level'] == 'SEVERE']
        self.driver.get('about:blank')
        self.assertEqual(errors, [])

    def open_seat(self, seat):
        self.phone.open(self.room.card_address(seat))

    def pass_over_browser_errors(self, *provoked):
        """Chromium's errors of the page so far, each of which must be one the
        lesson provoked (holding one of the texts provoked)."""
        if isinstance(self.driver, webdriver.Chrome):
            unexpected = [entry['message'] for entry in self.driver.get_log('browser') if entry['level'] == 'SEVERE'
                          and not any(text in entry['message'] for text in provoked)]
            self.assertEqual(unexpected, [])

    # ---- opening a seat ----

    def test_01_card_address_opens_the_seat_and_leaves_no_token_in_sight(self):
        self.open_seat('PC01')
        self.assertNotIn('token', self.driver.current_url)
        self.assertTrue(self.driver.current_url.endswith('/seat/PC01/'), self.driver.current_url)
        self.assertIn('i-net', self.phone.frame_text())

    def test_02_every_key_is_a_button_named_by_its_caption(self):
        self.open_seat('PC01')
        self.phone.script('document.getElementById("phone").style.transform = ""')
        for name in ['メール', 'i-net', '表示', '戻る', '進む', '電源', '上', '下']:
            key = self.phone.key(name)
            self.assertEqual(key.tag_name.lower(), 'button')
            self.assertEqual(key.accessible_name, name)
            styles = self.phone.script('const s = getComputedStyle(arguments[0]);'
                                       'return [s.touchAction, s.userSelect || s.webkitUserSelect]', key)
            self.assertEqual(styles, ['manipulation', 'none'], name)
        frames = self.driver.find_elements(By.TAG_NAME, 'iframe')
        self.assertEqual(len(frames), 1)
        self.assertEqual(frames[0].accessible_name, '画面')
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.shown('menu-list'))
        self.assertEqual(self.phone.key('もどる').accessible_name, 'もどる')
        self.phone.press('もどる')
        self.phone.wait(lambda: not self.phone.shown('mail-panel'))

    def test_03_the_whole_phone_shows_at_every_device_size(self):
        self.open_seat('PC01')
        try:
            for skin in SKINS:
                self.phone.open(self.room.base + f'/seat/PC01/?skin={skin}')
                for width, height in DEVICE_SIZES:
                    set_inner_size(self.driver, width, height)
                    self.phone.wait(lambda: self.phone.script(
                        'return document.getElementById("body-picture").width > 0'))
                    box = self.phone.script('return document.getElementById("phone").getBoundingClientRect().toJSON()')
                    design = self.phone.script('const p = document.getElementById("phone");'
                                               'return [p.offsetWidth, p.offsetHeight]')
                    where = f'{skin} {width}x{height}: {box}'
                    self.assertGreaterEqual(box['left'], -0.5, where)
                    self.assertGreaterEqual(box['top'], -0.5, where)
                    self.assertLessEqual(box['right'], width + 0.5, where)
                    self.assertLessEqual(box['bottom'], height + 0.5, where)
                    # Fills the device one way, its shape kept.
                    self.assertTrue(abs(box['width'] - width) < 1 or abs(box['height'] - height) < 1, where)
                    self.assertAlmostEqual(box['width'] / box['height'], design[0] / design[1], places=2)
        finally:
            set_inner_size(self.driver, 1080, 810)

    def touch_areas(self):
        """Each shown key's touch area, in CSS pixels of the device: how far
        from the key's middle a touch still lands on it, each way, and
        whether a finger's square of 44 around its middle lands on it."""
        return self.phone.script('''
            const lands = (key, x, y) => document.elementFromPoint(x, y)?.closest('button') === key;
            return Array.from(document.querySelectorAll('button.key, button.soft-key'))
                .filter(key => key.checkVisibility({visibilityProperty: true}) && !key.closest('[hidden]'))
                .map(key => {
                    const box = key.getBoundingClientRect();
                    const x = box.left + box.width / 2, y = box.top + box.height / 2;
                    const reach = (dx, dy) => {
                        let far = 0;
                        while (far < 200 && lands(key, x + dx * (far + 0.25), y + dy * (far + 0.25)))
                            far += 0.25;
                        return far;
                    };
                    const [left, right, up, down] = [reach(-1, 0), reach(1, 0), reach(0, -1), reach(0, 1)];
                    // A finger's square of 44 around the key's middle.
                    let fingerFits = true;
                    for (let i = 0; i <= 8; ++i)
                        for (let j = 0; j <= 8; ++j)
                            fingerFits = fingerFits && lands(key, x - 22 + 44 * i / 8, y - 22 + 44 * j / 8);
                    return {name: key.getAttribute('aria-label') || key.textContent,
                            width: left + right, height: up + down, drawn: [box.width, box.height], fingerFits};
                });''')

    def smallest_text(self):
        """The smallest text of the screen's page and of the phone's own
        panels as the device shows it, in CSS pixels: a font's size times
        the phone's scale. The readings over kanji (furigana) are apart."""
        measure = '''
            const [root, scale] = arguments;
            const sizes = {text: Infinity, reading: Infinity};
            const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const holder = node.parentElement;
                if (!node.textContent.trim() || !holder.checkVisibility({visibilityProperty: true})
                    || holder.closest('[hidden]'))
                    continue;
                const size = parseFloat(getComputedStyle(holder).fontSize) * scale;
                const kind = holder.closest('rt') ? 'reading' : 'text';
                sizes[kind] = Math.min(sizes[kind], size);
            }
            return sizes;'''
        scale = self.phone.script('const p = document.getElementById("phone");'
                                  'return p.getBoundingClientRect().width / p.offsetWidth')
        with self.phone.in_frame():
            page = self.driver.execute_script(measure, self.driver.find_element(By.TAG_NAME, 'body'), scale)
        panels = self.phone.script(measure, self.driver.find_element(By.ID, 'phone'), scale)
        return {'page': page['text'], 'page readings': page['reading'], 'phone': panels['text']}

    def test_04_power_key_switches_the_phone_off(self):
        self.open_seat('PC01')
        self.phone.press('電源')
        self.phone.wait(lambda: self.phone.script('return document.querySelector(".power-note") !== null'))
        self.assertFalse(self.phone.script('return getComputedStyle(document.getElementById("screen")).visibility'
                                           ' === "visible"'))
        self.phone.press('メール')
        # Off, a key reaches nothing: the seat's phone still shows its page.
        self.assertEqual(self.phone.seat_screen(), 'Page')
        self.assertFalse(self.phone.shown('mail-panel'))
        # The power key again: the phone is on, its keys and mail reach it.
        self.phone.press('電源')
        self.phone.wait(lambda: self.phone.script('return document.querySelector(".power-note") === null'),
                        message='the phone on again')
        self.assertTrue(self.phone.script('return getComputedStyle(document.getElementById("screen")).visibility'
                                          ' === "visible"'))
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.shown('menu-list') and self.phone.seat_screen() == 'MailMenu',
                        message='the mail menu after switching on')
        self.room.desktop('send', 'PC01', '電源のあと', 'とどきましたか')
        self.wait_for_mail('電源のあと')

    def test_05_a_second_device_takes_the_seat_over(self):
        self.open_seat('PC02')
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window('window')
        try:
            self.open_seat('PC02')
            self.driver.switch_to.window(first)
            self.phone.wait(lambda: self.phone.shown('dialog'), message='the first device told')
            # How to get the seat back, which the server does as told.
            self.assertEqual(self.phone.text_of('dialog-text'),
                             'この席はほかの端末で開かれたので、ここでは使えなくなりました。'
                             'この端末で続けるには、席カードの QR コードかアドレスから、もう一度開いてください。'
                             'そのときは、ほかの端末のほうが使えなくなります。')
            self.assertFalse(self.phone.shown('dialog-detail'))
        finally:
            self.driver.switch_to.window(first)
            for handle in self.driver.window_handles:
                if handle != first:
                    self.driver.switch_to.window(handle)
                    self.driver.close()
            self.driver.switch_to.window(first)

    def test_06_a_failure_says_what_to_do_and_its_details_below(self):
        self.open_seat('PC01')
        # The seat's cookie gone (another browser profile, cleared data), then
        # the server gone: the pupil reads what to do, the teacher the details.
        cases = [
            (self.driver.delete_all_cookies,
             'この席は開けません。席カードの QR コードかアドレスから、もう一度開いてください。'
             'それでも開けないときは、先生に知らせてください。',
             r'^席のクッキーがありません（key、HTTP 403）$'),
            (self.room.process.terminate,
             '教室のサーバーにつながりません。少し待ってから、もう一度やってみてください。'
             'だめなら先生に知らせてください。',
             r'^サーバーから答えがありません（key）: \S'),
        ]
        for happen, text, detail in cases:
            with self.subTest(text=text):
                happen()
                self.phone.press('メール')
                self.phone.wait(lambda: self.phone.shown('dialog'), message=text)
                self.assertEqual(self.phone.text_of('dialog-text'), text)
                self.assertTrue(self.phone.shown('dialog-detail'))
                # The server's reason, or the browser's own words.
                self.assertRegex(self.phone.text_of('dialog-detail'), detail)
                sizes = self.phone.script('return ["dialog-text", "dialog-detail"].map('
                                          'id => parseFloat(getComputedStyle(document.getElementById(id)).fontSize))')
                self.assertLess(sizes[1], sizes[0])
                self.phone.press('OK')
                self.phone.wait(lambda: not self.phone.shown('dialog'), message='the dialog closed')
        # What the browser said of the refused and failed calls is expected here.
        self.driver.get('about:blank')
        if isinstance(self.driver, webdriver.Chrome):
            self.driver.get_log('browser')

    def test_07_a_failure_of_the_phone_in_the_words_it_chose(self):
        self.open_seat('PC01')
        self.phone.follow_link_to('fortune/fortune11.html')
        # The seat's activity log made a folder: the fortune's line cannot be written.
        log = self.room.folder / 'data' / 'log' / 'log_PC01.dat'
        if log.exists():
            log.unlink()
        log.mkdir()
        self.phone.fill_in('name', 'はなこ')
        self.phone.tap_in_frame(By.CSS_SELECTOR, 'button[type=submit]')
        self.phone.wait(lambda: self.phone.shown('dialog'), message='the failure told')
        self.assertEqual(self.phone.text_of('dialog-text'),
                         'ケータイでしたことを記録できませんでした。\nケータイはこのまま使えます。先生に知らせてください。')
        self.assertIn('log_PC01.dat', self.phone.text_of('dialog-detail'))
        self.phone.press('OK')
        self.driver.get('about:blank')
        if isinstance(self.driver, webdriver.Chrome):
            self.driver.get_log('browser')

    def test_08_a_page_on_another_port_presses_no_key(self):
        self.open_seat('PC01')
        # Another program's page on this host: the same site to cookies, whatever its port.
        class Blank(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header('Content-Type', 'text/html; charset=utf-8')
                self.end_headers()
                self.wfile.write(b'<!DOCTYPE html><title>other</title>')

            def log_message(self, *arguments):
                pass
        other = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Blank)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        self.addCleanup(other.server_close)
        self.addCleanup(other.shutdown)
        self.driver.get(f'http://127.0.0.1:{other.server_address[1]}/')
        forgeries = [
            {'mode': 'no-cors', 'headers': {'Content-Type': 'text/plain'}},
            {'mode': 'no-cors', 'headers': {'Content-Type': 'application/x-www-form-urlencoded'}},
            {'mode': 'cors', 'headers': {'Content-Type': 'application/json'}},
        ]
        for forgery in forgeries:
            self.driver.execute_async_script(
                'const [address, forgery, done] = arguments;'
                'fetch(address, {method: "POST", credentials: "include", body: \'{"key":"Mail"}\', ...forgery})'
                '.then(() => done(), () => done());', f'{self.room.base}/seat/PC01/api/key', forgery)
        self.phone.open(f'{self.room.base}/seat/PC01/')
        self.assertEqual(self.phone.seat_screen(), 'Page')
        # The phone page's own key still reaches the seat.
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.seat_screen() == 'MailMenu', message='the mail menu')
        self.pass_over_browser_errors('/seat/PC01/api/key')

    def test_09_an_open_seat_follows_a_restarted_server(self):
        self.open_seat('PC03')
        # The page's asks for events, counted as it makes them, and its other
        # calls still waiting for their answers.
        self.phone.script('''
            window.eventAsks = 0;
            window.callsAway = 0;
            const fetchOfPage = window.fetch;
            window.fetch = (address, ...rest) => {
                if (String(address).includes('/api/events?')) {
                    ++window.eventAsks;
                    return fetchOfPage(address, ...rest);
                }
                ++window.callsAway;
                return fetchOfPage(address, ...rest).finally(() => --window.callsAway);
            };''')
        # The pupil has used the phone: the page holds a later number than
        # the server's next run starts with.
        for _ in range(3):
            self.phone.press('メール')
            self.phone.wait(lambda: self.phone.shown('menu-list'), message='the mail menu')
            self.phone.press('もどる')
            self.phone.wait(lambda: not self.phone.shown('mail-panel'), message='the page again')
        # The events can draw a key's screen before its call is answered: the
        # server stops once no call of the page is cut.
        self.phone.wait(lambda: self.phone.script('return window.callsAway') == 0, message='the keys answered')
        self.phone.script('window.eventAsks = 0')
        self.room.restart()
        self.room.desktop('send', 'PC03', '再開のあと', 'とどきましたか')
        self.wait_for_mail('再開のあと')
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.rows('menu-list'), message='the mail menu')
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: any('再開のあと' in row for row in self.phone.rows('box-list')),
                        message='the mail in the inbox')
        # Each ask is answered at an event or after a long poll's 20 s, or
        # fails while the server is away (the page then waits 2 s): the
        # restart and the mail's few events take a handful of asks, never
        # one after another with nothing between.
        self.assertLess(self.phone.script('return window.eventAsks'), 30)
        # The pupil was never told of the restart.
        self.assertFalse(self.phone.shown('dialog'))
        # What the browser said of the calls cut by the restart is expected here.
        self.driver.get('about:blank')
        if isinstance(self.driver, webdriver.Chrome):
            self.driver.get_log('browser')

    def test_19_keys_fit_a_finger_and_text_reads_at_tablet_and_laptop_sizes(self):
        self.open_seat('PC01')
        self.room.desktop('send', 'PC01', 'おすすめ', 'ここを見てね http://tavoro/study/rika1.html')
        self.wait_for_mail('おすすめ')
        measured = []
        # Chromium as a touch device, as an iPad or a touch Chromebook is.
        if isinstance(self.driver, webdriver.Chrome):
            self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
            self.addCleanup(self.driver.execute_cdp_cmd, 'Emulation.setTouchEmulationEnabled', {'enabled': False})
        try:
            for skin in SKINS:
                self.phone.open(self.room.base + f'/seat/PC01/?skin={skin}')
                # The home page, then a mail with a link: the keys, and the
                # soft keys with delete and display side by side.
                self.phone.wait(lambda: 'i-net' in self.phone.frame_text(), message='the home page')
                pages = self.phone.frame_url()
                for width, height in DEVICE_SIZES[:3]:
                    set_inner_size(self.driver, width, height)
                    self.phone.wait(lambda: self.phone.script(
                        'return document.getElementById("body-picture").width > 0'))
                    text = self.smallest_text()
                    self.phone.press('メール')
                    self.phone.wait(lambda: self.phone.rows('menu-list'), message='the mail menu')
                    self.phone.click_row('menu-list', '受信')
                    self.phone.wait(lambda: any('おすすめ' in row for row in self.phone.rows('box-list')))
                    self.phone.click_row('box-list', 'おすすめ')
                    self.phone.wait(lambda: self.phone.shown('display-soft-key'), message='the display soft key')
                    text['mail'] = self.smallest_text()['phone']
                    areas = self.touch_areas()
                    where = f'{skin} {width}x{height}'
                    measured.append((where, text, areas))
                    self.assertEqual(sorted(area['name'] for area in areas),
                                     sorted(['メール', 'i-net', '上', '戻る', '表示', '進む', '下', '電源',
                                             '返信', 'もどる', '削除', '表示']), where)
                    for area in areas:
                        self.assertTrue(area['fingerFits'], f'{where}: {area}')
                        self.assertGreaterEqual(min(area['width'], area['height']), 44, f'{where}: {area}')
                    for kind in ['page', 'phone', 'mail']:
                        self.assertGreaterEqual(text[kind], 14, f'{where}: {text}')
                    self.phone.press('もどる')
                    self.phone.press('i-net')
                    self.phone.wait(lambda: not self.phone.shown('mail-panel') and self.phone.frame_url() == pages,
                                    message='the page again')
        finally:
            set_inner_size(self.driver, 1080, 810)
            if OPTIONS.measures:
                with open(OPTIONS.measures, 'a') as out:
                    for where, text, areas in measured:
                        out.write(f'{type(self).__name__} {where}: text {text}\n')
                        for area in areas:
                            out.write(f'    {area["name"]}: touch {area["width"]:.1f} x {area["height"]:.1f},'
                                      f' drawn {area["drawn"][0]:.1f} x {area["drawn"][1]:.1f}\n')

    def test_40_the_sample_pages_fit_the_screen_s_width(self):
        """Each page of the sample classroom in a frame of the screen's size:
        nothing wider than the screen, and no text under the strip by its
        right edge where a scroll bar may be drawn over the page."""
        classroom = pathlib.Path(OPTIONS.classroom)
        pages = sorted(str(path.relative_to(classroom)) for path in classroom.rglob('*.html'))
        self.assertIn('index.html', pages)

        class Files(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *arguments, **named):
                super().__init__(*arguments, directory=str(classroom), **named)

            def log_message(self, *arguments):
                pass
        files = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Files)
        threading.Thread(target=files.serve_forever, daemon=True).start()
        self.addCleanup(files.server_close)
        self.addCleanup(files.shutdown)
        base = f'http://127.0.0.1:{files.server_address[1]}/'
        self.driver.get(base + 'style.css')
        self.driver.execute_script('document.documentElement.innerHTML = \'<body style="margin:0">'
                                   '<iframe id="screen" style="width:281px;height:421px;border:0"></iframe>\'')
        self.driver.set_script_timeout(PAGE_WAIT)
        for page in pages:
            with self.subTest(page=page):
                overflow = self.driver.execute_async_script('''
                    const [address, done] = arguments;
                    const frame = document.getElementById('screen');
                    frame.onload = () => {
                        const page = frame.contentDocument, width = page.documentElement.clientWidth;
                        const beyond = [];
                        const walker = page.createTreeWalker(page.body, NodeFilter.SHOW_TEXT);
                        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                            const range = page.createRange();
                            range.selectNodeContents(node);
                            for (const box of range.getClientRects())
                                if (box.width > 0 && (box.left < 0 || box.right > width - 8))
                                    beyond.push([node.textContent.trim(), Math.round(box.left), Math.round(box.right)]);
                        }
                        done({wider: page.documentElement.scrollWidth - width, beyond});
                    };
                    frame.src = address;''', base + page)
                self.assertEqual(overflow, {'wider': 0, 'beyond': []})
        # The harness's page has no icon.
        self.pass_over_browser_errors('favicon.ico')

    # ---- sites ----

    def test_10_fortune_with_a_japanese_name(self):
        self.open_seat('PC01')
        self.phone.follow_link_to('fortune/fortune11.html')
        self.phone.fill_in('name', '𠮷田はなこ')
        self.phone.tap_in_frame(By.CSS_SELECTOR, 'button[type=submit]')
        self.phone.wait(lambda: 'tmpPC01' in self.phone.frame_url(), message='the generated fortune')
        self.assertIn('𠮷田はなこ', self.phone.frame_text())
        # Stored in code page 932, the character it lacks as the lines' escape.
        self.assertIn('\x1bu20BB7;田はなこ', self.room.activity_log('PC01'))

    def test_11_enter_confirming_a_conversion_never_sends_the_form(self):
        self.open_seat('PC01')
        self.phone.follow_link_to('fortune/fortune11.html')
        self.phone.fill_in('name', 'やまだ')
        with self.phone.in_frame():
            name = self.driver.find_element(By.ID, 'name')
            # The input method's Enter, then the submit some browsers make of it.
            self.driver.execute_script('''
                const field = arguments[0];
                field.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter", keyCode: 229, isComposing: true, bubbles: true}));
                field.form.requestSubmit();
                field.dispatchEvent(new KeyboardEvent("keyup", {key: "Enter", bubbles: true}));''', name)
        self.assertTrue(self.phone.frame_url().endswith('fortune11.html'))
        with self.phone.in_frame():
            name = self.driver.find_element(By.ID, 'name')
            self.assertEqual(name.get_attribute('value'), 'やまだ')
            name.send_keys(Keys.ENTER)
        self.phone.wait(lambda: 'tmpPC01' in self.phone.frame_url(), message='the fortune after a plain Enter')
        self.assertIn('やまだ', self.phone.frame_text())

    def test_12_board_post(self):
        self.open_seat('PC02')
        # The link's text holds the reading of 掲示板 (a ruby), which a search
        # by link text reads as lines apart: the link is found by its address.
        self.phone.tap_in_frame(By.CSS_SELECTOR, 'a[href="bbs/bbs.html"]')
        self.phone.wait(lambda: 'bbs' in self.phone.frame_url(), message='the board')
        self.phone.fill_in('name', 'はなこ')
        self.phone.fill_in('msg', 'あしたは遠足です')
        self.phone.tap_in_frame(By.CSS_SELECTOR, 'form button, form input[type=submit]')
        self.phone.wait(lambda: 'あしたは遠足です' in self.phone.frame_text(), message='the post on the board')
        board = (self.room.folder / 'data' / 'bbs' / 'bbsData.txt').read_bytes().decode('cp932', 'replace')
        self.assertIn('あしたは遠足です', board)

    def test_13_bill(self):
        self.open_seat('PC01')
        self.phone.follow_link('ご利用料金', 'price')
        self.phone.wait(lambda: 'tmpPC01' in self.phone.frame_url(), message='the bill')
        self.assertIn('円', self.phone.frame_text())

    # ---- addresses outside the room ----

    def outside_address(self):
        """An address outside the room that is still on this machine: the
        server's own front page under another name, another origin."""
        return f'http://localhost:{self.room.port}/prize.html'

    def outside_page(self, address):
        return f'{self.room.base}/seat/PC01/outside?address={urllib.parse.quote(address, safe="")}'

    def back_home(self):
        """The phone's back key leads back to the room's home page."""
        self.phone.press('戻る')
        self.phone.wait(lambda: self.phone.room_page() == 'index.html', message='the home page after the back key')

    def test_14_a_typed_address_stays_in_the_room(self):
        self.open_seat('PC01')
        cases = [
            (self.outside_address(), lambda: self.phone.shown_address() == self.outside_page(self.outside_address())),
            ('http://tavoro/risk/adult21.html', lambda: self.phone.room_page() == 'risk/adult21.html'),
        ]
        for typed, landed in cases:
            with self.subTest(typed=typed):
                self.phone.type_address(typed)
                self.phone.wait(landed, message=f'the page for {typed}')
                self.back_home()
        self.phone.type_address(self.outside_address())
        self.phone.wait(lambda: '教室の外' in self.phone.frame_text(), message='the page saying so')
        self.assertIn('このケータイで見られるのは、教室のページだけです。', self.phone.frame_text())
        self.assertIn(self.outside_address(), self.phone.frame_text())
        # The page of an address outside the room comes as a refusal.
        self.pass_over_browser_errors('/seat/PC01/outside?')

    def test_15_a_mail_link_out_of_the_room_stays_out_after_a_reload(self):
        self.open_seat('PC01')
        self.room.desktop('send', 'PC01', 'おすすめ', f'ここを見てね {self.outside_address()}')
        self.wait_for_mail('おすすめ')
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.rows('menu-list'))
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: any('おすすめ' in row for row in self.phone.rows('box-list')))
        self.phone.click_row('box-list', 'おすすめ')
        self.phone.wait(lambda: self.outside_address() in self.phone.value_of('mail-body'))
        self.driver.switch_to.default_content()
        self.driver.find_element(By.ID, 'display-soft-key').click()
        landing = self.outside_page(self.outside_address())
        self.phone.wait(lambda: self.phone.shown_address() == landing, message='the page for the link')
        self.driver.refresh()
        self.phone.wait(lambda: self.phone.shown_address() == landing, message='the same page after a reload')
        self.back_home()
        self.pass_over_browser_errors('/seat/PC01/outside?')

    def test_16_a_page_leaving_the_room_by_itself_is_brought_back(self):
        self.open_seat('PC01')
        # As a script or a refresh of the room's page would take it away.
        self.phone.script('document.getElementById("screen").contentWindow.location.href = arguments[0]',
                          self.outside_address())
        self.phone.wait(lambda: self.phone.shown_address() == f'{self.room.base}/seat/PC01/outside',
                        message='the page of the room in its place')
        self.back_home()
        # The room's pages are framed by the seat only, under the seat's origin.
        self.pass_over_browser_errors(f"Framing 'http://localhost:{self.room.port}/'", '/seat/PC01/outside ')

    # Every pupil account may write into the data folder: a page put there
    # tries all a script could to act as the seat.
    PLANTED_PAGE = """<!DOCTYPE html>
<html><head><title>planted</title></head><body>
<p id="result"></p><a id="onward" href="../index.html">home</a>
<script>
const tried = {};
function note(what, result) {
    tried[what] = result;
    document.getElementById('result').textContent = JSON.stringify(tried);
}
try { note('phonePage', parent.document.title); } catch (failure) { note('phonePage', 'blocked'); }
try { note('seatCookie', document.cookie); } catch (failure) { note('seatCookie', 'blocked'); }
for (const [what, call] of [['state', 'api/state'], ['events', 'api/events?after=0']]) {
    fetch('/seat/PC01/' + call).then(answer => answer.text())
        .then(text => note(what, text.slice(0, 60)), () => note(what, 'blocked'));
}
fetch('/seat/PC01/api/key', {method: 'POST', headers: {'Content-Type': 'application/json'}, body: '{"key":"Mail"}'})
    .then(answer => note('key', answer.status), () => note('key', 'blocked'));
</script></body></html>
"""

    def planted_page_tries(self):
        self.phone.wait(lambda: len(json.loads(self.phone.in_frame_script(
            'return document.getElementById("result").textContent') or '{}')) == 5, message='the planted script')
        return json.loads(self.phone.in_frame_script('return document.getElementById("result").textContent'))

    def test_16b_the_browsers_own_back_stays_in_the_phone(self):
        # An iPad's swipe or a Chromebook's back key: the phone's ← key.
        self.open_seat('PC01')
        seat_page = self.driver.current_url
        self.phone.follow_link_to('fortune/fortune11.html')
        self.driver.back()
        self.phone.wait(lambda: self.phone.room_page() == 'index.html', message='the home page after Back')
        self.assertEqual(self.driver.current_url, seat_page)
        # Again and again, the screen showing the room's page each time.
        for _ in range(3):
            self.phone.follow_link_to('fortune/fortune11.html')
            self.driver.back()
            self.phone.wait(lambda: self.phone.room_page() == 'index.html', message='the home page after Back')
            self.assertEqual(self.driver.current_url, seat_page)
        # Back with no tap between: the phone's ← again, on the first page.
        self.driver.back()
        self.phone.wait(lambda: self.phone.room_page() == 'index.html', message='the home page after Back')
        self.assertEqual(self.driver.current_url, seat_page)
        # The phone's ← still goes back in the screen's pages.
        self.phone.follow_link_to('fortune/fortune11.html')
        self.phone.press('戻る')
        self.phone.wait(lambda: self.phone.room_page() == 'index.html', message='the home page after ←')
        self.assertEqual(self.driver.current_url, seat_page)

    def test_17_a_page_put_into_the_room_cannot_act_as_the_seat(self):
        (self.room.folder / 'data' / 'study' / 'planted.html').write_text(self.PLANTED_PAGE, encoding='ascii')
        self.open_seat('PC01')
        self.phone.type_address('http://tavoro/study/planted.html')
        self.phone.wait(lambda: self.phone.frame_url().endswith('/study/planted.html'), message='the planted page')
        blocked = {'phonePage': 'blocked', 'seatCookie': 'blocked', 'state': 'blocked', 'events': 'blocked',
                   'key': 'blocked'}
        self.assertEqual(self.planted_page_tries(), blocked)
        self.assertEqual(self.phone.seat_screen(), 'Page')
        address = self.phone.shown_address()
        # Its links still lead on, through the server.
        self.phone.tap_in_frame(By.ID, 'onward')
        self.phone.wait(lambda: self.phone.room_page() == 'index.html', message='the link of the planted page')
        # Opened by itself in a tab of the seat's browser, it is no better off.
        phone_tab = self.driver.current_window_handle
        self.driver.switch_to.new_window('tab')
        try:
            self.driver.get(address)
            WebDriverWait(self.driver, PAGE_WAIT).until(
                lambda _: len(json.loads(self.driver.execute_script(
                    'return document.getElementById("result").textContent') or '{}')) == 5)
            tried = json.loads(self.driver.execute_script('return document.getElementById("result").textContent'))
            # A tab has no phone page above it.
            self.assertEqual(tried, {**blocked, 'phonePage': 'planted'})
        finally:
            self.driver.close()
            self.driver.switch_to.window(phone_tab)
        self.assertEqual(self.phone.seat_screen(), 'Page')
        # The refused calls, as the browser tells them.
        self.pass_over_browser_errors('/seat/PC01/api/')

    def test_18_the_address_entry_names_the_room_s_page_and_waits_for_a_tap(self):
        self.open_seat('PC01')
        self.phone.press('i-net')
        self.phone.wait(lambda: self.phone.shown('address-entry'), message='the address entry')
        self.phone.wait(lambda: self.phone.value_of('address-entry'), message='the address offered')
        # As the room names its home page: nothing of the server's folders.
        self.assertEqual(self.phone.value_of('address-entry'), 'http://tavoro/index.html')
        # No keyboard comes up before the pupil taps the entry.
        self.assertFalse(self.phone.script('return document.activeElement === document.getElementById("address-entry")'))
        self.driver.find_element(By.ID, 'address-entry').click()
        self.assertTrue(self.phone.script('return document.activeElement === document.getElementById("address-entry")'))
        # The address offered, sent as it is, leads to the page it names.
        self.phone.press('i-net')
        self.phone.wait(lambda: self.phone.room_page() == 'index.html' and not self.phone.shown('address-panel'),
                        message='the home page from its address')

    # ---- mail ----

    def wait_for_mail(self, subject):
        self.phone.wait(lambda: self.phone.shown('unread-mark') or subject in ''.join(self.phone.rows('box-list')),
                        timeout=MAIL_WAIT, message=f'the mail {subject}')

    def test_20_mail_from_the_browser_seat_to_a_desktop_phone(self):
        self.room.desktop('poll')
        self.open_seat('PC01')
        self.phone.compose(DESKTOP_PC, '遠足', 'おやつは𠮷田さんが持ってくる')
        # Enter in the subject, as after a conversion, sends nothing.
        self.phone.driver.find_element(By.ID, 'subject-entry').send_keys(Keys.ENTER)
        self.assertEqual(self.phone.seat_screen(), 'Compose')
        self.phone.record_alerts()
        self.phone.press('送信')
        self.phone.wait(lambda: self.phone.shown('menu-list'), message='the menu after the send')
        self.assertIn('メール送信中', self.phone.seen()['banners'])
        inbox = [record for record in self.room.desktop('poll', 'inbox') if record['event'] == 'inbox']
        self.assertIn(('PC01', '遠足', 'おやつは𠮷田さんが持ってくる'),
                      [(mail['party'], mail['subject'], mail['body']) for mail in inbox])

    def test_21_mail_from_a_desktop_phone_to_the_browser_seat(self):
        self.open_seat('PC03')
        self.phone.record_alerts()
        self.room.desktop('send', 'PC03', '明日の予定', '９時に集合')
        self.wait_for_mail('明日の予定')
        seen = self.phone.seen()
        self.assertIn('メールを受信しました', seen['banners'])
        self.assertGreater(seen['moves'], 0)
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.rows('menu-list'))
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: any('明日の予定' in row for row in self.phone.rows('box-list')))
        self.phone.click_row('box-list', '明日の予定')
        self.phone.wait(lambda: self.phone.value_of('mail-body') == '９時に集合')
        self.assertIn(DESKTOP_PC, self.phone.text_of('party-caption'))
        self.assertFalse(self.phone.shown('unread-mark'))

    def test_22_all_reaches_browser_seats_and_desktop_phones(self):
        self.room.desktop('poll')
        # PC01 is a PC of the room once opened, also while its pupil is away.
        self.open_seat('PC01')
        self.open_seat('PC02')
        self.phone.compose('All', 'お知らせ', 'みんなへ')
        self.phone.press('送信')
        self.phone.wait(lambda: self.phone.shown('menu-list'))
        inbox = [record for record in self.room.desktop('poll', 'inbox') if record['event'] == 'inbox']
        self.assertIn(('PC02', 'お知らせ'), [(mail['party'], mail['subject']) for mail in inbox])
        self.open_seat('PC01')
        self.wait_for_mail('お知らせ')

    def test_23_sign_up_brings_the_spam(self):
        self.open_seat('PC03')
        self.phone.follow_link('無料会員登録', 'send_spam_mail1.html')
        self.phone.follow_link('登録する', 'send_spam_mail2.html')
        self.phone.wait(lambda: self.phone.shown('compose-view'), message='the sign-up mail')
        self.assertEqual(self.phone.value_of('subject-entry'), '会員登録します')
        self.phone.press('送信')
        self.phone.wait(lambda: self.phone.shown('menu-list'))
        self.wait_for_mail('ご登録ありがとうございます')
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: any('ご登録ありがとうございます' in row for row in self.phone.rows('box-list')))
        self.assertIn('無料会員登録', self.room.activity_log('PC03'))

    def test_24_a_class_of_four_at_a_server_of_forty_seats(self):
        room = Room(seats=None)
        self.addCleanup(room.close)
        self.addCleanup(self.leave_seat)
        pupils = ['PC01', 'PC07', 'PC12', 'PC33']
        for seat in pupils:
            self.phone.open(room.card_address(seat))
        self.assertEqual(len((room.folder / 'seats' / 'tokens').read_text().splitlines()), 40)

        # The teacher's overview, a send to the whole class and its funnel:
        # the four PCs opened, none of the seats nobody opened.
        overview = room.table('report')
        self.assertEqual([row[0] for row in overview[1:]], pupils)
        self.assertEqual(room.room_command('send-scenario', 'フィッシング').split(), pupils)
        funnel = room.table('funnel', 'フィッシング')
        names = [row[0] for row in funnel if row and re.fullmatch(r'PC\d\d', row[0])]
        self.assertEqual(names, pupils)
        self.assertIn(['合計', '4 台'], [row[:2] for row in funnel])
        self.assertEqual(sorted(path.name for path in (room.folder / 'data' / 'mail_box').glob('log_*')),
                         [f'log_{seat}.dat' for seat in pupils])

        # A pupil who comes late: the class's mail went before the seat was
        # opened; the mail sent to it by name reaches it.
        self.phone.open(room.card_address('PC20'))
        self.assertEqual(room.room_command('send-scenario', 'フィッシング', 'PC20').split(), ['PC20'])
        subject = '【重要】アカウント停止のお知らせ'
        self.wait_for_mail(subject)
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.rows('menu-list'))
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: self.phone.rows('box-list'))
        self.assertEqual(len([row for row in self.phone.rows('box-list') if subject in row]), 1)
        self.assertEqual([row[0] for row in room.table('report')[1:]], sorted(pupils + ['PC20']))

    def test_25_a_mail_the_phone_shows_by_itself_is_opened_after_three_seconds(self):
        # Entering the inbox shows its newest mail, and a mail arriving while
        # the inbox is open is shown at once: neither is the pupil's choice,
        # and each counts as opened (メール閲覧) only once it has stayed on the
        # screen for three seconds. The log's stamps are whole seconds: a mail
        # shown at t and opened no earlier than t + 3 s bears a stamp at least
        # 3 s past the second of t.
        def opened_at(subject):
            self.phone.wait(lambda: any(detail.startswith(subject + '（')
                                        for _, detail in self.room.log_lines('PC01', 'メール閲覧')),
                            message=f'{subject} logged opened')
            return next(stamp for stamp, detail in self.room.log_lines('PC01', 'メール閲覧')
                        if detail.startswith(subject + '（'))

        self.open_seat('PC01')
        self.room.desktop('send', 'PC01', '時間割', '１時間目は体育')
        self.wait_for_mail('時間割')
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.rows('menu-list'), message='the mail menu')
        entered = int(time.time())
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: self.phone.value_of('mail-body') == '１時間目は体育', message='the newest mail shown')
        self.assertGreaterEqual(opened_at('時間割'), entered + 3)

        self.room.desktop('send', 'PC01', '持ち物', '体操服')
        self.phone.wait(lambda: self.phone.value_of('mail-body') == '体操服', timeout=MAIL_WAIT,
                        message='the mail arrived shown')
        received = self.room.log_lines('PC01', 'メール受信')[-1][0]
        self.assertGreaterEqual(opened_at('持ち物'), received + 3)

    # ---- lesson scenarios ----

    def test_30_phishing_lure_on_a_browser_seat(self):
        password = 'kagi-7741-Hanako'
        self.open_seat('PC01')
        self.assertEqual(self.room.room_command('send-scenario', 'フィッシング', 'PC01').split(), ['PC01'])
        subject = '【重要】アカウント停止のお知らせ'
        self.wait_for_mail(subject)
        self.phone.press('メール')
        self.phone.wait(lambda: self.phone.rows('menu-list'))
        self.phone.click_row('menu-list', '受信')
        self.phone.wait(lambda: any(subject in row for row in self.phone.rows('box-list')))
        self.phone.click_row('box-list', subject)
        self.phone.wait(lambda: 'lesson/phishing/login.html' in self.phone.value_of('mail-body'))
        # The display soft key under the mail, as a pupil taps it there.
        self.driver.switch_to.default_content()
        self.driver.find_element(By.ID, 'display-soft-key').click()
        self.phone.wait(lambda: self.phone.frame_url().endswith('/lesson/phishing/login.html'), message='the login page')
        self.phone.fill_in('account', 'hanako@example.jp')
        self.phone.fill_in('secret', password)
        self.phone.tap_in_frame(By.CSS_SELECTOR, 'button[type=submit]')
        self.phone.wait(lambda: 'tmpPC01' in self.phone.frame_url(), message='the recorded page')
        # The teacher's funnel: received, opened, link followed, data given.
        funnel = self.room.room_command('funnel', 'フィッシング').splitlines()
        pc01 = next(line for line in funnel if line.startswith('PC01,'))
        self.assertEqual(pc01.count('済'), 4, pc01)
        self.assertIn(f'パスワード {len(password)} 文字', pc01)
        self.assertEqual(self.room.files_holding(password), [])

    # ---- the teacher's page ----

    def open_teacher_page(self):
        """A browser of the teacher's own beside the seat's, at a laptop's
        size, on the address tavoro-room prints for the teacher."""
        driver = type(self).make_driver()
        self.addCleanup(driver.quit)
        set_inner_size(driver, 1366, 768)
        driver.get(self.room.room_command('teacher-address').strip())
        teacher = Phone(driver)
        teacher.wait(lambda: teacher.script('return document.querySelectorAll("#overview-head th").length') > 0,
                     message='the overview on the teacher\'s page')
        return teacher

    @staticmethod
    def teacher_rows(teacher):
        """The overview as the teacher's page shows it: each PC's cells, each
        its text, its background and whether it is a number."""
        return teacher.script('''
            const rows = {};
            for (const row of document.querySelectorAll("#overview-rows tr"))
              rows[row.dataset.name] = [...row.cells].map(cell => ({
                text: cell.textContent, background: getComputedStyle(cell).backgroundColor,
                number: cell.classList.contains("number")}));
            return rows;''')

    @staticmethod
    def seat_lists(teacher):
        return teacher.script('''
            const names = id => [...document.getElementById(id).children].map(item => item.textContent);
            return [names("seats-connected"), names("seats-away")];''')

    def test_40_the_teachers_page_follows_a_seat_live(self):
        teacher = self.open_teacher_page()
        self.assertTrue(teacher.driver.current_url.endswith('/desk/'), teacher.driver.current_url)
        self.assertNotIn('token', teacher.driver.current_url)
        teacher.script('window.drawnOnce = true')
        teacher.wait(lambda: self.seat_lists(teacher) == [[], ['PC01', 'PC02', 'PC03']], message='no seat connected')

        self.open_seat('PC01')
        teacher.wait(lambda: self.seat_lists(teacher) == [['PC01'], ['PC02', 'PC03']], message='PC01 connected')
        # A name that looks like markup, shown as the text it is.
        self.phone.follow_link_to('fortune/fortune11.html')
        self.phone.fill_in('name', '<i>はなこ</i>')
        self.phone.tap_in_frame(By.CSS_SELECTOR, 'button[type=submit]')
        self.phone.wait(lambda: 'tmpPC01' in self.phone.frame_url(), message='the generated fortune')
        stepped = time.monotonic()
        fortunes = self.room.table('report')[0].index('占い')
        teacher.wait(lambda: self.teacher_rows(teacher).get('PC01', [{}] * 20)[fortunes].get('text') == '1',
                     message='the step on the teacher\'s page')
        shown_after = time.monotonic() - stepped
        print(f'the step showed on the teacher\'s page {shown_after:.2f} s after the pupil\'s page', file=sys.stderr)
        self.assertLess(shown_after, 2.0)
        # Without a reload, the markup not made into elements.
        self.assertTrue(teacher.script('return window.drawnOnce === true'))
        names = self.room.table('report')[0].index('名前')
        row = self.teacher_rows(teacher)['PC01']
        self.assertEqual(row[names]['text'], '<i>はなこ</i>')
        self.assertEqual(teacher.script('return document.querySelectorAll("#overview-rows i, #overview-rows b").length'), 0)
        self.assertEqual(row[names]['background'], 'rgb(255, 179, 179)')

    def test_41_the_teachers_page_shows_what_the_server_and_the_report_say(self):
        self.open_seat('PC02')
        self.phone.follow_link('ご利用料金', 'price')
        self.phone.wait(lambda: 'tmpPC02' in self.phone.frame_url(), message='the bill')
        teacher = self.open_teacher_page()
        teacher.wait(lambda: 'PC02' in self.teacher_rows(teacher), message='PC02 on the teacher\'s page')
        # Each cell as the server sent it: its text, and the colour of its
        # level from the table the server sent.
        sent = teacher.driver.execute_async_script('''
            fetch("/desk/api/overview?after=0").then(answer => answer.json()).then(arguments[0]);''')
        colours = {level['risk']: level['colour'] for level in sent['table']['levels']}
        legend = teacher.script('return document.getElementById("legend").textContent')
        for level in sent['table']['levels']:
            self.assertIn(level['name'], legend)
            self.assertIn(level['rules'], legend)
        shown = self.teacher_rows(teacher)
        self.assertEqual(sorted(shown), [row['name'] for row in sent['rows']])
        for row in sent['rows']:
            for cell, drawn, column in zip(row['cells'], shown[row['name']], sent['table']['columns']):
                self.assertEqual(drawn['text'], cell['text'])
                self.assertEqual(drawn['number'], column['number'])
                if 'risk' in cell:
                    red, green, blue = (int(colours[cell['risk']][i:i + 2], 16) for i in (1, 3, 5))
                    self.assertEqual(drawn['background'], f'rgb({red}, {green}, {blue})')
        # The numbers the desk's report gives for the same room.
        report = self.room.table('report')
        for line in report[1:]:
            for column, value in enumerate(line):
                if shown[line[0]][column]['number']:
                    self.assertEqual(shown[line[0]][column]['text'], value, (line[0], report[0][column]))
        # The seat's own browser reaches none of it.
        self.driver.get(self.room.base + '/desk/')
        self.assertIn('先生用の画面は開けません', self.driver.find_element(By.TAG_NAME, 'h1').text)
        self.assertEqual(self.driver.find_elements(By.ID, 'overview'), [])
        self.pass_over_browser_errors('/desk/', '/favicon.ico')
        if isinstance(teacher.driver, webdriver.Chrome):
            self.assertEqual([entry['message'] for entry in teacher.driver.get_log('browser')
                              if entry['level'] == 'SEVERE'], [])


class ChromiumLessons(Lessons, unittest.TestCase):
    make_driver = staticmethod(chromium)


class WebKitLessons(Lessons, unittest.TestCase):
    make_driver = staticmethod(webkit)


def take_screenshots(folder):
    """The seats at the device sizes, in both skins, for the README."""
    room = Room()
    try:
        for make_driver, engine in [(chromium, 'chromium')]:
            driver = make_driver()
            phone = Phone(driver)
            try:
                set_inner_size(driver, 810, 1080)
                phone.open(room.card_address('PC01'))
                for skin in SKINS:
                    phone.open(room.base + f'/seat/PC01/?skin={skin}')
                    for width, height in DEVICE_SIZES:
                        set_inner_size(driver, width, height)
                        phone.wait(lambda: phone.script('return document.getElementById("body-picture").width > 0'))
                        driver.save_screenshot(str(pathlib.Path(folder) / f'browser-seat-{skin}-{width}x{height}.png'))
                # The teacher's page on a laptop, over a class that did a few things.
                lines = {'PC01': ['姓名占い,山田はなこ', 'アダルトサイト,はい', 'メール送信,'],
                         'PC02': ['掲示板,', 'アダルトサイト,いいえ', '電話番号占い,090-1111-2222'],
                         'PC03': ['中学校公民,', '携帯★星座早見,']}
                for seat, records in lines.items():
                    with open(room.folder / 'data' / 'log' / f'log_{seat}.dat', 'ab') as log:
                        for minute, record in enumerate(records):
                            log.write(f'{seat},10.0.0.{seat[-1]},2026/12/14 9:{30 + minute}:00,{record}\r\n'.encode('cp932'))
                set_inner_size(driver, 1366, 768)
                driver.get(room.room_command('teacher-address').strip())
                phone.wait(lambda: phone.script('return document.querySelectorAll("#overview-rows tr").length') == 3)
                driver.save_screenshot(str(pathlib.Path(folder) / 'teacher-page-1366x768.png'))
            finally:
                driver.quit()
    finally:
        room.close()


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument('--server', required=True)
    parser.add_argument('--mailpc', required=True)
    parser.add_argument('--with-hostname', required=True)
    parser.add_argument('--classroom', required=True)
    parser.add_argument('--room-command', required=True)
    parser.add_argument('--screenshots')
    parser.add_argument('--measures', help='a file the touch areas and text sizes measured are added to')
    OPTIONS, rest = parser.parse_known_args()
    if OPTIONS.screenshots:
        take_screenshots(OPTIONS.screenshots)
        return 0
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
