"""The web edition's figures: the size of its page (index.html, as script/web writes it beside the
module, when it is there) and of its one JavaScript file, raw and gzipped; the time from opening a
page to its first frame; and for every sequence at 1280x720 the WebGL calls a frame and the frames
a second in headless Chromium on SwiftShader and through ANGLE on llvmpipe, beside the program's own
drawing on llvmpipe over the same frames (quarnel-render, one job, BMP pictures, the rate of its
closing line).

Usage: bench/web.py SOURCE_DIR BUILD_DIR WEB_SCRIPT [SEQUENCE...]; writes bench/results/web.txt, in
Markdown (script/bench puts it into docs/performance.md). The page is WEB_SCRIPT's folder's
quarnel/index.html, or QUARNEL_WEB_PAGE.
Each sequence is timed from the first frame of its middle step (reached by a jump) over FRAMES
frames after WARM frames (the frame plan keeps a shape once it was drawn twice); each frame is
read back by one pixel, so that it is finished before the next begins.
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import cdp  # noqa: E402

WIDTH, HEIGHT = 1280, 720
NAMES = {"swiftshader": "SwiftShader", "llvmpipe": "ANGLE over llvmpipe"}
FRAMES = int(os.environ.get("BENCH_WEB_FRAMES", "30"))
WARM = 5

PAGE = """<!doctype html><html><body style="margin:0">
<canvas id="scene" width="%d" height="%d"></canvas>
<script>window.opened = performance.now();</script>
<script src="quarnel-web.js"></script>
<script>
window.quarnel = QuarnelModule({canvas: document.getElementById('scene'), print: () => {}}).then((m) => {
    m._quarnel_start(8);
    m._quarnel_resize(%d, %d);
    m._quarnel_frame();
    const gl = document.getElementById('scene').getContext('webgl2');
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    window.firstFrame = performance.now();
    return m;
});
</script></body></html>
""" % (WIDTH, HEIGHT, WIDTH, HEIGHT)

TIME = """quarnel.then((m) => {
    m._quarnel_start(%(sequence)d);
    m._quarnel_resize(%(width)d, %(height)d);
    const steps = JSON.parse(m.UTF8ToString(m._quarnel_timeline_json(0))).steps;
    const first = m._quarnel_jump_to_step(steps[Math.floor(steps.length / 2)].step);
    const gl = document.getElementById('scene').getContext('webgl2');
    const pixel = new Uint8Array(4);
    for (let i = 0; i < %(warm)d; i++) { m._quarnel_frame(); }
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    let calls = 0;
    const start = performance.now();
    for (let i = 0; i < %(frames)d; i++) {
        m._quarnel_frame();
        calls += m._quarnel_webgl_calls();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }
    const seconds = (performance.now() - start) / 1000;
    return JSON.stringify({first: first, fps: %(frames)d / seconds, calls: calls / %(frames)d});
})"""


def grouped(number):
    """A whole number with its thousands apart, as the documents write them."""
    return "{:,}".format(number).replace(",", " ")


def program_fps(source, build, sequence, first):
    """quarnel-render's own rate over the same frames (one job, BMP pictures), as its closing line
    gives it: the frames drawn, read back and written."""
    render = os.path.join(build, "quarnel-render")
    out = tempfile.mkdtemp(prefix="quarnel-web-bench-")
    try:
        command = [render, str(sequence), "--size", "%dx%d" % (WIDTH, HEIGHT), "--format", "bmp", "--jobs", "1",
                   "--out", out, "--from", str(first), "--to", str(first + WARM + FRAMES)]
        done = subprocess.run(command, cwd=source, check=True, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True)
        found = re.search(r"\(([0-9.]+) frames a second\)", done.stdout + done.stderr)
        return float(found.group(1)) if found else float("nan")
    finally:
        shutil.rmtree(out, ignore_errors=True)


def main():
    source, build, web_script = sys.argv[1:4]
    sequences = [int(number) for number in sys.argv[4:]] or list(range(1, 13))
    chromium = cdp.find_chromium()
    if chromium is None:
        print("bench/web.py: no Chromium on this machine", file=sys.stderr)
        return 77
    # "Chromium 156.0.8078.159 built on ...": its name and version.
    version = " ".join(subprocess.run([chromium, "--version"], capture_output=True, text=True).stdout.split()[:2])
    # script/bench says whether the checkout has changes of its own.
    commit = os.environ.get("BENCH_COMMIT") or subprocess.run(
        ["git", "-C", source, "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip() or "?"
    lines = [
        "The web edition, %s, commit %s, %s headless, without a GPU:" % (
            time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), commit, version or "Chromium"),
        "",
    ]
    page = os.environ.get("QUARNEL_WEB_PAGE") or os.path.join(os.path.dirname(web_script), "quarnel", "index.html")
    if os.path.isfile(page):
        with open(page, "rb") as file:
            html = file.read()
        lines.append("- `index.html` (script/web): %s bytes, %s gzipped (gzip -9)" % (
            grouped(len(html)), grouped(len(gzip.compress(html, 9)))))
    with open(web_script, "rb") as file:
        script = file.read()
    lines.append("- `quarnel-web.js`, the module it holds: %s bytes, %s gzipped" % (
        grouped(len(script)), grouped(len(gzip.compress(script, 9)))))
    folder = tempfile.mkdtemp(prefix="quarnel-web-bench-")
    shutil.copy(web_script, os.path.join(folder, "quarnel-web.js"))
    with open(os.path.join(folder, "page.html"), "w") as file:
        file.write(PAGE)
    figures = {}
    try:
        for renderer in ("swiftshader", "llvmpipe"):
            browser = cdp.Browser(chromium, WIDTH + 100, HEIGHT + 100, graphics=cdp.GRAPHICS[renderer])
            try:
                browser.open_page()
                browser.navigate("file://" + os.path.join(folder, "page.html"))
                first = browser.evaluate("quarnel.then(() => window.firstFrame - window.opened)")
                lines.append("- first frame on %s: %.0f ms from the page's first script (the module made, "
                             "sequence 8 set up, one frame drawn and read back)" % (NAMES[renderer], first))
                for sequence in sequences:
                    timed = json.loads(browser.evaluate(
                        TIME % dict(sequence=sequence, width=WIDTH, height=HEIGHT, warm=WARM, frames=FRAMES),
                        timeout=600))
                    figures.setdefault(sequence, {})[renderer] = timed
            finally:
                browser.process.kill()
                browser.process.wait()
        lines.append("")
        lines.append("Frames a second at %dx%d over %d frames from the first frame of each sequence's middle "
                     "step + %d, and the WebGL calls a frame there:" % (WIDTH, HEIGHT, FRAMES, WARM))
        lines.append("")
        lines.append("| Sequence | WebGL calls a frame | SwiftShader (frames/s) | ANGLE on llvmpipe (frames/s) "
                     "| the program on llvmpipe (frames/s) |")
        lines.append("|---|---|---|---|---|")
        for sequence in sequences:
            both = figures[sequence]
            native = program_fps(source, build, sequence, both["llvmpipe"]["first"])
            lines.append("| %d | %.0f | %.1f | %.1f | %.1f |" % (
                sequence, both["llvmpipe"]["calls"], both["swiftshader"]["fps"], both["llvmpipe"]["fps"], native))
            print(lines[-1], flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    text = "\n".join(lines) + "\n"
    print(text)
    results = os.path.join(source, "bench", "results", "web.txt")
    with open(results, "w") as file:
        file.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
