#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads pixels of binary PPM screenshots (as `import -window ID ppm:FILE` writes them).

Colours are written R,G,B. TOL is the largest difference allowed in any one
channel for two colours to count as the same (default 0).

  pix.py at FILE X Y                          -> R,G,B
  pix.py count FILE X Y W H R,G,B [TOL]       -> pixels of the rect that have the colour
  pix.py first-not FILE Y R,G,B [TOL]         -> smallest x in row Y whose pixel is not
                                                 the colour, -1 if the whole row has it
  pix.py differ FILE1 FILE2 [X,Y,W,H ...]     -> pixels that differ, not counting the
                                                 rects given
  pix.py size FILE                            -> W H
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            while data[pos:pos + 1] not in (b"\n", b""):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1  # the single whitespace byte after the maximum value
    if fields[0] != b"P6" or fields[3] not in (b"255", b"65535"):
        sys.exit(f"pix.py: {path} is not an 8- or 16-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    size = width * height * 3 * (1 if fields[3] == b"255" else 2)
    pixels = data[pos:pos + size]
    if len(pixels) != size:
        sys.exit(f"pix.py: {path} is cut short")
    if fields[3] == b"65535":
        pixels = pixels[0::2]  # the high byte of each sample
    return width, height, pixels


class Image:
    def __init__(self, path):
        self.path = path
        self.width, self.height, self.pixels = read_ppm(path)

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            sys.exit(f"pix.py: ({x},{y}) is outside {self.path} ({self.width}x{self.height})")
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def colour(text):
    parts = [int(p) for p in text.split(",")]
    if len(parts) != 3:
        sys.exit(f"pix.py: not a colour: {text}")
    return tuple(parts)


def same(a, b, tol):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    command, args = argv[0], argv[1:]
    if command == "at":
        image = Image(args[0])
        print("%d,%d,%d" % image.at(int(args[1]), int(args[2])))
    elif command == "count":
        image = Image(args[0])
        x, y, w, h = (int(v) for v in args[1:5])
        want = colour(args[5])
        tol = int(args[6]) if len(args) > 6 else 0
        print(sum(1 for yy in range(y, y + h) for xx in range(x, x + w)
                  if same(image.at(xx, yy), want, tol)))
    elif command == "first-not":
        image = Image(args[0])
        y = int(args[1])
        want = colour(args[2])
        tol = int(args[3]) if len(args) > 3 else 0
        found = -1
        for x in range(image.width):
            if not same(image.at(x, y), want, tol):
                found = x
                break
        print(found)
    elif command == "differ":
        a, b = Image(args[0]), Image(args[1])
        if (a.width, a.height) != (b.width, b.height):
            sys.exit(f"pix.py: {a.path} and {b.path} differ in size")
        skip = [tuple(int(v) for v in r.split(",")) for r in args[2:]]

        def skipped(x, y):
            return any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in skip)

        count = 0
        for y in range(a.height):
            row = y * a.width * 3
            if a.pixels[row:row + a.width * 3] == b.pixels[row:row + a.width * 3]:
                continue
            for x in range(a.width):
                if a.at(x, y) != b.at(x, y) and not skipped(x, y):
                    count += 1
        print(count)
    elif command == "size":
        image = Image(args[0])
        print(image.width, image.height)
    else:
        sys.exit(f"pix.py: unknown command {command}\n{__doc__}")


if __name__ == "__main__":
    main(sys.argv[1:])
