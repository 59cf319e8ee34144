#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The flat test world, as tests/flat_world.txt describes it (30 rows of 500 cells: rows 0-9
air, row 10 grass, rows 11-19 dirt, rows 20-29 stone).

  flat_world.py PATH    writes it to PATH as a world's grid file (compact JSON)

The window tests and bench/run.sh play in it; import it for rows(), the grid as lists of names.
"""
import json
import os
import sys

LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "flat_world.txt")


def rows():
    columns, grid = None, []
    with open(LAYOUT) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "columns":
                columns = int(words[1])
            else:
                grid += [[words[0]] * columns for _ in range(int(words[1]))]
    return grid


if __name__ == "__main__":
    with open(sys.argv[1], "w") as f:
        json.dump(rows(), f)
