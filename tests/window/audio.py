# SPDX-License-Identifier: GPL-3.0-or-later
"""The sound test's recorder and its checks, for SDL's disk audio driver.

  audio.py record RAW LOG      until killed: every change of RAW's size, as "NS BYTES" lines
                               (wall clock, nanoseconds)
  audio.py check RAW LOG MARKS checks the recording against the test's marks ("NAME NS" lines);
                               prints one line per failure, and the figures; exits 1 on a failure

The device writes 32-bit float stereo at 48 kHz, a buffer of 512 frames at a time, at the pace
it plays: the moment RAW grows past a sample is the moment that sample was mixed. So a mark (a
moment of the test) and an onset in the recording can be compared in wall-clock time.
"""
import array
import os
import sys
import time

RATE = 48000
CHANNELS = 4 * 2  # bytes a frame
BUFFER = 512  # frames
FRAME = RATE / 60  # frames of sound in a frame of the game, at the device's nominal pace
CEILING = 0.8913  # -1 dBFS, the limiter's


def record(raw, log):
    with open(log, "w", buffering=1) as out:
        last = -1
        while True:
            try:
                size = os.stat(raw).st_size
            except FileNotFoundError:
                size = -1
            if size != last:
                out.write(f"{time.time_ns()} {size}\n")
                last = size
            time.sleep(0.0005)


def load(raw):
    data = array.array("f")
    with open(raw, "rb") as f:
        data.frombytes(f.read()[: os.path.getsize(raw) // 8 * 8])
    # One value a frame: the larger of the two channels.
    return [max(abs(data[i]), abs(data[i + 1])) for i in range(0, len(data), 2)]


def onsets(level, quiet=240):
    """Frames where sound starts after at least `quiet` frames (5 ms) of digital silence."""
    found, zeros = [], quiet
    for i, v in enumerate(level):
        if v == 0.0:
            zeros += 1
        else:
            if zeros >= quiet:
                found.append(i)
            zeros = 0
    return found


def main():
    if sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3])
        return
    raw, log, marks_file = sys.argv[2:5]
    level = load(raw)
    sizes = [tuple(map(int, line.split())) for line in open(log) if line.strip()]
    marks = {}
    for line in open(marks_file):
        name, ns = line.split()
        marks[name] = int(ns)
    failures = []

    def written_at(frame):
        """When the recording grew past this frame."""
        need = (frame + 1) * 8
        for ns, size in sizes:
            if size >= need:
                return ns
        return None

    def frame_at(ns):
        """The last frame written by that moment."""
        before = [size for t, size in sizes if t <= ns]
        return max(0, (before[-1] if before else 0) // 8 - 1)

    ms = lambda ns: ns / 1e6
    all_onsets = onsets(level)

    def onsets_between(a, b):
        fa, fb = frame_at(marks[a]), frame_at(marks[b])
        return [o for o in all_onsets if fa <= o <= fb]

    # 1. Mining grass for 1.2 s (40 frames): strokes in frames 0, 10, 20, 30 and the break in
    #    frame 40, and nothing more while the button stays down.
    mine = onsets_between("mine_press_before", "mine_release")
    if len(mine) != 5:
        failures.append(f"holding the button on grass for 1.2 s gave {len(mine)} sounds "
                        f"(at frames {mine}); expected 4 strokes and the break")
    else:
        ticks, brk = mine[:4], mine[4]
        # The first stroke is heard within 2 game frames and a buffer of the press.
        latency = ms(written_at(ticks[0]) - marks["mine_press_after"])
        early = ms(written_at(ticks[0]) - marks["mine_press_before"])
        limit = 2 * 1000 / 60 + BUFFER * 1000 / RATE
        print(f"first stroke written {latency:.1f} ms after the press was sent (limit {limit:.1f})")
        if latency > limit or early < 0:
            failures.append(f"the first stroke was mixed {latency:.1f} ms after the press "
                            f"(at most {limit:.1f} ms: 2 frames and a buffer)")
        # The strokes are the game's own frame clock in the recording: one every 10 frames.
        per_frame = (ticks[3] - ticks[0]) / 30
        if not 0.7 * FRAME <= per_frame <= 1.3 * FRAME:
            failures.append(f"strokes {ticks} are not 10 frames apart ({per_frame:.0f} sound "
                            f"frames a game frame)")
        expected = ticks[0] + 40 * per_frame
        off = brk - expected
        tolerance = 2 * per_frame + BUFFER
        print(f"break at sound frame {brk}, {off:+.0f} from the tile's frame 40 "
              f"(tolerance {tolerance:.0f}); {per_frame:.0f} sound frames a game frame")
        if abs(off) > tolerance:
            failures.append(f"the break began {off:+.0f} sound frames ({off / per_frame:+.1f} game "
                            f"frames) from frame 40 of the mining; at most 2 frames and a buffer")

    # 2. Held for 0.4 s, then released: strokes while held, nothing after.
    held = onsets_between("short_press_before", "short_release")
    if len(held) < 2:
        failures.append(f"0.4 s of mining dirt gave {len(held)} strokes, expected at least 2")
    after = [o for o in all_onsets
             if frame_at(marks["short_release"]) + 2 * FRAME + BUFFER < o <= frame_at(marks["short_after"])]
    if after:
        failures.append(f"{len(after)} sounds began after the button was released (frames {after})")

    # 3. Muted: digital silence while grass is mined and breaks.
    a, b = frame_at(marks["muted_from"]), frame_at(marks["muted_to"])
    loud = [i for i in range(a, b) if level[i] != 0.0]
    if b - a < RATE // 2:
        failures.append(f"only {b - a} frames were recorded while muted")
    if loud:
        failures.append(f"{len(loud)} of the {b - a} frames recorded while muted are not silent "
                        f"(the first at {loud[0]}, {level[loud[0]]:.6f})")

    # 4. Thirty crafts in half a second: loud, but never past the limiter's ceiling.
    a, b = frame_at(marks["burst_from"]), frame_at(marks["burst_to"])
    burst_peak = max(level[a:b], default=0.0)
    peak = max(level, default=0.0)
    print(f"peak of the thirty crafts {burst_peak:.4f}, of the whole recording {peak:.4f} "
          f"({len(level) / RATE:.1f} s recorded, {len(all_onsets)} onsets)")
    if burst_peak < 0.3:
        failures.append(f"the thirty crafts peak at {burst_peak:.4f}: hardly heard")
    if peak > CEILING:
        failures.append(f"the recording peaks at {peak:.4f}, above -1 dBFS ({CEILING})")

    for f in failures:
        print("FAIL " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
