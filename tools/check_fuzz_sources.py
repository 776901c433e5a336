#!/usr/bin/env python3
"""Compiles every fuzz target's source on its own, syntax only.

    tools/check_fuzz_sources.py BUILD_DIR [--jobs N]

BUILD_DIR is a fuzz build (configured with -DVELKOR_FUZZ=ON and
CMAKE_EXPORT_COMPILE_COMMANDS=ON, as tools/fuzz.sh --build configures it).
Each tests/fuzz/<name>_fuzz.cpp becomes the program fuzz_<name>, compiled
alone; test_fuzz compiles the same sources in unity batches, where one file
may lean on what another includes. This check runs each source's own
compile command with -fsyntax-only instead of making its object, so a
missing include shows in seconds without building every target. GoogleTest's
header, which every target includes first, is read from one precompiled
header made with the targets' flags (it takes two thirds of a source's time
otherwise). Prints the errors of each source that does not compile and ends
with status 1.
"""
import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def fuzz_commands(build_dir):
    """(source, argument list) of every fuzz target's own compile command."""
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    commands = []
    for entry in entries:
        source = entry["file"]
        if "/tests/fuzz/" not in source or not source.endswith("_fuzz.cpp"):
            continue
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        kept = []
        skip = False
        for a in args:
            if skip:
                skip = False
                continue
            if a == "-o":
                skip = True
                continue
            if a == "-c" or a.startswith("-MD") or a.startswith("-MF") or a.startswith("-MT"):
                if a in ("-MF", "-MT"):
                    skip = True
                continue
            kept.append(a)
        commands.append((source, entry["directory"], [kept[0], "-fsyntax-only"] + kept[1:]))
    return sorted(commands)


def precompiled_gtest(commands, build_dir):
    """GoogleTest's header precompiled with the targets' flags (those all of
    them share: each target's own VELKOR_FUZZ_ define left out); None when
    it cannot be made, and the sources read the header themselves."""
    source, directory, args = commands[0]
    shared = [a for a in args if a != source and a != "-fsyntax-only" and not a.startswith("-DVELKOR_FUZZ_")]
    header = subprocess.run([args[0], "-x", "c++", "-E", "-", "-std=c++20"], input="#include <gtest/gtest.h>\n",
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    path = next((line.split('"')[1] for line in header.splitlines() if line.startswith("# 1 ") and "gtest.h" in line),
                None)
    if not path:
        return None
    pch = os.path.join(os.path.abspath(build_dir), "fuzz_sources_gtest.pch")
    made = subprocess.run(shared + ["-x", "c++-header", path, "-o", pch], cwd=directory, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    return pch if made.returncode == 0 else None


def check(command, pch):
    source, directory, args = command
    if pch:
        args = args[:2] + ["-include-pch", pch] + args[2:]
    done = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return source, done.returncode, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()
    commands = fuzz_commands(options.build_dir)
    if not commands:
        print("check_fuzz_sources: no fuzz target in %s's compile commands" % options.build_dir, file=sys.stderr)
        return 1
    pch = precompiled_gtest(commands, options.build_dir)
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for source, status, output in pool.map(lambda c: check(c, pch), commands):
            if status != 0:
                failed += 1
                print("check_fuzz_sources: %s does not compile on its own:\n%s" % (source, output), file=sys.stderr)
    if failed:
        return 1
    print("check_fuzz_sources: the %d fuzz targets' sources compile on their own" % len(commands))
    return 0


if __name__ == "__main__":
    sys.exit(main())
