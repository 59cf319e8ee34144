# SPDX-License-Identifier: GPL-3.0-or-later
"""The stored world of the kill test, in the layouts that tell its states apart.

  world_states.py write DIR N   store world "w" for run N in DIR (worlds/, world_items/,
                                world_info/)
  world_states.py check DIR N   say what each file of run N holds, one line:
                                grid=S items=S info=S tmp=K  (S: old, new, mined, saved, missing
                                or BAD; K: entries ending in .tmp); exits 1 for BAD or missing
  world_states.py whole DIR N   the same line, and exits 1 unless the three files are of one
                                state (all old, or the grid and the inventory both new or both
                                mined with the info a save wrote) and nothing is staged
  world_states.py staged-items DIR N
                                the names of the file the game stages the inventory in when it
                                saves run N's world unchanged, the player where it starts, one a
                                line for each second from 2 s ago to 20 s on (the save's time is
                                in its info): ".w.json.DIGEST.tmp"

The stored files are compact JSON, while the game writes 4-space indented JSON, so "old" (the
bytes as stored) and "new" (the bytes of a save) differ even when nothing was changed in play.
"mined" is a save after the red flower at column 10, row 6 was broken. The info a save writes
holds the time of the save, so it is "saved" when it is the game's layout of an info with the
player's place, whatever the time.
"""
import json
import os
import struct
import sys
import time

COLS, ROWS = 500, 30
# Where the player starts and stands, on the grass of row 7: the stored info's place too.
START = {"kind": "classic", "player_x": 128, "player_y": 128, "facing": "left"}


def world(n):
    grid = [["air"] * COLS for _ in range(ROWS)]
    grid[6][10] = "red_flower"
    grid[7] = ["grass"] * COLS
    for y in range(8, 20):
        grid[y] = ["dirt"] * COLS
    for y in range(20, ROWS):
        grid[y] = ["stone"] * COLS
    grid[25][n % COLS] = "iron"  # every run's world differs from the last one's
    items = {"dirt": n + 1, "stone": 3}
    return grid, items


def mined(grid, items):
    grid = [row[:] for row in grid]
    grid[6][10] = "air"
    items = dict(items)
    items["red_flower"] = items.get("red_flower", 0) + 1
    return grid, items


def compact(value):
    return json.dumps(value, separators=(",", ":"))


def saved(value):
    return json.dumps(value, indent=4, ensure_ascii=True)


def saved_info(played):
    """The info a save writes of the player where it starts, at time `played`."""
    info = {"kind": "classic", "last_played": played}
    info.update({k: v for k, v in START.items() if k != "kind"})
    return saved(info)


def is_saved_info(data):
    """Whether `data` is an info as the game saves one: its layout, its keys and their kinds."""
    try:
        info = json.loads(data)
    except ValueError:
        return False
    if not isinstance(info, dict) or saved(info) != data:
        return False
    return (info.get("kind") == "classic" and isinstance(info.get("last_played"), int)
            and all(isinstance(info.get(k), int) for k in ("player_x", "player_y"))
            and info.get("facing") in ("left", "right"))


def save_digest(*texts):
    """The digest a save's staged files carry in their names (src/core/save_digest.h)."""
    mask, prime = (1 << 64) - 1, 0x100000001B3

    def fold(h, data):
        for (word,) in struct.iter_unpack("<Q", data + b"\0" * (-len(data) % 8)):
            h = ((h ^ word) * prime) & mask
        return ((h ^ len(data)) * prime) & mask

    h = 0xCBF29CE484222325
    for text in texts:
        h = fold(h, text.encode())
    for mult in (0xFF51AFD7ED558CCD, 0xC4CEB9FE1A85EC53):
        h ^= h >> 33
        h = (h * mult) & mask
    h ^= h >> 33
    return f"{h:016x}"


def main():
    cmd, folder, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    grid, items = world(n)
    gpath = os.path.join(folder, "worlds", "w.json")
    ipath = os.path.join(folder, "world_items", "w.json")
    fpath = os.path.join(folder, "world_info", "w.json")
    if cmd == "staged-items":
        now = int(time.time())
        for played in range(now - 2, now + 21):
            print(f".w.json.{save_digest(saved(grid), saved(items), saved_info(played))}.tmp")
        return 0
    if cmd == "write":
        for sub in ("worlds", "world_items", "world_info"):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
            for entry in os.listdir(os.path.join(folder, sub)):
                os.remove(os.path.join(folder, sub, entry))
        for path, value in ((gpath, grid), (ipath, items), (fpath, START)):
            with open(path, "w") as f:
                f.write(compact(value))
        return 0

    mgrid, mitems = mined(grid, items)
    states = []
    for path, old, new, after_mining in ((gpath, grid, grid, mgrid), (ipath, items, items, mitems),
                                         (fpath, START, None, None)):
        try:
            with open(path, "rb") as f:
                data = f.read().decode("ascii")
            json.loads(data)  # every file must parse, whatever else
        except (FileNotFoundError, NotADirectoryError) as e:
            print(f"MISSING {path}: {e}", file=sys.stderr)
            states.append("missing")
            continue
        except (OSError, ValueError) as e:
            print(f"BAD {path}: {e}", file=sys.stderr)
            states.append("BAD")
            continue
        if data == compact(old):
            states.append("old")
        elif new is not None and data == saved(new):
            states.append("new")
        elif after_mining is not None and data == saved(after_mining):
            states.append("mined")
        elif new is None and is_saved_info(data):
            states.append("saved")
        else:
            print(f"BAD {path}: parses but is neither the stored world nor a save of it", file=sys.stderr)
            states.append("BAD")
    tmp = 0
    for sub in ("worlds", "world_items", "world_info"):
        if os.path.isdir(os.path.join(folder, sub)):
            tmp += sum(1 for e in os.listdir(os.path.join(folder, sub)) if e.endswith(".tmp"))
    print(f"grid={states[0]} items={states[1]} info={states[2]} tmp={tmp}")
    if "BAD" in states or "missing" in states:
        return 1
    whole = (states == ["old"] * 3
             or (states[0] == states[1] and states[0] in ("new", "mined") and states[2] == "saved"))
    if cmd == "whole" and (not whole or tmp != 0):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
