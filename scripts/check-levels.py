#!/usr/bin/env python3
"""Checks every #include "..." line of the C and C++ files against the table
of levels (levels.txt): a file may include its own folder's files and what
its folder may use. Prints each include that climbs a floor with its file and
line, and fails; fails too on a source file of no folder in the table, on a
table in which two folders use each other, and on a README whose Layout shows
another table.
Usage: scripts/check-levels.py [ROOT]   (ROOT: the repository, by default)"""

import os
import re
import subprocess
import sys

SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def fail(message):
    print(f"levels: {message}", file=sys.stderr)
    return 1


def read_table(path):
    """The table's lines without comments: (name, uses, line number)."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.split("#", 1)[0].split()
            if fields:
                uses = [] if fields[1:] == ["-"] else fields[1:]
                rows.append((fields[0], uses, number))
    return rows


def source_files(root):
    """The repository's tracked sources; outside git, every source under ROOT."""
    listed = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True)
    if listed.returncode == 0:
        names = listed.stdout.splitlines()
    else:
        names = [os.path.relpath(os.path.join(folder, name), root)
                 for folder, _, files in os.walk(root) for name in files]
    return sorted(name.replace(os.sep, "/") for name in names if SOURCE.search(name))


def owner(path, folders):
    """The deepest folder of the table that holds PATH, or None."""
    held = [folder for folder in folders if path.startswith(folder + "/")]
    return max(held, key=len) if held else None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    table_path = os.path.join(root, "levels.txt")
    rows = read_table(table_path)
    folders = [name for name, _, _ in rows if not SOURCE.search(name)]
    direct = {name: uses for name, uses, _ in rows}
    errors = 0

    for name, uses, number in rows:
        for use in uses:
            if use != "*" and use not in folders and owner(use, folders) is None:
                errors += fail(f"levels.txt:{number}: {name} uses {use}, which is no folder "
                               "of the table")
    if errors:
        return 1

    def reach(folder, seen):
        """What FOLDER may use: what it lists and, through them, what they may."""
        for use in direct.get(folder, []):
            if use not in seen:
                seen.add(use)
                reach(use, seen)
        return seen

    may = {folder: reach(folder, set()) for folder in folders}
    for folder in folders:
        for other in may[folder]:
            if other != folder and folder in may.get(other, ()):
                errors += fail(f"levels.txt: {folder} and {other} use each other")
                break

    def allowed(path, included):
        folder = owner(path, folders)
        target = owner(included, folders)
        uses = may[folder] | reach(path, set())
        return (target == folder or "*" in uses or target in uses or included in uses or
                any(included.startswith(use + "/") for use in uses))

    for path in source_files(root):
        folder = owner(path, folders)
        if folder is None:
            errors += fail(f"{path}: its folder is not in levels.txt")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                if owner(included, folders) is None:
                    # A header beside the file, named without its folder.
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
                    if os.path.exists(os.path.join(root, beside)):
                        included = beside.replace(os.sep, "/")
                if owner(included, folders) is None:
                    errors += fail(f"{path}:{number}: includes {match.group(1)}, of no folder "
                                   "in levels.txt")
                elif not allowed(path, included):
                    errors += fail(f"{path}:{number}: {folder} may not include {included} "
                                   "(levels.txt)")

    readme = os.path.join(root, "README.md")
    if os.path.exists(readme):
        shown = [line.rstrip("\n") for line in open(table_path, encoding="utf-8")
                 if not line.startswith("#")]
        with open(readme, encoding="utf-8") as text:
            if "\n".join(shown) + "\n" not in text.read():
                errors += fail("README.md's Layout does not show levels.txt's table as it is")

    if errors:
        return 1
    print(f"levels: every include of {len(source_files(root))} C and C++ files keeps to levels.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
