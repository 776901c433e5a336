#!/usr/bin/env python3
"""Network sessions between real game processes.

    tools/netplay.py session|lobby|master|race [--game PATH] [--speed N] [--keep DIR] [--netns]
                     [--machines N] [--pictures]

Starts headless game processes, each in a run folder of its own (its log,
settings, saves and grabs; VELKOR_RUN_DIR), on ports of its own
(VELKOR_NET_PORTS) with the LAN search sent to every one of them
(VELKOR_NET_LAN at 127.255.255.255), each playing a script. It follows their
logs, stops and continues processes, prints a line per machine and a
summary, and exits 0 when every check held.

"session": a host started with -host; a client joining with -connect and
-port; a client joining through the address entry of the network menu; a
searcher that finds the host with the LAN search (riders, free places,
name), grabs the busy indicator and then joins from the list. Then one
client is stopped until the host removes it, the other leaves from the
network menu, and the host is stopped until the last client ends with the
connection-lost text.

"master": our master server (tools/fakemaster.py) on a free port; a host
started with -host reports to it (online/master_host), answers its
challenge, queries, echo, client messages and error; a client joins with
-connect more than 10 s after the first heartbeat, which brings a state-1
heartbeat with two riders; then the host quits, which sends the leaving
heartbeat. Exits with the master's status (about 25 seconds).
"lobby": a host started with -host, whose set-up takes the rider and the
circuit offered (checked: both before the session starts); a client that
finds it with the LAN search on the session screen; a client joining with
-connect; both joiners take the rider the join's rider selection offers.
Each types a chat line; then the host opens the player list from the
network options menu and removes a client through the actions pop-up. Pictures: the
session screen with the found session, the lobby on the host and on a
client, the player list, the actions pop-up and the chat box. Checks: both
lobbies show the same number of rider rows, the start prompt only on the
host, one chat box line per line in the log, each chat line exactly once in
every other machine's log, and the removed client's removed event.

"race": a host (its hosting set-up loads the preset "Netplay race" of the
settings file the harness writes: one lap of the shortest circuit with
computer riders, "game/max_bikes" 6) and clients by -connect (--machines,
3 by default) whose received datagrams are lost, repeated and delayed; the
host starts from the lobby, every machine waits on the waiting-for-players
screen until the host has seen all of them ready, and every machine rides with VELKOR_AUTOPILOT=1
at run/speed 2 on the recording backend. Once every human's result is
final the host goes back to the lobby and starts a second race, which the
clients enter from their first race's results. Checks, for both races:
every machine sets the race up on the same grid and reaches the results,
the same finishing order and confirmed values and senders on every
machine, every human finished, no computer rider without a sender once all
had one, remote bikes' logged places against their senders' at the same
frame (median under 1 m, at most one in four more than 3 m off); after the
second race every machine shows the host's points totals, each the sum of
both races' points. The first client signs on with a saved profile that
rides a created rider: every machine races it with the same number,
initials, livery slot kinds and bike set-up. --pictures puts the last client on the GL backend: it
grabs the waiting screen, the grid and a chase view, is checked, and is
stopped (software GL cannot keep up); the others race on without it.

--netns runs every process in a network namespace of tools/netns.sh (root
only): fixed ports 41455/41456 and true broadcast on a bridge with no route
out of it.
"""
import argparse
import os
import re
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# How long the harness waits for what it checks: it waits for the thing
# itself (a line in a machine's log, a process's end, a picture written),
# and these limits only end a wait for something that never comes. They sit
# far above what a loaded machine takes (CI runs the tests on two busy
# cores): a limit costs nothing when the thing comes early. The test
# programs' limits are the same (tests/support/wait_limits.h).
APPEAR_LIMIT = 300.0  # what a quiet machine does within seconds: a line, a join, a reply
END_LIMIT = 300.0  # a process told to end
RUN_LIMIT = 3600.0  # a race to its results, and the whole run (--timeout)

SIGN_ON = """set track/aniso/opaque=none
set track/aniso/masked=none
set track/aniso/road=none
set track/aniso/crowd=none
set track/aniso/alpha=none
await "Frontend: sign-on" 2000
wait 40
press pad0 up
wait 12
press pad0 confirm
await "Frontend: resume" 2000
wait 40
"""

# A join first shows the rider selection to each signed-on player: the
# player takes the rider offered.
JOIN_RIDER = """await "Frontend: rider selection, player" 100000
wait 40
press pad0 confirm
"""
# A join from the command line shows it as the sign-on ends, within the
# sign-on's last wait.
CONNECT_RIDER = """press pad0 confirm
"""

# "-host" opens the hosting set-up as the sign-on ends: the race rules,
# left through their preset list, the player's rider and the circuit (the
# rules' own, on which the track selection opens); then the session starts.
HOST_SETUP = """press pad0 cancel
wait 30
press pad0 cancel
await "Frontend: rider selection, player 0" 600
wait 40
press pad0 confirm
await "Frontend: track selection, " 600
wait 40
press pad0 confirm
await "Net: the direct session started as host" 600
"""

SCRIPTS = {
    # Hosts from the command line: leaves the hosting set-up as it is.
    "host": SIGN_ON + HOST_SETUP + 'await "Net: player" 100000\n',
    # Joins from the command line.
    "connect": SIGN_ON + CONNECT_RIDER + 'await "Net: joined the session" 100000\n',
    # The network menu's address entry, then leaves once a rider has left.
    "address": SIGN_ON + """press pad0 down
wait 10
press pad0 confirm
wait 30
press pad0 confirm
wait 90
type "127.0.0.1:{host_port}\\n"
""" + JOIN_RIDER + """await "Net: joined the session" 100000
await "has left the session" 100000
wait 30
press pad0 back
wait 30
press pad0 confirm
await "Net: left the direct session" 2000
""",
    # The LAN search (its busy indicator grabbed), then a join from the list.
    "search": SIGN_ON + """press pad0 down
wait 10
press pad0 confirm
wait 30
press pad0 down
wait 10
press pad0 confirm
await "Net: busy indicator shown" 200
wait 12
grab busy
await "Frontend: the search found" 100000
wait 30
press pad0 confirm
""" + JOIN_RIDER + """await "Net: joined the session" 100000
""",
}


LOBBY_SCRIPTS = {
    "host": SIGN_ON + HOST_SETUP + """await "has joined the session" 100000
await "has joined the session" 100000
wait 120
type "hello from the host\\n"
await "Chat: <" 100000
await "Chat: <" 100000
wait 60
grab lobby_host
wait 20
press pad0 x
wait 40
press pad0 confirm
await "Players: list shown" 200
wait 40
grab players
press pad0 confirm
wait 40
grab actions
press pad0 confirm
wait 30
press pad0 confirm
await "marked for removal" 200
await "removed: left" 100000
wait 60
""",
    "search": SIGN_ON + """press pad0 down
wait 10
press pad0 confirm
wait 30
press pad0 down
wait 10
press pad0 confirm
await "Frontend: the search found" 100000
wait 40
grab session
wait 2
press pad0 confirm
""" + JOIN_RIDER + """await "Frontend: lobby shown" 100000
await "Chat: <" 100000
wait 20
type "hi from the search\\n"
await "Chat: <" 100000
wait 90
grab lobby_client
wait 2
grab chat
await "session ended" 100000
""",
    "connect": SIGN_ON + CONNECT_RIDER + """await "Chat: <" 100000
wait 40
type "hi from the address\\n"
await "session ended" 100000
""",
}


# The race: the host waits for both clients, gives them time to settle in
# the lobby and starts; every machine rides its race with the autopilot and
# waits on the results until the harness has read them.
RACE_SCRIPTS = {
    "host": SIGN_ON + """press pad0 confirm
wait 30
press pad0 down
wait 8
press pad0 down
wait 8
press pad0 down
wait 8
press pad0 down
wait 8
press pad0 down
wait 8
press pad0 down
wait 8
press pad0 confirm
await "Rules: block 6 loaded" 200
wait 20
""" + HOST_SETUP + """{joins}wait 180
press pad0 confirm
await "Lobby: start asked" 200
wait 30
press pad0 confirm
await "NetRace: race 1 started" 200
await "Race: end screens" 100000
wait 60
grab results
await "NetRace: race 1: every human rider's result is final" 100000
wait 120
press pad0 confirm
await "Frontend: back in the lobby after the race" 100000
await "Mode: frontend" 2000
wait 60
press pad0 confirm
await "Lobby: start asked" 200
wait 30
press pad0 confirm
await "NetRace: race 2 started" 200
await "Race: end screens" 100000
wait 60
grab results2
await "session ended" 100000
""",
    "client": SIGN_ON + CONNECT_RIDER + """await "NetRace: entering race 1" 100000
await "Race: end screens" 100000
wait 60
grab results
await "NetRace: race 2 set up with" 100000
await "Race: end screens" 100000
wait 60
grab results2
await "session ended" 100000
""",
}
# The last client leaves the session during the second race through its
# pause menu (title, quit, leave session, ...; "no" is chosen first in the
# question) and is back in the frontend while the others race on.
RACE_LEAVER = SIGN_ON + CONNECT_RIDER + """await "NetRace: entering race 1" 100000
await "Race: end screens" 100000
wait 60
grab results
await "NetRace: race 2 set up with" 100000
await "Race: phase 6 " 100000
wait 600
press pad0 start
await "Race: pause screen for player 0" 120
wait 40
press pad0 down
wait 10
press pad0 down
wait 10
press pad0 confirm
await "Alert: Leave the session?" 120
wait 30
press pad0 up
wait 10
press pad0 confirm
await "Net: left the direct session" 600
await "Mode: frontend" 2000
wait 120
grab left
await "session ended" 100000
"""
# The GL process (too slow on software GL to ride a race in step with the
# others) grabs the waiting screen, the grid under the start lights and a
# chase view among the remote bikes as the race begins; the harness then
# stops it and the others race on without it.
RACE_GRABS = """await "NetRace: entering race 1" 100000
await "Race: waiting for the players" 100000
wait 20
grab waiting
await "Race: phase 5 " 100000
wait 20
grab grid
await "Race: phase 6 " 100000
wait 60
grab chase
await "session ended" 100000
"""

# The shortest circuit, one lap, computer riders on, a random grid.
RACE_CIRCUIT = 2


def race_settings(path):
    """A settings save whose first rules block (the host's) races one lap
    of the shortest circuit with computer riders."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "career"))
    import record_fixture
    kind, payload = record_fixture.settings()
    payload = bytearray(payload)
    # Block 6, the first preset, which the hosting set-up's slot chooser loads.
    block = 6 * 260
    for byte, value in ((0, 0), (1, 0), (4, RACE_CIRCUIT * 12), (72, 1), (73, 0), (78, 1), (79, 1), (81, 2), (84, 0),
                        (83, RULES_DIFFICULTY), (75, RULES_PERCENTS[0]), (76, RULES_PERCENTS[1]),
                        (77, RULES_PERCENTS[2])):
        payload[block + byte] = value
    name = b"Netplay race"
    payload[block + 136:block + 136 + len(name)] = name
    payload[block + 256] = 1
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(record_fixture.save_file(kind, payload))


# One client signs on with a saved profile whose chosen rider is a created
# one (season slot 0's own rider): its number, initials, livery kinds and
# the profile's bike set-up must reach every machine alike.
CREATED_NAME = "Nia"
CREATED_NUMBER = 42
CREATED_INITIALS = "NIA"
CREATED_KINDS = (1, 2, 3, 0, 4, 5, 0, 1)
CREATED_SETUP = 0x5464  # the default tyres, gearing and wheelbase; suspension 6 and 4
CREATED_SIGN_ON = SIGN_ON.replace("press pad0 up\nwait 12\n", "")


def created_rider_profile(path):
    """A profile named CREATED_NAME riding its own created rider."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "career"))
    import record_fixture
    kind, payload = record_fixture.profile(5)
    rec = record_fixture.Record(len(payload))
    rec.b = bytearray(payload)
    rec.text(0, 120, CREATED_NAME)
    season = 812
    identity = -2
    rec.u32(season, 0)  # in use
    rec.i32(season + 28, CREATED_NUMBER)
    for pair in range(4):  # ratings and levels as a roster rider's
        rec.i32(season + 40 + 8 * pair, 50)
        rec.i32(season + 44 + 8 * pair, 50)
    rider = season + 72
    rec.text(rider, 120, CREATED_NAME + " Created")
    rec.u32(rider + 240, 3)
    for k, colour in enumerate((0xD02020, 0x2040C0, 0xFFFFFF)):
        rec.u32(rider + 244 + 4 * k, colour)
    rec.text(rider + 256, 4, CREATED_INITIALS)
    rec.u32(rider + 260, 5)
    for k, colour in enumerate((0x20A040, 0xFFFFFF, 0x101010)):
        rec.u32(rider + 264 + 4 * k, colour)
    rec.text(rider + 276, 4, "%02d" % CREATED_NUMBER)
    for slot, livery_kind in enumerate(CREATED_KINDS):
        rec.u32(rider + 280 + 24 * slot, livery_kind)
    rec.i32(season + 544, identity)
    rec.i32(796, identity)  # the season list's identity counter
    rec.i32(144492, 0)  # the current season
    rec.i32(144496, identity)  # the chosen rider
    rec.u16(144588 + 120, CREATED_SETUP)  # set-up 0, the one a profile loads
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(record_fixture.save_file(kind, rec.b))


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: " + path)
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise ValueError("unsupported PNG: " + path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


PNG_END = b"\x00\x00\x00\x00IEND\xaeB`\x82"


def wait_for_picture(path, machine, seconds=APPEAR_LIMIT):
    """Waits until the machine has written the whole PNG file (its end chunk
    is there) or has ended; whether the file is whole."""
    def whole():
        try:
            with open(path, "rb") as f:
                f.seek(0, os.SEEK_END)
                if f.tell() < len(PNG_END):
                    return False
                f.seek(-len(PNG_END), os.SEEK_END)
                return f.read() == PNG_END
        except OSError:
            return False
    until = time.time() + seconds
    while not whole():
        if machine.process.poll() is not None or time.time() > until:
            return whole()
        time.sleep(0.05)
    return True


def text_pixels(picture, x0, y0, x1, y1, bright=540):
    """Bright pixels (text) in a box given in screen units (0..1 across, 0..0.75 down)."""
    width, height, rows = picture
    count = 0
    for y in range(max(0, int(y0 / 0.75 * height)), min(height, int(y1 / 0.75 * height))):
        row = rows[y]
        for x in range(max(0, int(x0 * width)), min(width, int(x1 * width))):
            r, g, b = row[x]
            if r + g + b > bright:
                count += 1
    return count


def share_of(picture, x0, y0, x1, y1, test):
    """The share of the pixels of a box (screen units) that pass the test."""
    width, height, rows = picture
    hits = total = 0
    for y in range(max(0, int(y0 / 0.75 * height)), min(height, int(y1 / 0.75 * height))):
        for x in range(max(0, int(x0 * width)), min(width, int(x1 * width))):
            total += 1
            hits += 1 if test(*rows[y][x]) else 0
    return hits / total if total else 0.0


def lobby_logo(picture):
    """The shares of the emblem's red and of its white ring in its box under
    the race set-up panel."""
    x0, y0 = 0.985 - 0.1238, 0.215 + 9 * 0.0205 + 0.012 + 0.015
    red = share_of(picture, x0, y0, 0.985, y0 + 0.1238, lambda r, g, b: r > 150 and g < 80 and b < 90)
    white = share_of(picture, x0, y0, 0.985, y0 + 0.1238, lambda r, g, b: min(r, g, b) > 200)
    return red, white


def detail_panel(picture):
    """The detail panel's left frame edge (the share of its rows lit) and the
    rider's name in its middle (text pixels)."""
    left, top = 0.966 - 0.64, 0.375 - 0.2
    # (The chat box covers the frame's lower part.)
    width, height, rows = picture
    lines = range(int((top + 0.03) / 0.75 * height), int(0.45 / 0.75 * height))
    lit = sum(1 for y in lines if any(sum(rows[y][x]) > 600 for x in range(int(left * width) - 1, int(left * width) + 3)))
    edge = lit / len(lines)
    return edge, text_pixels(picture, left + 0.1, 0.355, 0.966 - 0.1, 0.395)


def rider_rows(picture, bar):
    """Rows of the lobby's rider list above the bottom bar's top that hold text
    in the name column."""
    top, step = 0.2054 + 0.012, (0.573 - 0.2054 - 0.012) / 16
    shown = [i for i in range(16) if top + (i + 1) * step < bar]
    return sum(1 for i in shown if text_pixels(picture, 0.09, top + i * step, 0.36, top + (i + 1) * step) > 12)


def prompt_left_edge(picture):
    """The left end of the text in the right half of the prompt line (screen units)."""
    width, height, rows = picture
    y0, y1 = int(0.662 / 0.75 * height), int(0.70 / 0.75 * height)
    for x in range(width // 3, width):
        for y in range(y0, y1):
            r, g, b = rows[y][x]
            if r + g + b > 540:
                return x / width
    return 1.0


def chose_first(run, machine):
    """The machine's join showed the rider selection before it started."""
    lines = machine.lines
    chose = next((i for i, l in enumerate(lines) if "Frontend: rider selection, player" in l), None)
    joined = next((i for i, l in enumerate(lines) if "Net: joining " in l), None)
    held = chose is not None and joined is not None and chose < joined
    machine.checks.append(("chose its rider before the join", held))
    print("  %-8s %schose its rider before the join" % (machine.name, "" if held else "FAILED: "), flush=True)
    if not held:
        run.failures.append("%s: no rider selection before the join" % machine.name)


def host_set_up_first(run, machine):
    """The host's set-up chose its rider, then the circuit, before the
    session started."""
    lines = machine.lines
    steps = ["Frontend: rider selection, player 0", "Frontend: hosting on circuit ",
             "Net: the direct session started as host"]
    at = [next((i for i, l in enumerate(lines) if l.startswith(step)), None) for step in steps]
    held = None not in at and at == sorted(at)
    machine.checks.append(("chose its rider and circuit before hosting", held))
    print("  %-8s %schose its rider and circuit before hosting" % (machine.name, "" if held else "FAILED: "),
          flush=True)
    if not held:
        run.failures.append("%s: no rider and circuit chosen before the session started" % machine.name)


def lobby(args):
    game = os.path.abspath(args.game)
    base = args.keep or tempfile.mkdtemp(prefix="velkor-lobby-")
    names = ["host", "search", "connect"]
    flat = free_udp_ports(2 * len(names))
    ports = [(flat[2 * i], flat[2 * i + 1]) for i in range(len(names))]
    lan = "127.255.255.255:" + ",".join(str(g) for g, _ in ports)
    host_port = ports[0][0]
    common = ["main/start_mode=frontend", "run/speed=%g" % args.speed]
    machine_args = {"host": common + ["-host"], "search": common,
                    "connect": common + ["-connect", "127.0.0.1", "-port", str(host_port)]}
    machines = []
    for i, name in enumerate(names):
        env = {"VELKOR_NET_PORTS": "%d,%d" % ports[i], "VELKOR_NET_LAN": lan}
        machines.append(Machine(name, os.path.join(base, name), machine_args[name], env, LOBBY_SCRIPTS[name]))
    host, search, connect = machines
    run = Run(machines, args.timeout)
    print("netplay lobby: %d machines in %s" % (len(machines), base), flush=True)
    said = {"host": "hello from the host", "search": "hi from the search", "connect": "hi from the address"}
    try:
        host.start(game)
        run.wait_for(host, r"Frontend: lobby shown", "hosts and shows the lobby")
        host_set_up_first(run, host)
        search.start(game)
        run.wait_for(search, r"Frontend: session screen with [1-9]", "lists the found session")
        run.wait_for(search, r"Frontend: lobby shown", "joined from the session screen")
        connect.start(game)
        run.wait_for(connect, r"Frontend: lobby shown", "joined by address")
        for m in (search, connect):
            chose_first(run, m)
        for m in machines:
            run.wait_for(m, r"Chat: said \d+ <[^>]*> " + said[m.name], "said its line")
        for m in machines:
            for other in machines:
                if other is not m:
                    run.wait_for(m, r"Chat: <[^>]*> " + said[other.name], "showed %s's line" % other.name)
        run.wait_for(host, r"marked for removal", "removed a client from the player list")
        removed = None
        until = time.time() + (0 if run.failures else APPEAR_LIMIT)
        while True:
            run.poll()
            for m in (search, connect):
                if m.find(r"session ended: The host has removed you"):
                    removed = m
            if removed or time.time() >= until:
                break
            time.sleep(0.1)
        if removed:
            removed.checks.append(("logged the removed event", True))
            print("  %-8s logged the removed event" % removed.name, flush=True)
        else:
            run.failures.append("no client logged the removed event")
        run.wait_for(search, r"Script: .*grab chat", "grabbed the chat box")
        wait_for_picture(os.path.join(search.folder, "chat.png"), search)
    finally:
        for m in machines:
            m.stop()
        run.poll()
    # Each line exactly once in every other machine's log.
    for m in machines:
        for other in machines:
            if other is m:
                continue
            n = sum(1 for line in m.lines if re.search(r"Chat: <[^>]*> " + re.escape(said[other.name]) + "$", line))
            if n != 1:
                run.failures.append("%s shows %s's line %d times" % (m.name, other.name, n))
    # The pictures.
    pictures = {}
    for name, folder in (("session", search.folder), ("lobby_host", host.folder), ("lobby_client", search.folder),
                         ("players", host.folder), ("actions", host.folder), ("chat", search.folder)):
        path = os.path.join(folder, name + ".png")
        if not os.path.exists(path):
            run.failures.append("no picture " + path)
            continue
        pictures[name] = read_png(path)
        print("picture: %s" % path)
    if "lobby_host" in pictures and "lobby_client" in pictures:
        bars = {}
        for m in (host, search):
            for l in m.lines:
                found = re.search(r"Chat: box [\d.]+ ([\d.]+) ", l)
                if found:
                    bars[m.name] = float(found.group(1)) - 0.012
        rows_host = rider_rows(pictures["lobby_host"], bars.get("host", 0.634))
        rows_client = rider_rows(pictures["lobby_client"], bars.get("search", 0.634))
        print("  rider rows: host %d, client %d" % (rows_host, rows_client))
        if rows_host != rows_client or rows_host != 3:
            run.failures.append("rider rows differ: host %d, client %d (3 riders)" % (rows_host, rows_client))
        edge_host, edge_client = prompt_left_edge(pictures["lobby_host"]), prompt_left_edge(pictures["lobby_client"])
        print("  prompts start at %.3f on the host, %.3f on the client" % (edge_host, edge_client))
        if edge_host > edge_client - 0.04:
            run.failures.append("the host's prompt line holds no more prompts than the client's")
    for name in ("lobby_host", "lobby_client"):
        if name in pictures:
            red, white = lobby_logo(pictures[name])
            print("  %s: the emblem is %.2f red, %.2f white" % (name, red, white))
            if red < 0.25 or white < 0.05:
                run.failures.append("%s: no emblem under the set-up panel" % name)
    for name in ("players", "actions"):
        if name in pictures:
            edge, text = detail_panel(pictures[name])
            print("  %s: the detail panel's edge %.2f lit, %d name pixels" % (name, edge, text))
            if edge < 0.8 or text < 10:
                run.failures.append("%s: no detail panel with the rider's name" % name)
    if "chat" in pictures:
        grab_at = next((i for i, l in enumerate(search.lines) if re.search(r"Script: .*grab chat", l)), len(search.lines))
        box = None
        for l in search.lines[:grab_at]:
            box = re.search(r"Chat: box ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+) line ([\d.]+)", l) or box
        held = sum(1 for l in search.lines[:grab_at]
                   if not l.startswith("Script:") and re.search(r"Chat: said |Chat: <|Net: announced: ", l))
        if box:
            x0, y0, x1, y1, h = (float(v) for v in box.groups())
            bands = sum(1 for i in range(8)
                        if text_pixels(pictures["chat"], x0, y0 + 0.006 + i * h, x1, y0 + 0.006 + (i + 1) * h, 330) > 8)
            print("  chat box: %d lines with text, %d in the log" % (bands, min(held, 8)))
            if bands != min(held, 8):
                run.failures.append("the chat box shows %d lines, the log holds %d" % (bands, min(held, 8)))
        else:
            run.failures.append("the chat box's layout is not in the log")
    return finish(run, machines, base, args)


RECORD_LINE = re.compile(r"^NetRace: race (\d+) record (\d+) owner (\d+) sender (\d+)( \(computer\))? "
                         r"confirmed (-?\d+) final (\d+) points (-?\d+)(?: total (-?\d+))?")
POSITION_LINE = re.compile(r"^NetRace: race frame (\d+) bike (\d+) at (\S+) (\S+) (\S+) sender (\d+)( \(here\))?")


def race_records(machine, number):
    """The machine's last logged line of every record of race number, and
    whether a computer rider was ever without a sender once all had one."""
    records, orphaned, assigned = {}, False, False
    for line in machine.lines:
        m = RECORD_LINE.search(line)
        if not m or int(m.group(1)) != number:
            continue
        r = int(m.group(2))
        records[r] = {"owner": int(m.group(3)), "sender": int(m.group(4)), "computer": bool(m.group(5)),
                      "confirmed": int(m.group(6)), "final": int(m.group(7)), "points": int(m.group(8)),
                      "total": int(m.group(9)) if m.group(9) else None}
        senders = [rec["sender"] for rec in records.values()]
        if senders and all(senders):
            assigned = True
        elif assigned:
            orphaned = True
    return records, orphaned


def finishing_order(records):
    done = [(rec["confirmed"], r) for r, rec in records.items() if rec["confirmed"] >= 0]
    return [r for _, r in sorted(done)]


def race_lines(machine, number):
    """The machine's log lines from the set-up of race number on, up to the
    next race's."""
    current = 0
    for line in machine.lines:
        started = re.search(r"^NetRace: race (\d+) set up with", line)
        if started:
            current = int(started.group(1))
        if current == number:
            yield line


def race_positions(machine, number=1):
    """{(frame, bike): ((x, y, z), sent here)} of race number from the
    machine's log."""
    out = {}
    for line in race_lines(machine, number):
        m = POSITION_LINE.search(line)
        if m:
            out[(int(m.group(1)), int(m.group(2)))] = ((float(m.group(3)), float(m.group(4)), float(m.group(5))),
                                                       bool(m.group(7)))
    return out


def check_totals(run, machines, gone=()):
    """Every machine shows the host's points totals after each race, and
    after the second race each human's total is the sum of both races'
    points (but for the riders of machines that left, in gone)."""
    host = machines[0]
    first, _ = race_records(host, 1)
    second, _ = race_records(host, 2)
    owners = {}
    for number, records in ((1, first), (2, second)):
        for rec in records.values():
            if not rec["computer"] and rec["owner"] & 0xFFFC not in gone:
                owners.setdefault(rec["owner"], {})[number] = rec
    for owner, races in sorted(owners.items()):
        if 1 in races and 2 in races:
            want = races[1]["points"] + races[2]["points"]
            if races[2]["total"] != want:
                run.failures.append("host: rider %d's total %s after two races, its points %d + %d" %
                                    (owner, races[2]["total"], races[1]["points"], races[2]["points"]))
    for m in machines[1:]:
        for number, records in ((1, first), (2, second)):
            theirs, _ = race_records(m, number)
            for r, rec in records.items():
                mine = theirs.get(r)
                if rec["computer"] or not mine or rec["owner"] & 0xFFFC in gone:
                    continue
                if mine["total"] != rec["total"] or mine["points"] != rec["points"]:
                    run.failures.append("%s: race %d record %d points %d total %s, the host's %d total %s" %
                                        (m.name, number, r, mine["points"], mine["total"], rec["points"],
                                         rec["total"]))
    print("  points totals after two races on the host: %s" % " ".join(
        "%d:%s" % (owner, races.get(2, races.get(1))["total"]) for owner, races in sorted(owners.items())),
        flush=True)


CREATED_LINE = re.compile(r"^NetRace: race (\d+) record (\d+) rides a created rider, number (\d+), "
                          r"initials \"([^\"]*)\", .* livery kinds (\d+), set-up ([0-9a-f]+)$")


def check_created_rider(run, machines, number):
    """The client that signed on with a created rider: every machine races
    one record as that rider, with its number, initials, livery kinds and
    bike set-up, and names its rider as the profile does."""
    want = (CREATED_NUMBER, CREATED_INITIALS, "".join(str(k) for k in CREATED_KINDS), "%04x" % CREATED_SETUP)
    seen = {}
    for m in machines:
        rows = []
        for line in m.lines:
            found = CREATED_LINE.match(line)
            if found and int(found.group(1)) == number:
                rows.append((int(found.group(2)),) + (int(found.group(3)), found.group(4), found.group(5),
                                                      found.group(6)))
        seen[m.name] = rows
        if [r[1:] for r in rows] != [want]:
            run.failures.append("%s: race %d's created riders %s, want one %s" % (m.name, number, rows, want))
    records = {rows[0][0] for rows in seen.values() if rows}
    if len(records) > 1:
        run.failures.append("race %d: the created rider is record %s on different machines" % (number, sorted(records)))
    # The host announces each rider that joins by its name.
    if not any(CREATED_NAME + " has joined" in line for line in machines[0].lines):
        run.failures.append("%s: no line names %s joining" % (machines[0].name, CREATED_NAME))
    print("  race %d's created rider: record %s, number %d, initials %s, livery kinds %s, set-up %s on %d machines"
          % ((number, sorted(records)) + want + (len(machines),)), flush=True)


GRID_LINE = re.compile(r"^NetRace: race (\d+) grid bike (\d+) at (\S+) (\S+) (\S+)")


def check_grid(run, machines, number):
    """Every machine stands the race's bikes on the same grid places."""
    grids = {}
    for m in machines:
        grid = {}
        for line in m.lines:
            g = GRID_LINE.search(line)
            if g and int(g.group(1)) == number:
                grid[int(g.group(2))] = tuple(float(g.group(i)) for i in (3, 4, 5))
        grids[m.name] = grid
    host = grids[machines[0].name]
    if not host:
        run.failures.append("host: race %d logged no grid" % number)
    for m in machines[1:]:
        for bike, place in host.items():
            mine = grids[m.name].get(bike)
            d = sum((a - b) ** 2 for a, b in zip(place, mine)) ** 0.5 if mine else None
            if d is None or d > 0.5:
                run.failures.append("%s: race %d's bike %d on the grid at %s, the host's at %s" %
                                    (m.name, number, bike, mine, place))


def check_pictures(run, machine):
    """The GL machine's grabs: the waiting screen's box with its text, the
    grid and the chase view, none of them one flat colour."""
    for name in ("waiting", "grid", "chase"):
        path = os.path.join(machine.folder, name + ".png")
        if not os.path.exists(path):
            run.failures.append("%s: no %s picture" % (machine.name, name))
            continue
        width, height, rows = read_png(path)
        values = [sum(px) for row in rows[::4] for px in row[::4]]
        mean = sum(values) / len(values)
        spread = (sum((v - mean) ** 2 for v in values) / len(values)) ** 0.5
        print("  %s picture %s: %dx%d, mean %.0f, spread %.0f" % (machine.name, name, width, height, mean, spread),
              flush=True)
        if spread < 20:
            run.failures.append("%s: the %s picture is nearly one colour (spread %.0f)" % (machine.name, name, spread))
        if name == "waiting" and text_pixels((width, height, rows), 0.1, 0.1, 0.9, 0.6, bright=300) < 50:
            run.failures.append("%s: the waiting screen shows no text" % machine.name)


def check_race(run, machines, number=1, stopped=(), median_limit=1.0, settling=None):
    """The results agree, every human finished, every computer rider had a
    sender, and remote bikes stand where their senders put them (but for a
    bike its sender has just taken over, and the frames in settling, by
    machine name, where that machine's clock had just jumped)."""
    host = machines[0]
    # The host starts only once every machine is ready (state 4).
    ready, started = set(), number != 1
    for line in host.lines if number == 1 else []:
        m = re.search(r"^Net: player (\d+)(?: \(this machine\))? state \d+ -> 4", line)
        if m:
            ready.add(int(m.group(1)))
        if line.startswith("Race: the players are ready"):
            started = True
            break
    if number == 1 and (not started or len(ready) < len(machines) + (1 if stopped else 0)):
        run.failures.append("host: started with %d of %d machines ready" % (len(ready), len(machines)))
    results = {m.name: race_records(m, number) for m in machines}
    host_records, orphaned = results[host.name]
    order = finishing_order(host_records)
    print("  race %d's finishing order on the host: %s" % (number, " ".join(
        "%d(%s %d)" % (r, "computer" if host_records[r]["computer"] else "human", host_records[r]["confirmed"])
        for r in order)), flush=True)
    for r, rec in sorted(host_records.items()):
        if rec["owner"] & 0xFFFC in stopped:
            continue
        if not rec["computer"] and not (rec["final"] and rec["confirmed"] >= 0):
            run.failures.append("host: human record %d did not finish" % r)
        if rec["computer"] and rec["sender"] == 0:
            run.failures.append("host: computer record %d ends without a sender" % r)
    if orphaned:
        run.failures.append("host: a computer rider lost its sender during the race")
    for m in machines[1:]:
        records, _ = results[m.name]
        theirs = finishing_order(records)
        if theirs != order:
            run.failures.append("%s: race %d's finishing order %s, the host's %s" % (m.name, number, theirs, order))
        # Field for field: owner, sender, computer flag, confirmed value,
        # final flag, points and a human's points total.
        for r, rec in host_records.items():
            mine = records.get(r)
            differ = sorted(k for k in rec if not mine or mine.get(k) != rec[k])
            if differ:
                run.failures.append("%s: race %d's record %d differs from the host's in %s: %s, the host's %s" %
                                    (m.name, number, r, ", ".join(differ),
                                     mine and {k: mine[k] for k in differ}, {k: rec[k] for k in differ}))
        for r in sorted(set(records) - set(host_records)):
            run.failures.append("%s: race %d's record %d is not the host's" % (m.name, number, r))
    # Every remote bike against its sender's own place at the same frame.
    positions = {m.name: race_positions(m, number) for m in machines}
    settling = settling or {}

    def settles(name, frame):
        return any(lo <= frame <= hi for lo, hi in settling.get(name, ()))

    compared, far, distances = 0, 0, []
    for sender in machines:
        mine = positions[sender.name]
        for key, (place, here) in mine.items():
            # Frame 0 comes before the first game state.
            if not here or key[0] == 0:
                continue
            # A bike taken over from a machine that left or never sent it
            # comes back from wherever it was: not in the three seconds after
            # its sender's log last named another sender.
            frame, bike = key
            if any(not mine[(f, bike)][1] for f in range(frame - 180, frame) if (f, bike) in mine):
                continue
            if settles(sender.name, frame):
                continue
            for m in machines:
                seen = positions[m.name].get(key) if m is not sender else None
                if not seen or settles(m.name, frame):
                    continue
                d = sum((a - b) ** 2 for a, b in zip(place, seen[0])) ** 0.5
                compared += 1
                distances.append(d)
                if d > 3.0:
                    far += 1
    distances.sort()
    median = distances[len(distances) // 2] if distances else 0.0
    print("  race %d's remote bikes: %d places compared, median %.2f m from the sender's, %d more than 3 m, the largest %.2f m"
          % (number, compared, median, far, distances[-1] if distances else 0.0), flush=True)
    # The processes run in real time on a shared machine: a few places
    # taken during a fall or a late datagram lie further off.
    if compared == 0:
        run.failures.append("no remote bike's place was logged")
    elif median > median_limit or far > compared // 4:
        run.failures.append("%d of %d remote places lie more than 3 m from their sender's (median %.2f m)" %
                            (far, compared, median))


OWN_NET = "VELKOR_NETPLAY_OWN_NET"


class Outage:
    """The first client's datagrams to the host dropped (tc on the run's
    own loopback) for ten seconds of game time, from the moment its own
    rider has 350 m to go to its finish (as its log says): some seconds
    before it crosses the line, so that the host's copy of the bike,
    ridden on without its states for five seconds and then held still,
    may stop short of the line."""

    TO_GO = re.compile(r", (\d+) m to go$")

    def __init__(self, machine, port, host_port, speed):
        self.machine = machine
        self.port = port
        self.host_port = host_port
        self.seconds = 600 / (60.0 * speed)
        self.record = None
        self.cut_frame = None
        self.restored = False

    def watch(self, machine, line):
        if machine is not self.machine or self.cut_frame is not None:
            return
        if machine.find(r"^NetRace: race 2 set up with"):
            return
        if self.record is None:
            me = machine.find(r"^Net: player (\d+) \(this machine\)")
            records, _ = race_records(machine, 1)
            own = [r for r, rec in records.items() if me and not rec["computer"] and
                   rec["owner"] & 0xFFFC == int(me.group(1))]
            if not own:
                return
            self.record = own[0]
        m = POSITION_LINE.search(line)
        to_go = self.TO_GO.search(line)
        if not m or not to_go or int(m.group(2)) != self.record or not m.group(7) or int(to_go.group(1)) > 350:
            return
        self.cut_frame = int(m.group(1))
        # Everything else through one class, the client's datagrams to the
        # host into a queue that holds none.
        self.tc("qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb", "default", "10")
        for c in ("1:10", "1:20"):
            self.tc("class", "add", "dev", "lo", "parent", "1:", "classid", c, "htb", "rate", "10gbit",
                    "quantum", "60000")
        self.tc("qdisc", "add", "dev", "lo", "parent", "1:20", "handle", "20:", "pfifo", "limit", "0")
        self.tc("filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "1", "u32",
                "match", "ip", "sport", str(self.port), "0xffff", "match", "ip", "dport", str(self.host_port),
                "0xffff", "flowid", "1:20")
        print("  %-8s its datagrams to the host are dropped for %.1f s from race frame %d, %s m to go" %
              (machine.name, self.seconds, self.cut_frame, to_go.group(1)), flush=True)
        threading.Timer(self.seconds, self.restore).start()

    def restore(self):
        self.tc("qdisc", "del", "dev", "lo", "root")
        self.restored = True
        print("  %-8s its datagrams reach the host again" % self.machine.name, flush=True)

    @staticmethod
    def tc(*words):
        subprocess.call(["tc"] + list(words))


def check_outage(run, machines, outage):
    """The client's rider, whose datagrams stopped just before its finish,
    is placed on every machine with the time it finished in on its own."""
    if outage.cut_frame is None:
        run.failures.append("%s: its datagrams were never cut" % outage.machine.name)
        return
    # Its finishing time (steps and jumps), and the race frame it crossed
    # the line at: within the 60 frames after the last place it logged.
    finish, crossed, last = None, None, None
    for line in race_lines(outage.machine, 1):
        m = POSITION_LINE.search(line)
        if m:
            last = int(m.group(1))
        g = FINISH_LINE.match(line)
        if g and int(g.group(2)) == outage.record and finish is None:
            finish, crossed = int(g.group(3)), last
    if finish is None or crossed is None:
        run.failures.append("%s: its rider did not finish race 1" % outage.machine.name)
        return
    # Race frames count the frames a starved machine's clock jumps too.
    if not outage.cut_frame - 60 <= crossed <= outage.cut_frame + 1200:
        run.failures.append("%s: the cut at frame %d was not just before its rider crossed the line (frame %d-%d)" %
                            (outage.machine.name, outage.cut_frame, crossed, crossed + 60))
    for m in machines:
        rec = race_records(m, 1)[0].get(outage.record)
        if not rec or rec["confirmed"] != finish or (m is machines[0] and not rec["final"]):
            run.failures.append("%s: race 1's record %d confirmed %s, its rider finished in %d" %
                                (m.name, outage.record, rec and rec["confirmed"], finish))
    near = machines[0].find(r"^NetRace: race 1: player \d+'s \d+ for record %d taken: the host's copy of the bike "
                            r"came near its finish" % outage.record)
    print("  %s's datagrams cut at frame %d: record %d crossed the line at frame %d-%d, finished in %d frames, held "
          "on %d machines (the host %s)" % (outage.machine.name, outage.cut_frame, outage.record, crossed, crossed + 60,
                                            finish, len(machines),
                                            "took it as its copy came near the line" if near else
                                            "saw its copy cross the line"), flush=True)


def check_finishes_held(run, machines):
    """Every rider a machine saw finish on its own (its log's finishing
    line) has that result on the host, when the host raced on for four
    seconds after (by the race frames its log shows) to hear of it."""
    host_records = race_records(machines[0], 1)[0]
    host_last = max([int(m.group(1)) for m in (POSITION_LINE.search(l) for l in race_lines(machines[0], 1)) if m] or
                    [0])
    count, late = 0, 0
    for m in machines:
        crossed = 0
        for line in race_lines(m, 1):
            p = POSITION_LINE.search(line)
            if p:
                crossed = int(p.group(1))
            g = FINISH_LINE.match(line)
            if not g:
                continue
            if crossed + 240 > host_last:
                late += 1
                continue
            r, value = int(g.group(2)), int(g.group(3))
            rec = host_records.get(r)
            count += 1
            if not rec or not rec["final"] or rec["confirmed"] != value:
                run.failures.append("host: race 1's record %d holds %s, %s finished it in %d" %
                                    (r, rec and rec["confirmed"], m.name, value))
    print("  race 1: %d finishes seen on their own machines, each held by the host (%d more as it left the race)" %
          (count, late), flush=True)


def check_forged_state(run, machines, forged):
    """A game state forged 4,000 frames ahead in a client's name: the host
    refused it, and placed that client's bikes from its true states in the
    twenty seconds after (three in four within 25 m of where the client put
    them, and moving)."""
    host, client, frame, records = machines[0], forged["machine"], forged["frame"], forged["records"]
    me = client.find(r"^Net: player (\d+) \(this machine\)")
    if not host.find(r"^NetRace: race 1: player %s sent frame \d+, further on than real time allows" %
                     (me.group(1) if me else "-")):
        run.failures.append("host: no refusal of the frame forged in %s's name" % client.name)
    # The twenty seconds after it (the forged frame less 4,000 is the
    # hostile peer's reckoning of the host's frame then).
    start = frame - 4000
    mine, seen = race_positions(client), race_positions(host)
    compared, far, places = 0, 0, {}
    for (f, bike), (place, here) in sorted(mine.items()):
        if bike not in records or not here or not start <= f <= start + 1200 or (f, bike) not in seen:
            continue
        other = seen[(f, bike)][0]
        compared += 1
        places.setdefault(bike, []).append(other)
        if sum((a - b) ** 2 for a, b in zip(place, other)) ** 0.5 > 25.0:
            far += 1
    # How far the host moved them over those frames (a frozen machine's
    # bikes all stand still; one of them may lie fallen).
    travelled = max((sum((a - b) ** 2 for a, b in zip(p[0], p[-1])) ** 0.5 for p in places.values()), default=0.0)
    print("  forged state in %s's name at frame %d: %d of its places on the host after it, %d more than 25 m off, "
          "moved %.0f m" % (client.name, frame, compared, far, travelled), flush=True)
    # A place taken during a fall or from a late datagram may lie further
    # off; a frozen machine's would all do.
    if compared < 3 or far > compared // 4 or travelled < 50.0:
        run.failures.append("host: %s's bikes after the forged state: %d places compared, %d more than 25 m off, "
                            "moved %.0f m" % (client.name, compared, far, travelled))


def race(args):
    game = os.path.abspath(args.game)
    base = args.keep or tempfile.mkdtemp(prefix="velkor-race-")
    count = max(2, min(args.machines, 4))
    names = ["host"] + ["client%d" % i for i in range(1, count)]
    flat = free_udp_ports(2 * count)
    ports = [(flat[2 * i], flat[2 * i + 1]) for i in range(count)]
    lan = "127.255.255.255:" + ",".join(str(g) for g, _ in ports)
    host_port = ports[0][0]
    speed = args.speed if args.speed_given else 2.0
    common = ["main/start_mode=frontend", "run/speed=%g" % speed, "game/max_bikes=6"]
    # Without --pictures: a hostile peer (--hostile) in the first race, the
    # last client stalled in it (--stall) and, in a second race, leaving
    # the session through its pause menu.
    plain = args.pictures or count < 3
    hostile_on = args.hostile and not plain
    killed = count - 1 if args.kill and not plain else None
    stalled = count - 1 if args.stall and not plain and killed is None else None
    leaver = count - 1 if args.races >= 2 and not plain and killed is None else None
    joins = count - 1 + (1 if hostile_on else 0)
    machines = []
    for i, name in enumerate(names):
        env = {"VELKOR_NET_PORTS": "%d,%d" % ports[i], "VELKOR_NET_LAN": lan, "VELKOR_AUTOPILOT": "1"}
        arguments = common + (["-host"] if i == 0 else ["-connect", "127.0.0.1", "-port", str(host_port)])
        script = RACE_SCRIPTS["host" if i == 0 else "client"]
        if i == 0:
            script = script.replace("{joins}", 'await "has joined the session" 100000\n' * joins)
        if i == leaver:
            script = RACE_LEAVER
        if args.pictures and i == count - 1:
            # The last client draws (the GL backend) and grabs; the others record.
            script = SIGN_ON + CONNECT_RIDER + RACE_GRABS
        else:
            env["VELKOR_GFX"] = "null"
        folder = os.path.join(base, name)
        if i == 1 and not (args.pictures and i == count - 1):
            script = script.replace(SIGN_ON, CREATED_SIGN_ON, 1)
            created_rider_profile(os.path.join(folder, "save", "Player " + CREATED_NAME, "profile"))
        if i > 0:
            env["VELKOR_NET_FAULTS"] = "loss=0.1,dup=0.05,delay=0-4,seed=%d" % (7 + i)
        race_settings(os.path.join(folder, "save", "settings"))
        machines.append(Machine(name, folder, arguments, env, script))
    host = machines[0]
    # The machines that ride both races: without the GL one of --pictures.
    racers = machines[:-1] if args.pictures or killed is not None else machines
    clients = racers[1:]
    # The second race's riders to its end: without the one that leaves it.
    finishers = [m for i, m in enumerate(racers) if i != leaver]
    run = Run(machines, args.timeout)
    print("netplay race: %d machines in %s%s" % (len(machines), base, ", a hostile peer" if hostile_on else ""),
          flush=True)
    hostile = None
    stall = {"stopped": None, "frames": 600}
    if hostile_on:
        import netplay_hostile
        hostile = netplay_hostile.Hostile(host_port, speed, [g for g, _ in ports[1:]])
        # The host's race frames, as its log says them, for the clock pushes.
        def follow_host(machine, line):
            m = POSITION_LINE.search(line)
            if machine is host and m:
                hostile.host_frame = (int(m.group(1)), time.time())
        run.watchers.append(follow_host)
    outage = None
    if args.outage and count >= 2:
        outage = Outage(machines[1], ports[1][0], host_port, speed)
        run.watchers.append(outage.watch)
    forged = None
    kill = {"at": None}
    if killed is not None:
        # The client is killed a fifth of the way into the first race; the
        # others race on without it.
        def kill_client(machine, line):
            m = POSITION_LINE.search(line)
            if machine is not machines[killed] or not m or kill["at"] or int(m.group(1)) < 1200:
                return
            machine.signal(signal.SIGKILL)
            kill["at"] = int(m.group(1))
            print("  %-8s killed at race frame %s" % (machine.name, m.group(1)), flush=True)
        run.watchers.append(kill_client)
    if stalled is not None:
        # The client stops for ten seconds of the game's time a fifth of
        # the way into the first race.
        def stall_client(machine, line):
            m = POSITION_LINE.search(line)
            if machine is not machines[stalled] or not m or stall["stopped"] or int(m.group(1)) < 1200:
                return
            if not machine.find(r"^NetRace: race 1 set up with") or machine.find(r"^NetRace: race 2 set up with"):
                return
            seconds = stall["frames"] / (60.0 * speed)
            machine.signal(signal.SIGSTOP)
            stall["stopped"] = time.time()
            print("  %-8s stopped for %.1f s at race frame %s" % (machine.name, seconds, m.group(1)), flush=True)
            threading.Timer(seconds, machine.signal, (signal.SIGCONT,)).start()
        run.watchers.append(stall_client)

    class Stop(Exception):
        pass

    def need(machine, pattern, what, seconds=APPEAR_LIMIT):
        found = run.wait_for(machine, pattern, what, seconds)
        if not found:
            raise Stop()
        return found

    try:
        host.start(game)
        # The set-up's track selection opens on the preset's circuit.
        need(host, r"^Frontend: hosting on circuit %d\b" % RACE_CIRCUIT, "hosts on the preset's circuit")
        need(host, r"Frontend: lobby shown", "hosts and shows the lobby")
        if hostile:
            hostile.run(hostile.flood_queries, 25.0, 2000)
            if not hostile.join():
                run.failures.append("hostile: its join was not accepted")
                raise Stop()
            need(host, r"^Net: player %d claims 4 riders; its join was granted 1" % hostile.member_id,
                 "held the hostile member to the riders it was granted")
            hostile.run(hostile.half_open_joins, 10.0)
            time.sleep(1.0)
        for m in machines[1:]:
            m.start(game)
        if hostile:
            hostile.run(hostile.stranger_chat)
            hostile.run(hostile.search_flood, 4.0, 400)
        for m in machines[1:]:
            need(m, r"Net: joined the session", "joined")
        need(host, r"^NetRace: race 1 started with (\d+) riders", "started race 1")
        for m in machines:
            need(m, r"^NetRace: race 1 set up with", "set race 1 up")
        for m in machines:
            need(m, r"^Race: waiting for the players", "waited for the players")
        for m in machines:
            need(m, r"^Race: the players are ready", "started when all were ready")
        if hostile:
            need(host, r"^Race: phase 6 ", "started racing")
            hostile.run(hostile.attack_race, 8.0)
            hostile.run(hostile.forged_sources)
            forged = forge_state(run, hostile, machines[1], host, ports[1][0])
        if args.pictures:
            need(machines[-1], r"Script: .*grab chase", "grabbed the pictures", RUN_LIMIT)
            machines[-1].stop()
        for m in racers:
            need(m, r"^Race: end screens", "reached the results", RUN_LIMIT)
        for m in racers:
            need(m, r"Script: .*grab results$", "grabbed the results")
        # The series goes on: the host back in the lobby starts the second
        # race, which the clients enter from their first race's results.
        if args.races >= 2:
            need(host, r"^Frontend: back in the lobby after the race", "went back to the lobby")
            need(host, r"^NetRace: race 2 started with (\d+) riders", "started race 2")
            for m in clients:
                need(m, r"^NetRace: leaving race 1 for race 2", "left race 1 for race 2")
            for m in racers:
                need(m, r"^NetRace: race 2 set up with", "set race 2 up")
            if leaver is not None:
                m = machines[leaver]
                need(m, r"^Pause: leaving the direct session", "left the session from its pause menu", RUN_LIMIT)
                need(m, r"^Mode: frontend", "went back to the frontend")
                need(host, r"^Net: player \d+ leaves", "was told of the leave")
            for m in finishers:
                need(m, r"Script: .*grab results2", "reached race 2's results", RUN_LIMIT)
        # The clients take the host's last records (senders, confirmed
        # values, points and totals), once the host holds every human's
        # result final (the last rider may finish after the others have
        # grabbed their results).
        need(host, r"^NetRace: race %d: every human rider's result is final" % args.races,
             "held every human's result final")
        def settled():
            run.poll()
            last = args.races
            records = race_records(host, last)[0]
            # The host's log holds the line of every human's final value.
            if any(not v["computer"] and not v["final"] and v["total"] is not None for v in records.values()):
                return False
            return all(race_records(m, last)[0] == records for m in finishers[1:])
        until = time.time() + APPEAR_LIMIT
        while not settled() and time.time() < until:
            time.sleep(0.2)
    except Stop:
        pass
    finally:
        if outage and outage.cut_frame is not None and not outage.restored:
            outage.restore()
        if hostile:
            hostile.stop()
        for m in machines:
            m.stop()
        run.poll()
    if not run.failures:
        # The GL machine's rider leaves the first race unfinished; so does
        # the hostile member's, and the leaver's the second.
        stopped = set()
        if args.pictures or killed is not None:
            me = machines[-1].find(r"^Net: player (\d+) \(this machine\)")
            stopped = {int(me.group(1))} if me else set()
        if killed is not None and not kill["at"]:
            run.failures.append("%s: was never killed" % machines[killed].name)
        if hostile:
            stopped.add(hostile.member_id)
        gone = set(stopped)
        if leaver is not None:
            me = machines[leaver].find(r"^Net: player (\d+) \(this machine\)")
            gone |= {int(me.group(1))} if me else set()
        for number in range(1, args.races + 1):
            check_race(run, racers if number == 1 else finishers, number, stopped if number == 1 else gone,
                       args.median_limit, clock_jumps(racers, number))
            check_grid(run, machines if number == 1 else racers, number)
            if len(racers) > 1:
                check_created_rider(run, racers, number)
            check_rules(run, racers, number)
        if args.races >= 2:
            check_totals(run, finishers, gone)
        if hostile:
            check_hostile(run, racers, hostile, stalled)
        if stalled is not None:
            check_stall(run, racers, machines[stalled], stall)
        if outage:
            check_outage(run, racers, outage)
        if forged:
            check_forged_state(run, racers, forged)
        if not args.pictures:
            check_finishes_held(run, racers)
        if args.pictures:
            check_pictures(run, machines[-1])
    check_errors(run, machines)
    return finish(run, machines, base, args)


def forge_state(run, hostile, client, host, port):
    """One game state in the client's name 4,000 frames ahead (a raw socket:
    root only), once the host's frame and the client's records are known;
    what check_forged_state needs, or None."""
    until = time.time() + APPEAR_LIMIT
    while time.time() < until:
        run.poll()
        me = client.find(r"^Net: player (\d+) \(this machine\)")
        records = [r for r, rec in race_records(host, 1)[0].items()
                   if me and rec["sender"] & 0xFFFC == int(me.group(1))]
        if me and records and hostile.host_frame:
            frame = hostile.forged_state(port, int(me.group(1)), records)
            return {"machine": client, "frame": frame, "records": set(records)} if frame else None
        time.sleep(0.1)
    return None


SETTINGS_LINE = re.compile(r"^NetRace: race (\d+) settings: (.*)$")
# The preset's difficulty (hard) and three percentages, as race_settings writes them.
RULES_DIFFICULTY = 3
RULES_PERCENTS = (40, 60, 80)
SIM_BASE_HARD = 0.15


def check_rules(run, machines, number):
    """Every machine races the host's rules: each logs the same race
    settings, with the preset's difficulty and percentages."""
    seen = {}
    for m in machines:
        lines = [g.group(2) for g in (SETTINGS_LINE.match(l) for l in m.lines) if g and int(g.group(1)) == number]
        if lines:
            seen[m.name] = lines[-1]
    host = machines[0].name
    if host not in seen:
        run.failures.append("%s: race %d's settings were not logged" % (host, number))
        return
    for name, line in seen.items():
        if line != seen[host]:
            run.failures.append("%s: race %d's settings %r, the host's %r" % (name, number, line, seen[host]))
    want = [SIM_BASE_HARD + (1 - SIM_BASE_HARD) * p / 100.0 for p in RULES_PERCENTS]
    session = re.search(r"session (\S+) (\S+) (\S+) ", seen[host])
    if ("difficulty %d " % RULES_DIFFICULTY) not in seen[host] or not session or \
            any(abs(float(v) - w) > 0.002 for v, w in zip(session.groups(), want)):
        run.failures.append("race %d's settings %r are not the preset's (difficulty %d, session %s)" %
                            (number, seen[host], RULES_DIFFICULTY, " ".join("%.3f" % w for w in want)))
    print("  race %d's settings on %d machines: %s" % (number, len(seen), seen[host]), flush=True)


JUMP_LINE = re.compile(r"^Race: the clock jumped (\d+) frames to frame (-?\d+)")


def clock_jumps(machines, number):
    """{machine name: [(frame, frame + 180)]} for each jump of its race
    clock in race number: a machine that fell that far behind (a stall, a
    machine starved of its processor) shows its bikes and its copies of the
    others' settling over the three seconds after."""
    return {m.name: [(int(g.group(2)), int(g.group(2)) + 180)
                     for g in (JUMP_LINE.match(l) for l in race_lines(m, number)) if g]
            for m in machines}


FINISH_LINE = re.compile(r"^NetRace: race (\d+) record (\d+) finished: (\d+) frames by the race clock, (\d+) steps")


def check_hostile(run, machines, hostile, stalled):
    """The hostile peer changed nothing it may not: the riders it was
    granted, no record of another machine's bike, no broken state, no
    clock push, no false result, no forged log line, no answer to a
    stranger larger than its request."""
    host = machines[0]
    hid = hostile.member_id
    for f in hostile.answer_faults:
        run.failures.append("hostile: " + f)
    first, _ = race_records(host, 1)
    owned = [r for r, rec in first.items() if rec["owner"] & 0xFFFC == hid]
    if len(owned) != 1:
        run.failures.append("host: the hostile member rides records %s, its join was granted one" % owned)
    for kind in ("a rider it does not send", "a state that is not finite", "a place outside the track"):
        if not host.find(r"^NetRace: race 1: player %d sent %s" % (hid, re.escape(kind))):
            run.failures.append("host: no refusal of the hostile member's %s" % kind)
    for m in machines:
        # No one-frame finish (nor any under ten seconds) was ever confirmed.
        for line in m.lines:
            g = RECORD_LINE.search(line)
            if g and int(g.group(1)) == 1 and 0 <= int(g.group(6)) < 600:
                run.failures.append("%s: a result of %s frames was taken: %s" % (m.name, g.group(6), line))
                break
        # No clock was pushed: only the stalled machine jumps far.
        if m is not (machines[stalled] if stalled is not None else None):
            jumps = [int(g.group(1)) for g in (JUMP_LINE.match(l) for l in m.lines) if g]
            if jumps and max(jumps) > 1000:
                run.failures.append("%s: the race clock jumped %d frames" % (m.name, max(jumps)))
        # Every event one line: nothing the peers sent starts a line.
        forged = [l for l in m.lines if l.startswith("NetRace: forged") or l.startswith("Net: forged")]
        if forged:
            run.failures.append("%s: forged log lines: %s" % (m.name, forged[:2]))
        if any("forged by a stranger" in l for l in m.lines):
            run.failures.append("%s: showed a stranger's chat line" % m.name)
    # The Leaves forged in the clients' names let no client go: in the first
    # race only the hostile member itself leaves.
    if hostile.forged_sent and not hostile.forged_leave_ids:
        run.failures.append("hostile: no Leave was forged under a member's id")
    if hostile.forged_sent:
        for m in machines[1:]:
            me = m.find(r"^Net: player (\d+) \(this machine\)")
            if me and not host.find(r"^Net: player %s talks on after a notice in its name" % me.group(1)):
                run.failures.append("host: no Leave forged in %s's name reached it" % m.name)
    for line in host.lines:
        if line.startswith("NetRace: race 2 started"):
            break
        g = re.match(r"^Net: player (\d+) leaves", line)
        if g and int(g.group(1)) != hid:
            run.failures.append("host: let player %s go on a Leave forged in its name" % g.group(1))
    escaped = [l for l in host.lines if "\\nNetRace: forged by a name" in l]
    if not escaped:
        run.failures.append("host: the hostile rider's name is not in the log, escaped")
    if not any("\\nNetRace: forged by a chat line" in l for l in host.lines if l.startswith("Chat: <")):
        run.failures.append("host: the hostile member's chat line is not in the log, escaped")
    print("  hostile: member %d held to one record %s; refusals, escapes and answers checked; %s" %
          (hid, owned, "; ".join(hostile.notes[-3:])), flush=True)


def check_stall(run, machines, machine, stall):
    """The stalled client ranks by the time it really took: its clock
    followed the others' after the stall, its finishing time counts the
    frames followed as well as those ridden, and every machine holds it."""
    if not stall["stopped"]:
        run.failures.append("%s: was never stopped" % machine.name)
        return
    jumps = [int(g.group(1)) for g in (JUMP_LINE.match(l) for l in machine.lines) if g]
    # Its own rider's: a machine also sends the bikes it took over from
    # machines that left (the hostile member's), which finish too.
    me = machine.find(r"^Net: player (\d+) \(this machine\)")
    own = {r for r, rec in race_records(machine, 1)[0].items()
           if me and rec["owner"] & 0xFFFC == int(me.group(1))}
    finish = None
    for line in machine.lines:
        g = FINISH_LINE.match(line)
        if g and int(g.group(1)) == 1 and int(g.group(2)) in own:
            finish = (int(g.group(2)), int(g.group(3)), int(g.group(4)))
    if not jumps or max(jumps) < 120:
        run.failures.append("%s: its clock did not follow the others after the stall (jumps %s)" % (machine.name, jumps))
    if not finish:
        run.failures.append("%s: no finishing time of its rider in race 1" % machine.name)
        return
    record, clock, steps = finish
    if clock - steps < max(jumps or [0]) - 60:
        run.failures.append("%s: its time %d counts only the %d steps ridden" % (machine.name, clock, steps))
    for m in machines:
        rec = race_records(m, 1)[0].get(record)
        if not rec or rec["confirmed"] != clock:
            run.failures.append("%s: race 1's record %d confirmed %s, the stalled machine's time %d" %
                                (m.name, record, rec and rec["confirmed"], clock))
    print("  %s stalled: its clock jumped %d frames; record %d finished in %d frames by the race clock, %d ridden" %
          (machine.name, max(jumps or [0]), record, clock, steps), flush=True)


def check_errors(run, machines):
    """No machine's errors hold a sanitizer's report."""
    for m in machines:
        try:
            with open(os.path.join(m.folder, "stderr.txt"), errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        if "runtime error:" in text or "AddressSanitizer" in text or "LeakSanitizer" in text:
            run.failures.append("%s: a sanitizer reported an error (see its stderr.txt)" % m.name)


def print_failures(run, machines):
    """The failed checks, and for each machine that failed one its exit status
    and the tail of its log and errors: a failure on a machine we cannot log
    into (CI) is read from here."""
    print("FAILED: %d checks" % len(run.failures))
    for f in run.failures:
        print("  " + f)
    for m in machines:
        if all(ok for _, ok in m.checks):
            continue
        code = m.process.returncode if m.process else None
        print("%s: exit status %s; the last lines of its log and its errors:" % (m.name, code))
        for line in m.lines[-25:]:
            print("  | " + line)
        try:
            with open(os.path.join(m.folder, "stderr.txt"), errors="replace") as f:
                for line in f.read().splitlines()[-15:]:
                    print("  ! " + line)
        except OSError:
            pass


def check_ended(run, machines):
    """Every machine ended when it was told to, and none crashed."""
    for m in machines:
        if m.hung:
            run.failures.append("%s: did not end within %d s of its terminate (its stacks: hang.txt)" %
                                (m.name, Machine.EXIT_WAIT))
        crash = m.crash()
        if crash:
            stacks = m.crash_stacks()
            run.failures.append("%s: crashed with %s%s" % (m.name, crash, " (its stacks: %s)" % stacks
                                                           if stacks else ""))


def finish(run, machines, base, args):
    check_ended(run, machines)
    print("machines:")
    for m in machines:
        held = sum(1 for _, ok in m.checks if ok)
        print("  %-8s %2d of %2d checks held, %4d log lines, folder %s" % (m.name, held, len(m.checks), len(m.lines),
                                                                            m.folder))
    if run.failures:
        print_failures(run, machines)
        return 1
    print("all checks held")
    if not args.keep:
        shutil.rmtree(base, ignore_errors=True)
    return 0


# Signals that say a game process crashed (the harness sends none of them).
CRASH_SIGNALS = (signal.SIGSEGV, signal.SIGBUS, signal.SIGABRT, signal.SIGFPE, signal.SIGILL)


def allow_core():
    """A game process that crashes may leave a core (the hard limit allows)."""
    _, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


def free_udp_ports(n):
    """n UDP ports nobody holds now (bound and released)."""
    socks, ports = [], []
    for _ in range(n):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        socks.append(s)
        ports.append(s.getsockname()[1])
    for s in socks:
        s.close()
    return ports


class Machine:
    def __init__(self, name, folder, args, env, script, command_prefix=()):
        self.name = name
        self.folder = folder
        self.args = args
        self.env = env
        self.script = script
        self.prefix = list(command_prefix)
        self.process = None
        self.lines = []
        self.read = 0
        self.checks = []
        self.hung = False

    def start(self, game):
        os.makedirs(self.folder, exist_ok=True)
        script_path = os.path.join(self.folder, "script.txt")
        with open(script_path, "w") as f:
            f.write(self.script)
        env = dict(os.environ)
        env.update(self.env)
        env.update({
            "VELKOR_HEADLESS": "1",
            "VELKOR_AUDIO": "null",
            # The software OpenGL driver rasterises on the drawing thread,
            # without threads of its own: with them, the drawing thread may
            # free a finished frame's fence while the last rasteriser thread
            # to signal it has yet to unlock it, and that unlock writes into
            # freed heap memory (a later malloc or free then crashes). One
            # thread also costs less processor time and no wall time here.
            "LP_NUM_THREADS": "0",
            "VELKOR_RUN_DIR": self.folder,
            "VELKOR_SCRIPT": script_path,
            "VELKOR_INSTANCE_NAME": "velkor-netplay-%d-%s" % (os.getpid(), self.name),
        })
        env.pop("VELKOR_LOCKSTEP", None)
        self.stderr = open(os.path.join(self.folder, "stderr.txt"), "w")
        self.process = subprocess.Popen(self.prefix + [game] + self.args, cwd=self.folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr, preexec_fn=allow_core)

    def poll(self):
        path = os.path.join(self.folder, "velkor.log")
        try:
            with open(path, "r", errors="replace") as f:
                f.seek(self.read)
                data = f.read()
        except OSError:
            return
        end = data.rfind("\n")
        if end < 0:
            return
        self.read += len(data[: end + 1].encode("utf-8", errors="replace"))
        self.lines.extend(data[: end + 1].splitlines())

    def find(self, pattern, start=0):
        rx = re.compile(pattern)
        for i in range(start, len(self.lines)):
            m = rx.search(self.lines[i])
            if m:
                return m
        return None

    def signal(self, sig):
        if self.process and self.process.poll() is None:
            self.process.send_signal(sig)

    def crash(self):
        """How the process crashed ("signal 11 (SIGSEGV)"), or None while it
        runs or when it ended otherwise."""
        code = self.process.poll() if self.process else None
        if code is None or -code not in CRASH_SIGNALS:
            return None
        return "signal %d (%s)" % (-code, signal.Signals(-code).name)

    def crash_stacks(self):
        """The stacks of a crashed process's core (left in its folder when the
        system writes cores there) into crash.txt; the core goes. The file's
        name, or None."""
        cores = [f for f in os.listdir(self.folder) if f == "core" or f.startswith("core.")]
        if not cores or not shutil.which("gdb"):
            return None
        core = os.path.join(self.folder, cores[0])
        out_path = os.path.join(self.folder, "crash.txt")
        with open(out_path, "w") as out:
            subprocess.call(["gdb", "-batch", "-ex", "thread apply all bt", self.process.args[len(self.prefix)], core],
                            stdout=out, stderr=subprocess.STDOUT, timeout=120)
        for f in cores:
            os.remove(os.path.join(self.folder, f))
        return out_path

    # Seconds a process has to end after the terminate (the sanitizer
    # build's leak check at exit takes a few, a loaded machine more).
    EXIT_WAIT = END_LIMIT

    def stop(self):
        if not self.process:
            return
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)
            self.process.terminate()
            try:
                self.process.wait(self.EXIT_WAIT)
            except subprocess.TimeoutExpired:
                # It hangs on its way out: its threads' stacks are kept.
                self.hung = True
                if shutil.which("gdb"):
                    with open(os.path.join(self.folder, "hang.txt"), "w") as out:
                        subprocess.call(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt"],
                                        stdout=out, stderr=subprocess.STDOUT, timeout=120)
                self.process.kill()
                self.process.wait()
        self.stderr.close()


class Run:
    def __init__(self, machines, timeout):
        self.machines = machines
        self.started = time.time()
        self.deadline = self.started + timeout
        self.failures = []
        # Called with (machine, line) for every new log line.
        self.watchers = []

    def poll(self):
        for m in self.machines:
            before = len(m.lines)
            m.poll()
            for line in m.lines[before:]:
                for watch in self.watchers:
                    watch(m, line)

    def wait_for(self, machine, pattern, what, seconds=APPEAR_LIMIT):
        """Waits until the machine's log holds a line matching pattern (while
        the machine runs, at most the seconds). Once a check has failed, the
        run has failed: a later wait looks at the logs once rather than hold
        the run up for its whole limit."""
        until = min(self.deadline, time.time() + (0 if self.failures else seconds))
        while True:
            self.poll()
            m = machine.find(pattern)
            if m:
                machine.checks.append((what, True))
                print("  %-8s %s (%.0f s)" % (machine.name, what, time.time() - self.started), flush=True)
                return m
            if machine.process.poll() is not None and machine.process.returncode not in (None,):
                break
            # A machine that crashed ends the run's waiting: nothing it was to do comes.
            if any(m.crash() for m in self.machines):
                break
            if time.time() > until:
                break
            time.sleep(0.05)
        machine.checks.append((what, False))
        self.failures.append("%s: %s (no line matching %r)" % (machine.name, what, pattern))
        print("  %-8s FAILED: %s" % (machine.name, what), flush=True)
        return None


def session(args):
    game = os.path.abspath(args.game)
    base = args.keep or tempfile.mkdtemp(prefix="velkor-netplay-")
    names = ["host", "connect", "address", "search"]
    if args.netns:
        ports = [(41455, 41456)] * len(names)
        lan = None
    else:
        flat = free_udp_ports(2 * len(names))
        ports = [(flat[2 * i], flat[2 * i + 1]) for i in range(len(names))]
        lan = "127.255.255.255:" + ",".join(str(g) for g, _ in ports)
    host_ip = "10.77.0.1" if args.netns else "127.0.0.1"
    host_port = ports[0][0]
    common = ["main/start_mode=frontend", "run/speed=%g" % args.speed]
    machine_args = {
        "host": common + ["-host"],
        "connect": common + ["-connect", host_ip, "-port", str(host_port)],
        "address": common,
        "search": common,
    }
    machines = []
    for i, name in enumerate(names):
        env = {}
        if not args.netns:
            env["VELKOR_NET_PORTS"] = "%d,%d" % ports[i]
            env["VELKOR_NET_LAN"] = lan
        script = SCRIPTS[name].replace("{host_port}", str(host_port))
        if args.netns:
            script = script.replace("127.0.0.1:%d" % host_port, host_ip)
        prefix = [os.path.join(HERE, "netns.sh"), "exec", str(i + 1)] if args.netns else []
        machines.append(Machine(name, os.path.join(base, name), machine_args[name], env, script, prefix))
    host, connect, address, search = machines
    run = Run(machines, args.timeout)
    print("netplay session: %d machines in %s" % (len(machines), base), flush=True)
    try:
        host.start(game)
        run.wait_for(host, r"Net: the direct session started as host .*game port %d" % host_port, "hosts")
        for m in (connect, address, search):
            m.start(game)
        run.wait_for(connect, r"Net: joined the session as player (\d+)", "joined by -connect")
        run.wait_for(address, r"IpEntry: accepted", "typed the address")
        run.wait_for(address, r"Net: joined the session as player (\d+)", "joined through the address entry")
        run.wait_for(search, r"Net: busy indicator shown", "busy indicator while searching")
        found = run.wait_for(search, r'Net: found [\d.]+:%d "([^"]*)": (\d+) riders, (\d+) free' % host_port,
                             "found the host")
        if found:
            print("  %-8s host %r with %s riders and %s free places" % ("search", found.group(1), found.group(2),
                                                                           found.group(3)), flush=True)
        run.wait_for(search, r"Net: joined the session as player (\d+)", "joined from the list")
        run.wait_for(host, r"Net: announced: .* has joined the session", "announced a rider joining")
        for m in (connect, address, search):
            run.wait_for(m, r"Net: player \d+ state 0 -> 2|state \d+ -> 2", "its rider in state 2")
        # One client stops: the host gives it up after 720 frames.
        connect.signal(signal.SIGSTOP)
        run.wait_for(host, r"removed: silent for 720 frames", "removed the stopped client")
        connect.signal(signal.SIGKILL)
        # The other leaves from the network menu.
        run.wait_for(address, r"Net: left the direct session", "left")
        run.wait_for(host, r"Net: player \d+ leaves", "told of the leave")
        run.wait_for(host, r"removed: left", "removed the leaving client")
        run.wait_for(host, r"Net: announced: .* has left the session", "announced a rider leaving")
        # The host stops: the last client gives it up after 480 frames.
        host.signal(signal.SIGSTOP)
        run.wait_for(search, r"Net: session ended: The connection to the host was lost", "ended with connection lost")
        run.wait_for(search, r"Alert: The connection to the host was lost", "told the player so")
        host.signal(signal.SIGCONT)
    finally:
        for m in machines:
            m.stop()
        run.poll()
    check_ended(run, machines)
    grab = os.path.join(search.folder, "busy.png")
    print("machines:")
    for m in machines:
        held = sum(1 for _, ok in m.checks if ok)
        print("  %-8s %2d of %2d checks held, %4d log lines, folder %s" % (m.name, held, len(m.checks), len(m.lines),
                                                                            m.folder))
    if os.path.exists(grab):
        print("busy indicator grab: %s" % grab)
    if run.failures:
        print_failures(run, machines)
        return 1
    print("all checks held")
    if not args.keep:
        shutil.rmtree(base, ignore_errors=True)
    return 0


def master(args):
    game = os.path.abspath(args.game)
    base = args.keep or tempfile.mkdtemp(prefix="velkor-netplay-master-")
    os.makedirs(base, exist_ok=True)
    master_port, host_game, host_broadcast, client_game, client_broadcast = free_udp_ports(5)
    lan = "127.255.255.255:%d,%d" % (host_game, client_game)
    common = ["main/start_mode=frontend", "run/speed=%g" % args.speed]
    host = Machine("host", os.path.join(base, "host"),
                   common + ["-host", "online/master_host=127.0.0.1:%d" % master_port],
                   {"VELKOR_NET_PORTS": "%d,%d" % (host_game, host_broadcast), "VELKOR_NET_LAN": lan},
                   SCRIPTS["host"])
    client = Machine("connect", os.path.join(base, "connect"),
                     common + ["-connect", "127.0.0.1", "-port", str(host_game)],
                     {"VELKOR_NET_PORTS": "%d,%d" % (client_game, client_broadcast), "VELKOR_NET_LAN": lan},
                     SCRIPTS["connect"])
    run = Run([host, client], args.timeout)
    master_log_path = os.path.join(base, "master.txt")
    master_log = open(master_log_path, "w")
    command = [sys.executable, os.path.join(HERE, "fakemaster.py"), "--port", str(master_port), "--game-port",
               str(host_game), "--riders", "2", "--timeout", str(max(10.0, args.timeout - 10))]
    print("netplay master: master on port %d, host game port %d, folders in %s" % (master_port, host_game, base),
          flush=True)
    fake = subprocess.Popen(command, stdout=master_log, stderr=subprocess.STDOUT)
    status = 1
    try:
        host.start(game)
        first = run.wait_for(host, r"QueryReport: heartbeat state 3", "first heartbeat")
        t_first = time.time()
        run.wait_for(host, r"Online: reporting to the master server 127\.0\.0\.1:%d" % master_port,
                     "reports to our master")
        run.wait_for(host, r"Online: the master server reports error 9: Test master", "the master's error")
        stranger_queries(run, host, host_game)
        if first:
            time.sleep(max(0.0, t_first + 11.0 - time.time()))
        client.start(game)
        run.wait_for(client, r"Net: joined the session as player (\d+)", "joined by -connect")
        run.wait_for(host, r"QueryReport: heartbeat state 1", "state-1 heartbeat")
        time.sleep(1.0)
        # The host quits: it leaves the session and the master hears of it.
        host.process.terminate()
        try:
            host.process.wait(END_LIMIT)
        except subprocess.TimeoutExpired:
            pass
        run.poll()
        run.wait_for(host, r"QueryReport: heartbeat state 2", "leaving heartbeat")
        try:
            status = fake.wait(END_LIMIT)
        except subprocess.TimeoutExpired:
            fake.kill()
            fake.wait()
            run.failures.append("master: did not finish")
    finally:
        for m in (host, client):
            m.stop()
        if fake.poll() is None:
            fake.kill()
            fake.wait()
        master_log.close()
        run.poll()
    check_ended(run, [host, client])
    with open(master_log_path) as f:
        checks = [line.rstrip() for line in f if " ok " in line or "FAIL" in line]
    print("master:")
    for line in checks:
        print("  " + line)
    print("master exit status %d; log %s" % (status, master_log_path))
    if run.failures:
        print_failures(run, [host, client])
        if status == 0:
            status = 1
    elif status == 0:
        print("all checks held")
        if not args.keep:
            shutil.rmtree(base, ignore_errors=True)
    return status


def stranger_queries(run, host, game_port):
    """Master-server queries from a stranger, who may send them in another's
    name: no answer may be larger than its query (the master's own get
    their whole answers)."""
    queries = [b"\\", b"\\status\\", b"\xfe\xfd\x00" + bytes(4) + bytes([255, 255, 255]),
               b"\xfe\xfd\x01" + bytes(4) + b"A" * 60 + b"\0"]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.settimeout(0.3)
    answers = []
    for q in queries:
        s.sendto(q, ("127.0.0.1", game_port))
        try:
            while True:
                answers.append((len(q), len(s.recv(4096))))
        except socket.timeout:
            pass
    s.close()
    larger = [(q, a) for q, a in answers if a > q]
    what = "answered strangers' queries with no more than they asked (%d answers)" % len(answers)
    host.checks.append((what, not larger))
    print("  %-8s %s%s" % (host.name, "" if not larger else "FAILED: ", what), flush=True)
    if larger:
        run.failures.append("host: answers larger than the queries: %s" % larger)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenario", choices=["session", "lobby", "master", "race"])
    parser.add_argument("--machines", type=int, default=3, help="race: machines (2 to 4, default 3)")
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "velkor2"))
    parser.add_argument("--speed", type=float, default=None, help="run/speed of every process (default 4; race 2)")
    parser.add_argument("--median-limit", type=float, default=1.0,
                        help="race: the most the remote bikes' median distance from their senders' places may be (m)")
    parser.add_argument("--races", type=int, default=2, choices=[1, 2], help="race: races in the series (default 2)")
    parser.add_argument("--pictures", action="store_true",
                        help="race: the last client draws on the GL backend and grabs the race")
    parser.add_argument("--hostile", action="store_true",
                        help="race: a hostile peer (tools/netplay_hostile.py) attacks the first race")
    parser.add_argument("--stall", action="store_true",
                        help="race: the last client stops for ten seconds of the first race")
    parser.add_argument("--kill", action="store_true",
                        help="race: the last client is killed a fifth of the way into the first race (in place of "
                             "--stall and the second race's leaver)")
    parser.add_argument("--outage", action="store_true",
                        help="race: the first client's datagrams to the host are lost for ten seconds of game time "
                             "just before its rider finishes the first race (root: the run takes a network "
                             "namespace of its own, where tc drops them)")
    parser.add_argument("--keep", help="run folders here, kept afterwards")
    parser.add_argument("--timeout", type=float, default=RUN_LIMIT,
                        help="seconds for the whole run (default %d)" % RUN_LIMIT)
    parser.add_argument("--netns", action="store_true", help="run in the namespaces of tools/netns.sh (root)")
    args = parser.parse_args()
    args.speed_given = args.speed is not None
    if args.speed is None:
        args.speed = 4.0
    if args.scenario == "race":
        if args.outage:
            if os.geteuid() != 0:
                print("netplay: --outage needs root (tc drops the client's datagrams)")
                return 2
            if not os.environ.get(OWN_NET):
                # A network namespace of the run's own: its loopback and its
                # filters touch nobody else's traffic.
                env = dict(os.environ, **{OWN_NET: "1"})
                os.execvpe("unshare", ["unshare", "--net", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                           env)
            subprocess.check_call(["ip", "link", "set", "lo", "up"])
        return race(args)
    if args.scenario == "lobby":
        if args.netns:
            print("netplay: the lobby runs on loopback only")
            return 2
        return lobby(args)
    if args.netns and os.geteuid() != 0:
        print("netplay: --netns needs root (tools/netns.sh makes the namespaces)")
        return 2
    if args.netns:
        subprocess.check_call([os.path.join(HERE, "netns.sh"), "up", "4"])
    if args.scenario == "master":
        if args.netns:
            print("netplay: master runs on loopback only")
            return 2
        return master(args)
    try:
        return session(args)
    finally:
        if args.netns:
            subprocess.call([os.path.join(HERE, "netns.sh"), "down"])


if __name__ == "__main__":
    sys.exit(main())
