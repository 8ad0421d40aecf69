#!/usr/bin/env python3
"""The lesson page in a real browser: the system's headless Chromium opens a lesson of sequence
8 and the rotor sequence 11 from file://, in a folder whose name has a space and non-ASCII
letters, and the page's videos, tracks and step links are checked as a student would use them;
then the live page of the same two sequences, whose sections play the scene itself.

Usage: lesson_page_test.py BUILD_FOLDER. The videos are rendered small and fast (they are kept in
BUILD_FOLDER/lesson-test and made again only when the build is newer); the screenshots are
written to BUILD_FOLDER/lesson-page-1280.png, lesson-page-375.png and lesson-page-print.png, and
the live page's to lesson-live-1920.png and lesson-live-375.png.
"""

import base64
import functools
import http.server
import json
import os
import pathlib
import re
import subprocess
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import cdp  # noqa: E402
import web_page_test as web  # noqa: E402  (its spy, its display and quarnel-sim's states)

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(CHECKOUT, "build"))
SEQUENCES = (8, 11)
FPS = 30
FOLDER = os.path.join(BUILD, "lesson-test", "Lektion für 8 & 11")


def timeline(number):
    """[(K, FIRST, LAST)] and the frames run, as the simulator prints them."""
    output = subprocess.run(
        [os.path.join(BUILD, "quarnel-sim"), str(number), "--timeline"],
        cwd=CHECKOUT,
        check=True,
        stdout=subprocess.PIPE,
        text=True,
    ).stdout
    steps = [tuple(map(int, m.groups())) for m in re.finditer(r"^step (\d+) (\d+) (\d+)$", output, re.M)]
    return steps, int(re.search(r"^frames=(\d+)", output, re.M).group(1))


def cue_texts(path):
    """The cues of a WebVTT file as (start seconds, text), read on their own here."""
    with open(path, encoding="utf-8") as file:
        blocks = file.read().replace("\r\n", "\n").split("\n\n")
    cues = []
    for block in blocks:
        lines = block.strip("\n").split("\n")
        for index, line in enumerate(lines):
            timing = re.match(r"(?:(\d+):)?(\d+):(\d+)\.(\d+)\s+-->", line)
            if timing:
                hours, minutes, seconds, fraction = timing.groups()
                start = int(hours or 0) * 3600 + int(minutes) * 60 + int(seconds) + int(fraction) / 1000
                cues.append((start, "\n".join(lines[index + 1 :])))
                break
    return cues


def render_offers(option):
    usage = subprocess.run(
        [os.path.join(BUILD, "quarnel-render"), "--help"], cwd=CHECKOUT, stdout=subprocess.PIPE, text=True
    ).stdout
    return option in usage


class LessonPageInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        chromium = cdp.find_chromium()
        if chromium is None:
            raise RuntimeError("no chromium on the search path (script/bootstrap installs it)")
        # Small and quick: a lesson that costs CI little, the page the same as at full size.
        cheap = ["--preview"] if render_offers("--preview") else ["--size", "640x360", "--crf", "30"]
        command = [sys.executable, os.path.join(CHECKOUT, "tools", "lesson", "lesson.py")]
        command += [str(n) for n in SEQUENCES] + ["--out", FOLDER, "--build", BUILD] + cheap
        started = time.monotonic()
        subprocess.run(command, cwd=CHECKOUT, check=True)
        print("lesson made in %.1f s" % (time.monotonic() - started), file=sys.stderr)
        cls.timelines = {n: timeline(n) for n in SEQUENCES}
        cls.url = pathlib.Path(FOLDER, "index.html").as_uri()
        cls.browser = cdp.Browser(chromium)
        cls.browser.open_page()
        cls.browser.resize(1280, 800)
        cls.browser.navigate(cls.url)
        cls.metadata = cls.browser.evaluate(
            """Promise.all(Array.from(document.querySelectorAll('video')).map(video =>
                 new Promise(done => {
                   const report = () => done({id: video.id, duration: video.duration,
                                               error: video.error && video.error.code});
                   if (video.readyState >= 1 || video.error) report();
                   video.addEventListener('loadedmetadata', report);
                   video.addEventListener('error', report);
                 })))""",
            timeout=60,
        )

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def video(self, number):
        return "document.getElementById('video-%d')" % number

    def test_page_loads_everything_it_asks_for_and_nothing_from_elsewhere(self):
        self.assertEqual(self.browser.problems(), [])
        folder = pathlib.Path(FOLDER).as_uri() + "/"
        for address in self.browser.requests():
            # data: addresses are the browser's own player controls.
            self.assertTrue(address.startswith(folder) or address.startswith("data:"), address)
        self.assertTrue(any(address.endswith("quarnel-11.mp4") for address in self.browser.requests()))

    def test_each_video_runs_its_frames_at_30_frames_a_second(self):
        durations = {entry["id"]: entry for entry in self.metadata}
        for number in SEQUENCES:
            entry = durations["video-%d" % number]
            self.assertIsNone(entry["error"])
            frames = self.timelines[number][1]
            self.assertAlmostEqual(entry["duration"], frames / FPS, delta=0.5 / FPS, msg=str(number))

    def test_tracks_hold_the_cues_of_the_tools_files(self):
        for number in SEQUENCES:
            tracks = self.browser.evaluate(
                """(async () => {
                     const video = %s;
                     const tracks = Array.from(video.querySelectorAll('track'));
                     for (const track of tracks) track.track.mode = 'hidden';
                     await Promise.all(tracks.map(track => track.readyState === 2 ? null :
                       new Promise((done, fail) => {
                         track.addEventListener('load', done);
                         track.addEventListener('error', () => fail(new Error(track.src)));
                       })));
                     return tracks.map(track => ({kind: track.kind,
                       cues: Array.from(track.track.cues).map(cue => [cue.startTime, cue.text])}));
                   })()"""
                % self.video(number)
            )
            # The page's own captions (the video's file) first, then each shipped language's, then
            # the chapters.
            with open(os.path.join(CHECKOUT, "po", "LINGUAS"), encoding="utf-8") as file:
                shipped = [name for line in file for name in line.split("#")[0].split()]
            names = ["quarnel-%d.vtt" % number] + ["quarnel-%d.%s.vtt" % (number, other) for other in shipped]
            names.append("quarnel-%d.chapters.vtt" % number)
            self.assertEqual([track["kind"] for track in tracks], ["captions"] * (len(names) - 1) + ["chapters"])
            steps = self.timelines[number][0]
            for track, name in zip(tracks, names):
                expected = cue_texts(os.path.join(FOLDER, name))
                self.assertEqual(len(track["cues"]), len(expected), name)
                for (start, text), (want_start, want_text) in zip(track["cues"], expected):
                    self.assertAlmostEqual(start, want_start, places=3)
                    self.assertEqual(text, want_text)
                if track["kind"] == "chapters":
                    # One chapter a step, from the step's first frame.
                    self.assertEqual(len(track["cues"]), len(steps))
                    for (start, text), (k, first, _) in zip(track["cues"], steps):
                        self.assertAlmostEqual(start, (first - 1) / FPS, delta=0.0005)
                        self.assertTrue(text.startswith("Step %d" % k), text)
                else:
                    self.assertGreater(len(track["cues"]), 0)

    def test_the_steps_are_listed_with_their_times_as_the_timeline_cuts_them(self):
        for number in SEQUENCES:
            listed = self.browser.evaluate(
                """Array.from(document.querySelectorAll('#sequence-%d li[data-video] a')).map(link =>
                     [Number(link.dataset.time), link.getAttribute("href"), link.textContent])"""
                % number
            )
            steps = self.timelines[number][0]
            self.assertEqual(len(listed), len(steps))
            for (time_, href, text), (k, first, _) in zip(listed, steps):
                self.assertAlmostEqual(time_, (first - 1) / FPS, places=9)
                # Without the script a link opens the video at the step: a media fragment.
                self.assertEqual(href, "quarnel-%d.mp4#t=%.3f" % (number, (first - 1) / FPS))
                self.assertIn("Step %d" % k, text)

    def test_step_2_link_moves_the_video_to_its_first_frame_and_plays_it(self):
        number = 8
        first = self.timelines[number][0][1][1]
        start = (first - 1) / FPS
        # Taken by the keyboard, as a student without a mouse would: focus the link, press Enter.
        self.browser.evaluate(
            "%s.pause(); document.querySelectorAll('#sequence-%d li[data-video] a')[1].focus()"
            % (self.video(number), number)
        )
        self.assertEqual(float(self.browser.evaluate("document.activeElement.dataset.time")), start)
        for kind in ("keyDown", "keyUp"):
            self.browser.send(
                "Input.dispatchKeyEvent",
                {"type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13, "text": "\r"},
            )
        moved = self.browser.evaluate("%s.currentTime" % self.video(number))
        self.assertGreaterEqual(moved, start - 0.0005)
        self.assertLess(moved, start + 0.5)
        played = self.browser.evaluate(
            """new Promise(done => { const video = %s;
                 setTimeout(() => done([video.paused, video.currentTime]), 700); })"""
            % self.video(number)
        )
        self.assertFalse(played[0], "the video plays")
        self.assertGreater(played[1], start + 0.1)
        self.assertLess(played[1], start + 3)
        # The step playing is the one marked.
        self.assertEqual(
            self.browser.evaluate(
                "Array.from(document.querySelectorAll('#sequence-8 li[aria-current]')).map(li => "
                "Array.from(li.parentNode.children).indexOf(li))"
            ),
            [1],
        )
        self.browser.evaluate("%s.pause()" % self.video(number))
        self.assertEqual(self.browser.problems(), [])

    def test_screenshots_at_1280_and_375_and_the_handout(self):
        for width in (1280, 375):
            self.browser.resize(width, 800)
            self.browser.evaluate("window.scrollTo(0, 0)")
            # Nothing wider than the screen: no sideways scrolling on a phone.
            self.assertLessEqual(self.browser.evaluate("document.documentElement.scrollWidth"), width)
            self.browser.screenshot(os.path.join(BUILD, "lesson-page-%d.png" % width))
        self.browser.resize(1280, 800)
        self.browser.send("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            shown = self.browser.evaluate(
                """[Array.from(document.querySelectorAll('video')).every(video =>
                      getComputedStyle(video).display === 'none'),
                    Array.from(document.querySelectorAll('.player img')).every(picture =>
                      picture.complete && picture.naturalWidth > 0 &&
                      getComputedStyle(picture).display !== 'none' && picture.alt.length > 0)]"""
            )
            self.assertEqual(shown, [True, True], "the handout: posters instead of players")
            self.browser.screenshot(os.path.join(BUILD, "lesson-page-print.png"))
            # Printed as the browser prints (Letter, its margins, a header and a footer): a page a
            # sequence at most, none split over two.
            pdf = base64.b64decode(
                self.browser.send("Page.printToPDF", {"displayHeaderFooter": True}, timeout=60)["data"]
            )
            with open(os.path.join(BUILD, "lesson-page-print.pdf"), "wb") as file:
                file.write(pdf)
            pages = len(re.findall(rb"/Type\s*/Page[^s]", pdf))
            self.assertGreaterEqual(pages, 1)
            self.assertLessEqual(pages, len(SEQUENCES), "the handout takes %d pages" % pages)
        finally:
            self.browser.send("Emulation.setEmulatedMedia", {"media": ""})

    def test_the_page_reads_without_the_videos(self):
        text = self.browser.evaluate("document.body.innerText")
        for number in SEQUENCES:
            self.assertIn("Sequence %d" % number, text)
        # Every step's caption in the transcript, as the words file gives it.
        captions = self.browser.evaluate(
            "Array.from(document.querySelectorAll('.steps .caption')).map(p => p.textContent)"
        )
        for caption in captions:
            self.assertIn(caption, text)
        headings = self.browser.evaluate(
            "Array.from(document.querySelectorAll('h1, h2, h3')).map(h => h.tagName + ' ' + h.textContent)"
        )
        self.assertEqual(headings[0].split(" ")[0], "H1")
        self.assertIn("H2 Contents", headings)

    def test_without_script_a_step_link_opens_the_video_at_the_step(self):
        number = 8
        first = self.timelines[number][0][1][1]
        self.browser.resize(1280, 800)
        self.browser.evaluate(
            "document.querySelectorAll('#sequence-%d li[data-video] a')[1].scrollIntoView({block: 'center'})"
            % number
        )
        box = self.browser.evaluate(
            """(() => { const r = document.querySelectorAll('#sequence-%d li[data-video] a')[1]
                 .getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"""
            % number
        )
        self.browser.send("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            # The page as it is, scrolled where it was, but its script off: a click is a plain link.
            self.browser.send("Page.reload")
            self.browser.wait_for_event("Page.loadEventFired")
            for kind in ("mousePressed", "mouseReleased"):
                self.browser.send(
                    "Input.dispatchMouseEvent",
                    {"type": kind, "x": box[0], "y": box[1], "button": "left", "clickCount": 1},
                )
            frame = self.browser.wait_for_event("Page.frameNavigated")["frame"]
            address = frame["url"] + frame.get("urlFragment", "")
            video = pathlib.Path(FOLDER, "quarnel-%d.mp4" % number).as_uri()
            self.assertEqual(address, video + "#t=%.3f" % ((first - 1) / FPS))
        finally:
            self.browser.send("Emulation.setScriptExecutionDisabled", {"value": False})
            self.browser.navigate(self.url)


def simulator_cues(number):
    """The English captions' cues as (start, end, text) in seconds, as quarnel-sim prints them."""
    text = subprocess.run(
        [os.path.join(BUILD, "quarnel-sim"), str(number), "--captions"], cwd=CHECKOUT, check=True,
        stdout=subprocess.PIPE, text=True,
    ).stdout
    cues = []
    for block in text.split("\n\n"):
        lines = block.strip("\n").split("\n")
        timing = re.match(r"(\d+):(\d+):(\d+\.\d+) --> (\d+):(\d+):(\d+\.\d+)", lines[0])
        if timing:
            h1, m1, s1, h2, m2, s2 = (float(value) for value in timing.groups())
            cues.append((h1 * 3600 + m1 * 60 + s1, h2 * 3600 + m2 * 60 + s2, "\n".join(lines[1:])))
    return cues


LIVE_SEQUENCES = (8, 11)
LIVE_FOLDER = os.path.join(BUILD, "lesson-test", "Live-Lektion für 8 & 11")


class LiveLessonInBrowser(unittest.TestCase):
    """The live page (script/lesson --live) of sequences 8 and 11, in a folder whose name has a
    space and non-ASCII letters: its one stage plays in the section asked for, its steps jump
    there as quarnel-sim counts frames, and it asks for nothing from outside its folder, from
    file:// and from a web server, under its policy. The display is the test's (web_page_test's
    animation frames, run only when the test says), so that what the page shows waits for the test."""

    @classmethod
    def setUpClass(cls):
        chromium = cdp.find_chromium()
        if chromium is None:
            raise RuntimeError("no chromium on the search path (script/bootstrap installs it)")
        subprocess.run([os.path.join(CHECKOUT, "script", "build-web")], cwd=CHECKOUT, check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, WEB_BUILD_TARGET="quarnel-web-bare"))
        command = [sys.executable, os.path.join(CHECKOUT, "tools", "lesson", "lesson.py")]
        command += [str(n) for n in LIVE_SEQUENCES] + ["--out", LIVE_FOLDER, "--build", BUILD, "--live", "--only"]
        subprocess.run(command, cwd=CHECKOUT, check=True)
        cls.url = pathlib.Path(LIVE_FOLDER, "index.html").as_uri()
        cls.browser = cdp.Browser(chromium, graphics=cdp.GRAPHICS["swiftshader"])
        cls.browser.open_page()
        cls.browser.resize(1280, 800)
        cls.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": web.SPY})
        cls.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": web.FAKE_DISPLAY})

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    # Opens the page at an address and waits for its start, as the web edition's test does.
    open = web.PageTest.open

    def status(self):
        return self.browser.evaluate("testStatus()")

    def playing_in(self):
        """The sequence whose section holds the stage, and the steps marked on the page."""
        return self.browser.evaluate(
            """[Number(document.getElementById('screen').closest('.slot').dataset.sequence),
                Array.from(document.querySelectorAll('.steps li[aria-current]'), (li) =>
                  li.dataset.sequence + '.' + li.dataset.step)]"""
        )

    def click(self, selector):
        """A click of the mouse on the element, scrolled into sight first as a person would."""
        self.browser.evaluate("document.querySelector(%s).scrollIntoView({block: 'center'})" % json.dumps(selector))
        x, y = self.browser.evaluate(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect(); "
            "return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector)
        )
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.send(
                "Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1}
            )

    def check_quiet(self, origin):
        self.assertEqual(self.browser.problems(), [])
        self.assertEqual(self.browser.evaluate("testViolations"), [])
        for address in self.browser.requests():
            self.assertTrue(address.startswith(origin) or address.startswith("data:"), address)

    def test_the_first_section_plays_from_file_and_from_a_web_server_and_asks_for_nothing_else(self):
        folder = pathlib.Path(LIVE_FOLDER).as_uri() + "/"
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(web.QuietHandler,
                                                                                     directory=LIVE_FOLDER))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            for origin in (folder, "http://127.0.0.1:%d/" % server.server_port):
                with self.subTest(origin=origin):
                    self.open(url=origin + "index.html")
                    self.assertEqual(self.playing_in(), [8, ["8.1"]])
                    # Started, not yet drawn: one frame each 1/30 s from the first.
                    self.assertEqual(self.status()["frame"], 0)
                    frames = self.browser.evaluate("testRefresh(30, 45)")
                    self.assertEqual(frames, list(range(1, 46)))
                    self.assertEqual(self.playing_in(), [8, ["8.2"]])
                    self.assertEqual(self.browser.evaluate("document.getElementById('now-step').textContent"),
                                     "Step 2 of 2")
                    # The scripts are the folder's two files, and nothing else was asked for.
                    asked = [address for address in self.browser.requests() if not address.startswith("data:")]
                    self.assertEqual(sorted(asked), sorted(origin + name for name in
                                                           ("index.html", "quarnel-web.js", "quarnel-live.js")))
                    self.check_quiet(origin)
        finally:
            server.shutdown()
            server.server_close()

    def test_a_step_clicked_in_another_section_moves_the_stage_there_and_lands_on_its_first_frame(self):
        self.open()
        self.browser.evaluate("testRefresh(30, 10)")
        steps = timeline(11)[0]
        captions = simulator_cues(11)
        for k in (3, 1, 5):
            with self.subTest(step=k):
                self.click("#sequence-11 .steps a[data-step='%d']" % k)
                first = steps[k - 1][1]
                status = self.status()
                self.assertEqual((status["sequence"], status["step"], status["frame"]), (11, k, first))
                self.assertEqual(self.browser.evaluate("testState()"), web.simulator_state(11, first))
                self.assertEqual(self.playing_in(), [11, ["11.%d" % k]])
                self.assertEqual(self.browser.evaluate("location.hash"), "#seq=11&step=%d" % k)
                # The live words: the step's title as the list has it, and the cue the captions
                # show at that time (the engine has no words: the page's are the videos' own).
                self.assertEqual(
                    self.browser.evaluate("document.getElementById('now-title').textContent"),
                    self.browser.evaluate(
                        "document.querySelector('#sequence-11 li[data-step=\"%d\"] .title').lastChild.textContent"
                        % k
                    ).strip(),
                )
                at = (first - 1) / FPS
                shown = [text for start, end, text in captions if start <= at + 0.0005 and at < end - 0.0005]
                self.assertEqual(self.browser.evaluate("document.getElementById('now-caption').innerText"),
                                 shown[0] if shown else "")
        # Played on, the step marked follows; the first section's button brings the stage back.
        self.browser.evaluate("testRefresh(30, %d)" % (steps[4][2] - steps[4][1] + 5))
        self.assertEqual(self.status()["done"], 1)
        self.click("#sequence-8 .play-here")
        status = self.status()
        self.assertEqual((status["sequence"], status["step"], status["frame"], status["done"]), (8, 1, 0, 0))
        self.assertEqual(self.playing_in(), [8, ["8.1"]])
        self.assertEqual(self.browser.evaluate("document.activeElement.id"), "canvas")
        # One stage on the page, and only its scene runs.
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('canvas').length"), 1)
        self.check_quiet(pathlib.Path(LIVE_FOLDER).as_uri())

    def test_the_address_opens_at_its_section_and_step(self):
        steps = timeline(11)[0]
        cases = [
            ("seq=11&step=4", 11, 4, "#seq=11&step=4"),
            ("sequence-11", 11, 1, "#seq=11&step=1"),
            # A sequence the lesson does not have: the first section, from its start.
            ("seq=5&step=2", 8, 1, "#seq=8&step=1"),
        ]
        for address, sequence, k, shown in cases:
            with self.subTest(address):
                self.open(address)
                status = self.status()
                self.assertEqual((status["sequence"], status["step"]), (sequence, k))
                if k > 1:
                    self.assertEqual(status["frame"], steps[k - 1][1])
                    self.assertEqual(self.browser.evaluate("testState()"), web.simulator_state(11, steps[k - 1][1]))
                self.assertEqual(self.playing_in(), [sequence, ["%d.%d" % (sequence, k)]])
                self.assertEqual(self.browser.evaluate("location.hash"), shown)
        # A heading of the contents chosen on the page leaves the scene as it is.
        self.open("seq=11&step=2")
        self.click(".contents a[href='#sequence-8']")
        self.assertEqual(self.playing_in()[0], 11)
        self.assertEqual(self.status()["sequence"], 11)
        self.check_quiet(pathlib.Path(LIVE_FOLDER).as_uri())

    def test_screenshots_at_375_and_1920(self):
        for width, height in ((1920, 1080), (375, 800)):
            with self.subTest(width=width):
                self.browser.resize(width, height)
                self.open("seq=11&step=3")
                self.browser.evaluate("testRefresh(30, 20)")
                # Nothing wider than the screen: no sideways scrolling on a phone.
                self.assertLessEqual(self.browser.evaluate("document.documentElement.scrollWidth"), width)
                # The buttons on one line, the picture as wide as the stage.
                tops = self.browser.evaluate(
                    "Array.from(document.querySelectorAll('.controls button'), (b) => b.getBoundingClientRect().top)"
                )
                self.assertEqual(len(set(tops)), 1, tops)
                self.browser.evaluate("document.getElementById('sequence-11').scrollIntoView()")
                self.browser.screenshot(os.path.join(BUILD, "lesson-live-%d.png" % width))
                # The picture drawn: not all one colour.
                lit = self.browser.evaluate(
                    """(() => { const c = document.createElement('canvas'); const s = canvas;
                         c.width = s.width; c.height = s.height; const x = c.getContext('2d');
                         x.drawImage(s, 0, 0); const d = x.getImageData(0, 0, c.width, c.height).data;
                         let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 60) n++;
                         return n / (d.length / 4); })()"""
                )
                self.assertGreater(lit, 0.05)
        self.browser.resize(1280, 800)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
