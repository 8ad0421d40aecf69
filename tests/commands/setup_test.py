#!/usr/bin/env python3
"""The set-up of each command on a machine with no packages: what script/run, script/video and
script/lesson would install and which targets they would build (QUARNEL_DRY_RUN=1 makes the
bootstrap take no package as installed and the build only name its targets), run from a folder
outside the checkout.
"""

import os
import subprocess
import tempfile
import unittest

CHECKOUT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(CHECKOUT, "script")

# What only the tests, the bench or the package need: none of it to play or make a video.
TEST_ONLY = {"openssh-server", "chromium", "clang", "libgtest-dev", "vde-switch", "vde-wirefilter",
             "xserver-xorg-video-dummy", "parallel", "clang-format", "lintian", "gnuplot-nox"}


def dry_run(*command):
    with tempfile.TemporaryDirectory() as elsewhere:
        result = subprocess.run(command, cwd=elsewhere, capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, QUARNEL_DRY_RUN="1"), stdin=subprocess.DEVNULL)
    lines = result.stdout.splitlines()
    installs = [line.split(": would install ", 1)[1].split() for line in lines
                if ": would install " in line]
    builds = [line.split("would build ", 1)[1] for line in lines if "would build " in line]
    return result, lines, installs, builds


class FreshMachine(unittest.TestCase):
    def test_each_command_installs_its_group_and_builds_its_programs(self):
        # command, the packages that must be among those installed, what it builds
        rows = [
            (["script/run", "8"], {"g++", "cmake", "libx11-dev", "xvfb", "libgl1-mesa-dri"},
             ["quarnel in build/"]),
            (["script/run", "8", "0", "1"], {"imagemagick", "xvfb"}, ["quarnel in build/"]),
            (["script/video", "8"], {"ffmpeg", "libegl-mesa0"}, ["quarnel-render in build/"]),
            (["script/lesson", "8"], {"ffmpeg", "python3"}, ["quarnel-render quarnel-sim words_export in build/"]),
            # Live, nothing is rendered: the engine for the browser, and neither the render nor the encoder.
            (["script/lesson", "8", "--live"], {"emscripten", "python3"},
             ["quarnel-sim words_export in build/", "the web edition's engine in build-web/"]),
        ]
        for command, wanted, built in rows:
            with self.subTest(command=" ".join(command)):
                result, lines, installs, builds = dry_run(os.path.join(CHECKOUT, command[0]),
                                                          *command[1:])
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(len(installs), 1, lines)
                packages = set(installs[0])
                self.assertLessEqual(wanted, packages)
                self.assertFalse(packages & TEST_ONLY, "installs what only the tests need")
                self.assertEqual(builds, built)
                if "--live" in command:
                    self.assertNotIn("ffmpeg", packages)

    def test_playing_alone_installs_neither_the_converter_nor_the_encoder(self):
        _, _, installs, _ = dry_run(os.path.join(SCRIPT, "run"), "8")
        self.assertFalse({"imagemagick", "ffmpeg", "python3"} & set(installs[0]))

    def test_the_tests_group_holds_every_other_group(self):
        def group(name):
            _, _, installs, _ = dry_run(os.path.join(SCRIPT, "bootstrap"), name)
            return set(installs[0]) if installs else set()

        everything = group("test")
        for name in ("play", "capture", "video", "lesson", "live", "web", "words"):
            with self.subTest(group=name):
                self.assertLessEqual(group(name), everything)
        self.assertLessEqual(TEST_ONLY - {"lintian", "gnuplot-nox"}, everything)

    def test_an_unknown_group_is_one_line(self):
        result, lines, _, _ = dry_run(os.path.join(SCRIPT, "bootstrap"), "plya")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(lines), 1)
        self.assertIn("no group 'plya'", lines[0])


if __name__ == "__main__":
    unittest.main()
