#!/usr/bin/env python3
"""The floor check: every #include "..." of the code folders points down a
floor, or sideways on the floors of the game whose rooms still use each
other, never up.

    tools/check_floors.py [ROOT]      check the tree (default: this checkout)
    tools/check_floors.py --self-test plant an upward include in a small tree
                                      and show that the check names it

Each include that runs up is printed as FILE:LINE: FROM includes TO, and the
exit status is 1. The table below is the one the README's layout section
draws, in the same words.
"""
import os
import re
import sys
import tempfile

# The floors, from the bottom up. A room is a folder, or a folder inside one
# ("race/state"): a file belongs to the deepest room that holds it, and so
# does the header it includes.
FLOORS = [
    ("platform", ["platform"]),  # our layer over SDL2, OpenGL, POSIX and the codecs
    ("core", ["core"]),  # memory, maths, text, files, tweak variables, console, input, the shell's services
    ("graphics", ["graphics"]),  # the graphics device and what draws through it
    ("ui and physics", ["ui", "physics"]),  # 2D drawing, fonts, screens; the rigid-body and collision library
    # The entrants and the riders they name, the game settings, the race
    # clock, the camera record, the lap timer's and the arcade rules'
    # records, the running challenge's flags, the network session as the
    # bikes see it: what the bikes, the track and the sound read of the race.
    ("the race's shared state", ["race/state"]),
    # The bike body as the physics builds, drives and places it; what it
    # asks of the racers and the track is installed by them
    # (racers/racers_hooks.cpp, track/track_hooks.cpp).
    ("the bike", ["bike"]),
    # The racers, their riders and computer riders, the race order; the
    # circuits and their effects, which use each other: the riders ride the
    # spline and are put back among the placed objects, the track's effects
    # follow the bikes. One direction is not had yet, so the two rooms are
    # one floor.
    ("the riders and the track", ["racers", "track"]),
    # The career's records, profiles, standings and challenges; a challenge's
    # cues are played by what the sound installs (sound/sound_hooks.cpp).
    ("the career", ["career"]),
    ("the sound", ["sound"]),  # reads the career's settings and its challenge
    # The race mode, its flow, replays and cameras, over the bikes and the
    # track; what it asks of the network and the HUD those install
    # (net/race_net_hooks.cpp, hud/race_hud_hooks.cpp).
    ("the race", ["race"]),
    ("the network", ["net"]),  # network play over the race
    ("the HUD and the race screens", ["hud"]),  # over the race and the network
    # The menus and the mini-games; the race and the HUD are handed what they
    # call of them (frontend/race_hooks.cpp).
    ("the frontend and the mini-games", ["frontend", "minigames"]),
    ("the program's shell", ["game"]),  # start, main loop, mode switch, game initialisation
]
# Only on these floors may a room include its neighbours.
SIDEWAYS_FLOORS = {
    "the riders and the track",
    "the frontend and the mini-games",
}
# Programs of their own, with the folders they may use.
PROGRAMS = {"launcher": ["core", "platform"]}
# Folders that are not code of the programs: tests, tools and benchmarks may
# include anything, and code never includes them.
OUTSIDE = ["tests", "tools", "bench", "build", "build-sanitize"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def floor_of(folder):
    for index, (name, folders) in enumerate(FLOORS):
        if folder in folders:
            return index, name
    return None, None


def allowed(source, target):
    """Whether code in room source may include a header of room target."""
    if source == target:
        return True
    if source in PROGRAMS:
        return target in PROGRAMS[source]
    if target in PROGRAMS or target in OUTSIDE:
        return False
    s_floor, s_name = floor_of(source)
    t_floor, _ = floor_of(target)
    if t_floor is None:
        return True  # not one of ours (a system or library header in quotes)
    if t_floor < s_floor:
        return True
    return t_floor == s_floor and s_name in SIDEWAYS_FLOORS


def rooms():
    return [f for _, group in FLOORS for f in group] + list(PROGRAMS) + OUTSIDE


def room_of(path):
    """The deepest room holding path (a file or an include, from the root)."""
    best = path.split("/")[0]
    for room in rooms():
        if path.startswith(room + "/") and len(room) > len(best):
            best = room
    return best


def check(root):
    """The list of (file, line, source room, target room) that run up."""
    faults = []
    tops = sorted({f.split("/")[0] for _, group in FLOORS for f in group} | set(PROGRAMS))
    for folder in tops:
        top = os.path.join(root, folder)
        for directory, subdirs, files in os.walk(top):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".c", ".inc")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                source = room_of(relative)
                with open(path, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        if "/" not in match.group(1):
                            continue  # a header beside the file
                        target = room_of(match.group(1))
                        if not allowed(source, target):
                            faults.append((relative, number, source, target))
    return faults


def describe(fault):
    path, number, source, target = fault
    return f"{path}:{number}: {source}/ includes {target}/, which stands above it"


def report(faults, out):
    for fault in faults:
        print(describe(fault), file=out)
    if faults:
        print(f"{len(faults)} include(s) run up a floor", file=out)


def self_test():
    """A small tree with one upward include fails, naming it; without it, passes."""
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)

        write("platform/types.h", "#pragma once\n")
        write("core/log.h", '#include "platform/types.h"\n')
        write("race/race.h", '#include "core/log.h"\n#include "track/track.h"\n#include "race/state/clock.h"\n'
              '#include "sound/voice.h"\n')
        write("race/state/clock.h", '#include "core/log.h"\n#include "race/state/entrant.h"\n')
        write("race/state/entrant.h", '#include "core/log.h"\n')
        write("bike/body.h", '#include "physics/world.h"\n#include "race/state/entrant.h"\n')
        write("physics/world.h", '#include "core/log.h"\n')
        write("racers/rider.h", '#include "bike/body.h"\n#include "track/track.h"\n')
        write("track/track.h", '#include "racers/rider.h"\n#include "bike/body.h"\n#include "race/state/clock.h"\n')
        write("sound/voice.h", '#include "racers/rider.h"\n#include "career/season.h"\n')
        write("career/season.h", '#include "track/track.h"\n')
        write("net/session.h", '#include "race/race.h"\n#include "career/season.h"\n')
        write("game/main.cpp", '#include "race/race.h"\n#include "frontend/menu.h"\n')
        write("frontend/menu.h", '#include "race/race.h"\n#include "minigames/game.h"\n')
        write("minigames/game.h", '#include "frontend/menu.h"\n#include "race/state/clock.h"\n')
        write("hud/pause.h", '#include "race/race.h"\n#include "net/session.h"\n')
        write("launcher/main.cpp", '#include "core/log.h"\n')
        if check(root):
            print("self-test: a clean tree was found at fault", file=sys.stderr)
            return 1
        planted = [
            ("core/log.h", '#include "platform/types.h"\n#include "race/race.h"\n', ("core/log.h", 2, "core", "race")),
            ("launcher/main.cpp", '#include "graphics/device.h"\n', ("launcher/main.cpp", 1, "launcher", "graphics")),
            ("race/race.h", '#include "game/app.h"\n', ("race/race.h", 1, "race", "game")),
            ("core/log.h", '#include "tests/support/x.h"\n', ("core/log.h", 1, "core", "tests")),
            ("race/state/entrant.h", '#include "race/race.h"\n', ("race/state/entrant.h", 1, "race/state", "race")),
            ("race/state/clock.h", '#include "track/track.h"\n', ("race/state/clock.h", 1, "race/state", "track")),
            ("core/log.h", '#include "race/state/clock.h"\n', ("core/log.h", 1, "core", "race/state")),
            ("hud/pause.h", '#include "frontend/menu.h"\n', ("hud/pause.h", 1, "hud", "frontend")),
            ("track/track.h", '#include "minigames/game.h"\n', ("track/track.h", 1, "track", "minigames")),
            ("frontend/menu.h", '#include "game/app.h"\n', ("frontend/menu.h", 1, "frontend", "game")),
            ("bike/body.h", '#include "racers/rider.h"\n', ("bike/body.h", 1, "bike", "racers")),
            ("bike/body.h", '#include "track/track.h"\n', ("bike/body.h", 1, "bike", "track")),
            ("race/state/clock.h", '#include "bike/body.h"\n', ("race/state/clock.h", 1, "race/state", "bike")),
            ("track/track.h", '#include "race/race.h"\n', ("track/track.h", 1, "track", "race")),
            ("racers/rider.h", '#include "sound/voice.h"\n', ("racers/rider.h", 1, "racers", "sound")),
            ("racers/rider.h", '#include "net/session.h"\n', ("racers/rider.h", 1, "racers", "net")),
            ("career/season.h", '#include "hud/pause.h"\n', ("career/season.h", 1, "career", "hud")),
            ("sound/voice.h", '#include "race/race.h"\n', ("sound/voice.h", 1, "sound", "race")),
            ("career/season.h", '#include "sound/voice.h"\n', ("career/season.h", 1, "career", "sound")),
            ("race/race.h", '#include "hud/pause.h"\n', ("race/race.h", 1, "race", "hud")),
            ("race/race.h", '#include "net/session.h"\n', ("race/race.h", 1, "race", "net")),
            ("net/session.h", '#include "hud/pause.h"\n', ("net/session.h", 1, "net", "hud")),
        ]
        for path, text, want in planted:
            with open(os.path.join(root, path)) as f:
                kept = f.read()
            write(path, text)
            got = check(root)
            write(path, kept)
            if got != [want]:
                print(f"self-test: planting {text.strip()!r} in {path} gave {got}, not {[want]}", file=sys.stderr)
                return 1
            print(f"self-test: planted, named: {describe(got[0])}")
    print("self-test: every planted upward include was named")
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    report(faults, sys.stderr)
    if not faults:
        print("floors: every include points down a floor, or sideways where the table allows")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
