#!/usr/bin/env python3
"""The web edition's page in the system's headless Chromium: its keys, buttons, touch and address
against the program's key table and quarnel-sim's states, its frame clock on displays of several
refresh rates, playback to the end, and the page's own behaviour from file:// and a web server
under its policy. Drawn on SwiftShader; a short run on ANGLE over llvmpipe as well.

Usage: web_page_test.py BUILD_FOLDER. The page is made by script/web into BUILD_FOLDER/web-test;
the screenshots are written to build-web/web-page-WIDTHxHEIGHT.png of the checkout (375x800,
800x375, 1920x1080, 3840x2160).
"""

import base64
import functools
import http.server
import json
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import cdp  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(CHECKOUT, "build"))
FOLDER = os.path.join(BUILD, "web-test")
PAGE = os.path.join(FOLDER, "index.html")
SCREENSHOTS = os.path.join(CHECKOUT, "build-web")
PAGE_WORDS = os.path.join(CHECKOUT, "app", "web", "page", "words", "en.txt")
SEQUENCE_WORDS = os.path.join(CHECKOUT, "Data", "words", "en.txt")

# Put into every page before its own scripts: the module as the page makes it is kept as
# window.testModule, so that the test reads its status and state the page reads; the first
# frame's time is noted.
SPY = """
(() => {
  let factory;
  Object.defineProperty(window, 'QuarnelModule', {
    configurable: true,
    set: (value) => { factory = value; },
    get: () => factory && ((options) => factory(options).then((module) => {
      window.testModule = module;
      const cwrap = module.cwrap;
      module.cwrap = (name, ...types) => {
        const call = cwrap(name, ...types);
        if (name === 'quarnel_resize') {
          return (...values) => {
            window.testResizes.push(values.concat([window.testFirstFrame === undefined ? 0 : 1]));
            return call(...values);
          };
        }
        if (name !== 'quarnel_frame') return call;
        return (...values) => {
          if (window.testFirstFrame === undefined) window.testFirstFrame = performance.now();
          return call(...values);
        };
      };
      return module;
    })),
  });
  window.testViolations = [];
  window.testResizes = []; // the sizes the module was given: [width, height, after the first frame]
  document.addEventListener('securitypolicyviolation', (event) =>
    window.testViolations.push(event.violatedDirective + ' ' + event.blockedURI));
  window.testStatus = () => JSON.parse(window.testModule.ccall('quarnel_status_json', 'string', [], []));
  window.testState = () => window.testModule.ccall('quarnel_state_line', 'string', [], []);
})();
"""

# The display, made by the test: animation frames run only when testRefresh says, at the times of
# a display of that refresh rate; the tab's visibility is the test's too.
FAKE_DISPLAY = """
(() => {
  let waiting = [];
  let now = 1000;
  window.requestAnimationFrame = (callback) => { waiting.push(callback); return waiting.length; };
  // Runs `count` refreshes `1000 / hertz` ms apart after a pause of `pause` ms; gives the
  // module's frame count after each.
  window.testRefresh = (hertz, count, pause = 0) => {
    const frames = [];
    now += pause;
    for (let i = 0; i < count; i++) {
      now += 1000 / hertz;
      const due = waiting;
      waiting = [];
      for (const callback of due) callback(now);
      frames.push(window.testStatus().frame);
    }
    return frames;
  };
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  window.testHide = (value) => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
  };
})();
"""

# Key names as the page receives them, with what a keyboard sends for each.
KEY_CODES = {
    " ": ("Space", 32),
    "+": ("Equal", 187),
    "-": ("Minus", 189),
    "ArrowLeft": ("ArrowLeft", 37),
    "ArrowUp": ("ArrowUp", 38),
    "ArrowRight": ("ArrowRight", 39),
    "ArrowDown": ("ArrowDown", 40),
    "PageUp": ("PageUp", 33),
    "PageDown": ("PageDown", 34),
    "Enter": ("Enter", 13),
    "F1": ("F1", 112),
    "F2": ("F2", 113),
    "Home": ("Home", 36),
}

# The program's camera keys: the value each moves and its step in the normal and in the
# orthographic view.
CAMERA_KEYS = [
    ("+", "translateZ", 0.05, -0.5),
    ("-", "translateZ", -0.05, 0.5),
    ("u", "translateY", 0.01, 0.01),
    ("d", "translateY", -0.01, -0.01),
    ("l", "translateX", -0.01, -0.01),
    ("r", "translateX", 0.01, 0.01),
    ("ArrowLeft", "rotY", -0.25, 0.25),
    ("ArrowRight", "rotY", 0.25, -0.25),
    ("ArrowUp", "rotX", -0.25, 0.25),
    ("ArrowDown", "rotX", 0.25, -0.25),
    ("PageUp", "rotZ", 0.25, -0.25),
    ("PageDown", "rotZ", -0.25, 0.25),
]
CAMERA = ("translateX", "translateY", "translateZ", "rotX", "rotY", "rotZ")
ORTHOGRAPHIC = 11  # a sequence drawn through the orthographic projection
NORMAL = 8


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def state_values(line):
    return json.loads(line[len("state ") :])


@functools.lru_cache(maxsize=None)
def simulator_state(sequence, frame):
    output = subprocess.run(
        [os.path.join(BUILD, "quarnel-sim"), str(sequence), "--state-at", str(frame)],
        cwd=CHECKOUT,
        check=True,
        stdout=subprocess.PIPE,
        text=True,
    ).stdout
    return re.search(r"^state .*$", output, re.M).group(0)


@functools.lru_cache(maxsize=None)
def timeline(sequence):
    output = subprocess.run(
        [os.path.join(BUILD, "quarnel-sim"), str(sequence), "--timeline"],
        cwd=CHECKOUT,
        check=True,
        stdout=subprocess.PIPE,
        text=True,
    ).stdout
    return [tuple(map(int, m.groups())) for m in re.finditer(r"^step (\d+) (\d+) (\d+)$", output, re.M)]


def read_words(path):
    sections, current = {}, None
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                current = sections.setdefault(line[1:-1], {})
            else:
                key, value = line.split(" = ", 1)
                current[key] = value
    return sections


def make_page():
    started = time.monotonic()
    subprocess.run([os.path.join(CHECKOUT, "script", "web"), "--out", FOLDER], check=True)
    print("page made in %.1f s" % (time.monotonic() - started), file=sys.stderr)


class PageTest(unittest.TestCase):
    renderer = "swiftshader"
    graphics = None  # flags in place of the renderer's
    window = (1280, 800)  # wide enough for the picture and the steps side by side

    @classmethod
    def setUpClass(cls):
        chromium = cdp.find_chromium()
        if chromium is None:
            raise RuntimeError("no chromium on the search path (script/bootstrap installs it)")
        if not os.path.exists(PAGE) or os.environ.get("QUARNEL_WEB_TEST_MAKE", "1") == "1":
            make_page()
        cls.browser = cdp.Browser(chromium, graphics=cls.graphics or cdp.GRAPHICS[cls.renderer])
        cls.browser.open_page()
        cls.browser.resize(*cls.window)
        cls.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": SPY})
        cls.display = cls.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_DISPLAY})[
            "identifier"
        ]
        cls.url = pathlib.Path(PAGE).as_uri()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    # -- helpers --------------------------------------------------------------------------------

    def open(self, address="", url=None):
        """Opens the page at `address` (the part after #) and waits for its first status."""
        self.browser.navigate("about:blank")
        self.browser.navigate((url or self.url) + ("#" + address if address else ""))
        for _ in range(600):
            if self.browser.evaluate("document.documentElement.dataset.ready === 'true'"):
                return
            time.sleep(0.05)
        self.fail("the page did not start: %s" % self.browser.problems())

    def wait_for(self, expression, value="true"):
        """The value of `expression` once it is `value`, or after two seconds."""
        for _ in range(40):
            found = self.browser.evaluate(expression)
            if found == value:
                break
            time.sleep(0.05)
        return found

    def status(self):
        return self.browser.evaluate("testStatus()")

    def state(self):
        return self.browser.evaluate("testState()")

    def refresh(self, hertz, count, pause=0):
        return self.browser.evaluate("testRefresh(%r, %d, %r)" % (hertz, count, pause), timeout=300)

    def press(self, key, modifiers=0):
        code, number = KEY_CODES[key] if key in KEY_CODES else ("Key" + key.upper(), ord(key.upper()))
        down = {"type": "keyDown", "key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": modifiers}
        if len(key) == 1 or key == "Enter":
            down["text"] = "\r" if key == "Enter" else key
        self.browser.send("Input.dispatchKeyEvent", down)
        self.browser.send(
            "Input.dispatchKeyEvent",
            {"type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": modifiers},
        )

    def focus(self, selector):
        self.browser.evaluate("document.querySelector(%s).focus()" % json.dumps(selector))

    def text(self, selector):
        """The text of an element as it reads (lines as lines), whatever its style's letter case."""
        return self.browser.evaluate(
            "document.querySelector(%s).innerText" % json.dumps(selector)
            if selector == "#now-caption"
            else "document.querySelector(%s).textContent" % json.dumps(selector)
        )

    def centre(self, selector):
        # Scrolled into sight first, as a person scrolls the list of steps to what they choose.
        return self.browser.evaluate(
            """(() => { const e = document.querySelector(%s);
                 e.scrollIntoView({block: 'nearest', inline: 'nearest'});
                 const r = e.getBoundingClientRect();
                 return [r.x + r.width / 2, r.y + r.height / 2]; })()"""
            % json.dumps(selector)
        )


class PageControls(PageTest):
    def test_the_address_opens_at_its_step_with_the_simulators_state_there(self):
        cases = [
            # address, sequence and step opened
            ("seq=5&step=7", 5, 7),
            ("seq=8&step=2", 8, 2),
            ("seq=12", 12, 1),
            ("seq=8&step=99", 8, 1),
            ("seq=13&step=2", 1, 1),
            ("step=x", 1, 1),
        ]
        for address, sequence, step in cases:
            with self.subTest(address):
                self.open(address)
                status = self.status()
                self.assertEqual((status["sequence"], status["step"]), (sequence, step))
                first = dict((k, f) for k, f, _ in timeline(sequence))[step]
                if step > 1:
                    self.assertEqual(status["frame"], first)
                    self.assertEqual(self.state(), simulator_state(sequence, first))
                self.assertEqual(self.browser.evaluate("location.hash"), "#seq=%d&step=%d" % (sequence, step))
                self.assertEqual(self.browser.evaluate("document.getElementById('sequence').value"), str(sequence))
                current = self.browser.evaluate(
                    "Array.from(document.querySelectorAll('#transcript li[aria-current]')).map(li => li.dataset.step)"
                )
                self.assertEqual(current, [str(step)])
        self.assertEqual(self.browser.problems(), [])

    def test_next_and_previous_step_land_on_first_frames_with_the_simulators_state(self):
        self.open("seq=5&step=3")
        steps = timeline(5)
        # Taken by the keyboard: the button focused, Enter pressed.
        for expected in (4, 5):
            self.focus("#next")
            self.press("Enter")
            first = steps[expected - 1][1]
            self.assertEqual((self.status()["step"], self.status()["frame"]), (expected, first))
            self.assertEqual(self.state(), simulator_state(5, first))
            self.assertEqual(self.browser.evaluate("location.hash"), "#seq=5&step=%d" % expected)
        self.assertIn(self.text("#now-title"), self.text("#transcript li[data-step='5']"))
        # Played on into step 5, "previous" goes back to its start; right at its start, to step 4's.
        self.refresh(30, 90)
        self.focus("#previous")
        self.press("Enter")
        self.assertEqual(self.status()["frame"], steps[4][1])
        self.press("Enter")
        self.assertEqual(self.status()["frame"], steps[3][1])
        self.assertEqual(self.state(), simulator_state(5, steps[3][1]))
        self.assertEqual(self.browser.problems(), [])

    def test_after_the_end_home_and_b_start_again_or_go_back(self):
        steps = timeline(8)
        last_first = steps[-1][1]
        for key, frame in (("Home", 1), ("b", last_first)):
            with self.subTest(key):
                self.open("seq=8&step=%d" % steps[-1][0])
                self.focus("#canvas")
                self.press("n")
                self.assertEqual(self.status()["done"], 1)
                self.press(key)
                self.assertEqual((self.status()["done"], self.status()["frame"]), (0, frame))
                self.assertEqual(self.state(), simulator_state(8, frame))
                self.refresh(60, 4)
                self.assertEqual(self.status()["frame"], frame + 2, "it plays on")
        self.assertEqual(self.browser.problems(), [])

    def test_the_transcript_reads_a_shared_caption_once_under_the_first_of_its_steps(self):
        words = read_words(SEQUENCE_WORDS)
        self.open("seq=1")
        items = self.browser.evaluate(
            """Array.from(document.querySelectorAll('#transcript li')).map(li => [li.dataset.step,
                 li.querySelector('a[data-step] .title').textContent,
                 Array.from(li.querySelectorAll('.caption')).map(p => p.textContent)])"""
        )
        self.assertEqual([int(step) for step, _, _ in items], [k for k, _, _ in timeline(1)])
        shared = 0
        for step, title, captions in items:
            own = words["1." + step]
            self.assertEqual(title, own["title"], step)
            if own.get("shares-caption") == "yes":
                shared += 1
                self.assertEqual(captions, [], "step %s shares the caption before it" % step)
            else:
                self.assertEqual(captions, [own["caption"]], step)
        self.assertGreater(shared, 0, "sequence 1 has steps that share a caption")

    def test_a_step_chosen_on_the_bar_or_in_the_transcript_is_jumped_to(self):
        self.open("seq=5")
        steps = timeline(5)
        for selector, step in (("#step-bar a[data-step='6']", 6), ("#transcript a[data-step='2']", 2)):
            x, y = self.centre(selector)
            for kind in ("mousePressed", "mouseReleased"):
                self.browser.send(
                    "Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1}
                )
            self.assertEqual((self.status()["step"], self.status()["frame"]), (step, steps[step - 1][1]))
            self.assertEqual(self.browser.evaluate("location.hash"), "#seq=5&step=%d" % step)

    def test_camera_keys_move_as_the_programs_keys_do(self):
        for sequence, orthographic in ((NORMAL, False), (ORTHOGRAPHIC, True)):
            self.open("seq=%d&step=2" % sequence)
            self.focus("#canvas")
            for key, value, normal, ortho in CAMERA_KEYS:
                with self.subTest(sequence=sequence, key=key):
                    before = state_values(self.state())
                    self.press(key)
                    after = state_values(self.state())
                    step = ortho if orthographic else normal
                    self.assertEqual(single(after[value]), single(single(before[value]) + single(step)))
                    for other in CAMERA:
                        if other != value:
                            self.assertEqual(after[other], before[other], other)
            # Shift with a letter is the letter, as in the program.
            before = state_values(self.state())
            self.press("U", modifiers=8)
            after = state_values(self.state())["translateY"]
            self.assertEqual(single(after), single(single(before["translateY"]) + single(0.01)))
        self.assertEqual(self.browser.problems(), [])

    def test_space_stops_the_step_clock_and_the_charges_go_on(self):
        self.open("seq=8&step=2")
        self.focus("#canvas")
        self.refresh(30, 5)
        self.press(" ")
        before = state_values(self.state())
        frames = self.refresh(30, 10)
        after = state_values(self.state())
        self.assertEqual(after["animationFrames"], before["animationFrames"])
        self.assertEqual(frames[-1], before["frame"] + 10, "the frames go on")
        self.assertNotEqual(after["positron"], before["positron"], "the charges move")
        self.press(" ")
        self.refresh(30, 3)
        self.assertEqual(state_values(self.state())["animationFrames"], before["animationFrames"] + 3)

    def test_c_and_the_captions_button_show_and_hide_the_words(self):
        self.open("seq=8&step=2")
        self.assertEqual(self.status()["captions"], 1, "shown from the start")
        self.assertFalse(self.browser.evaluate("document.getElementById('now').hidden"))
        self.focus("#canvas")
        self.press("c")
        self.assertEqual(self.status()["captions"], 0)
        self.assertTrue(self.browser.evaluate("document.getElementById('now').hidden"))
        self.assertEqual(self.browser.evaluate("document.getElementById('captions').ariaPressed"), "false")
        self.focus("#captions")
        self.press("Enter")
        self.assertEqual(self.status()["captions"], 1)
        self.assertFalse(self.browser.evaluate("document.getElementById('now').hidden"))

    def test_f1_and_the_button_switch_full_screen(self):
        self.open("seq=8")
        self.focus("#canvas")
        self.press("F1")
        self.assertTrue(
            self.browser.evaluate(
                """new Promise(done => { const check = () => document.fullscreenElement ?
                     done(document.fullscreenElement.id) : setTimeout(check, 20); check(); })"""
            )
            == "screen"
        )
        self.assertEqual(self.wait_for("document.getElementById('full-screen').ariaPressed"), "true")
        # The picture fills the screen: the canvas's buffer follows it.
        size = self.browser.evaluate(
            """new Promise(done => setTimeout(() => { const c = document.getElementById('canvas');
                 const r = c.getBoundingClientRect(); done([c.width, c.height, r.width, r.height]); }, 300))"""
        )
        self.assertEqual(size[:2], [round(size[2]), round(size[3])])
        self.focus("#full-screen")
        self.press("Enter")
        self.assertIsNone(
            self.browser.evaluate(
                """new Promise(done => { const check = () => !document.fullscreenElement ?
                     done(null) : setTimeout(check, 20); check(); })"""
            )
        )

    def test_f2_downloads_the_picture_as_png(self):
        folder = tempfile.mkdtemp(prefix="quarnel-download-")
        self.browser.send(
            "Browser.setDownloadBehavior",
            {"behavior": "allow", "downloadPath": folder, "eventsEnabled": True},
            session=False,
        )
        self.open("seq=8&step=2")
        self.refresh(30, 2)
        self.focus("#canvas")
        self.press("F2")
        for _ in range(200):
            names = [name for name in os.listdir(folder) if name.endswith(".png")]
            if names:
                break
            time.sleep(0.05)
        self.assertEqual(len(names), 1, os.listdir(folder))
        with open(os.path.join(folder, names[0]), "rb") as file:
            data = file.read()
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
        width, height = struct.unpack(">II", data[16:24])
        self.assertEqual([width, height], self.browser.evaluate("[canvas.width, canvas.height]"))
        self.assertTrue(names[0].startswith("quarnel-8-"), names[0])

    def test_buttons_are_named_for_screen_readers_and_reachable_by_tab(self):
        self.open("seq=8")
        words = read_words(PAGE_WORDS)["page"]
        nodes = self.browser.send("Accessibility.getFullAXTree")["nodes"]
        named = {
            (node["role"]["value"], node.get("name", {}).get("value"))
            for node in nodes
            if node.get("role", {}).get("value") in ("button", "combobox")
        }
        for key in ("pause", "previous", "next", "restart", "captions", "full-screen"):
            self.assertIn(("button", words[key]), named)
        self.assertIn(("combobox", words["sequence"]), named)
        # Tab goes from the picture through every button.
        self.focus("#canvas")
        reached = []
        for _ in range(8):
            self.press_tab()
            reached.append(self.browser.evaluate("document.activeElement.id"))
        for name in ("play", "next", "restart", "captions", "full-screen"):
            self.assertIn(name, reached)

    def press_tab(self):
        for kind in ("keyDown", "keyUp"):
            self.browser.send("Input.dispatchKeyEvent", {"type": kind, "key": "Tab", "code": "Tab", "windowsVirtualKeyCode": 9})

    def test_the_sequence_chooser_starts_the_sequence_chosen(self):
        self.open("seq=8&step=2")
        self.browser.evaluate(
            "(() => { const s = document.getElementById('sequence'); s.value = '3';"
            " s.dispatchEvent(new Event('change')); })()"
        )
        status = self.status()
        self.assertEqual((status["sequence"], status["step"], status["frame"]), (3, 1, 0))
        self.assertEqual(self.browser.evaluate("location.hash"), "#seq=3&step=1")
        self.assertEqual(
            self.browser.evaluate("document.querySelectorAll('#transcript li').length"), len(timeline(3))
        )

    def test_drags_wheel_and_touch_turn_move_and_zoom(self):
        self.open("seq=8&step=2")
        self.browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            x, y = self.centre("#canvas")
            # A drag across the picture's whole width is 720 presses of a key; a notch of the wheel,
            # or two fingers spread by 50 pixels, 10 presses of plus.
            across = 720 / self.browser.evaluate("canvas.getBoundingClientRect().width")

            def touch(kind, points):
                self.browser.send(
                    "Input.dispatchTouchEvent",
                    {"type": kind, "touchPoints": [{"x": px, "y": py, "id": n} for n, (px, py) in enumerate(points)]},
                )

            def one_finger():
                touch("touchStart", [(x - 50, y)])
                for step in range(1, 11):
                    touch("touchMove", [(x - 50 + 10 * step, y)])
                touch("touchEnd", [])

            def pinch():
                touch("touchStart", [(x - 50, y), (x + 50, y)])
                for step in range(1, 11):
                    touch("touchMove", [(x - 50 - 5 * step, y), (x + 50 + 5 * step, y)])
                touch("touchEnd", [])

            def two_finger_drag():
                touch("touchStart", [(x - 50, y), (x + 50, y)])
                for step in range(1, 11):
                    touch("touchMove", [(x - 50 + 8 * step, y), (x + 50 + 8 * step, y)])
                touch("touchEnd", [])

            def mouse_drag():
                self.browser.send("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x, "y": y, "button": "left", "clickCount": 1})
                for step in range(1, 11):
                    self.browser.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y + 4 * step, "button": "left", "buttons": 1})
                self.browser.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x, "y": y + 40, "button": "left", "clickCount": 1})

            def wheel():
                self.browser.send("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y, "deltaX": 0, "deltaY": -200})

            cases = [
                # what the hand does, the camera value it changes, by how much
                ("one finger drags 100 px right", one_finger, "rotY", 100 * across * 0.25),
                ("two fingers spread by 100 px", pinch, "translateZ", 2 * 10 * 0.05),
                ("two fingers drag 80 px right", two_finger_drag, "translateX", 80 * across * 0.01),
                ("the mouse drags 40 px down", mouse_drag, "rotX", 40 * across * 0.25),
                ("the wheel turns two notches up", wheel, "translateZ", 2 * 10 * 0.05),
            ]
            for name, gesture, value, change in cases:
                with self.subTest(name):
                    before = state_values(self.state())
                    gesture()
                    after = state_values(self.state())
                    self.assertAlmostEqual(after[value] - before[value], change, delta=abs(change) * 0.02)
                    for other in CAMERA:
                        if other != value and not (name.startswith("two fingers") and other in ("translateX", "translateY", "translateZ")):
                            self.assertEqual(after[other], before[other], other)
        finally:
            self.browser.send("Emulation.setTouchEmulationEnabled", {"enabled": False})
        self.assertEqual(self.browser.problems(), [])


class PagePlayback(PageTest):
    # A small window: hundreds of frames drawn on the processor take their time, the more pixels
    # the longer.
    window = (640, 480)
    def test_one_frame_each_thirtieth_of_a_second_whatever_the_refresh(self):
        for hertz in (30, 50, 60, 75, 144, 240):
            with self.subTest(hertz=hertz):
                self.open("seq=5&step=3")
                start = self.status()["frame"]
                frames = self.refresh(hertz, 2 * hertz)
                # Two seconds: sixty frames, never two in one refresh.
                self.assertIn(frames[-1] - start, (60, 61))
                steps = [b - a for a, b in zip([start] + frames, frames)]
                self.assertLessEqual(max(steps), 1)

    def test_a_late_frame_is_followed_at_once_and_none_catch_up(self):
        self.open("seq=5&step=3")
        self.refresh(60, 30)
        before = self.status()["frame"]
        # Half a second without a refresh (a long frame, a busy machine), then a refresh: one
        # frame at once, then one each 1/30 s again, with no burst for the frames missed.
        frames = self.refresh(60, 30, pause=500)
        self.assertEqual(frames[0], before + 1)
        self.assertIn(frames[-1] - before, (15, 16))
        self.assertLessEqual(max(b - a for a, b in zip(frames, frames[1:])), 1)

    def test_fps_in_the_address_sets_the_pace(self):
        self.open("seq=5&step=3&fps=10")
        start = self.status()["frame"]
        frames = self.refresh(60, 120)
        self.assertIn(frames[-1] - start, (20, 21))
        self.assertEqual(self.browser.evaluate("location.hash"), "#seq=5&step=3&fps=10")

    def test_sequence_8_plays_to_its_end_and_shows_its_last_caption(self):
        self.open("seq=8")
        steps = timeline(8)
        last = steps[-1][2]
        # One second of a 60 Hz display at a time: thirty frames each.
        seconds = 0
        while self.status()["done"] == 0 and seconds < 20:
            frames = self.refresh(60, 60)
            seconds += 1
            if frames[-1] < last:
                self.assertEqual(frames[-1], 30 * seconds, "frames after %d s" % seconds)
            if seconds == 2:
                self.assertEqual(self.browser.evaluate("location.hash"), "#seq=8&step=2", "the address follows")
        status = self.status()
        self.assertEqual((status["done"], status["frame"]), (1, last))
        self.assertEqual(seconds, -(-last // 30))
        self.assertEqual(self.state(), simulator_state(8, last))
        # The last step's words stay, in the live region, and the page says that the sequence
        # ended (the script's last action is to count one step more, which no frame shows).
        self.assertEqual(self.browser.evaluate("location.hash"), "#seq=8&step=%d" % steps[-1][0])
        self.assertIn(self.text("#now-title"), self.text("#transcript li[data-step='%d']" % steps[-1][0]))
        cues = [cue for step in self.browser.evaluate("JSON.parse(testModule.ccall('quarnel_timeline_json', 'string', ['string'], ['en'])).steps") for cue in step["cues"]]
        self.assertEqual(self.text("#now-caption").split("\n"), cues[-1]["lines"])
        words = read_words(PAGE_WORDS)["page"]
        self.assertIn(words["ended"], self.text("#now-step"))
        self.assertEqual(self.browser.evaluate("document.getElementById('now').getAttribute('aria-live')"), "polite")
        # Play then plays it again from the start: its first frame at once, then on.
        self.focus("#play")
        self.press("Enter")
        self.assertEqual((self.status()["done"], self.status()["frame"]), (0, 1))
        self.assertEqual(self.state(), simulator_state(8, 1))
        self.refresh(60, 4)
        self.assertEqual((self.status()["done"], self.status()["frame"]), (0, 3))

    def test_pause_holds_the_frame_and_play_goes_on(self):
        self.open("seq=8&step=2")
        self.refresh(60, 10)
        self.focus("#play")
        self.press("Enter")
        held = self.status()
        state = self.state()
        picture = self.browser.evaluate("canvas.toDataURL()")
        frames = self.refresh(60, 60)
        self.assertEqual(set(frames), {held["frame"]})
        self.assertEqual(self.state(), state)
        self.assertEqual(self.browser.evaluate("canvas.toDataURL()"), picture)
        self.assertEqual(self.status()["paused"], 1)
        self.assertEqual(self.browser.evaluate("document.getElementById('play').ariaLabel"), read_words(PAGE_WORDS)["page"]["play"])
        self.press("Enter")
        self.assertEqual(self.refresh(60, 10)[-1], held["frame"] + 5)

    def test_a_hidden_tab_pauses(self):
        self.open("seq=8&step=2")
        self.refresh(60, 10)
        self.browser.evaluate("testHide(true)")
        before = self.status()["frame"]
        self.assertEqual(set(self.refresh(60, 60)), {before})
        self.browser.evaluate("testHide(false)")
        frames = self.refresh(60, 30, pause=5000)
        self.assertEqual(frames[0], before + 1, "on its return a frame at once")
        self.assertEqual(frames[-1], before + 15)

    def test_the_display_of_the_browser_itself_never_draws_faster(self):
        self.browser.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": self.display})
        try:
            self.open("seq=8&step=2")
            start = self.status()["frame"]
            began = time.monotonic()
            time.sleep(2)
            frames = self.status()["frame"] - start
            elapsed = time.monotonic() - began
            # At most 30 a second (on a slow machine fewer): never one a refresh.
            self.assertLessEqual(frames, 30 * elapsed + 2)
            self.assertGreater(frames, 0)
            print("first frame %.0f ms after the page began" % self.browser.evaluate("testFirstFrame"), file=sys.stderr)
        finally:
            self.display = self.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_DISPLAY})[
                "identifier"
            ]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    asked = []

    def log_message(self, *arguments):
        QuietHandler.asked.append(self.path)


class PageItself(PageTest):
    def check_quiet(self, origin):
        self.refresh(60, 30)
        self.assertEqual(self.browser.problems(), [])
        self.assertEqual(self.browser.evaluate("testViolations"), [])
        for address in self.browser.requests():
            self.assertTrue(address.startswith(origin) or address.startswith("data:"), address)

    def test_no_error_no_failed_request_and_no_violation_from_file_and_from_a_web_server(self):
        self.open("seq=5&step=3")
        self.check_quiet(pathlib.Path(FOLDER).as_uri())
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=FOLDER)
        )
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            origin = "http://127.0.0.1:%d" % server.server_address[1]
            QuietHandler.asked.clear()
            self.open("seq=5&step=3", url=origin + "/index.html")
            self.check_quiet(origin)
            self.assertEqual(QuietHandler.asked, ["/index.html"])
            # The policy is in force: a script or a picture put in afterwards is refused and
            # reported, and nothing reaches the server.
            self.browser.evaluate(
                """(() => { const script = document.createElement('script');
                     script.textContent = 'window.testInjected = 1'; document.head.append(script);
                     new Image().src = '%s/picture.png'; })()"""
                % origin
            )
            time.sleep(0.3)
            violations = self.browser.evaluate("testViolations")
            self.assertEqual(sorted(v.split(" ")[0] for v in violations), ["img-src", "script-src-elem"])
            self.assertIsNone(self.browser.evaluate("window.testInjected"))
            self.assertEqual(QuietHandler.asked, ["/index.html"])
        finally:
            server.shutdown()
            server.server_close()

    def test_the_policy_lets_in_nothing_from_outside(self):
        with open(PAGE, encoding="utf-8") as file:
            page = file.read()
        policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page).group(1)
        directives = dict(part.strip().split(" ", 1) for part in policy.split(";"))
        self.assertEqual(directives["default-src"], "'none'")
        for directive, sources in directives.items():
            self.assertNotRegex(sources, r"https?:|\*|'unsafe-inline'|'unsafe-eval'|'self'", directive)
        self.assertEqual(len(re.findall(r"<script>", page)), 2, "two scripts, each allowed by its hash")

    def test_screenshots_from_a_phone_to_4k_and_the_ratio_cap(self):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        # A phone upright and sideways, a laptop's screen, a 4K screen at one pixel a pixel.
        for width, height, ratio, mobile in ((375, 800, 3, True), (800, 375, 3, True), (1920, 1080, 1, False),
                                             (3840, 2160, 1, False)):
            with self.subTest(size="%dx%d" % (width, height)):
                self.browser.send(
                    "Emulation.setDeviceMetricsOverride",
                    {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile},
                )
                try:
                    self.open("seq=5&step=4")
                    self.refresh(60, 4)
                    # Nothing wider than the screen; the whole picture fits on it; its buffer is its
                    # box at 2 pixels a pixel at most, and the module draws into all of it.
                    self.assertLessEqual(self.browser.evaluate("document.documentElement.scrollWidth"), width)
                    canvas = self.browser.evaluate(
                        """(() => { const r = canvas.getBoundingClientRect();
                             const gl = canvas.getContext('webgl2');
                             return {buffer: [canvas.width, canvas.height], box: [r.width, r.height],
                                     viewport: Array.from(gl.getParameter(gl.VIEWPORT))}; })()"""
                    )
                    scale = min(ratio, 2)
                    self.assertEqual(canvas["buffer"], [round(side * scale) for side in canvas["box"]])
                    self.assertEqual(canvas["viewport"], [0, 0] + canvas["buffer"])
                    # The module was told that size before it drew, however soon the first layout
                    # came (otherwise it draws with the set-up's projection, cropped and stretched).
                    resizes = self.browser.evaluate("testResizes")
                    self.assertEqual(resizes[0], canvas["buffer"] + [0])
                    self.assertEqual(resizes[-1][:2], canvas["buffer"])
                    self.assertLessEqual(canvas["box"][1], height)
                    self.assertGreaterEqual(canvas["box"][0], min(width, 1000) * 0.6, "the picture is the page's most")
                    self.browser.screenshot(os.path.join(SCREENSHOTS, "web-page-%dx%d.png" % (width, height)))
                finally:
                    self.browser.resize(*self.window)
        self.assertEqual(self.browser.problems(), [])


class PageOnLlvmpipe(PageTest):
    renderer = "llvmpipe"

    def test_the_page_plays_on_angle_over_llvmpipe(self):
        self.open("seq=5&step=3")
        renderer = self.browser.evaluate(
            """(() => { const gl = document.createElement('canvas').getContext('webgl2');
                 return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL); })()"""
        )
        self.assertIn("llvmpipe", renderer)
        start = self.status()["frame"]
        self.assertEqual(self.refresh(60, 60)[-1], start + 30)
        self.assertEqual(self.state(), simulator_state(5, start + 30))
        self.assertEqual(self.browser.problems(), [])


class PageWithoutWebgl(PageTest):
    graphics = ["--disable-3d-apis"]

    def test_a_browser_that_cannot_draw_says_so(self):
        self.browser.navigate("about:blank")
        self.browser.navigate(self.url + "#seq=5")
        problem = None
        for _ in range(600):
            problem = self.browser.evaluate(
                "(() => { const p = document.getElementById('problem'); return p.hidden ? null : p.textContent; })()"
            )
            if problem is not None:
                break
            time.sleep(0.05)
        self.assertEqual(problem, read_words(PAGE_WORDS)["page"]["no-webgl"])
        self.assertIsNone(self.browser.evaluate("window.testFirstFrame"), "no frame is asked for")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
