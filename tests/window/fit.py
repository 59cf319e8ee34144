#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The frame inside a screenshot of the scaled window (binary PPM files, as pix.py reads them).

  fit.py frame SHOT OUT W H      -> writes OUT, the 800x600 frame as shown in SHOT, a W x H
                                    screenshot of the window: each frame pixel read at the
                                    centre of the screen pixels it covers. Prints the view as
                                    X Y W H.
  fit.py squares SHOT FRAME K    -> how many pixels of SHOT (exactly K times FRAME) differ from
                                    the FRAME pixel they scale (FRAME pixel (x//K, y//K))
  fit.py black SHOT X Y W H      -> how many pixels of the rect are not black
"""
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from pix import Image  # noqa: E402

FW, FH = 800, 600


def view(w, h):
    if w * FH > h * FW:
        vh, vw = h, h * FW // FH
    else:
        vw, vh = w, w * FH // FW
    return (w - vw) // 2, (h - vh) // 2, vw, vh


def main(argv):
    command, args = argv[0], argv[1:]
    if command == "frame":
        shot = Image(args[0])
        x0, y0, vw, vh = view(int(args[2]), int(args[3]))
        if (shot.width, shot.height) != (int(args[2]), int(args[3])):
            sys.exit(f"fit.py: {args[0]} is {shot.width}x{shot.height}, not {args[2]}x{args[3]}")
        out = bytearray()
        for fy in range(FH):
            sy = y0 + int((fy + 0.5) * vh / FH)
            for fx in range(FW):
                out += bytes(shot.at(x0 + int((fx + 0.5) * vw / FW), sy))
        with open(args[1], "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (FW, FH) + bytes(out))
        print(x0, y0, vw, vh)
    elif command == "squares":
        shot, frame, k = Image(args[0]), Image(args[1]), int(args[2])
        if (shot.width, shot.height) != (frame.width * k, frame.height * k):
            sys.exit(f"fit.py: {args[0]} is {shot.width}x{shot.height}, not {k} times {args[1]}")
        bad = 0
        for fy in range(frame.height):
            src = frame.pixels[fy * frame.width * 3:(fy + 1) * frame.width * 3]
            want = b"".join(src[i:i + 3] * k for i in range(0, len(src), 3))
            for y in range(fy * k, fy * k + k):
                got = shot.pixels[y * shot.width * 3:(y + 1) * shot.width * 3]
                if got != want:
                    bad += sum(1 for i in range(0, len(got), 3) if got[i:i + 3] != want[i:i + 3])
        print(bad)
    elif command == "black":
        shot = Image(args[0])
        x, y, w, h = (int(v) for v in args[1:5])
        print(sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if shot.at(xx, yy) != (0, 0, 0)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
