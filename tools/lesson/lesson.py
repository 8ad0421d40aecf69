#!/usr/bin/env python3
"""Makes a lesson folder: the videos of the sequences asked for, a poster picture of each, their
caption and chapter tracks, and index.html, the page that shows them with their steps. Or, with
--live, a page whose sections play the scene itself in the browser: no video and no picture is
rendered, and the folder holds the pages and two script files they share, the web edition's
engine and the player.

The steps and their frames come from `quarnel-sim N --timeline`, the titles and captions from the
words file, the tracks from the tools that write them for the videos; this program only puts them
together. Every option is checked, the render's by the render itself, before the folder is
touched. A lesson grows: the sequences already in the folder (a video's, or a live page's as its
record says) stay on the page, unless --only names the ones to keep, and then the files of the
others are removed with a line that names them. A live page keeps a video that is in the folder
as a file to download; a page of videos keeps only the sequences that have one.
Every file is written under a temporary name in the folder and renamed when whole.
"""

import argparse
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page  # noqa: E402  (the page beside this file)

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
# The web edition's page: its stage and its script, which a live page takes.
WEB_PAGE = os.path.join(CHECKOUT, "app", "web", "page")


def web_page():
    """The web edition's page builder (app/web/page/assemble.py), read only for a live page."""
    if WEB_PAGE not in sys.path:
        sys.path.insert(0, WEB_PAGE)
    import assemble

    return assemble

SEQUENCES = range(1, 13)
PROGRAM = "script/lesson"
# The live scene's pace: one frame each 1/30 s, as the videos are made.
LIVE_FPS = 30

# quarnel-render options that take a value; any other option given is passed on alone.
RENDER_VALUE_OPTIONS = {"--size", "--jobs", "--crf", "--fps", "--antialias", "--captions", "--quality", "--lang"}
# Options that would make a video other than the whole sequence from frame 1 at the page's
# times, or name files this program names itself.
REFUSED_OPTIONS = {"--from", "--to", "--steps", "--shard", "--out", "--join", "--format", "--resume"}
# The options that shape the pictures, given to the poster's render as well.
PICTURE_OPTIONS = {"--size", "--antialias", "--preview"}

# The poster shows the frame halfway through the sequence, where what it shows is under way
# with the charges running, unless a better one was found by looking: sequence 2's middle has
# no charges yet, sequence 3's looks down the coil end on, sequence 12's arrow is hidden there.
POSTER_FRAMES = {2: 3780, 3: 490, 12: 1200}

# Names this program writes into the folder: what an older lesson left under one of these and
# the new page does not use is stale. Other files of the folder are the user's and stay.
LANGUAGE_PART = r"(\.[a-z]{2,3}(_[A-Z]{2})?)?"
# The live pages' shared scripts: the engine (the web edition's module, its wasm inside) and the
# player (this page's part and the web edition's page script, in one file).
ENGINE = "quarnel-web.js"
PLAYER = "quarnel-live.js"
# The engine as the web build makes it for pages that hold their words themselves.
BUILT_ENGINE = "quarnel-web-bare.js"
OWN_NAMES = re.compile(
    r"^(index%s\.html|\.lesson-made|%s|%s|quarnel-\d+(\.mp4|\.jpg|%s\.vtt|\.chapters%s\.vtt))$"
    % (LANGUAGE_PART, re.escape(ENGINE), re.escape(PLAYER), LANGUAGE_PART, LANGUAGE_PART)
)
TEMPORARY_PREFIX = ".lesson-tmp-"
# How each video and poster was made (options, frame), so that one made otherwise is made again,
# and which sequences a live page plays ("live-N", "live").
MADE_RECORD = ".lesson-made"
LIVE_RECORD = "live-%d"


class LessonError(Exception):
    """A reason the lesson cannot be made, said in one line; the exit status comes with it."""

    def __init__(self, message, status=2):
        super().__init__(message)
        self.status = status


def option_groups(options):
    """Render options as [option] or [option, value] groups."""
    groups = []
    index = 0
    while index < len(options):
        width = 2 if options[index] in RENDER_VALUE_OPTIONS else 1
        groups.append(options[index : index + width])
        index += width
    return groups


# -- reading --------------------------------------------------------------------------------


def run_tool(command, cwd):
    """A tool's standard output, or None when it fails (the tool then says why on stderr)."""
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, text=True)
    if result.returncode != 0:
        return None
    return result.stdout


def read_timeline(simulator, checkout, number):
    """The steps as (K, FIRST, LAST) and the frames the sequence runs."""
    output = run_tool([simulator, str(number), "--timeline"], checkout)
    if output is None:
        raise LessonError("%s %d --timeline failed" % (simulator, number))
    lines = re.finditer(r"^step (\d+) (\d+) (\d+)$", output, re.M)
    steps = [tuple(int(number) for number in line.groups()) for line in lines]
    ran = re.search(r"^frames=(\d+) done=1$", output, re.M)
    if not steps or not ran:
        raise LessonError("sequence %d has no step timeline (it does not end by itself)" % number)
    return steps, int(ran.group(1))


def read_cues(text, fps):
    """The cues of a WebVTT text as page.Cue, each from the frame its time begins (frame 1 at 0)
    to the last frame before its end, its lines as text."""
    cues = []
    for block in text.replace("\r\n", "\n").split("\n\n"):
        lines = block.strip("\n").split("\n")
        for index, line in enumerate(lines):
            timing = re.match(r"([\d:.]+)\s+-->\s+([\d:.]+)", line)
            if timing:
                start, end = (seconds(time) for time in timing.groups())
                lines = [html.unescape(cue_line) for cue_line in lines[index + 1 :]]
                cues.append(page.Cue(first=round(start * fps) + 1, last=round(end * fps), lines=lines))
                break
    return cues


def seconds(time):
    """A WebVTT time ([HH:]MM:SS.mmm) in seconds."""
    value = 0.0
    for part in time.split(":"):
        value = value * 60 + float(part)
    return value


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def is_webvtt(text):
    return text is not None and text.startswith("WEBVTT")


# -- writing --------------------------------------------------------------------------------


def write_whole(path, text):
    """Writes a file (text, or bytes as they are) under a temporary name beside it, then renames
    it: never a torn file."""
    folder = os.path.dirname(path)
    descriptor, temporary = tempfile.mkstemp(prefix=TEMPORARY_PREFIX, dir=folder)
    try:
        if isinstance(text, bytes):
            file = os.fdopen(descriptor, "wb")
        else:
            file = os.fdopen(descriptor, "w", encoding="utf-8", newline="\n")
        with file:
            file.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def newest_input(paths):
    return max((os.path.getmtime(p) for p in paths if os.path.exists(p)), default=0)


class Lesson:
    """One run: the folder, the tools, the options, and the record of what was made how."""

    def __init__(self, checkout, build, folder, render_options, words_path=None, language="en"):
        self.removed = []
        self.checkout = checkout
        self.render = os.path.join(build, "quarnel-render")
        self.simulator = os.path.join(build, "quarnel-sim")
        self.exporter = os.path.join(build, "words_export")
        self.language = language
        self.folder = folder
        # Smooth edges unless asked otherwise: the setting the render's measurements favour.
        if "--antialias" not in render_options and "--preview" not in render_options:
            render_options = ["--antialias", "2"] + render_options
        self.render_options = render_options
        self.fps = 30
        for group in option_groups(render_options):
            if group[0] == "--fps":
                self.fps = int(group[1])
        self.words_path = words_path or os.path.join(checkout, "Data", "words", "en.txt")
        # The page's languages: the one asked for first, then English and every shipped one.
        shipped = (run_tool([self.exporter, "--languages"], checkout) or "en\n").split()
        self.languages = [language] + [other for other in shipped if other != language]
        self.words = {other: self.read_language(other) for other in self.languages}
        # The page's own words a language's file lacks are the checkout's English ones.
        english = self.read_language("en", own=True)
        for words in self.words.values():
            words["lesson"] = dict(english.get("lesson", {}), **words.get("lesson", {}))
        self.catalogues = [
            os.path.join(checkout, "po", other + ".po") for other in self.languages if other != "en"
        ]
        self.made = self.read_made()
        self.used = {"index.html", MADE_RECORD}

    def read_made(self):
        made = {}
        try:
            with open(os.path.join(self.folder, MADE_RECORD), encoding="utf-8") as file:
                for line in file:
                    name, _, options = line.rstrip("\n").partition("\t")
                    made[name] = options
        except OSError:
            pass
        return made

    def options_line(self):
        """The options that shape the video (not how many workers make it, nor what they print)."""
        groups = option_groups(self.render_options)
        return " ".join(" ".join(group) for group in groups if group[0] not in ("--jobs", "--quiet"))

    def out_of_date(self, name, how):
        """A file is made again when missing, older than the build or the words, or made otherwise."""
        path = os.path.join(self.folder, name)
        if not os.path.exists(path) or self.made.get(name) != how:
            return True
        return os.path.getmtime(path) < newest_input([self.render, self.simulator, self.words_path] + self.catalogues)

    def record(self, name, how):
        """Notes how a file was made, at once, so that a run stopped half-way keeps what it made."""
        self.made[name] = how
        self.write_made()

    def poster_line(self, frame):
        return " ".join(["frame %d" % frame] + self.picture_options())

    def picture_options(self):
        groups = option_groups(self.render_options)
        return [part for group in groups if group[0] in PICTURE_OPTIONS for part in group]

    def check_render_options(self, number):
        """The render's own check of the options, before anything is written: its line says what
        is wrong, and its status (1) becomes the lesson's."""
        scratch = tempfile.mkdtemp(prefix="quarnel-lesson-check-")
        try:
            command = [self.render, str(number), "--out", os.path.join(scratch, "quarnel-%d.mp4" % number)]
            status = subprocess.run(command + self.render_options + ["--check"], cwd=self.checkout).returncode
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        if status != 0:
            raise LessonError("", status)

    def sequences_in_folder(self):
        """The sequences whose video is in the folder already."""
        if not os.path.isdir(self.folder):
            return set()
        found = set()
        for name in os.listdir(self.folder):
            match = re.fullmatch(r"quarnel-(\d+)\.mp4", name)
            if match and int(match.group(1)) in SEQUENCES:
                found.add(int(match.group(1)))
        return found

    def live_in_folder(self):
        """The sequences the folder's live page played, as its record says."""
        return {number for number in SEQUENCES if self.made.get(LIVE_RECORD % number) == "live"}

    def fps_of(self, name):
        """The frame rate a video of the folder was made at: its record's --fps, else 30."""
        words = self.made.get(name, "").split()
        for index, word in enumerate(words[:-1]):
            if word == "--fps" and words[index + 1].isdigit():
                return int(words[index + 1])
        return 30

    def make_video(self, number, name):
        if shutil.which("ffmpeg") is None:
            raise LessonError(
                "sequence %d: the video cannot be made: ffmpeg is not installed "
                "(install the Debian package ffmpeg); no page written" % number
            )
        print("%s: making the video of sequence %d" % (PROGRAM, number), file=sys.stderr, flush=True)
        command = [self.render, str(number), "--out", os.path.join(self.folder, name)] + self.render_options
        status = subprocess.run(command, cwd=self.checkout).returncode
        if status != 0:
            raise LessonError(
                "sequence %d: the video could not be made (quarnel-render ended with status %d); "
                "no page written" % (number, status)
            )
        self.record(name, self.options_line())

    def write_made(self):
        lines = "".join("%s\t%s\n" % (name, options) for name, options in sorted(self.made.items()))
        write_whole(os.path.join(self.folder, MADE_RECORD), lines)

    def make_poster(self, number, frame, name):
        """One frame rendered as a JPEG picture, moved into the folder under its own name."""
        scratch = tempfile.mkdtemp(prefix=TEMPORARY_PREFIX, dir=self.folder)
        try:
            command = [self.render, str(number), "--from", str(frame), "--to", str(frame), "--jobs", "1"]
            command += ["--format", "jpg", "--quality", "88", "--quiet", "--out", scratch]
            command += self.picture_options()
            status = subprocess.run(command, cwd=self.checkout).returncode
            picture = os.path.join(scratch, "frame_%05d.jpg" % frame)
            if status != 0 or not os.path.exists(picture):
                raise LessonError("sequence %d: the poster (frame %d) could not be made" % (number, frame))
            os.replace(picture, os.path.join(self.folder, name))
            self.record(name, self.poster_line(frame))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    def read_language(self, language, own=False):
        """The words of a language as the programs read them, English where it has none."""
        command = [self.exporter, language] + ([] if own else [self.words_path])
        text = run_tool(command, self.checkout)
        if text is None:
            raise LessonError("the words in %s cannot be read (%s)" % (language, " ".join(command[1:])))
        return json.loads(text)

    def track(self, number, kind, name, fps, language="en"):
        """A WebVTT track of the sequence written into the folder, as the simulator prints it."""
        command = [self.simulator, str(number), "--" + kind, "--fps", str(fps), "--lang", language]
        text = run_tool(command, self.checkout)
        if not is_webvtt(text):
            raise LessonError("sequence %d: no %s: %s gave no WebVTT" % (number, kind, " ".join(command[1:])))
        write_whole(os.path.join(self.folder, name), text)

    def sequence(self, number, kept=False, live=False):
        """A sequence of the pages: made (or kept while up to date) when it was named; `kept`, one
        that was in the folder already and is not named: its files stay as they are. Live, no
        video or picture is made: a video the folder has (with its poster) is kept, as a file to
        download. The sequence as each language's page shows it, by language."""
        steps, frames = read_timeline(self.simulator, self.checkout, number)
        video = "quarnel-%d.mp4" % number
        poster = "quarnel-%d.jpg" % number
        captions = "quarnel-%d.vtt" % number
        chapters = "quarnel-%d.chapters.vtt" % number
        if live:
            self.used.add(LIVE_RECORD % number)
            self.made[LIVE_RECORD % number] = "live"
            if not os.path.exists(os.path.join(self.folder, video)):
                return self.language_pages(number, steps, frames, self.fps, live=True)
            kept = True
        self.used |= {video, poster, captions, chapters}
        captions_path = os.path.join(self.folder, captions)
        # The render replaces the captions beside the video when the video is whole, and removes
        # them for a video without; a failed render leaves both as they were.
        if not kept and self.out_of_date(video, self.options_line()):
            self.make_video(number, video)
        fps = self.fps_of(video) if kept else self.fps
        frame = min(POSTER_FRAMES.get(number, frames // 2), frames)
        poster_path = os.path.join(self.folder, poster)
        if live:
            poster = poster if os.path.exists(poster_path) else None
        elif not (kept and os.path.exists(poster_path)) and self.out_of_date(poster, self.poster_line(frame)):
            self.make_poster(number, frame, poster)
        # Gone from beside a video that was kept: the simulator's, the same cues from frame 1.
        if not os.path.exists(captions_path):
            self.track(number, "captions", captions, fps, self.language)
        # Each language's captions (the render writes them beside the video) and chapters.
        tracks = {}
        chapter_files = {}
        for language in self.languages:
            # The asked-for language's are the video's own captions file; the render writes its
            # NAME.LANG.vtt too, which stays.
            own = captions if language == self.language else "quarnel-%d.%s.vtt" % (number, language)
            self.used.add("quarnel-%d.%s.vtt" % (number, language))
            if not os.path.exists(os.path.join(self.folder, own)):
                self.track(number, "captions", own, fps, language)
            tracks[language] = read_text(os.path.join(self.folder, own))
            chapter_files[language] = chapters if language == self.language else "quarnel-%d.chapters.%s.vtt" % (
                number,
                language,
            )
            self.track(number, "chapters", chapter_files[language], fps, language)
            self.used |= {own, chapter_files[language]}
        return self.language_pages(
            number, steps, frames, fps, live, video, poster, frame, tracks, chapter_files
        )

    def language_pages(
        self, number, steps, frames, fps, live, video=None, poster=None, frame=0, tracks=None, chapter_files=None
    ):
        """The sequence as each language's page shows it, by language; without a video, neither
        tracks nor files."""
        pages = {}
        for language in self.languages:
            words = self.words[language]
            sequence_words = words.get("sequences", {}).get(str(number), {})
            step_words = sequence_words.get("steps", {})
            order = [language] + [other for other in self.languages if other != language]
            pages[language] = page.Sequence(
                number=number,
                title=sequence_words.get("title", ""),
                about=sequence_words.get("about", ""),
                frames=frames,
                fps=fps,
                video=video,
                video_type="video/mp4",
                poster=poster,
                poster_frame=frame,
                captions=None
                if video is None
                else "quarnel-%d.vtt" % number
                if language == self.language
                else "quarnel-%d.%s.vtt" % (number, language),
                chapters=chapter_files[language] if video else None,
                captions_text=tracks[language] if video else "",
                chapters_text=read_text(os.path.join(self.folder, chapter_files[language])) if video else "",
                steps=[
                    page.Step(
                        number=k,
                        first=first,
                        last=last,
                        title=step_words.get(str(k), {}).get("title", ""),
                        # A caption shared with the step before is shown there once.
                        caption=""
                        if step_words.get(str(k), {}).get("shares")
                        else step_words.get(str(k), {}).get("caption", ""),
                    )
                    for k, first, last in steps
                ],
                caption_tracks=[
                    (other, self.words[other].get("lesson", {}).get("language", other), tracks[other])
                    for other in order
                ]
                if video
                else [],
                texts=words.get("lesson", {}),
                live=live,
                cues=self.live_cues(number, language) if live else [],
            )
        return pages

    def live_cues(self, number, language):
        """The captions' cues as the live scene shows them, by frame at the scene's pace: the
        simulator's, which the videos' are."""
        command = [self.simulator, str(number), "--captions", "--fps", str(LIVE_FPS), "--lang", language]
        text = run_tool(command, self.checkout)
        if not is_webvtt(text):
            raise LessonError("sequence %d: no captions: %s gave no WebVTT" % (number, " ".join(command[1:])))
        return read_cues(text, LIVE_FPS)

    def page_name(self, language):
        return "index.html" if language == self.language else "index.%s.html" % language

    def write_pages(self, sequences, live=False):
        """The page in each language, the asked-for one as index.html, each with the switch."""
        for language in self.languages:
            switch = [
                (other, self.words[other].get("lesson", {}).get("language", other), self.page_name(other), other == language)
                for other in self.languages
            ]
            texts = self.words[language].get("lesson", {})
            text = page.lesson_page(
                [pages[language] for pages in sequences], texts, language, switch, self.live_part(texts) if live else None
            )
            self.used.add(self.page_name(language))
            write_whole(os.path.join(self.folder, self.page_name(language)), text)

    def live_part(self, texts):
        """What a live page holds beside its sections, in the words of its language: the web
        edition's stage and the player's words, named as page.js names them."""
        with_step = {"step": said_as(texts, "step", "step"), "step-of": said_as(texts, "step-of", "step")}
        keys = ("play", "pause", "previous", "next", "restart", "captions", "full-screen", "controls", "ended")
        keys += ("no-script", "no-webgl", "failed", "steps")
        words = {"page": dict({key: texts.get(key, "") for key in keys}, **with_step)}
        words["page"]["scene"] = said_as(texts, "scene", "sequence")
        words["page"]["sequence"] = said_as(texts, "sequence", "sequence")
        assemble = web_page()
        try:
            stage = assemble.stage(words, self.language)
            style = assemble.stage_style()
        except assemble.PageError as error:
            raise LessonError(str(error))
        return page.Live(stage=stage, stage_style=style, words_json=assemble.words_json(words), scripts=[ENGINE, PLAYER])

    def write_live_files(self, engine):
        """The engine and the player beside the pages, each written only when it changed (a page
        open in a browser keeps what it loaded)."""
        player = read_text(os.path.join(HERE, "live.js")) + "\n" + read_text(os.path.join(WEB_PAGE, "page.js"))
        with open(engine, "rb") as file:
            files = {ENGINE: file.read(), PLAYER: player.encode("utf-8")}
        for name, data in files.items():
            self.used.add(name)
            path = os.path.join(self.folder, name)
            try:
                with open(path, "rb") as file:
                    if file.read() == data:
                        continue
            except OSError:
                pass
            write_whole(path, data)

    def remove_stale(self):
        """Removes what an older lesson left that this page does not use, and stray temporaries."""
        for name in os.listdir(self.folder):
            path = os.path.join(self.folder, name)
            if name.startswith(TEMPORARY_PREFIX):
                shutil.rmtree(path) if os.path.isdir(path) else os.unlink(path)
            elif OWN_NAMES.match(name) and name not in self.used:
                os.unlink(path)
                self.removed.append(name)
        stale = [name for name in self.made if name not in self.used]
        if stale:
            for name in stale:
                del self.made[name]
            self.write_made()


def said_as(texts, key, name):
    """A text of the lesson's words with its {number} named as page.js names it ({step})."""
    return texts.get(key, "").replace("{number}", "{%s}" % name)


class Parser(argparse.ArgumentParser):
    """Wrong arguments end with status 1, as they do for the other commands of the project."""

    def error(self, message):
        self.exit(1, "%s: %s (%s --help for the usage)\n" % (self.prog, message, self.prog))


def parse_arguments(arguments):
    parser = Parser(
        prog=PROGRAM,
        usage="%(prog)s [SEQUENCE...|all] [--out FOLDER] [--lang LANG] [--only] [--live | RENDER OPTION...]",
        description="Makes a lesson: the videos of the sequences with their captions and chapters, "
        "and FOLDER/index.html, a page with every sequence's video, steps and transcript. With --live, "
        "a page whose sections play the scene itself in the browser, made in seconds with no video.",
        epilog="RENDER OPTION: options of quarnel-render for the videos, for example --size 1280x720, "
        "--jobs N or --crf N. A live page makes no video and takes none of them; a video already in "
        "the folder stays beside it, as a file to download.",
    )
    parser.add_argument("sequences", nargs="*", metavar="SEQUENCE", help="1 to 12, or all (default: all)")
    parser.add_argument("--out", default="lesson", metavar="FOLDER", help="the folder (default ./lesson)")
    parser.add_argument(
        "--lang",
        default="en",
        metavar="LANG",
        help="the language of index.html and of the videos' first captions (default en); the page is "
        "written in every shipped language besides, as index.LANG.html",
    )
    parser.add_argument(
        "--only",
        action="store_true",
        help="a page of the sequences named alone: the files of the folder's other sequences are removed "
        "(without it, the sequences already in the folder stay on the page)",
    )
    parser.add_argument(
        "--live",
        action="store_true",
        help="each section plays the scene itself in the browser, its steps choosing where: no video is "
        "made and nothing is rendered; the pages share two script files beside them (%s, the engine, "
        "and %s), and open from a folder, a USB stick or a web server" % (ENGINE, PLAYER),
    )
    # For tests: the build to take the tools from, a words file and an engine of their own.
    parser.add_argument("--build", metavar="FOLDER", help=argparse.SUPPRESS)
    parser.add_argument("--engine", metavar="FILE", help=argparse.SUPPRESS)
    parser.add_argument("--words", metavar="FILE", help=argparse.SUPPRESS)
    own, rest = parser.parse_known_args(arguments)
    render_options = []
    # Sequence numbers may come after render options: sort them out of what argparse left.
    index = 0
    while index < len(rest):
        option = rest[index]
        if not option.startswith("--"):
            own.sequences.append(option)
            index += 1
            continue
        name = option.split("=", 1)[0]
        if name in REFUSED_OPTIONS:
            parser.error("%s is not for a lesson: its videos are whole sequences named by the lesson" % name)
        if name in RENDER_VALUE_OPTIONS and "=" not in option:
            if index + 1 >= len(rest):
                parser.error("%s needs a value" % option)
            render_options += [option, rest[index + 1]]
            index += 2
        else:
            render_options += option.split("=", 1)
            index += 1
    numbers = []
    for word in own.sequences or ["all"]:
        if word == "all":
            numbers += list(SEQUENCES)
        elif word.isdigit() and int(word) in SEQUENCES:
            numbers.append(int(word))
        else:
            parser.error("a sequence is 1 to 12 or all, not %r" % word)
    if not re.fullmatch(r"[a-z]{2,3}(_[A-Z]{2})?", own.lang):
        parser.error("--lang %r: a language is named as its catalogue is (de, pt_BR)" % own.lang)
    own.numbers = sorted(set(numbers))
    own.render_options = render_options
    if own.live and render_options:
        parser.error(
            "%s is for the videos, and a live lesson makes none (leave out --live for videos)"
            % render_options[0].split("=", 1)[0]
        )
    for group in option_groups(render_options):
        if group[0] == "--fps" and not group[1].isdigit():
            parser.error("--fps needs a whole number")
    return own


def main(arguments):
    checkout = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    options = parse_arguments(arguments)
    build = os.path.abspath(options.build or os.path.join(checkout, "build"))
    folder = os.path.abspath(options.out)
    if os.path.exists(folder) and not os.path.isdir(folder):
        print(
            "%s: --out %s: it is a file, and a lesson is a folder (%s --help for the usage)"
            % (PROGRAM, options.out, PROGRAM),
            file=sys.stderr,
        )
        return 1
    try:
        words = os.path.abspath(options.words) if options.words else None
        # English is the render's own default: a video made before there were languages stays.
        language = [] if options.lang == "en" else ["--lang", options.lang]
        live = options.live
        lesson = Lesson(checkout, build, folder, [] if live else options.render_options + language, words, options.lang)
        # Everything checked before the folder is touched.
        if live:
            web_build = os.path.join(checkout, os.environ.get("WEB_BUILD_DIR") or "build-web")
            engine = os.path.abspath(options.engine or os.path.join(web_build, BUILT_ENGINE))
            if not os.path.isfile(engine):
                raise LessonError("the live scene's engine %s is not built (script/build-web builds it)" % engine)
        else:
            lesson.check_render_options(options.numbers[0])
        in_folder = lesson.sequences_in_folder() | (lesson.live_in_folder() if live else set())
        kept = set() if options.only else in_folder - set(options.numbers)
        # A page of videos shows only the sequences with one: a live page's others leave it.
        left = set() if live or options.only else lesson.live_in_folder() - in_folder - set(options.numbers)
        os.makedirs(folder, exist_ok=True)
        pages = [lesson.sequence(number, number in kept, live) for number in sorted(set(options.numbers) | kept)]
        if live:
            lesson.write_live_files(engine)
        lesson.write_pages(pages, live)
        if live:
            lesson.write_made()
        sequences = [sequence[options.lang] for sequence in pages]
        lesson.remove_stale()
        if left:
            print(
                "%s: sequence%s %s left the page: %s no video (name %s to make %s)"
                % (
                    PROGRAM,
                    "" if len(left) == 1 else "s",
                    ", ".join(str(number) for number in sorted(left)),
                    "it has" if len(left) == 1 else "they have",
                    "it" if len(left) == 1 else "them",
                    "its video" if len(left) == 1 else "their videos",
                ),
                file=sys.stderr,
            )
        if lesson.removed:
            print(
                "%s: removed what the page no longer shows: %s" % (PROGRAM, ", ".join(sorted(lesson.removed))),
                file=sys.stderr,
            )
    except LessonError as error:
        if str(error):
            print("%s: %s" % (PROGRAM, error), file=sys.stderr)
        return error.status
    except OSError as error:
        print("%s: %s: %s" % (PROGRAM, error.filename or folder, error.strerror), file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        # The render has stopped its workers and removed its temporaries; so have these files.
        return 130
    seconds = sum(sequence.frames / sequence.fps for sequence in sequences)
    steps = sum(len(sequence.steps) for sequence in sequences)
    if live:
        # Everything a copy of the folder needs: the pages, the two scripts, the videos kept.
        size = sum(os.path.getsize(os.path.join(folder, name)) for name in lesson.used if os.path.isfile(os.path.join(folder, name)))
        what = "%s played live, %.1f MB in all" % (page.length(seconds), size / 1e6)
    else:
        what = "%s of video" % page.length(seconds)
    print(
        "%s: %d sequence%s, %d steps, %s"
        % (os.path.join(folder, "index.html"), len(sequences), "" if len(sequences) == 1 else "s", steps, what)
    )
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
