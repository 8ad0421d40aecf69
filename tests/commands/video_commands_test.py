#!/usr/bin/env python3
"""script/video as a teacher types it, from a folder outside the checkout: where the video goes,
what is refused before any work (one line), the closing line measured from the file for MP4 and
WebM, a preview's own name, time ranges, two renders into one video at once and a stale lock.
Previews (640x360) keep it quick.
"""

import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import CHECKOUT, Row, check_row, probe, run, said  # noqa: E402

VIDEO = os.path.join(CHECKOUT, "script", "video")
HELP = r" \(script/video --help for the usage\)"
RENDER_HELP = r" \(quarnel-render --help for the usage\)"
# The closing line of a preview of the whole of sequence 8.
SUMMARY_8 = r"%s: 432 frames, 0:14\.4 at 30 frames a second, 640x360, 2 chapters, captions in English, [0-9.]+ MB; made in \d+:\d\d"


def write(path, text):
    with open(path, "w") as file:
        file.write(text)


def leftovers(folder):
    """Locks, hidden segments and temporaries in a folder."""
    return [name for name in os.listdir(folder) if name.startswith(".") or ".lock" in name or ".tmp" in name]


def frames_of(path):
    lines, _ = probe(path, "stream=codec_type,nb_read_packets")
    return [line for line in lines if "codec_type=video" in line][0].split("nb_read_packets=")[1]


class VideoCommands(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarnel-video-commands-")
        self.checkout_files = set(os.listdir(CHECKOUT))

    def tearDown(self):
        shutil.rmtree(self.folder)
        # Nothing written into the checkout, whatever the rows named.
        self.assertEqual(set(os.listdir(CHECKOUT)) - self.checkout_files, set())

    def test_the_table(self):
        def no_warning(name):
            def check(folder, output):
                _, warnings = probe(os.path.join(folder, name), "stream=codec_type")
                self.assertEqual(warnings, "", "ffprobe warns about %s" % name)

            return check

        def kept_full_video(folder, output):
            with open(os.path.join(folder, "quarnel-8.mp4")) as file:
                self.assertEqual(file.read(), "the full video")

        rows = [
            Row("a relative --out from another folder, WebM", [VIDEO, "8", "--out", "x.webm", "--preview"], 0,
                SUMMARY_8 % r"x\.webm", exists=["x.webm", "x.vtt"], alone=False, after=no_warning("x.webm")),
            Row("a named MP4 and its clean probe", [VIDEO, "8", "y.mp4", "--preview"], 0, SUMMARY_8 % r"y\.mp4",
                exists=["y.mp4", "y.vtt"], alone=False, after=no_warning("y.mp4")),
            Row("a preview has its own name", [VIDEO, "8", "--preview"], 0, SUMMARY_8 % r"quarnel-8-preview\.mp4",
                exists=["quarnel-8-preview.mp4"], alone=False,
                before=lambda folder: write(os.path.join(folder, "quarnel-8.mp4"), "the full video"),
                after=kept_full_video),
            Row("half a minute from 1:00 is 900 frames", [VIDEO, "1", "r.mp4", "--preview", "--from", "1:00",
                "--to", "1:30"], 0, r"r\.mp4: 900 frames, 0:30\.0 at 30 frames a second, .*", exists=["r.mp4"],
                alone=False),
            Row("a missing parent folder", [VIDEO, "8", "--out", "nowhere/deeper/x.mp4", "--preview"], 1,
                r'quarnel-render: --out "nowhere/deeper/x\.mp4": there is no folder nowhere/deeper' + RENDER_HELP,
                absent=["nowhere"]),
            Row("a folder where the video goes", [VIDEO, "8", "outdir"], 1,
                r'script/video: "outdir" is a folder: give a file name, such as outdir/quarnel-8\.mp4' + HELP,
                before=lambda folder: os.mkdir(os.path.join(folder, "outdir")), exists=["outdir"],
                after=lambda folder, _: self.assertEqual(os.listdir(os.path.join(folder, "outdir")), [])),
            Row("a name that is no video", [VIDEO, "8", "film"], 1,
                r'script/video: "film" is no video name: give one ending in \.mp4 \(H\.264\) or \.webm \(VP9\)' + HELP,
                absent=["film"]),
            Row("sequence 0", [VIDEO, "0"], 1, "script/video: sequence 0 has no script: 1 to 12" + HELP),
            Row("sequence 13", [VIDEO, "13"], 1, "script/video: sequence 13 has no script: 1 to 12" + HELP),
            Row("sequence abc", [VIDEO, "abc"], 1, r'script/video: "abc" is no sequence: 1 to 12, or all' + HELP),
            Row("an unknown option", [VIDEO, "8", "--bogus"], 1, 'quarnel-render: unknown option "--bogus"' + RENDER_HELP,
                after=kept_full_video),
            Row("steps backwards", [VIDEO, "8", "--steps", "2-1"], 1,
                r'quarnel-render: --steps "2-1": the steps are K or K-L, .*' + RENDER_HELP),
            Row("a time that is none", [VIDEO, "8", "--from", "9:99"], 1,
                r'quarnel-render: --from "9:99": a frame is a whole number from 1 on, .*' + RENDER_HELP),
            Row("an odd size", [VIDEO, "8", "--size", "1921x1080"], 1,
                r'quarnel-render: --size "1921x1080": a video needs an even width and height .*' + RENDER_HELP),
            Row("another kind of file", [VIDEO, "8", "--out", "x.avi"], 1,
                r'script/video: "x\.avi" is no video name: .*' + HELP),
        ]
        for row in rows:
            check_row(self, row, self.folder)

    def test_two_renders_into_one_video_at_once(self):
        # The first run is held still (SIGSTOP) while it holds the lock, so that the second surely
        # meets it; then it goes on and its video is whole.
        first = subprocess.Popen([VIDEO, "8", "same.mp4", "--preview"], cwd=self.folder,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lock = os.path.join(self.folder, "same.mp4.lock")
        holder = 0
        deadline = time.monotonic() + 600
        while holder == 0 and first.poll() is None and time.monotonic() < deadline:
            try:
                with open(lock) as file:
                    holder = int(file.read().strip() or 0)
            except (OSError, ValueError):
                time.sleep(0.05)
        self.assertGreater(holder, 0, "the first run never held the lock")
        os.kill(holder, signal.SIGSTOP)
        try:
            status, output = run([VIDEO, "8", "same.mp4", "--preview"], self.folder)
        finally:
            os.kill(holder, signal.SIGCONT)
        self.assertEqual(status, 2, output)
        self.assertEqual(said(output), ["quarnel-render: same.mp4 is being written by another render "
                                        "(process %d); wait until it has finished" % holder])
        output, _ = first.communicate(timeout=600)
        self.assertEqual(first.returncode, 0, output)
        self.assertRegex(said(output)[-1], SUMMARY_8 % r"same\.mp4")
        self.assertEqual(frames_of(os.path.join(self.folder, "same.mp4")), "432")
        # The video and its captions are left: no lock, no segment of either run.
        self.assertEqual(leftovers(self.folder), [])

    def test_a_lock_left_by_a_run_that_died_is_taken_over(self):
        write(os.path.join(self.folder, "late.mp4.lock"), "4194000\n")
        write(os.path.join(self.folder, ".late.mp4.segment-4194000-1-16.mp4"), "half a segment")
        status, output = run([VIDEO, "8", "late.mp4", "--preview", "--steps", "1"], self.folder)
        self.assertEqual(status, 0, output)
        lines = said(output)
        self.assertEqual(lines[0], "quarnel-render: taking over late.mp4.lock, left by process 4194000, which has ended")
        self.assertRegex(lines[-1], r"late\.mp4: 31 frames, 0:01\.0 at 30 frames a second, .*")
        self.assertEqual(leftovers(self.folder), [])
        self.assertTrue(os.path.exists(os.path.join(self.folder, "late.vtt")))

    def test_a_lock_held_refuses_with_one_line_and_no_file(self):
        with open(os.path.join(self.folder, "held.mp4.lock"), "w") as lock:
            lock.write("%d\n" % os.getpid())
            lock.flush()
            fcntl.flock(lock, fcntl.LOCK_EX)
            status, output = run([VIDEO, "8", "held.mp4", "--preview"], self.folder)
        self.assertEqual(status, 2, output)
        self.assertEqual(said(output), ["quarnel-render: held.mp4 is being written by another render (process %d); "
                                        "wait until it has finished" % os.getpid()])
        self.assertFalse(os.path.exists(os.path.join(self.folder, "held.mp4")))


if __name__ == "__main__":
    unittest.main()
