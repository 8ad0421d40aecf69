"""The rows of the command tables: a command line run in a folder outside the checkout, the status
it must end with, the one line it must print (the set-up's and the build's lines aside), and the
files that must and must not be there afterwards."""

import hashlib
import os
import re
import subprocess
from dataclasses import dataclass, field
from typing import Callable, List, Optional

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(CHECKOUT, "Data")
# Lines of the set-up and the build that script/video and script/lesson print first.
PHASE = re.compile(r"^(Set-up \(|Build: )")
# Progress of a render: its redrawn or tenth lines, and the line that closes it.
PROGRESS = re.compile(r"^quarnel-render: (\d+%|rendered \d+ frame)")


@dataclass
class Row:
    name: str
    command: List[str]
    status: int
    line: Optional[str]  # a regular expression the printed line must match whole; None: it prints nothing
    exists: List[str] = field(default_factory=list)  # paths in the folder, after the run
    absent: List[str] = field(default_factory=list)
    alone: bool = True  # the line is all it prints (else: its last line)
    before: Optional[Callable[[str], None]] = None  # prepares the folder
    after: Optional[Callable[[str, str], None]] = None  # further checks: (folder, output)
    environment: dict = field(default_factory=dict)


def said(output):
    """What a command printed, less its set-up, build and progress lines."""
    return [line for line in output.splitlines() if line and not PHASE.match(line) and not PROGRESS.match(line)]


def run(command, folder, environment=None, timeout=900):
    result = subprocess.run(
        command,
        cwd=folder,
        env=dict(os.environ, **(environment or {})),
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        timeout=timeout,
    )
    return result.returncode, result.stdout


def check_row(test, row, folder):
    """Runs one row in `folder` and checks it, inside a subTest of `test`."""
    with test.subTest(row.name):
        if row.before:
            row.before(folder)
        status, output = run(row.command, folder, row.environment)
        test.assertEqual(status, row.status, output)
        lines = said(output)
        if row.line is None:
            test.assertEqual(lines, [], output)
        elif row.alone:
            test.assertEqual(len(lines), 1, output)
        if row.line is not None:
            test.assertTrue(lines, output)
            test.assertRegex(lines[-1], "^(?:%s)$" % row.line)
        for path in row.exists:
            test.assertTrue(os.path.exists(os.path.join(folder, path)), path)
        for path in row.absent:
            test.assertFalse(os.path.exists(os.path.join(folder, path)), path)
        if row.after:
            row.after(folder, output)
        return output


def installed_data(folder):
    """A data folder laid out in `folder` as an installed program has its own: the checkout's glyph
    bitmaps, and its words with the catalogues and their list beside them, linked in. Returns it."""
    data = os.path.join(folder, "Data")
    words = os.path.join(data, "words")
    os.makedirs(words)
    for name in os.listdir(DATA):
        if name != "words":
            os.symlink(os.path.join(DATA, name), os.path.join(data, name))
    po = os.path.join(CHECKOUT, "po")
    for source in [os.path.join(DATA, "words", name) for name in os.listdir(os.path.join(DATA, "words"))] + [
        os.path.join(po, name) for name in os.listdir(po) if name.endswith(".po") or name == "LINGUAS"
    ]:
        os.symlink(source, os.path.join(words, os.path.basename(source)))
    return data


def snapshot(folder):
    """Every file of a folder tree with its bytes' digest: a folder unchanged has the same one."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as file:
                files[os.path.relpath(path, folder)] = hashlib.sha256(file.read()).hexdigest()
    return files


def probe(path, *entries):
    """ffprobe's compact lines for a file, and whether it warned."""
    result = subprocess.run(
        ["ffprobe", "-v", "warning", "-count_packets", "-show_entries", ":".join(entries), "-of", "compact", path],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
    )
    return result.stdout.splitlines(), result.stderr
