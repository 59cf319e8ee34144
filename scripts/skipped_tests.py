#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the tests ctest reported as skipped in the JUnit files it wrote (ctest --output-junit),
# each with the reason its output gave: a script's "SKIP [...]: why" line, or the message of
# GoogleTest's GTEST_SKIP, then one closing line counting every test of those files:
# "tests: N passed, N failed, N skipped". Used by scripts/test.sh at its end.
#   skipped_tests.py FILE.xml...
import sys
import xml.etree.ElementTree as ET


def reason(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("SKIP ["):
            return line
        # GoogleTest: "file:line: Skipped", then the message on the lines after it.
        if line.endswith(": Skipped") or line == "Skipped":
            why = []
            for more in lines[i + 1:]:
                if not more.strip() or more.startswith("["):
                    break
                why.append(more.strip())
            if why:
                return " ".join(why)
    return "(no reason in its output)"


skipped = []
passed = failed = 0
for path in sys.argv[1:]:
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        continue
    build = path.rsplit("/", 1)[-1].removesuffix(".xml")
    for case in root.iter("testcase"):
        if case.find("skipped") is None and case.get("status") not in ("notrun", "disabled"):
            if case.find("failure") is not None or case.find("error") is not None:
                failed += 1
            else:
                passed += 1
            continue
        out = case.findtext("system-out") or ""
        skipped.append((build, case.get("name"), reason(out)))

print(f"== skipped tests: {len(skipped)}")
for build, name, why in skipped:
    print(f"  [{build}] {name}: {why}")
print(f"tests: {passed} passed, {failed} failed, {len(skipped)} skipped")
