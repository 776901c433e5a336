#!/usr/bin/env python3
"""A master server for testing Internet hosting, on one UDP port.

    tools/fakemaster.py --port P [--game-port G] [--timeout S] [--riders N]
    tools/fakemaster.py --port P --silent [--timeout S]
    tools/fakemaster.py --selftest

It logs every packet it receives. From the first heartbeat (state 3) it
learns the host's instance key and its key data, then sends the challenge
and checks the answer, sends queries (every key, explicit lists, empty
lists, a packet too short for its lists), an old-style text query, an echo,
the same client message twice and eleven different ones, and an error. Each
reply must match, byte for byte, what the key data of the heartbeat says it
must be. Then it waits for a heartbeat of state 1 carrying N riders (default
2) and for the leaving heartbeat (state 2 and one zero byte). Exit 0 when
every check held, 1 on any mismatch or time-out.

--silent never answers: it logs heartbeats and keep-alives until the time-out
and exits 0 when three state-3 heartbeats came about 10 s apart.
--selftest prints the cipher's vectors for the key "Kw7Pz3".

Standard library only; the cipher and Base64 here are this tool's own.
"""
import argparse
import socket
import struct
import sys
import time

SECRET_KEY = b"Kw7Pz3"
GAME_NAME = "velkor2"

# How long the master waits for the host's answer: far above what a loaded
# machine takes (the test programs' limit, tests/support/wait_limits.h); a
# limit costs nothing when the answer comes early. A check that no answer
# comes waits its own second.
ANSWER_LIMIT = 300.0

KEY_NAMES = {
    1: "hostname", 2: "gamename", 3: "gamever", 4: "hostport", 5: "mapname", 6: "gametype", 7: "gamevariant",
    8: "numplayers", 9: "numteams", 10: "maxplayers", 11: "gamemode", 12: "teamplay", 13: "fraglimit",
    14: "teamfraglimit", 15: "timeelapsed", 16: "timelimit", 17: "roundtime", 18: "roundelapsed", 19: "password",
    20: "groupid", 21: "player_", 22: "score_", 23: "skill_", 24: "ping_", 25: "team_", 26: "deaths_", 27: "pid_",
    28: "team_t", 29: "score_t",
}
SERVER_KEYS = ["hostname", "gamever", "hostport", "mapname", "gamename", "numplayers", "maxplayers"]
PLAYER_KEYS = ["player_", "score_"]

HEADER = b"\xfe\xfd"
T_QUERY, T_CHALLENGE, T_ECHO, T_HEARTBEAT, T_ERROR, T_ECHO_REPLY, T_MESSAGE, T_ACK, T_KEEPALIVE = 0, 1, 2, 3, 4, 5, 6, 7, 8


def key_name(number):
    return KEY_NAMES.get(number, "unknown")


def scramble(data, key):
    """The challenge cipher: a 256-entry table shuffled by the key, then each
    byte mixed with a table entry; the plain byte moves the first index."""
    table = list(range(256))
    j = 0
    for i in range(256):
        j = (j + table[i] + key[i % len(key)]) % 256
        table[i], table[j] = table[j], table[i]
    x = y = 0
    out = bytearray()
    for b in data:
        x = (x + b + 1) % 256
        y = (y + table[x]) % 256
        table[x], table[y] = table[y], table[x]
        out.append(b ^ table[(table[x] + table[y]) % 256])
    return bytes(out)


def base64_nopad(data):
    """Four characters per started group of three bytes, zero-filled, no '='."""
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    out = []
    for i in range(0, len(data), 3):
        group = data[i:i + 3] + b"\0" * (3 - len(data[i:i + 3]))
        n = group[0] << 16 | group[1] << 8 | group[2]
        out.extend(alphabet[(n >> s) & 63] for s in (18, 12, 6, 0))
    return "".join(out)


def answer(challenge):
    return base64_nopad(scramble(challenge, SECRET_KEY))


SELFTEST = [(b"ABCDEF", "XUvPpBzp"), (b"abcd", "V4dXogAA"), (b"x", "cQAA")]


def selftest():
    ok = True
    for plain, expected in SELFTEST:
        got = answer(plain)
        print("%-8s -> %s%s" % (plain.decode(), got, "" if got == expected else "   (expected %s)" % expected))
        ok = ok and got == expected
    sixty_four = bytes((0x41 + i % 26) for i in range(64))
    print("64 x    -> %s" % answer(sixty_four))
    return 0 if ok else 1


def cstring(data, at):
    """The zero-terminated text at `at` and the offset past its terminator."""
    end = data.index(b"\0", at)
    return data[at:end].decode("latin-1"), end + 1


class Heartbeat:
    """A parsed heartbeat: its fields, state and (unless leaving) key data."""

    def __init__(self, packet):
        self.key = packet[1:5]
        data = packet[5:]
        self.fields = {}
        self.order = []
        at = 0
        while True:
            name, at = cstring(data, at)
            value, at = cstring(data, at)
            self.fields[name] = value
            self.order.append(name)
            if name == "gamename":
                break
        self.state = int(self.fields.get("statechanged", "0"))
        self.rest = data[at:]
        self.server = []   # (name, value)
        self.player_keys = []
        self.players = []  # one list of values per player
        self.team_keys = []
        self.teams = []
        if self.state != 2:
            self.parse_keys(self.rest)

    def parse_keys(self, data):
        at = 0
        while True:
            name, at = cstring(data, at)
            if not name:
                break
            value, at = cstring(data, at)
            self.server.append((name, value))
        for kind in ("player", "team"):
            (count,) = struct.unpack_from(">H", data, at)
            at += 2
            names = []
            while True:
                name, at = cstring(data, at)
                if not name:
                    break
                names.append(name)
            rows = []
            for _ in range(count):
                row = []
                for _ in names:
                    value, at = cstring(data, at)
                    row.append(value)
                rows.append(row)
            if kind == "player":
                self.player_keys, self.players = names, rows
            else:
                self.team_keys, self.teams = names, rows
        if at != len(data):
            raise ValueError("%d bytes after the key data" % (len(data) - at))

    def describe(self):
        text = "state %d, %s" % (self.state, ", ".join("%s=%s" % (n, self.fields[n]) for n in self.order))
        if self.state != 2:
            text += "; " + ", ".join("%s=%s" % kv for kv in self.server)
            text += "; players %s" % [dict(zip(self.player_keys, row)) for row in self.players]
        else:
            text += "; then %r" % self.rest
        return text


class Model:
    """What the host must answer, from its heartbeat's key data."""

    def __init__(self, hb):
        self.server = dict(hb.server)
        self.server_order = [n for n, _ in hb.server]
        self.player_keys = hb.player_keys
        self.players = [dict(zip(hb.player_keys, row)) for row in hb.players]

    def kind(self, kind, count, keys):
        z = b"\0"
        out = b""
        if count == 0:
            return out
        if kind == "server":
            if count == 255:
                for name in self.server_order:
                    out += name.encode("latin-1") + z + self.server[name].encode("latin-1") + z
                return out + z
            for k in keys:
                out += self.server.get(key_name(k), "").encode("latin-1") + z
            return out
        rows = self.players if kind == "player" else []
        names = self.player_keys if kind == "player" else []
        out += struct.pack(">H", len(rows))
        if count == 255:
            for name in names:
                out += name.encode("latin-1") + z
            out += z
            wanted = names
        else:
            wanted = [key_name(k) for k in keys]
        for row in rows:
            for name in wanted:
                out += row.get(name, "").encode("latin-1") + z
        return out

    def query(self, key, lists):
        out = bytes([T_QUERY]) + key
        for kind, (count, keys) in zip(("server", "player", "team"), lists):
            out += self.kind(kind, count, keys)
        return out

    def text(self):
        out = "\\"
        for name in self.server_order:
            out += "%s\\%s\\" % (name, self.server[name])
        for name in self.player_keys:
            for n, row in enumerate(self.players):
                out += "%s%d\\%s\\" % (name, n, row.get(name, ""))
        return (out + "final\\\\queryid\\1.1").encode("latin-1")


def query_payload(lists):
    out = b""
    for count, keys in lists:
        out += bytes([count]) + bytes(keys)
    return out


class Master:
    def __init__(self, port, timeout):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", port))
        self.deadline = time.time() + timeout
        self.failures = 0
        self.heartbeats = []  # (time, Heartbeat)
        self.keepalives = 0
        self.host = None
        self.start = time.time()

    def log(self, text):
        print("[%6.2f] %s" % (time.time() - self.start, text), flush=True)

    def check(self, ok, what):
        self.log(("ok    " if ok else "FAIL  ") + what)
        if not ok:
            self.failures += 1
        return ok

    def send(self, data):
        self.sock.sendto(data, self.host)

    def receive(self, seconds):
        """One packet (data, address) within the time, else None; heartbeats
        and keep-alives are parsed and kept on the way."""
        until = min(self.deadline, time.time() + seconds)
        while True:
            left = until - time.time()
            if left <= 0:
                return None
            self.sock.settimeout(left)
            try:
                data, address = self.sock.recvfrom(4096)
            except socket.timeout:
                return None
            self.log("from %s:%d, %d bytes: %s" % (address[0], address[1], len(data), data[:64].hex()))
            if data and data[0] == T_HEARTBEAT:
                try:
                    hb = Heartbeat(data)
                except (ValueError, struct.error) as e:
                    self.check(False, "heartbeat readable (%s)" % e)
                    continue
                self.heartbeats.append((time.time(), hb))
                self.log("heartbeat: " + hb.describe())
                if self.host is None:
                    self.host = address
            elif data and data[0] == T_KEEPALIVE:
                self.keepalives += 1
                self.check(len(data) == 5, "keep-alive is its header alone")
            return data, address

    def reply(self, types, seconds=ANSWER_LIMIT):
        """The next packet from the host of one of the types; None when none came."""
        until = time.time() + seconds
        while time.time() < until:
            got = self.receive(until - time.time())
            if got is None:
                return None
            data, address = got
            if address == self.host and data and data[0] in types:
                return data
        return None

    def heartbeat(self, state, seconds):
        until = time.time() + seconds
        seen = len(self.heartbeats)
        while time.time() < until:
            for _, hb in self.heartbeats[seen:]:
                if hb.state == state:
                    return hb
            seen = len(self.heartbeats)
            if self.receive(min(1.0, until - time.time())) is None and time.time() >= self.deadline:
                break
        for _, hb in self.heartbeats[seen:]:
            if hb.state == state:
                return hb
        return None


def run(args):
    m = Master(args.port, args.timeout)
    m.log("master listening on 127.0.0.1:%d" % args.port)
    if args.silent:
        while m.receive(m.deadline - time.time()) is not None:
            pass
        threes = [t for t, hb in m.heartbeats if hb.state == 3]
        gaps = ["%.1f" % (b - a) for a, b in zip(threes, threes[1:])]
        m.log("state-3 heartbeats: %d, %s s apart; keep-alives %d" % (len(threes), ", ".join(gaps), m.keepalives))
        return 0 if len(threes) == 3 else 1

    first = m.heartbeat(3, args.timeout)
    if not m.check(first is not None, "first heartbeat has state 3"):
        return 1
    f = first.fields
    m.check("localip0" in f, "localip0 given (%s)" % f.get("localip0"))
    if args.game_port:
        m.check(f.get("localport") == str(args.game_port), "localport is the game port %d" % args.game_port)
    m.check(f.get("natneg") == "0", "natneg 0")
    m.check(f.get("gamename") == GAME_NAME, "gamename %s" % GAME_NAME)
    m.check([n for n, _ in first.server] == SERVER_KEYS, "server keys in order")
    server = dict(first.server)
    m.check(server.get("gamever") == "1", "gamever 1")
    m.check(bool(server.get("hostname")), "hostname given (%r)" % server.get("hostname"))
    m.check(bool(server.get("mapname")), "mapname given (%r)" % server.get("mapname"))
    m.check(bool(server.get("gamename")), "gamename given (%r)" % server.get("gamename"))
    if args.game_port:
        m.check(server.get("hostport") == str(args.game_port), "hostport %d" % args.game_port)
    m.check(first.player_keys == PLAYER_KEYS, "player keys player_, score_")
    m.check(server.get("numplayers") == str(len(first.players)), "numplayers matches the player rows")
    m.check(first.team_keys == [] and first.teams == [], "no team keys")
    key = first.key
    model = Model(first)

    # The challenge.
    challenge = b"Fq3kX9zLw1"
    m.send(HEADER + bytes([T_CHALLENGE]) + key + challenge + b"\0")
    got = m.reply([T_CHALLENGE])
    m.check(got == bytes([T_CHALLENGE]) + key + answer(challenge).encode() + b"\0",
            "challenge answered %r (expected %s)" % (got, answer(challenge)))

    # Queries.
    cases = [
        ("every key", [(255, []), (255, []), (0, [])]),
        ("explicit lists", [(7, [1, 3, 4, 5, 2, 8, 10]), (2, [21, 22]), (0, [])]),
        ("unknown and unset keys", [(3, [6, 99, 1]), (1, [23]), (0, [])]),
        ("no keys", [(0, []), (0, []), (0, [])]),
        ("players alone", [(0, []), (255, []), (0, [])]),
        ("teams", [(0, []), (0, []), (255, [])]),
    ]
    for what, lists in cases:
        m.send(HEADER + bytes([T_QUERY]) + key + query_payload(lists))
        got = m.reply([T_QUERY])
        want = model.query(key, lists)
        m.check(got == want, "query %s answered byte for byte%s" % (
            what, "" if got == want else " (got %r, want %r)" % (got, want)))
    m.send(HEADER + bytes([T_QUERY]) + key + bytes([3, 1, 2]))
    m.check(m.reply([T_QUERY], 1.0) is None, "a query too short for its lists is not answered")

    # The old-style text query.
    m.sock.sendto(b"\\status\\", m.host)
    got = m.reply([ord("\\")])
    want = model.text()
    m.check(got == want, "text query answered %r" % got)
    m.check(got is not None and got.endswith(b"final\\\\queryid\\1.1"), "text reply ends with final\\\\queryid\\1.1")

    # The echo.
    ping = bytes(range(40))
    m.send(HEADER + bytes([T_ECHO]) + key + ping)
    got = m.reply([T_ECHO_REPLY])
    m.check(got == bytes([T_ECHO_REPLY]) + key + ping[:32], "echo returns the first 32 bytes")

    # Client messages: one key twice, then eleven others.
    acks = 0
    for message_key in [0x01020304, 0x01020304] + [0x10000 + i for i in range(11)]:
        mk = struct.pack(">I", message_key)
        m.send(HEADER + bytes([T_MESSAGE]) + key + mk + b"hello")
        got = m.reply([T_ACK])
        if got == bytes([T_ACK]) + key + mk:
            acks += 1
    m.check(acks == 13, "every client message acknowledged (%d of 13)" % acks)

    # An error, its text not terminated.
    m.send(HEADER + bytes([T_ERROR]) + key + bytes([9]) + args.error_text.encode())
    m.check(m.reply([T_QUERY, T_CHALLENGE, T_ECHO_REPLY, T_ACK], 1.0) is None, "the error is not answered")

    # A rider joins: a state-1 heartbeat with the riders.
    joined = m.heartbeat(1, max(1.0, m.deadline - time.time()))
    if m.check(joined is not None, "a state-1 heartbeat came"):
        s = dict(joined.server)
        m.check(len(joined.players) == args.riders and s.get("numplayers") == str(args.riders),
                "it carries %d riders (%s)" % (args.riders, [r[0] for r in joined.players]))
        t_first = next(t for t, hb in m.heartbeats if hb is first)
        t_join = next(t for t, hb in m.heartbeats if hb is joined)
        m.check(t_join - t_first >= 10.0, "it came %.1f s after the first heartbeat" % (t_join - t_first))

    # The host leaves.
    leaving = m.heartbeat(2, max(1.0, m.deadline - time.time()))
    if m.check(leaving is not None, "the leaving heartbeat came"):
        m.check(leaving.rest == b"\0", "it ends with a single zero byte")
        m.check(leaving.fields.get("statechanged") == "2", "statechanged 2")
    m.log("heartbeats %d, keep-alives %d, failures %d" % (len(m.heartbeats), m.keepalives, m.failures))
    return 1 if m.failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, help="UDP port to listen on (127.0.0.1)")
    parser.add_argument("--game-port", type=int, default=0, help="the host's game port, checked when given")
    parser.add_argument("--riders", type=int, default=2, help="riders the state-1 heartbeat must carry")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds for the whole run")
    parser.add_argument("--silent", action="store_true", help="never answer")
    parser.add_argument("--selftest", action="store_true", help="print the cipher's vectors")
    parser.add_argument("--error-text", default="Test master: this server is not listed", help="the error's text")
    args = parser.parse_args()
    if args.selftest:
        return selftest()
    if not args.port:
        parser.error("--port is needed")
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
