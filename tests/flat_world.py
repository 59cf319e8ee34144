#!/usr/bin/env python3
"""Writes the flat test world to the path given: 30 rows of 500 cells, rows 0-9 air, row 10
grass, rows 11-19 dirt, rows 20-29 stone. The window tests and bench/run.sh play in it."""
import json
import sys

rows = [["air"] * 500 for _ in range(10)] + [["grass"] * 500] \
    + [["dirt"] * 500 for _ in range(9)] + [["stone"] * 500 for _ in range(10)]
with open(sys.argv[1], "w") as f:
    json.dump(rows, f)
