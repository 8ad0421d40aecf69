"""A small DevTools-protocol client for the system's headless Chromium.

The browser is started with --remote-debugging-pipe: commands go to it on its file descriptor 3
and answers and events come back on 4, each message JSON ended by a NUL byte, so no WebSocket
library is needed. One page is opened and attached in flat mode; its events are kept so that a
test can ask for console messages and failed requests afterwards.
"""

import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time

# Flags that keep a headless browser from reaching the network by itself (updates, sync, field
# trials) and let a test start a video without a click.
QUIET_FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--mute-audio",
    "--autoplay-policy=no-user-gesture-required",
]


# How WebGL draws without a GPU: on SwiftShader (without the last flag Chromium warns that this
# fallback is deprecated), or through ANGLE on Mesa's llvmpipe (which Chromium blocks for WebGL2
# unless told to ignore its list).
GRAPHICS = {
    "swiftshader": ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    "llvmpipe": ["--use-gl=angle", "--use-angle=gl-egl", "--ignore-gpu-blocklist"],
}


class BrowserError(Exception):
    pass


def find_chromium():
    """The system's Chromium on the search path (Debian's package `chromium`), or None."""
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless Chromium with one page, driven over the debugging pipe."""

    def __init__(self, executable, width=1280, height=800, graphics=None):
        """`graphics`: flags that choose how WebGL draws (see GRAPHICS), in place of no GPU."""
        # A new, empty profile each time, with the browser's own log beside it.
        self.folder = tempfile.mkdtemp(prefix="quarnel-browser-")
        self.profile = os.path.join(self.folder, "profile")
        os.mkdir(self.profile)
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        flags = QUIET_FLAGS if graphics is None else [f for f in QUIET_FLAGS if f != "--disable-gpu"] + graphics
        flags = flags + [
            "--remote-debugging-pipe",
            "--user-data-dir=" + self.profile,
            "--window-size=%d,%d" % (width, height),
        ]
        # The sandbox needs user namespaces that root in a container does not get.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")

        # The browser finds its ends of the pipes as descriptors 3 and 4; bash (which takes
        # descriptors above 9) puts them there, from numbers high enough that the moves cannot
        # overwrite each other.
        reading = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD_CLOEXEC, 10)
        writing = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(to_browser_read)
        os.close(from_browser_write)
        place = 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % (reading, writing, reading, writing)
        self.log = open(os.path.join(self.folder, "browser.log"), "wb")
        self.process = subprocess.Popen(
            ["bash", "-c", place, "bash", executable] + flags + ["about:blank"],
            stdin=subprocess.DEVNULL,
            stdout=self.log,
            stderr=self.log,
            pass_fds=(reading, writing),
        )
        os.close(reading)
        os.close(writing)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = None

    # -- the wire ---------------------------------------------------------------------------

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise BrowserError("the browser did not answer in time")
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                raise BrowserError("the browser closed its pipe (see %s)" % self.log.name)
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=True, timeout=30):
        """Sends a command (to the page unless `session` is False) and returns its result."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_for_event(self, method, timeout=30):
        """Waits for the next event of that name not yet seen and returns its parameters."""
        deadline = time.monotonic() + timeout
        seen = len(self.events)
        while True:
            for event in self.events[seen:]:
                if event["method"] == method:
                    return event.get("params", {})
            seen = len(self.events)
            answer = self._read_message(deadline)
            if "method" in answer:
                self.events.append(answer)

    # -- the page ---------------------------------------------------------------------------

    def open_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.send(
            "Target.attachToTarget", {"targetId": target["targetId"], "flatten": True}, session=False
        )
        self.session = attached["sessionId"]
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.send(domain + ".enable")

    def resize(self, width, height):
        self.send(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600},
        )

    def navigate(self, url, timeout=60):
        self.events.clear()
        self.send("Page.navigate", {"url": url})
        self.wait_for_event("Page.loadEventFired", timeout)

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression; promises are awaited."""
        result = self.send(
            "Runtime.evaluate",
            {"expression": expression, "returnByValue": True, "awaitPromise": True},
            timeout=timeout,
        )
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError("script failed: %s" % text)
        return result["result"].get("value")

    def screenshot(self, path, full_page=False):
        """Saves the page as PNG: what the viewport shows, or the whole page."""
        import base64

        params = {"format": "png"}
        if full_page:
            params["captureBeyondViewport"] = True
            size = self.send("Page.getLayoutMetrics")["cssContentSize"]
            params["clip"] = {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}
        data = self.send("Page.captureScreenshot", params, timeout=60)["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def problems(self):
        """Console errors, uncaught exceptions and failed requests seen since the last navigation."""
        found = []
        for event in self.events:
            method, params = event["method"], event.get("params", {})
            if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
                texts = [str(value.get("value", value.get("description"))) for value in params["args"]]
                found.append("console error: " + " ".join(texts))
            elif method == "Runtime.exceptionThrown":
                found.append("exception: " + params["exceptionDetails"].get("text", ""))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                entry = params["entry"]
                found.append("log error: %s %s" % (entry.get("text"), entry.get("url", "")))
            elif method == "Network.loadingFailed" and not params.get("canceled"):
                found.append("failed request: %s (%s)" % (params.get("requestId"), params.get("errorText")))
        return found

    def requests(self):
        """The URLs the page asked for since the last navigation."""
        sent = [event for event in self.events if event["method"] == "Network.requestWillBeSent"]
        return [event["params"]["request"]["url"] for event in sent]

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=10)
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        self.open_page()
        return self

    def __exit__(self, *exception):
        self.close()
