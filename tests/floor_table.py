#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# ARCHITECTURE.md's floor table against the libraries CMake builds: CMake writes each library's
# folder and what it links (tests/CMakeLists.txt, layers.txt in the build folder), and every row
# of the table must say the same. A library's floor is 0 when it links none of the game's
# libraries, else one above the highest it links; what it includes is its own folder's headers
# and those of every library it links and of what they pass on (PUBLIC, INTERFACE).
#   floor_table.py LAYERS_TXT ARCHITECTURE_MD [CMAKELISTS_TXT]
# Given CMakeLists.txt too, the comment there that lists the libraries floor by floor
# ("#   floor N  quarrytale_x  src/x: ...") must put each on the same floor.
# layers.txt: one line per library, "NAME<TAB>FOLDER<TAB>DIRECT LINKS<TAB>PASSED-ON LINKS", the
# lists separated by ';' (the game's own libraries and the external ones alike).
import sys

PREFIX = "quarrytale_"


def short(name):
    return name[len(PREFIX):] if name.startswith(PREFIX) else name


def read_layers(path):
    layers = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            name, folder, links, passed = (line.rstrip("\n").split("\t") + ["", "", ""])[:4]
            layers[name] = {
                "folder": folder,
                "links": [x for x in links.split(";") if x],
                "passed": [x for x in passed.split(";") if x],
            }
    for layer in layers.values():
        layer["links"] = [x for x in layer["links"] if x in layers]
        layer["passed"] = [x for x in layer["passed"] if x in layers]
    return layers


def floors(layers):
    memo = {}

    def floor(name, seen=()):
        if name in seen:
            sys.exit(f"the libraries link each other in a ring: {' -> '.join(seen + (name,))}")
        if name not in memo:
            below = [floor(x, seen + (name,)) for x in layers[name]["links"]]
            memo[name] = 1 + max(below) if below else 0
        return memo[name]

    return {name: floor(name) for name in layers}


def included_folders(layers, name):
    """The folders whose headers NAME's own sources see, its own left out."""
    seen, todo = set(), list(layers[name]["links"])
    while todo:
        lib = todo.pop()
        if lib in seen:
            continue
        seen.add(lib)
        todo.extend(layers[lib]["passed"])
    return {layers[lib]["folder"] for lib in seen} - {layers[name]["folder"]}


def read_table(path):
    """The rows of the floor table: floor, folder, library, includes text, links text."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, l in enumerate(lines) if l.startswith("floor  folder"))
    except StopIteration:
        sys.exit(f"{path}: no floor table (a line starting 'floor  folder')")
    header = lines[start]
    cols = [header.index(w) for w in ("folder", "library", "includes", "links")]
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("```"):
            break
        cells = [line[:cols[0]], line[cols[0]:cols[1]], line[cols[1]:cols[2]],
                 line[cols[2]:cols[3]], line[cols[3]:]]
        cells = [c.strip() for c in cells]
        if cells[0]:
            if not cells[0].isdigit():
                sys.exit(f"{path}: a row of the floor table with floor '{cells[0]}': {line}")
            rows.append({"floor": int(cells[0]), "folder": cells[1], "library": cells[2],
                         "includes": cells[3], "links": cells[4]})
        elif rows and not cells[1] and not cells[2]:
            for key, cell in (("includes", cells[3]), ("links", cells[4])):
                if cell:
                    rows[-1][key] += " " + cell
        elif line.strip():
            sys.exit(f"{path}: a line of the floor table that is neither a row nor its "
                     f"continuation: {line}")
    return rows


def read_cmake_floors(path):
    """The floor the comment in CMakeLists.txt gives each library, in its order."""
    import re
    rows, floor = [], None
    row = re.compile(r"^#\s+(?:floor (\d+)\s+)?(quarrytale\w*)\s+src/")
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = row.match(line)
            if not m:
                continue
            if m.group(1) is not None:
                floor = int(m.group(1))
            if floor is None:
                sys.exit(f"{path}: a library listed before any floor: {line.rstrip()}")
            rows.append((m.group(2), floor))
    if not rows:
        sys.exit(f"{path}: no comment listing the libraries floor by floor")
    return rows


def listed(text):
    """The items of a comma-separated cell, each its first word, without a trailing '/'."""
    items = set()
    for part in text.split(","):
        words = part.split()
        if words:
            items.add(words[0].rstrip("/"))
    return items - {"nothing"}


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: floor_table.py LAYERS_TXT ARCHITECTURE_MD [CMAKELISTS_TXT]")
    layers = read_layers(sys.argv[1])
    floor = floors(layers)
    rows = read_table(sys.argv[2])
    names = {short(n) for n in layers}
    problems = []
    in_table = {}
    for row in rows:
        lib = row["library"]
        if lib in in_table:
            problems.append(f"{lib} has two rows")
        in_table[lib] = row
    for lib in sorted(set(layers) - set(in_table)):
        problems.append(f"{lib} (src/{layers[lib]['folder']}) is built but has no row")
    for lib in sorted(set(in_table) - set(layers)):
        problems.append(f"{lib} has a row but CMake builds no such library")
    for lib, row in in_table.items():
        if lib not in layers:
            continue
        layer = layers[lib]
        folder = layer["folder"]
        shown = folder if folder.endswith(".cpp") else folder + "/"
        if row["folder"] != shown:
            problems.append(f"{lib}: the table's folder is '{row['folder']}', CMake's {shown}")
        if row["floor"] != floor[lib]:
            problems.append(f"{lib}: the table puts it on floor {row['floor']}, its links on "
                            f"{floor[lib]}")
        want = included_folders(layers, lib)
        if row["includes"].startswith("every folder"):
            but = row["includes"][len("every folder"):].strip()
            others = {l["folder"] for n, l in layers.items() if n != lib}
            said = others - (listed(but[len("but"):]) if but.startswith("but") else set())
        else:
            said = listed(row["includes"])
        if said != want:
            problems.append(f"{lib}: the table says it includes {sorted(said) or 'nothing'}, "
                            f"CMake gives it {sorted(want) or 'nothing'}")
        links = {short(x) for x in layer["links"]}
        said_links = {short(x) for x in listed(row["links"])} & names
        if said_links != links:
            problems.append(f"{lib}: the table says it links {sorted(said_links) or 'none'} of "
                            f"the game's libraries, CMake {sorted(links) or 'none'}")
    if len(sys.argv) == 4:
        said = {}
        for lib, lib_floor in read_cmake_floors(sys.argv[3]):
            if lib in said:
                problems.append(f"CMakeLists.txt's comment lists {lib} twice")
            said[lib] = lib_floor
        for lib in sorted(set(layers) - set(said)):
            problems.append(f"CMakeLists.txt's comment does not list {lib}")
        for lib in sorted(set(said) - set(layers)):
            problems.append(f"CMakeLists.txt's comment lists {lib}, which CMake does not build")
        for lib, lib_floor in said.items():
            if lib in layers and lib_floor != floor[lib]:
                problems.append(f"CMakeLists.txt's comment puts {lib} on floor {lib_floor}, its "
                                f"links on {floor[lib]}")
    if problems:
        print("The floor tables (ARCHITECTURE.md's, CMakeLists.txt's comment) do not say what "
              "CMake builds:")
        for p in problems:
            print("  " + p)
        sys.exit(1)
    print(f"the floor table's {len(rows)} rows say what CMake builds"
          + (", and so does CMakeLists.txt's comment" if len(sys.argv) == 4 else ""))


if __name__ == "__main__":
    main()
