"""The lesson page: one HTML file for the sequences of a lesson, with their videos or, live, with
the scene itself playing in the browser.

Everything taken from files (titles, descriptions, captions) is HTML-escaped and every file name
is URL-encoded here, so the page holds whatever the words file and the folder hold. The page
needs no network, and it reads as a transcript without the videos or the scene. With videos its
style and its one small script are inline. Live, one stage (the web edition's canvas, live words,
step bar and buttons) sits in the section being played, and the engine and the player are two
script files beside the pages that every language's page shares, under a policy that lets run
only these files of the page's own folder.
"""

import base64
import hashlib
import html
import json
import urllib.parse
from dataclasses import dataclass, field
from typing import Dict, List, Tuple


@dataclass
class Step:
    number: int  # K of `step K FIRST LAST`
    first: int  # its first frame, counted from 1 as the video's first frame
    last: int  # its last frame
    title: str  # what happens, at most 40 characters ("" when the words file has none)
    caption: str  # one or two short sentences ("" when the words file has none)


@dataclass
class Cue:
    first: int  # the first frame it is shown on, counted from 1
    last: int  # the last
    lines: List[str]  # its lines, as text


@dataclass
class Sequence:
    number: int
    title: str
    about: str  # what the sequence shows, a sentence or two
    frames: int  # the video's frames, from frame 1 to the one on which the sequence ends
    fps: int  # video frames a second
    video: str  # the video's file name in the lesson's folder
    video_type: str  # its MIME type, for the browser to choose before it loads anything
    poster: str  # a picture of a telling frame
    poster_frame: int  # which frame the poster shows
    captions: str  # the captions' WebVTT file beside the video
    chapters: str  # the chapters' WebVTT file, one cue per step
    captions_text: str  # what the captions file holds
    chapters_text: str  # what the chapters file holds
    steps: List[Step] = field(default_factory=list)
    # The captions in every language, the page's first: (code, its name in itself, WebVTT text).
    caption_tracks: List[Tuple[str, str, str]] = field(default_factory=list)
    texts: Dict[str, str] = field(default_factory=dict)  # the page's own words in its language
    # Live: the scene plays on the page; the video, when the folder has one, is there to download.
    live: bool = False
    cues: List[Cue] = field(default_factory=list)  # live, the captions' cues at the scene's pace

    @property
    def anchor(self):
        return "sequence-%d" % self.number

    @property
    def label(self):
        return said(self.texts, "sequence", number=self.number)

    @property
    def heading(self):
        return "%s: %s" % (self.label, self.title) if self.title else self.label

    def seconds(self, frame):
        """Where a frame begins in the video, in seconds (frame 1 at 0)."""
        return (frame - 1) / self.fps


@dataclass
class Live:
    """What a live page holds beside its sections: the stage's markup (in the words of the page's
    language) and style, the player's words as page.js reads them (JSON), and the script files
    beside the page, run in this order."""

    stage: str
    stage_style: str
    words_json: str
    scripts: List[str]


def said(texts, key, **values):
    """The page's text `key` in its language, each {name} filled in with `values`."""
    text = texts.get(key, "")
    for name, value in values.items():
        text = text.replace("{%s}" % name, str(value))
    return text


def bcp47(language):
    """A catalogue's language name as HTML names it: pt_BR is pt-BR."""
    return language.replace("_", "-")


def clock(seconds):
    """M:SS, the way players show a time (whole seconds, rounded down)."""
    whole = int(seconds)
    return "%d:%02d" % (whole // 60, whole % 60)


def length(seconds):
    """A running time as players show it: M:SS in whole seconds, rounded down, but never 0:00."""
    return clock(max(1, seconds))


def duration_attribute(seconds):
    """An ISO 8601 duration for <time datetime>: PT14.4S."""
    return "PT%gS" % round(seconds, 3)


def escape(text):
    return html.escape(text, quote=True)


def data_address(text):
    """A WebVTT text as a data: address."""
    return "data:text/vtt;charset=utf-8;base64," + base64.b64encode(text.encode("utf-8")).decode("ascii")


def url(name):
    """A file name of the folder as a relative URL (spaces, `#`, `?` and non-ASCII encoded)."""
    return urllib.parse.quote(name)


STYLE = """
:root {
  --ink: #1c2430; --muted: #526070; --accent: #0a58a8; --paper: #ffffff; --panel: #eef2f6;
  --rule: #d4dbe3; --focus: #e8a317;
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0; color: var(--ink); background: var(--paper);
  font: 1.0625rem/1.55 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", sans-serif;
}
.page { max-width: 96rem; margin: 0 auto; padding: 1.25rem clamp(1rem, 3vw, 2.5rem) 3rem; }
h1, h2, h3 { line-height: 1.2; margin: 0 0 .5rem; }
h1 { font-size: clamp(1.6rem, 4vw, 2.4rem); }
h2 { font-size: clamp(1.3rem, 3vw, 1.75rem); }
h3 { font-size: 1.05rem; text-transform: uppercase; letter-spacing: .06em; color: var(--muted); }
p { margin: 0 0 .75rem; }
a { color: var(--accent); }
a:focus-visible, video:focus-visible { outline: 3px solid var(--focus); outline-offset: 2px; }
.lead { max-width: 48rem; color: var(--muted); }
.languages ul { list-style: none; display: flex; flex-wrap: wrap; gap: .35rem 1rem; margin: 0 0 .75rem; padding: 0; }
.languages a[aria-current] { font-weight: 700; color: var(--ink); text-decoration: none; }
.contents { background: var(--panel); border-radius: .5rem; padding: 1rem 1.25rem; margin: 1.25rem 0 0; }
.contents h2 { font-size: 1.05rem; text-transform: uppercase; letter-spacing: .06em; color: var(--muted); }
.contents ol { margin: 0; padding-inline-start: 1.6rem; columns: 18rem auto; column-gap: 2.5rem; }
.contents li { break-inside: avoid; padding: .15rem 0; }
.contents .runs { color: var(--muted); font-variant-numeric: tabular-nums; white-space: nowrap; }
.sequence { border-top: 1px solid var(--rule); margin-top: 2.25rem; padding-top: 1.75rem; }
.sequence .number { display: block; font-size: .8em; font-weight: 600; color: var(--muted); }
.about { max-width: 48rem; }
.facts { color: var(--muted); font-size: .95rem; }
.body { display: grid; gap: 1.25rem 2.5rem; margin-top: 1rem; }
.player { margin: 0; }
.player video, .player img {
  display: block; width: 100%; height: auto; aspect-ratio: 16 / 9; background: #000;
}
.player img { display: none; }
.player figcaption { font-size: .9rem; color: var(--muted); margin-top: .4rem; }
.steps ol { list-style: none; margin: 0; padding: 0; }
.steps li {
  padding: .45rem .75rem .5rem; border-inline-start: 4px solid transparent;
  border-start-end-radius: .35rem; border-end-end-radius: .35rem;
}
.steps li + li { border-top: 1px solid var(--rule); }
.steps li.current { border-inline-start-color: var(--accent); background: var(--panel); }
.steps a { display: flex; gap: .75rem; align-items: baseline; text-decoration: none; font-weight: 600; }
.steps a:hover .title, .steps a:focus .title { text-decoration: underline; }
.steps .time { flex: none; min-width: 3.1rem; color: var(--muted); font-weight: 400;
  font-variant-numeric: tabular-nums; }
.steps .k {
  display: block; font-size: .8rem; font-weight: 600; color: var(--muted);
  text-transform: uppercase; letter-spacing: .05em;
}
.steps .caption { margin: .15rem 0 0; margin-inline-start: 3.85rem; }
@media (min-width: 64rem) {
  .body { grid-template-columns: minmax(0, 3fr) minmax(20rem, 2fr); align-items: start; }
  .player { position: sticky; top: 1rem; }
}
@media (max-width: 30rem) {
  .steps li { padding-inline-start: .5rem; padding-inline-end: .25rem; }
  .steps .caption { margin-inline-start: 0; }
}
@media print {
  .languages { display: none; }
  /* A handout: each sequence kept on one page where it fits, its poster small beside its steps,
     a step never split; sequences follow each other without a forced page break. */
  @page { margin: 1.5cm; }
  body { font-size: 10pt; line-height: 1.35; }
  .page { max-width: none; padding: 0; }
  .player video, .player figcaption { display: none !important; }
  .player { position: static; }
  .player img { display: block; width: 100%; }
  .body { display: grid; grid-template-columns: 5.5cm minmax(0, 1fr); gap: 0 .7cm; align-items: start;
    margin-top: .3cm; }
  .sequence { break-inside: avoid; border-top: 1px solid #999; margin-top: .5cm; padding-top: .35cm; }
  .sequence h2, .steps h3 { break-after: avoid; }
  .steps li { break-inside: avoid; padding: .1cm 0; }
  .steps .caption { margin-inline-start: 0; }
  .steps li.current { background: none; border-inline-start-color: transparent; }
  a { color: inherit; text-decoration: none; }
  .contents { background: none; padding: 0; }
}
"""

# A live section: the place of the stage, dark and 16:9, with a button that brings the stage
# there (over the poster when there is one); the stage sits beside the steps where there is room.
LIVE_STYLE = """
.player.live .slot { position: relative; }
.player.live .slot:not(.holding) {
  aspect-ratio: 16 / 9; background: #0d1117; border-radius: .5rem; overflow: hidden;
}
.player.live .still { display: block; width: 100%; height: 100%; object-fit: cover; opacity: .55; }
.player.live .holding .still, .player.live .holding .play-here { display: none; }
.play-here {
  position: absolute; inset: 0; display: flex; flex-direction: column; align-items: center;
  justify-content: center; gap: .75rem; padding: 1rem; text-align: center; color: #f2f5f8;
  font-weight: 600; font-size: 1.1rem; text-decoration: none;
}
.play-here .icon {
  width: 4rem; height: 4rem; border-radius: 50%; background: var(--accent); position: relative;
  box-shadow: 0 .2rem .8rem rgba(0, 0, 0, .5);
}
.play-here .icon::before {
  content: ""; position: absolute; left: 1.55rem; top: 1.2rem; width: 0; height: 0;
  border-style: solid; border-width: .8rem 0 .8rem 1.3rem;
  border-color: transparent transparent transparent #ffffff;
}
.play-here:hover .icon, .play-here:focus-visible .icon { background: #0d6fd6; }
.play-here:hover span:last-child { text-decoration: underline; }
.play-here:focus-visible { outline: 3px solid var(--focus); outline-offset: -3px; }
.player.live figcaption { font-size: .9rem; color: var(--muted); margin-top: .4rem; }
.player.live canvas:focus-visible { outline: 3px solid var(--focus); outline-offset: -3px; }
/* On a phone the stage takes the screen's whole width, and the buttons stay on one line. */
@media (max-width: 30rem) {
  .player.live .slot { margin-inline: -1rem; }
  .player.live .screen, .player.live .slot:not(.holding) { border-radius: 0; }
  .player.live #play .label { display: none; }
  .player.live .controls .wide { min-width: 2.75rem; }
}
@media print {
  .player.live .screen, .player.live .play-here { display: none !important; }
  .player.live .slot, .player.live .slot:not(.holding) { aspect-ratio: auto; background: none; }
  .player.live .still { opacity: 1; }
  .player.live.unpictured { display: none; }
  .body.unpictured { display: block; }
}
"""

# Step links without this script open the video at the step (a media fragment); with it they
# move the player on the page to the step's first frame and play from there, and the step the
# video is in is marked as it plays.
SCRIPT = """
(function () {
  document.addEventListener('click', function (event) {
    var link = event.target.closest && event.target.closest('a[data-video]');
    if (!link || event.button !== 0) return;
    if (event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
    var video = document.getElementById(link.getAttribute('data-video'));
    if (!video || video.error) return;
    event.preventDefault();
    video.currentTime = Number(link.getAttribute('data-time'));
    video.scrollIntoView({ block: 'nearest' });
    var playing = video.play();
    if (playing && playing.catch) playing.catch(function () {});
  });
  Array.prototype.forEach.call(document.querySelectorAll('video[id]'), function (video) {
    var items = document.querySelectorAll('li[data-video="' + video.id + '"]');
    video.addEventListener('timeupdate', function () {
      var now = video.currentTime;
      Array.prototype.forEach.call(items, function (item) {
        var inside = now >= Number(item.getAttribute('data-start')) &&
          now < Number(item.getAttribute('data-end'));
        item.classList.toggle('current', inside);
        if (inside) item.setAttribute('aria-current', 'step'); else item.removeAttribute('aria-current');
      });
    });
  });
})();
"""


def live_step_item(sequence, step):
    """A step of a live section: a link that plays the scene from the step's first frame, and
    opens the page there when followed elsewhere (#seq=N&step=K)."""
    start = sequence.seconds(step.first)
    label = said(sequence.texts, "step", number=step.number)
    lines = [
        '<li data-sequence="%d" data-step="%d">' % (sequence.number, step.number),
        '<a href="#seq=%d&amp;step=%d" data-sequence="%d" data-step="%d">'
        % (sequence.number, step.number, sequence.number, step.number)
        + '<span class="time"><time datetime="%s">%s</time></span>'
        % (duration_attribute(start), clock(start))
        + '<span class="title"><span class="k">%s</span> %s</span></a>'
        % (escape(label), escape(step.title or label)),
    ]
    if step.caption:
        lines.append('<p class="caption">%s</p>' % escape(step.caption))
    lines.append("</li>")
    return "\n".join(lines)


def live_player(sequence, stage):
    """A live section's place for the stage: the stage itself when `stage` is given (the section
    played first), else a button that brings it here; the poster behind it when there is one."""
    pictured = "" if sequence.poster else " unpictured"
    parts = ['<figure class="player live%s">' % pictured, '<div class="slot%s" data-sequence="%d">'
             % (" holding" if stage else "", sequence.number)]
    if stage:
        parts.append(stage)
    if sequence.poster:
        parts.append('<img class="still" src="%s" alt="" width="1920" height="1080">' % url(sequence.poster))
    parts.append(
        '<a class="play-here" href="#seq=%d&amp;step=1" data-sequence="%d" data-step="1">'
        '<span class="icon" aria-hidden="true"></span><span>%s</span></a>'
        % (sequence.number, sequence.number, escape(said(sequence.texts, "play-here", number=sequence.number)))
    )
    parts.append("</div>")
    if sequence.video:
        parts.append("<figcaption>%s</figcaption>" % files_line(sequence, "live-files"))
    parts.append("</figure>")
    return "\n".join(parts)


def step_item(sequence, step, video_id):
    start = sequence.seconds(step.first)
    end = sequence.seconds(step.last + 1)
    label = said(sequence.texts, "step", number=step.number)
    title = step.title or label
    lines = [
        '<li data-video="%s" data-start="%r" data-end="%r">' % (video_id, start, end),
        '<a href="%s#t=%s" data-video="%s" data-time="%r">'
        % (url(sequence.video), "%.3f" % start, video_id, start)
        + '<span class="time"><time datetime="%s">%s</time></span>'
        % (duration_attribute(start), clock(start))
        + '<span class="title"><span class="k">%s</span> %s</span></a>' % (escape(label), escape(title)),
    ]
    if step.caption:
        lines.append('<p class="caption">%s</p>' % escape(step.caption))
    lines.append("</li>")
    return "\n".join(lines)


def sequence_section(sequence, stage=None):
    """A sequence's section; live, `stage` is the stage's markup for the section played first."""
    video_id = "video-%d" % sequence.number
    heading_id = sequence.anchor + "-title"
    about_id = sequence.anchor + "-about"
    seconds = sequence.frames / sequence.fps
    steps = len(sequence.steps)
    parts = [
        '<section class="sequence" id="%s" aria-labelledby="%s">' % (sequence.anchor, heading_id),
        '<h2 id="%s"><span class="number">%s</span>%s</h2>'
        % (heading_id, escape(sequence.label), escape(sequence.title or sequence.label)),
    ]
    if sequence.about:
        parts.append('<p class="about" id="%s">%s</p>' % (about_id, escape(sequence.about)))
    facts = escape(said(sequence.texts, "facts", steps=steps, frames=sequence.frames, fps=sequence.fps))
    runs = '<time datetime="%s">%s</time>' % (duration_attribute(seconds), length(seconds))
    parts.append('<p class="facts">%s</p>' % facts.replace("{length}", runs))
    if sequence.live:
        pictured = "" if sequence.poster else " unpictured"
        parts += ['<div class="body%s">' % pictured, live_player(sequence, stage)]
        parts += steps_list(sequence, [live_step_item(sequence, step) for step in sequence.steps])
        parts += ["</div>", "</section>"]
        return "\n".join(parts)
    # The tracks are inside the page as data: addresses of the files' WebVTT text: a browser
    # loads a track with the rules for other origins, and a page opened from file:// is an
    # origin of its own, so a track beside it would be refused.
    # One captions track a language, the page's own first, none shown until the viewer turns
    # one on; the chapters in the page's language.
    captions = sequence.caption_tracks or [("en", "English", sequence.captions_text)]
    tracks = [
        '<track kind="captions" src="%s" srclang="%s" label="%s">'
        % (data_address(text), escape(bcp47(code)), escape(name))
        for code, name, text in captions
    ]
    page_language = bcp47(captions[0][0])
    tracks.append(
        '<track kind="chapters" src="%s" srclang="%s" label="%s">'
        % (data_address(sequence.chapters_text), escape(page_language), escape(said(sequence.texts, "steps")))
    )
    poster_alt = said(sequence.texts, "poster", frame=sequence.poster_frame, number=sequence.number) + (
        (": " + sequence.title) if sequence.title else ""
    )
    described = ' aria-describedby="%s"' % about_id if sequence.about else ""
    parts += [
        '<div class="body">',
        '<figure class="player">',
        '<video id="%s" controls preload="metadata" poster="%s" width="1920" height="1080" '
        'aria-label="%s"%s>'
        % (video_id, url(sequence.poster), escape(said(sequence.texts, "video-of", name=sequence.heading)), described),
        '<source src="%s" type="%s">' % (url(sequence.video), sequence.video_type),
    ]
    parts += tracks
    parts += [
        '<p>%s <a href="%s">%s</a></p>'
        % (escape(said(sequence.texts, "no-video")), url(sequence.video), escape(said(sequence.texts, "open-video"))),
        "</video>",
        '<img src="%s" alt="%s" width="1920" height="1080">' % (url(sequence.poster), escape(poster_alt)),
        "<figcaption>%s</figcaption>" % files_line(sequence),
        "</figure>",
    ]
    parts += steps_list(sequence, [step_item(sequence, step, video_id) for step in sequence.steps])
    parts += ["</div>", "</section>"]
    return "\n".join(parts)


def steps_list(sequence, items):
    """The list of a sequence's steps, under its heading."""
    return [
        '<div class="steps">',
        '<h3 id="%s-steps">%s</h3>' % (sequence.anchor, escape(said(sequence.texts, "steps"))),
        '<ol aria-labelledby="%s-steps">' % sequence.anchor,
        *items,
        "</ol>",
        "</div>",
    ]


def files_line(sequence, key="files"):
    """The files of a sequence, each a link, in the sentence of the page's language; beside a live
    scene, links that save the files rather than open them."""
    line = escape(said(sequence.texts, key))
    save = " download" if sequence.live else ""
    for name, place in ((sequence.video, "{video}"), (sequence.captions, "{captions}"), (sequence.chapters, "{chapters}")):
        line = line.replace(place, '<a href="%s"%s>%s</a>' % (url(name), save, escape(name)))
    return line


def language_switch(texts, languages):
    """Links to the page in each language, each named in itself; the page's own marked."""
    if len(languages) < 2:
        return ""
    items = []
    for code, name, address, current in languages:
        mark = ' aria-current="page"' if current else ""
        items.append(
            '<li><a href="%s" lang="%s" hreflang="%s"%s>%s</a></li>'
            % (url(address), escape(bcp47(code)), escape(bcp47(code)), mark, escape(name))
        )
    return (
        '<nav class="languages" aria-label="%s">\n<ul>\n' % escape(said(texts, "languages"))
        + "\n".join(items)
        + "\n</ul>\n</nav>"
    )


def contents(sequences, texts):
    items = []
    for sequence in sequences:
        seconds = sequence.frames / sequence.fps
        items.append(
            '<li><a href="#%s">%s</a> <span class="runs">(%s)</span></li>'
            % (sequence.anchor, escape(sequence.heading), length(seconds))
        )
    return (
        '<nav class="contents" aria-labelledby="contents-title">\n'
        '<h2 id="contents-title">%s</h2>\n<ol>\n' % escape(said(texts, "contents"))
        + "\n".join(items)
        + "\n</ol>\n</nav>"
    )


def timelines(sequences):
    """The sequences' words as the player shows them on the stage: {N: {title, steps: {K: {title,
    cues}}}}, each cue under the step it begins in (the descriptions and captions are the page's
    own text already)."""
    found = {}
    for sequence in sequences:
        steps = {}
        for step in sequence.steps:
            cues = [
                {"first": cue.first, "last": cue.last, "lines": cue.lines}
                for cue in sequence.cues
                if step.first <= cue.first <= step.last
            ]
            steps[str(step.number)] = {"title": step.title, "cues": cues}
        found[str(sequence.number)] = {"title": sequence.title, "steps": steps}
    return found


def json_block(value):
    """JSON for a data block: "<" escaped, so that no text of it can close the element."""
    return json.dumps(value, ensure_ascii=False, sort_keys=True).replace("<", "\\u003c")


def source_hash(text):
    """The policy's source for an inline style of exactly this text."""
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def live_policy(style, pictures):
    """Nothing from anywhere but the script files of the page's own folder ('self': a hash would
    need the files' integrity checked, which a browser does only for files it may read across
    origins, and a page from file:// is an origin of its own), the compiling of the engine's wasm
    (not eval: eval and `new Function` stay refused), the engine's reading of that wasm from a
    data: address inside itself, this style, and the posters beside the page when there are any."""
    return "; ".join(
        [
            "default-src 'none'",
            "script-src 'self' 'wasm-unsafe-eval'",
            "style-src %s" % source_hash(style),
            "connect-src data:",
        ]
        + (["img-src 'self'"] if pictures else [])
        + ["base-uri 'none'", "form-action 'none'"]
    )


def lesson_page(sequences, texts, language="en", languages=(), live=None):
    """The whole page as text, in `language` (a catalogue's name) with `texts`, the page's own words
    in it; `languages` the switch's entries, (code, name, address, current) each. `live`: a Live,
    for a page whose sections play the scene."""
    total = sum(sequence.frames / sequence.fps for sequence in sequences)
    count = len(sequences)
    title = said(texts, "title")
    direction = "rtl" if language.split("_")[0] in ("ar", "fa", "he", "ur") else "ltr"
    style = STYLE + LIVE_STYLE + live.stage_style if live else STYLE
    head = ['<meta charset="utf-8">']
    if live:
        pictures = any(sequence.poster for sequence in sequences)
        head.append('<meta http-equiv="Content-Security-Policy" content="%s">' % live_policy(style, pictures))
    parts = [
        "<!DOCTYPE html>",
        '<html lang="%s" dir="%s">' % (escape(bcp47(language)), direction),
        "<head>",
        *head,
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        "<title>%s</title>" % escape(title),
        "<style>%s</style>" % style,
        "</head>",
        "<body>",
        '<div class="page">',
        "<header>",
        language_switch(texts, languages),
        "<h1>%s</h1>" % escape(title),
        '<p class="lead">%s</p>'
        % escape(said(texts, "live-lead" if live else "lead", sequences=count, length=length(total))),
        contents(sequences, texts),
        "</header>",
        "<main>",
    ]
    if not live:
        parts += [sequence_section(sequence) for sequence in sequences]
        parts += ["</main>", "</div>", "<script>%s</script>" % SCRIPT, "</body>", "</html>", ""]
        return "\n".join(parts)
    # The stage starts in the first section; the player moves it where the address asks.
    parts += [sequence_section(sequence, live.stage if index == 0 else None) for index, sequence in enumerate(sequences)]
    parts += ["</main>", "</div>"]
    # Data blocks, never run: the player's words, and the sequences' words in the page's language,
    # which the player shows in place of the engine's (it has none).
    parts.append('<script type="application/json" id="words">%s</script>' % live.words_json)
    parts.append('<script type="application/json" id="timelines">%s</script>' % json_block(timelines(sequences)))
    parts += ['<script src="%s"></script>' % url(name) for name in live.scripts]
    parts += ["</body>", "</html>", ""]
    return "\n".join(parts)
