#!/usr/bin/env python3
"""The lesson generator's files, at the command line: what it writes into the folder, what it
leaves, when it makes a video again, and how it refuses; and the live lesson's, made with a render
that fails when it is called at all. A stand-in quarnel-render (a shell script that writes what
the real one would name and logs how it was called) beside the build's real quarnel-sim keeps
these quick; the real render is the browser test's.

Usage: lesson_files_test.py BUILD_FOLDER
"""

import html
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(CHECKOUT, "build"))
GENERATOR = os.path.join(CHECKOUT, "tools", "lesson", "lesson.py")
WORDS = os.path.join(HERE, "words.txt")


def shipped_languages():
    """The languages the checkout ships beside English (po/LINGUAS): each gets a page and tracks."""
    with open(os.path.join(CHECKOUT, "po", "LINGUAS"), encoding="utf-8") as file:
        return [name for line in file for name in line.split("#")[0].split()]


def language_files(number):
    """The files of each shipped language beside English's a lesson of sequence `number` holds (the
    stand-in render writes no NAME.LANG.vtt, so the lesson makes them)."""
    names = []
    for language in shipped_languages():
        names += ["index.%s.html" % language, "quarnel-%d.%s.vtt" % (number, language)]
        names += ["quarnel-%d.chapters.%s.vtt" % (number, language)]
    return names
sys.path.insert(0, os.path.join(CHECKOUT, "tools", "lesson"))
import page  # noqa: E402

# Only shell built-ins, so that it runs with any search path. A picture render writes the frame
# asked for; a video render writes the video and the captions beside it; RENDER_FAILS makes it
# fail as the real one does without ffmpeg.
STAND_IN_RENDER = r"""#!/bin/sh
case " $* " in *" --check "*) exit 0 ;; esac
echo "$*" >> "$RENDER_LOG"
if [ -n "$RENDER_FAILS" ]; then
  echo "quarnel-render: ffmpeg is not installed (not found on the search path)" >&2
  exit 2
fi
out= from= previous=
for argument in "$@"; do
  [ "$previous" = --out ] && out=$argument
  [ "$previous" = --from ] && from=$argument
  previous=$argument
done
case "$out" in
  *.mp4)
    printf 'stand-in video\n' > "$out"
    printf 'WEBVTT\n\n00:00.000 --> 00:01.033\nA cue from the render\n' > "${out%.mp4}.vtt" ;;
  *) printf 'stand-in picture' > "$out/$(printf 'frame_%05d.jpg' "$from")" ;;
esac
"""


class Links(html.parser.HTMLParser):
    """Every href and src of a page, and the text of its step captions."""

    def __init__(self):
        super().__init__()
        self.addresses = []
        self.captions = []
        self.titles = []
        self._in = None

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        for name in ("href", "src", "poster"):
            if name in attributes:
                self.addresses.append(attributes[name])
        if attributes.get("class") == "caption":
            self._in = self.captions
            self.captions.append("")
        elif tag == "h2" and (attributes.get("id") or "").startswith("sequence-"):
            self._in = self.titles
            self.titles.append("")

    def handle_endtag(self, tag):
        if tag in ("p", "h2"):
            self._in = None

    def handle_data(self, data):
        if self._in is not None:
            self._in[-1] += data


class LessonFolder(unittest.TestCase):
    """A scratch folder with a build of stand-in renders and the real simulator and words."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="quarnel-lesson-test-")
        self.build = os.path.join(self.scratch, "build")
        os.mkdir(self.build)
        render = os.path.join(self.build, "quarnel-render")
        with open(render, "w") as file:
            file.write(STAND_IN_RENDER)
        os.chmod(render, 0o755)
        for tool in ("quarnel-sim", "words_export"):
            os.symlink(os.path.join(BUILD, tool), os.path.join(self.build, tool))
        self.log = os.path.join(self.scratch, "render.log")
        # Spaces and letters outside ASCII in the folder's name.
        self.folder = os.path.join(self.scratch, "Alte Stunde ä")
        # A search path with ffmpeg on it, whether or not this machine has one.
        self.tools = os.path.join(self.scratch, "tools")
        os.mkdir(self.tools)
        os.symlink("/bin/true", os.path.join(self.tools, "ffmpeg"))
        self.words = os.path.join(self.scratch, "words.txt")
        shutil.copy(WORDS, self.words)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def lesson(self, *arguments, path=None, fails=False):
        environment = dict(os.environ, RENDER_LOG=self.log, PATH=path or self.tools)
        if fails:
            environment["RENDER_FAILS"] = "1"
        command = [sys.executable, GENERATOR, *arguments, "--out", self.folder, "--build", self.build]
        command += ["--words", self.words]
        return subprocess.run(command, cwd=self.scratch, env=environment, capture_output=True, text=True)

    def renders(self):
        """The stand-in's calls since the last look: 'video' or 'poster' and the options."""
        if not os.path.exists(self.log):
            return []
        with open(self.log) as file:
            calls = file.read().splitlines()
        os.unlink(self.log)
        return [("poster" if "--format jpg" in call else "video", call) for call in calls]

    def read_page(self):
        with open(os.path.join(self.folder, "index.html"), encoding="utf-8") as file:
            text = file.read()
        links = Links()
        links.feed(text)
        return text, links

    def read_record(self):
        with open(os.path.join(self.folder, ".lesson-made"), encoding="utf-8") as file:
            return file.read()


class LessonFiles(LessonFolder):
    def test_only_replaces_an_older_lesson_whole_and_says_what_it_removes(self):
        os.makedirs(self.folder)
        old = {
            "index.html": "<p>the old lesson</p>",
            "quarnel-5.mp4": "old video",
            "quarnel-5.jpg": "old poster",
            "quarnel-5.vtt": "WEBVTT\n",
            "quarnel-5.chapters.vtt": "WEBVTT\n",
            ".lesson-tmp-index.x1": "left by a run that was stopped",
            ".lesson-made": "quarnel-5.mp4\t--size 640x360\n",
            "notes.txt": "the teacher's own notes",
        }
        for name, text in old.items():
            with open(os.path.join(self.folder, name), "w") as file:
                file.write(text)
        old_page = os.stat(os.path.join(self.folder, "index.html")).st_ino
        os.mkdir(os.path.join(self.folder, ".lesson-tmp-poster"))

        result = self.lesson("8", "--only")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(
            "script/lesson: removed what the page no longer shows: "
            "quarnel-5.chapters.vtt, quarnel-5.jpg, quarnel-5.mp4, quarnel-5.vtt",
            result.stderr,
        )
        self.assertEqual(
            sorted(os.listdir(self.folder)),
            sorted(
                [".lesson-made", "index.html", "notes.txt"]
                + ["quarnel-8.mp4", "quarnel-8.jpg", "quarnel-8.vtt", "quarnel-8.chapters.vtt"]
                + language_files(8)
            ),
        )
        # A new file under the name, not the old one written over.
        self.assertNotEqual(os.stat(os.path.join(self.folder, "index.html")).st_ino, old_page)
        with open(os.path.join(self.folder, ".lesson-made")) as file:
            # Made with the default smoothing, which the record holds as an option given.
            self.assertEqual(file.read(), "quarnel-8.jpg\tframe 216 --antialias 2\nquarnel-8.mp4\t--antialias 2\n")
        with open(os.path.join(self.folder, "notes.txt")) as file:
            self.assertEqual(file.read(), old["notes.txt"])
        # Every address of the page is a file of the folder, a place on the page or a track inside it.
        text, links = self.read_page()
        self.assertNotIn("the old lesson", text)
        for address in links.addresses:
            if address.startswith("#"):
                self.assertIn('id="%s"' % address[1:], text)
            elif not address.startswith("data:"):
                name = urllib.parse.unquote(address.split("#")[0])
                self.assertTrue(os.path.isfile(os.path.join(self.folder, name)), address)
        self.assertEqual(result.stdout.splitlines()[-1].split(": ")[-1], "1 sequence, 2 steps, 0:14 of video")

    def test_a_video_is_made_again_only_when_it_is_out_of_date(self):
        poster_frame = "--from 216 --to 216 "
        smaller_crf = ["--size", "640x360", "--crf", "30"]

        def remove(name):
            return lambda: os.unlink(os.path.join(self.folder, name))

        cases = [
            ("a new lesson", [], lambda: None, ["video", "poster"]),
            ("nothing changed", [], lambda: None, []),
            ("more workers", ["--jobs", "3"], lambda: None, []),
            ("another size", ["--size", "640x360"], lambda: None, ["video", "poster"]),
            ("the same size again", ["--size", "640x360"], lambda: None, []),
            ("another encoding", smaller_crf, lambda: None, ["video"]),
            ("the poster gone", smaller_crf, remove("quarnel-8.jpg"), ["poster"]),
            ("the captions gone", smaller_crf, remove("quarnel-8.vtt"), []),
            ("the words newer", smaller_crf, lambda: os.utime(self.words), ["video", "poster"]),
        ]
        for name, options, change, expected in cases:
            with self.subTest(name):
                change()
                result = self.lesson("8", *options)
                self.assertEqual(result.returncode, 0, result.stderr)
                calls = self.renders()
                self.assertEqual([kind for kind, _ in calls], expected)
                for extension in (".mp4", ".jpg", ".vtt", ".chapters.vtt"):
                    self.assertTrue(os.path.exists(os.path.join(self.folder, "quarnel-8" + extension)))
                for kind, call in calls:
                    # The poster at the video's size, of one telling frame.
                    if kind == "poster":
                        self.assertIn(poster_frame, call)
                        self.assertEqual("--size 640x360" in call, "--size" in options)
                    else:
                        self.assertIn(" ".join(options), call)

    def test_no_page_without_its_videos(self):
        cases = [
            ("ffmpeg missing", {"path": os.path.join(self.scratch, "empty")}, "ffmpeg is not installed"),
            ("the render failing", {"fails": True}, "quarnel-render ended with status 2"),
        ]
        for name, how, reason in cases:
            with self.subTest(name):
                shutil.rmtree(self.folder, ignore_errors=True)
                os.makedirs(self.folder)
                with open(os.path.join(self.folder, "index.html"), "w") as file:
                    file.write("the old lesson")
                result = self.lesson("8", "11", **how)
                self.assertEqual(result.returncode, 2)
                # The render's own line may come before; the lesson's is one line, and the last.
                lines = [line for line in result.stderr.splitlines() if line.startswith("script/lesson:")]
                self.assertEqual(len(lines), 2 if name == "the render failing" else 1, result.stderr)
                self.assertIn(reason, lines[-1])
                self.assertIn("no page written", lines[-1])
                with open(os.path.join(self.folder, "index.html")) as file:
                    self.assertEqual(file.read(), "the old lesson")

    def test_words_are_shown_as_text_and_tracks_travel_inside_the_page(self):
        result = self.lesson("8")
        self.assertEqual(result.returncode, 0, result.stderr)
        text, links = self.read_page()
        self.assertNotIn("<script>alert", text)
        self.assertNotIn("<b>shortcut", text)
        self.assertEqual(links.titles, ['Sequence 8A <b>shortcut</b> & "five" windings'])
        self.assertEqual(
            links.captions,
            [
                "The wire turns blue & the charges start: <script>alert(1)</script> is words here.",
                "Die Ladungen nehmen die Abkürzung über fünf Windungen.",
            ],
        )
        # The tracks inside the page are the files beside the video, byte for byte.
        # The captions of each language, the page's own (the video's file) first, then the chapters.
        tracks = [address for address in links.addresses if address.startswith("data:text/vtt")]
        names = ["quarnel-8.vtt"] + ["quarnel-8.%s.vtt" % other for other in shipped_languages()]
        for address, name in zip(tracks, names[:1] + names[1:] + ["quarnel-8.chapters.vtt"]):
            with open(os.path.join(self.folder, name), "rb") as file:
                self.assertEqual(page.base64.b64decode(address.split(",", 1)[1]), file.read(), name)
        self.assertEqual(len(tracks), 2 + len(shipped_languages()))
        with open(os.path.join(self.folder, "quarnel-8.chapters.vtt"), encoding="utf-8") as file:
            chapters = file.read()
        self.assertTrue(chapters.startswith("WEBVTT"))
        self.assertIn("Step 2:", chapters)

    def test_a_page_in_every_shipped_language_the_asked_one_first_and_arabic_right_to_left(self):
        # A checkout of its own: this generator, the real words and two fixture catalogues.
        checkout = os.path.join(self.scratch, "checkout")
        shutil.copytree(os.path.join(CHECKOUT, "tools", "lesson"), os.path.join(checkout, "tools", "lesson"))
        os.symlink(os.path.join(CHECKOUT, "Data"), os.path.join(checkout, "Data"))
        os.mkdir(os.path.join(checkout, "po"))
        with open(os.path.join(CHECKOUT, "po", "quarnel.pot"), encoding="utf-8") as file:
            template = file.read()
        translations = {
            "ar": {"8.1 title": "ملف بستة أشرطة برتقالية", "lesson language": "العربية", "lesson steps": "الخطوات"},
            "zh_CN": {"8.1 title": "带六条橙色带的线圈", "lesson language": "简体中文"},
        }
        for language, texts in translations.items():
            catalogue = template.replace('"Language: \\n"', '"Language: %s\\n"' % language)
            for context, text in texts.items():
                at = catalogue.index('msgctxt "%s"' % context)
                empty = catalogue.index('msgstr ""', at)
                catalogue = catalogue[:empty] + 'msgstr "%s"' % text + catalogue[empty + len('msgstr ""') :]
            with open(os.path.join(checkout, "po", language + ".po"), "w", encoding="utf-8") as file:
                file.write(catalogue)
        with open(os.path.join(checkout, "po", "LINGUAS"), "w") as file:
            file.write("zh_CN ar\n")
        environment = dict(os.environ, RENDER_LOG=self.log, PATH=self.tools)
        command = [sys.executable, os.path.join(checkout, "tools", "lesson", "lesson.py"), "8", "--lang", "ar"]
        command += ["--out", self.folder, "--build", self.build]
        result = subprocess.run(command, cwd=self.scratch, env=environment, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("--lang ar", self.renders()[0][1])
        names = sorted(os.listdir(self.folder))
        for name in ("index.html", "index.en.html", "index.zh_CN.html", "quarnel-8.vtt", "quarnel-8.en.vtt",
                     "quarnel-8.zh_CN.vtt", "quarnel-8.chapters.vtt", "quarnel-8.chapters.zh_CN.vtt"):
            self.assertIn(name, names)
        pages = {}
        for language, name in (("ar", "index.html"), ("en", "index.en.html"), ("zh_CN", "index.zh_CN.html")):
            with open(os.path.join(self.folder, name), encoding="utf-8") as file:
                pages[language] = file.read()
        # Arabic right to left, the others left to right, each in its own words, English where
        # its catalogue has none.
        self.assertIn('<html lang="ar" dir="rtl">', pages["ar"])
        self.assertIn('<html lang="zh-CN" dir="ltr">', pages["zh_CN"])
        self.assertIn('<html lang="en" dir="ltr">', pages["en"])
        self.assertIn("ملف بستة أشرطة برتقالية", pages["ar"])
        self.assertIn("带六条橙色带的线圈", pages["zh_CN"])
        self.assertIn("A coil with six orange bands", pages["en"])
        self.assertIn(">الخطوات</h3>", pages["ar"])
        self.assertIn(">Steps</h3>", pages["zh_CN"])
        # The switch names each language in itself, the page's own marked; the captions tracks
        # are one a language, the page's first, none shown by default.
        for language, text in pages.items():
            self.assertIn('hreflang="zh-CN">简体中文</a>', text.replace(' aria-current="page"', ""))
            self.assertIn(">العربية</a>", text)
            tracks = [line for line in text.splitlines() if line.startswith('<track kind="captions"')]
            self.assertEqual(len(tracks), 3, language)
            self.assertIn('srclang="%s"' % language.replace("_", "-"), tracks[0])
            self.assertNotIn("default", "".join(tracks))
        self.assertIn('aria-current="page">العربية</a>', pages["ar"])

    def test_wrong_arguments_are_refused_before_any_work(self):
        cases = [
            (["13"], "a sequence is 1 to 12 or all"),
            (["eight"], "a sequence is 1 to 12 or all"),
            (["8", "--from", "5"], "--from is not for a lesson"),
            (["8", "--shard", "1/2"], "--shard is not for a lesson"),
            (["8", "--size"], "--size needs a value"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = self.lesson(*arguments)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn("(script/lesson --help for the usage)", result.stderr)
                self.assertFalse(os.path.exists(self.folder))
                self.assertEqual(self.renders(), [])


# A render that must not run: it notes that it was called, and fails.
FORBIDDEN_RENDER = r"""#!/bin/sh
echo "$*" >> "$RENDER_LOG.forbidden"
exit 3
"""


class LiveLessonFiles(LessonFolder):
    """script/lesson --live: the pages and the two scripts they share, made without the render."""

    def setUp(self):
        super().setUp()
        # A stand-in engine: the live page copies it as it is.
        self.engine = os.path.join(self.scratch, "engine.js")
        with open(self.engine, "w") as file:
            file.write("var QuarnelModule = function () {};\n")

    def live(self, *arguments, **how):
        return self.lesson(*arguments, "--live", "--engine", self.engine, **how)

    def forbid_render(self):
        with open(os.path.join(self.build, "quarnel-render"), "w") as file:
            file.write(FORBIDDEN_RENDER)

    def forbidden_calls(self):
        path = self.log + ".forbidden"
        return open(path).read() if os.path.exists(path) else ""

    def test_a_live_lesson_renders_nothing_and_its_pages_share_the_engine_under_their_policy(self):
        self.forbid_render()
        result = self.live("8", "11")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.forbidden_calls(), "", "quarnel-render was run")
        pages = ["index.html"] + ["index.%s.html" % language for language in shipped_languages()]
        self.assertEqual(
            sorted(os.listdir(self.folder)), sorted([".lesson-made", "quarnel-web.js", "quarnel-live.js"] + pages)
        )
        with open(os.path.join(self.folder, "quarnel-web.js")) as file, open(self.engine) as engine:
            self.assertEqual(file.read(), engine.read())
        with open(os.path.join(self.folder, "quarnel-live.js"), encoding="utf-8") as file:
            player = file.read()
        # The lesson's part first, then the web edition's page script that drives the stage.
        self.assertLess(player.index("quarnel-step"), player.index("function connect(module)"))
        self.assertIn("live-11\tlive\nlive-8\tlive\n", self.read_record())
        self.assertRegex(result.stdout, r": 2 sequences, 7 steps, 1:01 played live, 0\.\d MB in all\n$")

        text, links = self.read_page()
        # No inline script runs: the words are data blocks, the scripts are the folder's two
        # files; the one inline style is allowed by its hash.
        self.assertEqual(re.findall(r"<script[^>]*>", text),
                         ['<script type="application/json" id="words">',
                          '<script type="application/json" id="timelines">', '<script src="quarnel-web.js">',
                          '<script src="quarnel-live.js">'])
        policy = html.unescape(re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', text).group(1))
        style = re.search(r"<style>(.*?)</style>", text, re.S).group(1)
        self.assertEqual(
            policy.split("; "),
            ["default-src 'none'", "script-src 'self' 'wasm-unsafe-eval'", "style-src %s" % page.source_hash(style),
             "connect-src data:", "base-uri 'none'", "form-action 'none'"],
        )
        # One stage, in the first section; each step a link that plays the scene from there, and
        # opens the page at it elsewhere.
        self.assertEqual(text.count('id="canvas"'), 1)
        self.assertLess(text.index('id="canvas"'), text.index('id="sequence-11"'))
        self.assertIn('href="#seq=11&amp;step=3" data-sequence="11" data-step="3"', text)
        self.assertNotIn("<video", text)
        self.assertNotIn(".mp4", text)
        # The words stay text, the file's words the page's.
        self.assertEqual(links.titles[0], 'Sequence 8A <b>shortcut</b> & "five" windings')
        self.assertIn("The wire turns blue & the charges start: <script>alert(1)</script> is words here.",
                      links.captions)
        # The sequences' words for the stage, the engine having none: the words file's, "<" kept
        # from closing the data block, the cues the simulator's captions by frame.
        block = re.search(r'id="timelines">(.*?)</script>', text, re.S).group(1)
        self.assertNotIn("<", block)
        timelines = json.loads(block)
        self.assertEqual(timelines["8"]["title"], 'A <b>shortcut</b> & "five" windings')
        self.assertEqual(timelines["8"]["steps"]["2"]["title"], "Across the bands — straight on")
        cues = timelines["11"]["steps"]["1"]["cues"]
        self.assertEqual((cues[0]["first"], cues[0]["lines"]), (1, ["Red charges run from the battery's",
                                                                     "+ side through the coil."]))
        self.assertEqual(cues[1]["first"], cues[0]["last"] + 1)
        words = json.loads(re.search(r'id="words">(.*?)</script>', text, re.S).group(1))
        self.assertEqual(words["page"]["step-of"], "Step {step} of {steps}")
        self.assertEqual(words["page"]["scene"], "The scene of sequence {sequence}: {title}")

    def test_a_lesson_grows_from_videos_to_live_and_back(self):
        old_video = self.lesson("8")
        self.assertEqual(old_video.returncode, 0, old_video.stderr)
        video_files = {name for name in os.listdir(self.folder) if name.startswith("quarnel-8")}
        self.renders()
        self.forbid_render()

        # Live, the video already there stays, as a file to download with its tracks.
        result = self.live("11")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.forbidden_calls(), "")
        self.assertLessEqual(video_files, set(os.listdir(self.folder)))
        text, links = self.read_page()
        self.assertEqual(re.findall(r'<section class="sequence" id="sequence-(\d+)"', text), ["8", "11"])
        self.assertIn("The video of this sequence, to download: ", text)
        for name in ("quarnel-8.mp4", "quarnel-8.vtt", "quarnel-8.chapters.vtt", "quarnel-8.jpg"):
            self.assertIn(name, links.addresses)
        self.assertNotIn("quarnel-11.mp4", text)
        # The poster is shown, so the policy lets the folder's pictures in.
        self.assertIn("img-src 'self'", text)
        for address in links.addresses:
            if not address.startswith("#"):
                self.assertTrue(os.path.isfile(os.path.join(self.folder, urllib.parse.unquote(address))), address)

        # Live again, for sequence 11 alone: the others' files go, with the line that names them.
        result = self.live("11", "--only")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("script/lesson: removed what the page no longer shows: quarnel-8.", result.stderr)
        self.assertFalse(any(name.startswith("quarnel-8") for name in os.listdir(self.folder)))

        # A page of videos keeps the sequences that have one: a live-only sequence leaves it, and
        # so do the live pages' scripts.
        with open(os.path.join(self.build, "quarnel-render"), "w") as file:
            file.write(STAND_IN_RENDER)
        result = self.lesson("8")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("script/lesson: sequence 11 left the page: it has no video (name it to make its video)",
                      result.stderr)
        self.assertIn("quarnel-live.js, quarnel-web.js", result.stderr)
        text, _ = self.read_page()
        self.assertEqual(re.findall(r'<section class="sequence" id="sequence-(\d+)"', text), ["8"])
        self.assertNotIn("live-11", self.read_record())

    def test_live_refusals_leave_the_folder_as_it_was(self):
        self.forbid_render()
        os.makedirs(self.folder)
        with open(os.path.join(self.folder, "index.html"), "w") as file:
            file.write("the old lesson")
        cases = [
            (["8", "--live", "--size", "640x360"], 1, "script/lesson: --size is for the videos, and a live lesson "
             "makes none (leave out --live for videos) (script/lesson --help for the usage)"),
            (["8", "--live", "--engine", os.path.join(self.scratch, "none.js")], 2,
             "script/lesson: the live scene's engine %s is not built (script/build-web builds it)"
             % os.path.join(self.scratch, "none.js")),
        ]
        for arguments, status, line in cases:
            with self.subTest(arguments=arguments):
                result = self.lesson(*arguments)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stderr, line + "\n")
                self.assertEqual(os.listdir(self.folder), ["index.html"])
                self.assertEqual(self.forbidden_calls(), "")


class PageText(unittest.TestCase):
    def test_names_and_times(self):
        for name, address in [
            ("quarnel-8.mp4", "quarnel-8.mp4"),
            ("a b#c?.mp4", "a%20b%23c%3F.mp4"),
            ("Übung 1.mp4", "%C3%9Cbung%201.mp4"),
        ]:
            self.assertEqual(page.url(name), address)
        for seconds, clock, length in [
            (0, "0:00", "0:01"),
            (1.0333, "0:01", "0:01"),
            (59.99, "0:59", "0:59"),
            (61.5, "1:01", "1:01"),
            (3600, "60:00", "60:00"),
        ]:
            self.assertEqual((page.clock(seconds), page.length(seconds)), (clock, length))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
