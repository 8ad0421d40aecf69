#!/usr/bin/env python3
"""quarnel-sim from a folder outside the checkout: one line naming each wrong argument (with the
way to the usage) and status 1, the usage on --help, a run's closing line, camera keys between two
frames, and nothing written.

Usage: sim_commands_test.py [QUARNEL_SIM]
"""

import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from table import CHECKOUT, DATA, Row, check_row, installed_data  # noqa: E402

SIM = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(CHECKOUT, "build", "quarnel-sim"))
HELP = r" \(quarnel-sim --help for the usage\)"


class SimCommands(unittest.TestCase):
    def test_the_table(self):
        def keys_between(folder, output):
            # The state of frame 4, then each press with the program's camera line, then frame 5's.
            lines = [line for line in output.splitlines() if line.startswith(("state ", "translateX="))]
            self.assertEqual([line.split(" ")[0] for line in lines],
                             ["state"] + ["translateX=0.000000,"] * 3 + ["state"], output)
            camera = "translateX=0.000000, translateY=1.509999, translateZ=-10.650002, rotX=38.000000, "
            self.assertEqual(lines[1:4], [camera + "rotY=-90.250000, rotZ=%s" % z
                                          for z in ("0.000000", "0.250000", "0.500000")])
            before, after = json.loads(lines[0][6:]), json.loads(lines[4][6:])
            self.assertEqual((before["rotY"], before["rotZ"], after["rotY"], after["rotZ"]), (-90, 0, -90.25, 0.5))

        installed = tempfile.mkdtemp(prefix="quarnel-sim-data-")
        self.addCleanup(shutil.rmtree, installed)
        data = installed_data(installed)
        rows = [
            Row("no sequence", [SIM], 1, "quarnel-sim: the sequence is missing" + HELP),
            Row("sequence 0", [SIM, "0"], 1, "quarnel-sim: sequence 0 has no script: 1 to 12" + HELP),
            Row("sequence 13", [SIM, "13"], 1, "quarnel-sim: sequence 13 has no script: 1 to 12" + HELP),
            Row("sequence abc", [SIM, "abc"], 1, 'quarnel-sim: "abc" is no sequence: 1 to 12' + HELP),
            Row("no frame rate", [SIM, "8", "--fps", "0"], 1,
                'quarnel-sim: --fps "0": the frame rate is a whole number from 1 to 240' + HELP),
            Row("an unknown option", [SIM, "8", "--bogus"], 1, 'quarnel-sim: unknown option "--bogus"' + HELP),
            Row("a missing value", [SIM, "8", "--frames"], 1, "quarnel-sim: --frames needs a value" + HELP),
            Row("a rate without captions", [SIM, "8", "--fps", "25"], 1,
                "quarnel-sim: --fps is for --captions or --chapters" + HELP),
            Row("two outputs", [SIM, "8", "--captions", "--chapters"], 1,
                "quarnel-sim: --captions or --chapters: one of them" + HELP),
            Row("a whole run", [SIM, "8", "--timeline"], 0, "frames=432 done=1", alone=False),
            Row("camera keys before a frame", [SIM, "8", "--keys", "left,page-up:2", "--keys-at", "5", "--state-at",
                "4", "--state-at", "5", "--frames", "5"], 0, "frames=5 done=0", alone=False, after=keys_between),
            Row("an unknown camera key", [SIM, "8", "--keys", "left,PageUp"], 1,
                'quarnel-sim: --keys "left,PageUp": no camera key is named "PageUp"' + HELP),
            Row("keys at no frame", [SIM, "8", "--keys", "left", "--keys-at", "0"], 1,
                'quarnel-sim: --keys-at "0": the keys come before a frame, a whole number from 1 on' + HELP),
            Row("a frame for no keys", [SIM, "8", "--keys-at", "3"], 1, "quarnel-sim: --keys-at is for --keys" + HELP),
            Row("its chapters from any folder", [SIM, "8", "--chapters"], 0, "Step 2: .*", alone=False,
                environment={"QUARNEL_DATA": DATA}),
            Row("its chapters in German, installed", [SIM, "8", "--chapters", "--lang", "de"], 0, "Schritt 2: .*",
                alone=False, environment={"QUARNEL_DATA": data}),
            Row("its chapters in Arabic, installed", [SIM, "8", "--chapters", "--lang", "ar"], 0, "الخطوة 2: .*",
                alone=False, environment={"QUARNEL_DATA": data}),
            Row("--help", [SIM, "8", "--help"], 0,
                r"       quarnel-sim SEQUENCE \[--frames N\] --captions\|--chapters \[--fps N\].*", alone=False),
        ]
        folder = tempfile.mkdtemp(prefix="quarnel-sim-commands-")
        try:
            for row in rows:
                check_row(self, row, folder)
            self.assertEqual(os.listdir(folder), [])
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
