#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The docs point at what is there: every relative link of README.md, ARCHITECTURE.md and docs/*.md
# names a file of the tree (from the doc's own folder, as a reader's browser follows it) and, with
# a "#part", a heading of that file; every path in backquotes that starts with a folder of the
# tree (`scripts/play.sh`, `tests/kill/kill_saves.sh`) is a file or folder there. A path with a
# pattern or a placeholder in it (`tests/*.sh`, `worlds/NAME.json`) is an example, not a file.
#   doc_links.py SOURCE_DIR
import os
import re
import sys

FOLDERS = ("scripts/", "tests/", "bench/", "fuzz/", "tools/", "packaging/", "debian/", "src/",
           "docs/", "assets/", ".ci/")


def slug(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as '-'."""
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def anchors(path):
    found, fenced = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            elif not fenced and line.startswith("#"):
                found.add(slug(line.lstrip("#")))
    return found


def docs_of(root):
    docs = [os.path.join(root, "README.md"), os.path.join(root, "ARCHITECTURE.md")]
    folder = os.path.join(root, "docs")
    docs += sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".md"))
    return docs


def a_placeholder(path):
    return any(c in path for c in "*?$<>{}[]") or any(
        part.split(".")[0].isupper() for part in path.split("/") if part)


def problems_of(root, doc):
    problems = []
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    name = os.path.relpath(doc, root)
    for m in re.finditer(r"\]\(([^)\s]+)\)", text):
        link = m.group(1)
        if re.match(r"[a-z]+:", link):
            continue
        path, _, part = link.partition("#")
        target = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
        if not os.path.exists(target):
            problems.append(f"{name}: the link ({link}) names no file")
        elif part and target.endswith(".md") and part not in anchors(target):
            problems.append(f"{name}: the link ({link}) names no heading of "
                            f"{os.path.relpath(target, root)}")
    for m in re.finditer(r"`([^`\s]+)`", text):
        path = m.group(1).rstrip(".,;:")
        if not path.startswith(FOLDERS) or a_placeholder(path):
            continue
        if not os.path.exists(os.path.join(root, path)):
            problems.append(f"{name}: `{path}` is not in the tree")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: doc_links.py SOURCE_DIR")
    root = sys.argv[1]
    docs = docs_of(root)
    problems = [p for doc in docs for p in problems_of(root, doc)]
    if problems:
        print("The docs point at what is not there:")
        for p in problems:
            print("  " + p)
        sys.exit(1)
    print(f"every link and path of the {len(docs)} docs is there")


if __name__ == "__main__":
    main()
