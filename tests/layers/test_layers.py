#!/usr/bin/env python3
"""Every #include "..." of the sources against the README's "Folders and targets" table.

The table is read from README.md itself, so the layers it describes are the layers the code has:
a row names a target and its folder, the files it holds (where a folder holds more than one
target) and the targets it may use. A target may use what its "may use" column names and,
through those, what they may use in turn; each of those must stand earlier in the table.

    test_layers.py REPO_ROOT
"""

import pathlib
import re
import sys

CHECKED_FOLDERS = ("link", "panel", "app", "sim", "i18n", "tests", "bench", "fuzz")
SOURCE_SUFFIXES = (".h", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
NAMED_FILE = re.compile(r"^[\w-]+\.(\*|h|cpp|c)$")


class Row:
    def __init__(self, name, folder, files, uses, order):
        self.name, self.folder, self.files, self.uses, self.order = name, folder, files, uses, order

    def names(self, file_name):
        stem = file_name.rsplit(".", 1)[0]
        return file_name in self.files or stem + ".*" in self.files


def table_lines(readme):
    lines = readme.splitlines()
    try:
        start = lines.index("### Folders and targets")
    except ValueError:
        sys.exit("README.md has no \"### Folders and targets\" section")
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if line.startswith("|"):
            rows.append(line)
        elif rows:
            break
    if len(rows) < 3:
        sys.exit("README.md: no table under \"### Folders and targets\"")
    return rows[2:]  # past the heading and the |---| line


def cells(line):
    # Split on the table's bars, not on those inside `code`.
    out, cell, in_code = [], "", False
    for char in line.strip().strip("|"):
        if char == "`":
            in_code = not in_code
        if char == "|" and not in_code:
            out.append(cell.strip())
            cell = ""
        else:
            cell += char
    out.append(cell.strip())
    return out


def parse_rows(readme):
    rows, problems = [], []
    for order, line in enumerate(table_lines(readme)):
        parts = cells(line)
        if len(parts) != 3:
            problems.append(f"README.md: a row of {len(parts)} columns: {line}")
            continue
        target, what, may_use = parts
        named = re.fullmatch(r"`?([\w./-]+)`?\s*\(`([\w./-]+)`\)", target)
        if named:
            entries = [(named.group(1), named.group(2))]
        else:  # `fuzz/`, or `scripts/`, `packaging/`: the folder is its own name
            entries = [(folder, folder) for folder in re.findall(r"`([\w./-]+)`", target)]
        files = {token for token in re.findall(r"`([^`]+)`", what) if NAMED_FILE.match(token)}
        uses = [use.strip().strip("`") for use in may_use.split(",") if use.strip()]
        for name, folder in entries:
            rows.append(Row(name, folder.rstrip("/"), files, uses, order))
    return rows, problems


def check_table(rows):
    problems = []
    by_name = {row.name: row for row in rows}
    for row in rows:
        for use in row.uses:
            if use.startswith("Qt"):
                continue
            used = by_name.get(use)
            if used is None:
                problems.append(f"README.md: {row.name} may use \"{use}\", which is no target of the table")
            elif used.order >= row.order:
                problems.append(f"README.md: {row.name} may use {use}, which does not stand before it")
    return problems


def allowed(row, by_name):
    seen, todo = {row.name}, [row.name]
    while todo:
        for use in by_name[todo.pop()].uses:
            if use in by_name and use not in seen:
                seen.add(use)
                todo.append(use)
    return seen


def row_of(path, rows):
    """The row a file belongs to: its folder's (the deepest that has one), and within a folder of
    several targets the row that names the file, else the one that names none of its files."""
    folder = path.parent.as_posix()
    while True:
        candidates = [row for row in rows if row.folder == folder]
        if candidates:
            break
        if "/" not in folder:
            return None
        folder = folder.rsplit("/", 1)[0]
    if len(candidates) == 1:
        return candidates[0]
    naming = [row for row in candidates if row.names(path.name)]
    if len(naming) == 1:
        return naming[0]
    if not naming:
        unnamed = [row for row in candidates if not row.files]
        if len(unnamed) == 1:
            return unnamed[0]
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1]).resolve()
    rows, problems = parse_rows((root / "README.md").read_text(encoding="utf-8"))
    problems += check_table(rows)
    by_name = {row.name: row for row in rows}
    sources = sorted(path for top in CHECKED_FOLDERS for path in (root / top).rglob("*")
                     if path.suffix in SOURCE_SUFFIXES and path.is_file())
    checked = 0
    for source in sources:
        relative = source.relative_to(root)
        row = row_of(relative, rows)
        if row is None:
            problems.append(f"{relative}: no row of the README's table holds this file")
            continue
        may = allowed(row, by_name)
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            found = INCLUDE.match(line)
            if not found:
                continue
            included = pathlib.PurePosixPath(found.group(1))
            checked += 1
            if included.suffix == ".moc" and included.stem == source.stem:
                continue  # moc's output for this very file
            if not (root / included).is_file():
                problems.append(f"{relative}:{number}: \"{included}\" is no file named from the repository's root")
                continue
            target = row_of(included, rows)
            if target is None:
                problems.append(f"{relative}:{number}: \"{included}\" belongs to no row of the README's table")
            elif target.name not in may:
                problems.append(f"{relative}:{number}: {row.name} includes \"{included}\" of {target.name}; "
                                f"the README says {row.name} may use {', '.join(row.uses) or 'nothing'}")
    for problem in problems:
        print(problem)
    print(f"{len(sources)} sources, {checked} includes, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
