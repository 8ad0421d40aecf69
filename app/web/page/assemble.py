#!/usr/bin/env python3
"""Puts the web edition's page together: the template with its words filled in (the stage among
them, which the live lesson page takes too), the style, the module's JavaScript (the wasm inside
it) and the page script, all inline in one index.html, and a Content-Security-Policy that lets
run only these scripts, by their hashes, and nothing from outside.

Usage: assemble.py --module QUARNEL.JS --out INDEX.HTML [--language LANG]
The file is written under a temporary name beside its final one and renamed when whole.
"""

import argparse
import base64
import gzip
import hashlib
import html
import json
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
SEQUENCE_WORDS = os.path.join(CHECKOUT, "Data", "words")
PAGE_WORDS = os.path.join(HERE, "words")
SEQUENCES = range(1, 13)
PLACEHOLDER = re.compile(r"\{\{([a-z0-9.-]+)\}\}")


class PageError(Exception):
    pass


def read_words(path):
    """A words file ("[section]" lines, then "key = value" lines) as {section: {key: value}}."""
    sections = {}
    current = None
    try:
        file = open(path, encoding="utf-8")
    except OSError as error:
        raise PageError("cannot read %s: %s" % (path, error.strerror))
    with file:
        for number, line in enumerate(file, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            heading = re.fullmatch(r"\[([A-Za-z0-9.-]+)\]", line)
            if heading:
                current = sections.setdefault(heading.group(1), {})
                continue
            if current is None or " = " not in line:
                raise PageError("%s:%d: not a [section] or a 'key = value' line" % (path, number))
            key, value = line.split(" = ", 1)
            current[key.strip()] = value.strip()
    return sections


def read_text(path):
    try:
        with open(path, encoding="utf-8") as file:
            return file.read()
    except OSError as error:
        raise PageError("cannot read %s: %s" % (path, error.strerror))


def source_hash(text):
    """The CSP source of an inline script's or style's exact text."""
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def policy(scripts, style):
    """Nothing from anywhere (no request, no frame, no form, no base), but these inline scripts and
    this style, and the compiling of the module's own wasm, which the browser counts apart from
    eval: eval and `new Function` stay refused. The module reads its wasm out of a data: address
    inside itself through fetch, which therefore may take data: addresses, and nothing else."""
    return "; ".join(
        [
            "default-src 'none'",
            "script-src %s 'wasm-unsafe-eval'" % " ".join(source_hash(script) for script in scripts),
            "style-src %s" % source_hash(style),
            "connect-src data:",
            "base-uri 'none'",
            "form-action 'none'",
        ]
    )


def inline_script(text, name):
    # Inside <script> only "</script" (in any case) would end the element early.
    if re.search(r"</script", text, re.I):
        raise PageError("%s holds '</script', which would end its script element early" % name)
    return text


def sequence_options(page_words, sequence_words):
    options = []
    for number in SEQUENCES:
        title = sequence_words.get(str(number), {}).get("title", "")
        text = page_words["page"]["sequence-option"].replace("{sequence}", str(number)).replace("{title}", title)
        options.append('<option value="%d">%s</option>' % (number, html.escape(text)))
    return "".join(options)


def fill(template, values, words, language="en"):
    """A template with each {{name}} replaced: by `values[name]` as it is, or by the text of
    "section.key" in `words`, HTML-escaped. One pass: what is put in is not looked through again."""

    def one(match):
        name = match.group(1)
        if name in values:
            return values[name]
        section, _, key = name.partition(".")
        if key and key in words.get(section, {}):
            return html.escape(words[section][key])
        raise PageError("the template asks for %s, which %s.txt does not have" % (name, language))

    return PLACEHOLDER.sub(one, template)


def stage(words, language="en"):
    """The stage's markup (stage.html without its opening comment) in `words`: the canvas, the
    live region, the step bar and the buttons, which page.js finds by their ids."""
    text = re.sub(r"\A<!--.*?-->\n", "", read_text(os.path.join(HERE, "stage.html")), flags=re.S)
    return fill(text, {}, words, language)


def stage_style():
    """The stage's style: dark, the same on every page that holds the stage."""
    return read_text(os.path.join(HERE, "stage.css"))


def page(module, language="en"):
    """The whole page as text."""
    page_words = read_words(os.path.join(PAGE_WORDS, language + ".txt"))
    sequence_words = read_words(os.path.join(SEQUENCE_WORDS, language + ".txt"))
    style = read_text(os.path.join(HERE, "page.css")) + stage_style()
    script = inline_script(read_text(os.path.join(HERE, "page.js")), "page.js")
    module = inline_script(module, "the module")
    values = {
        "language": language,
        "policy": policy([module, script], style),
        "style": style,
        "module": module,
        "script": script,
        "words-json": words_json(page_words),
        "sequence-options": sequence_options(page_words, sequence_words),
        "stage": stage(page_words, language),
    }
    return fill(read_text(os.path.join(HERE, "index.html")), values, page_words, language)


def words_json(page_words):
    """The words as page.js reads them: a data block, never run; "<" escaped so that no text of it
    can close the element."""
    return json.dumps(page_words, ensure_ascii=False, sort_keys=True).replace("<", "\\u003c")


def write_whole(path, text):
    """Writes `text` under a temporary name beside `path` and renames it when whole."""
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=".index-", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as file:
            file.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    parser = argparse.ArgumentParser(prog="assemble.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--module", required=True, help="the module's JavaScript, the wasm inside it")
    parser.add_argument("--out", required=True, help="the page to write (index.html)")
    parser.add_argument("--language", default="en")
    options = parser.parse_args()
    try:
        text = page(read_text(options.module), options.language)
        write_whole(options.out, text)
    except PageError as error:
        print("script/web: %s" % error, file=sys.stderr)
        return 2
    data = text.encode("utf-8")
    print(
        "%s: %.2f MB, %.0f KB gzipped"
        % (options.out, len(data) / 1e6, len(gzip.compress(data, compresslevel=9)) / 1e3)
    )
    return 0


if __name__ == "__main__":
    sys.exit(main())
