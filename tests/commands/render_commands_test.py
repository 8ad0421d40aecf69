#!/usr/bin/env python3
"""quarnel-render from a folder outside the checkout (the glyph bitmaps and words found through
QUARNEL_DATA, as an installed program finds its own): names relative to that folder, one line
and nothing written for every wrong option or output, a video's missing folder refused while a
pictures' folder is made, time ranges, camera keys, --check, a held and a stale lock, and an MP4
that ffprobe reads without a warning.

Usage: render_commands_test.py [QUARNEL_RENDER]
"""

import fcntl
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import CHECKOUT, DATA, Row, check_row, installed_data, probe, run  # noqa: E402

RENDER = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(CHECKOUT, "build", "quarnel-render"))
HELP = r" \(quarnel-render --help for the usage\)"
SMALL = ["--size", "64x36", "--jobs", "2", "--quiet"]


# Camera keys for --keys: turns of every kind, nearer and up.
KEYS = "left:40,page-up:20,plus:30,u:10"


def frames(first, last):
    return frames_in("pics", first, last)


def frames_in(folder, first, last):
    return ["%s/frame_%05d.png" % (folder, frame) for frame in (first, last)]


def read(*path):
    with open(os.path.join(*path), "rb") as file:
        return file.read()


class RenderCommands(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarnel-render-commands-")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_table(self):
        def count(name, number):
            return lambda folder, _: self.assertEqual(len(os.listdir(os.path.join(folder, name))), number)

        def arabic_names(folder, _):
            lines, _ = probe(os.path.join(folder, "ar.mp4"), "format_tags=title", "chapter_tags=title")
            titles = [line.split("=", 1)[1] for line in lines if "tag:title=" in line]
            self.assertEqual(len(titles), 2, lines)
            self.assertRegex(titles[0], r"^الخطوة 1: [\u0600-\u06ff][^A-Za-z]*$")
            self.assertRegex(titles[1], r"^كوارنل، المقطع 8: [\u0600-\u06ff][^A-Za-z]*$")

        def held(folder):
            self.lock = open(os.path.join(folder, "held.mp4.lock"), "w")
            self.lock.write("%d\n" % os.getpid())
            self.lock.flush()
            fcntl.flock(self.lock, fcntl.LOCK_EX)

        def let_go(folder, _):
            self.lock.close()

        def stale(folder):
            with open(os.path.join(folder, "stale.mp4.lock"), "w") as file:
                file.write("4194001\n")

        def clean_probe(folder, _):
            lines, warnings = probe(os.path.join(folder, "v.mp4"), "stream=codec_type", "chapter=id")
            self.assertEqual(warnings, "")
            self.assertEqual([line for line in lines if line.startswith("stream")],
                             ["stream|codec_type=video", "stream|codec_type=subtitle"])
            self.assertEqual(len([line for line in lines if line.startswith("chapter")]), 1)

        def same_camera_in_every_worker(folder, _):
            # One worker draws the whole range: the two workers' pictures are its own, and the
            # keys moved the camera (the range without them differs).
            for out, extra in (("keys1", ["--keys", KEYS, "--jobs", "1"]), ("still", ["--jobs", "1"])):
                status, output = run([RENDER, "8", "--from", "100", "--to", "103", "--out", out, "--size", "160x90",
                                      "--quiet"] + extra, folder, {"QUARNEL_DATA": DATA})
                self.assertEqual(status, 0, output)
            for frame in range(100, 104):
                name = "frame_%05d.png" % frame
                self.assertEqual(read(folder, "keys2", name), read(folder, "keys1", name), name)
                self.assertNotEqual(read(folder, "keys2", name), read(folder, "still", name), name)

        rows = [
            Row("camera keys before the range's first frame, in every worker", [RENDER, "8", "--from", "100", "--to",
                "103", "--keys", KEYS, "--out", "keys2", "--size", "160x90", "--jobs", "2", "--quiet"], 0, None,
                exists=frames_in("keys2", 100, 103), after=same_camera_in_every_worker),
            Row("an unknown camera key", [RENDER, "8", "--keys", "left,Left"], 1,
                r'quarnel-render: --keys "left,Left": no camera key is named "Left"' + HELP, absent=["render_8"]),
            Row("--check checks the keys", [RENDER, "8", "--keys", "plus:0", "--check"], 1,
                r'quarnel-render: --keys "plus:0": "plus:0": a key\'s count is a whole number from 1 to 100000' + HELP),
            Row("pictures into a folder named from here", [RENDER, "8", "--from", "411", "--to", "432", "--out", "pics"]
                + SMALL, 0, None, exists=frames(411, 432), after=count("pics", 22)),
            Row("a time range covers [from, to)", [RENDER, "1", "--from", "1:00", "--to", "1:30", "--out", "half"]
                + SMALL, 0, None, exists=["half/frame_01801.png", "half/frame_02700.png"],
                absent=["half/frame_02701.png"], after=count("half", 900)),
            Row("a pictures' folder is made", [RENDER, "8", "--to", "2", "--out", "made/deeper/pics"] + SMALL, 0, None,
                exists=["made/deeper/pics/frame_00002.png"]),
            Row("a video named from here, its probe clean", [RENDER, "8", "--steps", "1", "--out", "v.mp4", "--size",
                "64x36", "--jobs", "2"], 0, r"v\.mp4: 31 frames, 0:01\.0 at 30 frames a second, 64x36, 1 chapter, "
                r"captions in English, \d+ kB; made in \d:\d\d", alone=False, exists=["v.mp4", "v.vtt"],
                absent=["v.mp4.lock"], after=clean_probe),
            Row("a video in Arabic, installed: its name and chapters in Arabic", [RENDER, "8", "--steps", "1", "--out", "ar.mp4",
                "--lang", "ar"] + SMALL, 0, None, exists=["ar.mp4", "ar.vtt"], after=arabic_names),
            Row("a video's missing folder", [RENDER, "8", "--out", "nowhere/v.mp4"], 1,
                r'quarnel-render: --out "nowhere/v\.mp4": there is no folder nowhere' + HELP, absent=["nowhere"]),
            Row("a folder where the video goes", [RENDER, "8", "--out", "adir.mp4"], 1,
                r'quarnel-render: --out "adir\.mp4": it is a folder, and a video is one file' + HELP,
                before=lambda folder: os.mkdir(os.path.join(folder, "adir.mp4"))),
            Row("sequence 13", [RENDER, "13"], 1, "quarnel-render: sequence 13 has no script: 1 to 12" + HELP,
                absent=["render_13"]),
            Row("sequence 0", [RENDER, "0"], 1, "quarnel-render: sequence 0 has no script: 1 to 12" + HELP),
            Row("steps backwards", [RENDER, "8", "--steps", "2-1"], 1, r'quarnel-render: --steps "2-1": .*' + HELP),
            Row("a time that is none", [RENDER, "8", "--from", "9:99"], 1, r'quarnel-render: --from "9:99": .*' + HELP),
            Row("no size", [RENDER, "8", "--size", "0x0"], 1, r'quarnel-render: --size "0x0": .*' + HELP),
            Row("too much antialiasing", [RENDER, "8", "--antialias", "9"], 1,
                r'quarnel-render: --antialias "9": the antialiasing is a whole number from 1 to 4' + HELP),
            Row("another kind of video", [RENDER, "8", "--out", "x.avi"], 1, r'quarnel-render: --out "x\.avi": .*' + HELP,
                absent=["x.avi"]),
            Row("an unknown option", [RENDER, "8", "--bogus"], 1, 'quarnel-render: unknown option "--bogus"' + HELP,
                absent=["render_8"]),
            Row("past the end", [RENDER, "8", "--from", "0:15"], 1,
                r"quarnel-render: --from 0:15 \(frame 451\) is past the end of sequence 8 \(frame 432\)",
                absent=["render_8"]),
            Row("--check writes nothing", [RENDER, "8", "--out", "c.mp4", "--check"], 0, None,
                absent=["c.mp4", "c.mp4.lock", "c.vtt"]),
            Row("a video another run holds", [RENDER, "8", "--out", "held.mp4"] + SMALL, 2,
                r"quarnel-render: held\.mp4 is being written by another render \(process %d\); wait until it has "
                "finished" % os.getpid(), before=held, after=let_go, absent=["held.mp4"]),
            Row("a lock of a run that died", [RENDER, "8", "--steps", "1", "--out", "stale.mp4"] + SMALL, 0,
                r"quarnel-render: taking over stale\.mp4\.lock, left by process 4194001, which has ended",
                before=stale, exists=["stale.mp4"], absent=["stale.mp4.lock"]),
        ]
        installed = tempfile.mkdtemp(prefix="quarnel-render-data-")
        self.addCleanup(shutil.rmtree, installed)
        data = installed_data(installed)
        for row in rows:
            row.environment = {"QUARNEL_DATA": data if "--lang" in row.command else DATA}
            check_row(self, row, self.folder)

    def test_help_prints_the_usage(self):
        row = Row("--help", [RENDER, "--help"], 0, r"Joins video parts .*", alone=False)
        output = check_row(self, row, self.folder)
        self.assertTrue(output.startswith("Usage: quarnel-render SEQUENCE"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
