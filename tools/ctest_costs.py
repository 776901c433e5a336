#!/usr/bin/env python3
"""Keeps tests/ctest_costs/NAME.txt current from a build's recorded test times.

    tools/ctest_costs.py BUILD NAME     (NAME: normal or sanitize)

ctest records how long each test took in BUILD/Testing/Temporary/
CTestCostData.txt; a fresh build starts from tests/ctest_costs/NAME.txt
(./test.sh), so that ctest starts the longest tests first. The sanitizer
build runs its quick suites in batches and so no longer times them one by
one: their times in the checked-in file (which choose the batches) are kept
wherever the build has none, and every time the build has replaces the
file's."""
import os
import sys


def read_costs(path):
    entries = {}
    order = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "---":
                break
            parts = line.split()
            if len(parts) != 3:
                continue
            name, runs, cost = parts
            try:
                int(runs)
                float(cost)
            except ValueError:
                continue
            if name not in entries:
                order.append(name)
            entries[name] = line
    return entries, order


def main(argv):
    if len(argv) != 3 or argv[2] not in ("normal", "sanitize"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    recorded = os.path.join(argv[1], "Testing", "Temporary", "CTestCostData.txt")
    kept = os.path.join(here, "tests", "ctest_costs", argv[2] + ".txt")
    if not os.path.isfile(recorded):
        print(f"ctest_costs: {recorded} does not exist: run the build's tests first", file=sys.stderr)
        return 1
    new, new_order = read_costs(recorded)
    old, old_order = read_costs(kept) if os.path.isfile(kept) else ({}, [])
    lines = [new[name] for name in new_order]
    lines += [old[name] for name in old_order if name not in new]
    with open(kept, "w") as f:
        f.write("\n".join(lines) + "\n---\n")
    print(f"ctest_costs: {kept}: {len(new)} times from the build, {len(lines) - len(new)} kept")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
