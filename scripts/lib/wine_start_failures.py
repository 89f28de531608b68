#!/usr/bin/env python3
"""Prints the names of the failed tests of the last ctest run whose output carries the harness's
"wine-start-failure:" line (Wine could not start a program at all), one per line, with the line.

    wine_start_failures.py BUILD_DIR

A test that failed for any other reason, an assertion above all, is not listed.
"""
import pathlib
import re
import sys

MARKER = "wine-start-failure:"


def failed_tests(temporary: pathlib.Path) -> set[str]:
    failed = temporary / "LastTestsFailed.log"
    if not failed.exists():
        return set()
    names = set()
    for line in failed.read_text(errors="replace").splitlines():
        number, _, name = line.partition(":")
        if number.strip().isdigit() and name:
            names.add(name)
    return names


def start_failure_lines(log: pathlib.Path) -> dict[str, str]:
    """Test name -> the first start-failure line of its output."""
    found: dict[str, str] = {}
    current = None
    for line in log.read_text(errors="replace").splitlines():
        heading = re.match(r"^\d+/\d+ Test: (.+)$", line)
        if heading:
            current = heading.group(1)
            continue
        if line == "<end of output>":
            current = None
            continue
        if current is not None and current not in found and MARKER in line:
            found[current] = line[line.index(MARKER):]
    return found


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 64
    temporary = pathlib.Path(sys.argv[1]) / "Testing" / "Temporary"
    log = temporary / "LastTest.log"
    if not log.exists():
        return 0
    lines = start_failure_lines(log)
    for name in sorted(failed_tests(temporary)):
        if name in lines:
            print(f"{name}\t{lines[name]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
