#!/usr/bin/env python3
"""script/lesson as a teacher types it, from a folder outside the checkout: a lesson made, a
wrong option (the render's too) on an existing lesson refused with one line and the folder the
same byte for byte, a sequence added to the lesson, --only saying which files it removes, the
lesson grown live (its video kept as a file) and a whole course made live, in seconds and with
nothing rendered. Previews (640x360) keep it quick.
"""

import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import CHECKOUT, Row, check_row, snapshot  # noqa: E402

LESSON = os.path.join(CHECKOUT, "script", "lesson")
HELP = r" \(script/lesson --help for the usage\)"


class LessonCommands(unittest.TestCase):
    def test_the_table(self):
        folder = tempfile.mkdtemp(prefix="quarnel-lesson-commands-")
        lesson = os.path.join(folder, "L")
        kept = {}

        def keep(_):
            kept.clear()
            kept.update(snapshot(lesson))

        def unchanged(_, output):
            self.assertEqual(snapshot(lesson), kept, "the lesson was changed")

        def sequences_on_page(*numbers):
            def check(_, output):
                with open(os.path.join(lesson, "index.html"), encoding="utf-8") as file:
                    found = sorted(set(int(n) for n in re.findall(r'<section class="sequence" id="sequence-(\d+)"',
                                                                  file.read())))
                self.assertEqual(found, list(numbers))

            return check

        def added(folder_, output):
            sequences_on_page(8, 11)(folder_, output)
            now = snapshot(lesson)
            # Sequence 8's video and poster are the same files as before.
            for name in ("quarnel-8.mp4", "quarnel-8.jpg"):
                self.assertEqual(now[name], kept[name], name)

        def only(folder_, output):
            sequences_on_page(8)(folder_, output)
            # Sequence 11's files, each language's captions and chapters among them, and nothing else.
            said = "script/lesson: removed what the page no longer shows: "
            lines = [line[len(said):] for line in output.splitlines() if line.startswith(said)]
            self.assertEqual(len(lines), 1, output)
            removed = lines[0].split(", ")
            self.assertLessEqual({"quarnel-11.chapters.vtt", "quarnel-11.jpg", "quarnel-11.mp4", "quarnel-11.vtt"},
                                 set(removed))
            self.assertTrue(all(name.startswith("quarnel-11.") for name in removed), removed)

        def grown_live(folder_, output):
            sequences_on_page(8, 11)(folder_, output)
            # Sequence 8's video stays as it was, now a file to download; nothing was rendered.
            now = snapshot(lesson)
            for name in ("quarnel-8.mp4", "quarnel-8.jpg"):
                self.assertEqual(now[name], kept[name], name)
            self.assertNotIn("quarnel-render:", output)

        def course(folder_, output):
            course_folder = os.path.join(folder_, "Course")
            names = os.listdir(course_folder)
            self.assertFalse([name for name in names if name.endswith((".mp4", ".jpg", ".vtt"))], names)
            self.assertNotIn("quarnel-render:", output)
            # The whole course, every language's page and the engine they share, copied as it is.
            size = sum(os.path.getsize(os.path.join(course_folder, name)) for name in names)
            said_size = float(re.search(r"(\d\.\d) MB in all", output).group(1))
            self.assertAlmostEqual(size / 1e6, said_size, delta=0.051)
            # About a megabyte: the engine without words (they are the pages'), and a page a language.
            self.assertLess(size, 1.8e6)

        page = re.escape(os.path.join(lesson, "index.html"))
        rows = [
            Row("a new lesson", [LESSON, "8", "--out", "L", "--preview"], 0,
                page + ": 1 sequence, 2 steps, 0:14 of video", alone=False,
                exists=["L/index.html", "L/quarnel-8.mp4", "L/quarnel-8.jpg", "L/quarnel-8.vtt",
                        "L/quarnel-8.chapters.vtt"]),
            Row("an unknown option on it", [LESSON, "8", "--out", "L", "--bogus"], 1,
                'quarnel-render: unknown option "--bogus" \\(quarnel-render --help for the usage\\)',
                before=keep, after=unchanged),
            Row("an odd size on it", [LESSON, "8", "--out", "L", "--size", "1921x1080"], 1,
                r'quarnel-render: --size "1921x1080": a video needs an even width and height .*',
                before=keep, after=unchanged),
            Row("a range on it", [LESSON, "8", "--out", "L", "--steps", "1"], 1,
                r"script/lesson: --steps is not for a lesson: .*" + HELP, before=keep, after=unchanged),
            Row("sequence 13 on it", [LESSON, "13", "--out", "L"], 1,
                r"script/lesson: a sequence is 1 to 12 or all, not '13'" + HELP, before=keep, after=unchanged),
            Row("a file where the lesson goes", [LESSON, "8", "--out", "notes.txt"], 1,
                r"script/lesson: --out notes\.txt: it is a file, and a lesson is a folder" + HELP,
                before=lambda folder_: open(os.path.join(folder_, "notes.txt"), "w").close()),
            Row("a sequence added", [LESSON, "11", "--out", "L", "--preview"], 0,
                page + ": 2 sequences, 7 steps, 1:01 of video", alone=False, before=keep, after=added,
                exists=["L/quarnel-11.mp4", "L/quarnel-8.mp4"]),
            Row("--only the first again", [LESSON, "8", "--out", "L", "--only", "--preview"], 0,
                page + ": 1 sequence, 2 steps, 0:14 of video", alone=False, after=only,
                absent=["L/quarnel-11.mp4", "L/quarnel-11.jpg", "L/quarnel-11.vtt", "L/quarnel-11.chapters.vtt"]),
            Row("a video's option live", [LESSON, "11", "--out", "L", "--live", "--crf", "30"], 1,
                r"script/lesson: --crf is for the videos, and a live lesson makes none \(leave out --live for "
                r"videos\)" + HELP, before=keep, after=unchanged),
            Row("the lesson grown live", [LESSON, "11", "--out", "L", "--live"], 0,
                page + r": 2 sequences, 7 steps, 1:01 played live, \d\.\d MB in all", before=keep, after=grown_live,
                exists=["L/quarnel-web.js", "L/quarnel-live.js", "L/quarnel-8.mp4"], absent=["L/quarnel-11.mp4"]),
            Row("a whole course live", [LESSON, "all", "--out", "Course", "--live"], 0,
                re.escape(os.path.join(folder, "Course", "index.html"))
                + r": 12 sequences, 153 steps, 34:09 played live, \d\.\d MB in all", after=course,
                exists=["Course/index.html", "Course/index.ar.html", "Course/quarnel-web.js"]),
        ]
        try:
            for row in rows:
                check_row(self, row, folder)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
