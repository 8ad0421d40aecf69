"""The web edition's pictures against quarnel-render's, in headless Chromium on both renderers.

Each case is drawn by the WebAssembly build on a canvas of a small test page of its own and by
quarnel-render without antialiasing at the same size, and the pixels that differ by more than one
level are counted: all of them, and those not next to an edge of the reference picture (where its
colours within two pixels span no more than 24 levels in any channel). The bounds are the
renderer's (see BOUNDS). Through ANGLE on llvmpipe the page draws the program's pixels: the same
triangles, cut the same way, lit with the GL's own normal matrix, in rows that run the same way
as quarnel-render's pbuffer (byte for byte the same pictures where measured). SwiftShader places vertices to a sixteenth of a pixel
where llvmpipe places them to 1/256, so the thin facets along silhouettes come out differently
(0.4-0.9 % of the pixels by more than one level, nearly all of them within two pixels of an edge),
and where two surfaces lie at the same depth it picks the other one here and there (up to 0.34 %
of a close-up's pixels, inside its tubes). docs/drawing.md has the figures. Usage:
web_frames_test.py SOURCE_DIR BUILD_DIR WEB_SCRIPT (pictures of a failing case are kept in
BUILD_DIR/web-frames/).
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

# (name, sequence, frame or step jumped to, width, height): what each case shows.
CASES = [
    ("a still frame", 8, ("frame", 20), 640, 360),
    ("a turning rotor", 5, ("frame", 1470), 640, 360),
    ("a close-up of the commutator", 6, ("frame", 2410), 480, 480),
    ("an orthographic sequence", 4, ("frame", 536), 800, 450),
    ("a frame reached by jumping to a step", 3, ("step", 3), 640, 360),
    ("a frame after camera keys", 1, ("frame", 3400), 640, 360),
]

# The camera keys pressed just before a case's frame is drawn, as quarnel-render --keys takes them:
# the page gets the same presses through quarnel_key, by their DOM key names.
CAMERA_KEYS = {"a frame after camera keys": "left:40,page-up:12,up:8,plus:10,minus:30,u:10,r:5"}
DOM_KEY_NAMES = {"plus": "+", "minus": "-", "u": "u", "d": "d", "l": "l", "r": "r", "left": "ArrowLeft",
                 "right": "ArrowRight", "up": "ArrowUp", "down": "ArrowDown", "page-up": "PageUp",
                 "page-down": "PageDown"}


def dom_keys(keys):
    """The presses of a --keys list as the page's key names, in order."""
    names = []
    for item in keys.split(",") if keys else []:
        name, _, count = item.partition(":")
        names += [DOM_KEY_NAMES[name]] * int(count or 1)
    return names

# The share of pixels that may be off by more than one level, and of those not next to an edge.
# Measured: through ANGLE on llvmpipe none (no pixel differs at all); on SwiftShader at most
# 0.89 % and 0.34 %.
BOUNDS = {
    "llvmpipe": (0.0001, 0.0001),
    "swiftshader": (0.01, 0.004),
}

PAGE = """<!doctype html><html><body style="margin:0">
<canvas id="scene" width="%d" height="%d"></canvas>
<script src="quarnel-web.js"></script>
<script>window.quarnel = QuarnelModule({canvas: document.getElementById('scene'), print: () => {}});</script>
</body></html>
"""

# Plays the case on the page, then reads the canvas back: red, green, blue, alpha, bottom row first.
# A frame is reached by a jump to the start of its step, then played on: drawing every frame from
# the start would take minutes on a loaded machine.
PLAY = """quarnel.then((m) => {
    m._quarnel_start(%(sequence)d);
    m._quarnel_resize(%(width)d, %(height)d);
    let frame = 0;
    if ('%(kind)s' === 'step') {
        frame = m._quarnel_jump_to_step(%(value)d);
    } else {
        const steps = JSON.parse(m.UTF8ToString(m._quarnel_timeline_json(0))).steps;
        const step = steps.find((s) => s.first <= %(value)d && %(value)d <= s.last);
        frame = m._quarnel_jump_to_step(step.step);
        while (frame < %(value)d) {
            if (frame === %(value)d - 1) {
                for (const key of %(keys)s) {
                    if (m.ccall('quarnel_key', 'number', ['string'], [key]) !== 1) throw new Error("key " + key);
                }
            }
            m._quarnel_frame();
            frame++;
        }
    }
    const gl = document.getElementById("scene").getContext("webgl2");
    if (gl === null) throw new Error("no WebGL2 context");
    const pixels = new Uint8Array(%(width)d * %(height)d * 4);
    gl.readPixels(0, 0, %(width)d, %(height)d, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    let text = '';
    for (let i = 0; i < pixels.length; i += 32768) {
        text += String.fromCharCode.apply(null, pixels.subarray(i, i + 32768));
    }
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    return JSON.stringify({frame: frame, renderer: renderer, pixels: btoa(text)});
})"""


def read_bmp(path):
    """A 24-bit BMP's width, height and red-green-blue rows, bottom row first."""
    with open(path, "rb") as file:
        data = file.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    stride = (width * 3 + 3) & ~3
    rgb = bytearray()
    for row in range(height):
        line = data[offset + row * stride : offset + row * stride + width * 3]
        for x in range(width):
            blue, green, red = line[x * 3], line[x * 3 + 1], line[x * 3 + 2]
            rgb += bytes((red, green, blue))
    return width, height, bytes(rgb)


def write_ppm(path, width, height, rgb):
    """A picture to look at, top row first."""
    with open(path, "wb") as file:
        file.write(b"P6 %d %d 255\n" % (width, height))
        for row in range(height - 1, -1, -1):
            file.write(rgb[row * width * 3 : (row + 1) * width * 3])


def near_an_edge(rgb, width, height, x, y):
    """True when the reference's colours within two pixels of (x, y) change by more than 24 levels."""
    low, high = [255] * 3, [0] * 3
    for ny in range(max(0, y - 2), min(height, y + 3)):
        for nx in range(max(0, x - 2), min(width, x + 3)):
            at = (ny * width + nx) * 3
            for channel in range(3):
                low[channel] = min(low[channel], rgb[at + channel])
                high[channel] = max(high[channel], rgb[at + channel])
    return max(high[channel] - low[channel] for channel in range(3)) > 24


def compare(reference, drawn, width, height):
    """The pixels off by more than one level, those of them not next to an edge, and the pixels that
    differ at all."""
    off, inside, differing = 0, 0, 0
    for index in range(width * height):
        at = index * 3
        if reference[at : at + 3] == drawn[at : at + 3]:
            continue
        differing += 1
        if max(abs(reference[at + c] - drawn[at + c]) for c in range(3)) > 1:
            off += 1
            if not near_an_edge(reference, width, height, index % width, index // width):
                inside += 1
    return off, inside, differing


def main():
    source, build, web_script = sys.argv[1:4]
    if not os.path.exists(web_script):
        print("no web build at %s (script/build-web makes it)" % web_script)
        return 1 if os.environ.get("CI") == "true" else 77
    chromium = cdp.find_chromium()
    if chromium is None:
        print("no Chromium on the search path")
        return 1 if os.environ.get("CI") == "true" else 77
    render = os.path.join(build, "quarnel-render")
    kept = os.path.join(build, "web-frames")
    shutil.rmtree(kept, ignore_errors=True)
    folder = tempfile.mkdtemp(prefix="quarnel-web-frames-")
    shutil.copy(web_script, os.path.join(folder, "quarnel-web.js"))
    failures = []
    try:
        references = {}
        for renderer, bounds in BOUNDS.items():
            browser = cdp.Browser(chromium, 1000, 700, graphics=cdp.GRAPHICS[renderer])
            try:
                browser.open_page()
                for name, sequence, (kind, value), width, height in CASES:
                    share, inside_share = bounds
                    page = os.path.join(folder, "page_%dx%d.html" % (width, height))
                    with open(page, "w") as file:
                        file.write(PAGE % (width, height))
                    browser.navigate("file://" + page)
                    played = browser.evaluate(
                        PLAY % dict(sequence=sequence, kind=kind, value=value, width=width, height=height,
                                    keys=json.dumps(dom_keys(CAMERA_KEYS.get(name)))),
                        timeout=120,
                    )
                    played = json.loads(played)
                    frame = played["frame"]
                    rgba = base64.b64decode(played["pixels"])
                    drawn = bytes(b for i, b in enumerate(rgba) if i % 4 != 3)
                    keys = CAMERA_KEYS.get(name)
                    key = (sequence, frame, width, height, keys)
                    if key not in references:
                        out = os.path.join(folder, "render_%d_%d_%dx%d" % key[:4] + ("_keys" if keys else ""))
                        subprocess.run(
                            [render, str(sequence), "--from", str(frame), "--to", str(frame), "--size",
                             "%dx%d" % (width, height), "--format", "bmp", "--jobs", "1", "--quiet",
                             "--out", out] + (["--keys", keys] if keys else []),
                            cwd=source, check=True, stdin=subprocess.DEVNULL,
                        )
                        references[key] = read_bmp(os.path.join(out, "frame_%05d.bmp" % frame))
                    _, _, reference = references[key]
                    off, inside, differing = compare(reference, drawn, width, height)
                    line = "%s, %s (sequence %d, frame %d, %dx%d): %d pixels off by more than 1 (%.3f %%), %d not next to an edge; %d differ at all" % (
                        renderer, name, sequence, frame, width, height, off, 100.0 * off / (width * height), inside, differing)
                    print(line + " [" + played["renderer"] + "]")
                    if off > share * width * height or inside > inside_share * width * height:
                        failures.append(line)
                        os.makedirs(kept, exist_ok=True)
                        stem = os.path.join(kept, "%s_%d_%d" % (renderer, sequence, frame))
                        write_ppm(stem + "_web.ppm", width, height, drawn)
                        write_ppm(stem + "_render.ppm", width, height, reference)
                problems = browser.problems()
                if problems:
                    failures.append("%s: %s" % (renderer, "; ".join(problems)))
            finally:
                browser.process.kill()
                browser.process.wait()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
