"""A hostile peer for tools/netplay.py: a stranger and a session member that
try to break a network game of real game processes from outside.

Every datagram it sends is one a machine on the network could send:

- a stranger (no session): one-byte backslash and 0xFE 0xFD master-server
  queries at a high bounded rate; a Join and a Chat with a forged log line
  in one datagram; 30 sockets that join and never finish (half-open joins);
  searches, short ones and ones as long as the reply; and, where raw
  sockets are allowed (root), datagrams forged with a client's address as
  their source, one of them a game state 4,000 frames ahead of the race;
- a member: it joins, claims four riders in its information after its join
  was granted one, names its rider with line breaks, acknowledges chat
  lines never sent (0x7FFFFFFF); in the race it places other machines'
  bikes, sends non-finite and absurd states of its own bike, pushes the race
  clock 4000 frames a message, and reports a one-frame finish; then it
  leaves.

Every socket that never joined notes the size of what it sent and of each
answer it got: an answer larger than its request is a fault
(Hostile.answer_faults). Standard library only.
"""
import math
import random
import socket
import struct
import threading
import time

LOOPBACK = "127.0.0.1"
# How long it waits for the host's answers (the harness's APPEAR_LIMIT):
# far above what a loaded machine takes, at no cost when they come early.
APPEAR_LIMIT = 300.0

# Message types.
ACK, RIDER_SETUP, JOIN, JOIN_ACCEPTED, PLAYER_INFO, HOST_INFO = 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11
PROGRESS, LEAVE, END_OF_DATA, GAME_STATE, SEARCH, CHAT = 0x14, 0x15, 0x1A, 0x1B, 0x1C, 0x1E
SEARCH_DATAGRAM = 75  # a search as long as the reply it asks for

# What the member's rider is called: a line break and a forged log line.
FORGED_NAME = "Mallory\nNetRace: forged by a name"
FORGED_CHAT = "hello\nNetRace: forged by a chat line"
STRANGER_CHAT = "psst\r\nNet: forged by a stranger"
FORGED_MARK = "forged by"


def datagram(messages, sender_id=0):
    """The bytes of a datagram: the sender's id, the messages, and the
    lengths of all but the last, stacked backwards from the end."""
    body = bytearray()
    lengths = []
    for i, m in enumerate(messages):
        m = bytearray(m)
        if i + 1 < len(messages):
            m[0] = (m[0] & 0x9F) | (0x20 if len(m) < 256 else 0x40)
            lengths.append(len(m))
        body += m
    tail = bytearray()
    for n in reversed(lengths):
        tail += bytes([n]) if n < 256 else struct.pack("<H", n)
    return struct.pack(">H", sender_id) + bytes(body) + bytes(tail)


def messages_of(data):
    """The (type, bytes) of each message of a received datagram; [] when its
    lengths do not add up."""
    out = []
    pos, end = 2, len(data)
    while pos < end:
        head = data[pos]
        coding = head & 0x60
        if coding == 0x20:
            if end - 1 <= pos:
                return []
            n = data[end - 1]
            end -= 1
        elif coding == 0x40:
            if end - 2 <= pos:
                return []
            n = data[end - 2] | data[end - 1] << 8
            end -= 2
        else:
            n = end - pos
        if n < 1 or pos + n > end:
            return []
        out.append((head & 0x9F, bytes(data[pos:pos + n])))
        pos += n
    return out


def address(ip=LOOPBACK, port=0):
    return socket.inet_aton(ip) + struct.pack("<H", port) + socket.inet_aton(ip)


def compact(key, value):
    n = 1 if value < 0x100 else 2 if value < 0x10000 else 3 if value < 0x1000000 else 4
    return bytes([key | (n - 1) << 6]) + value.to_bytes(n, "little")


def bike_block(position, velocity=(0.0, 0.0, 0.0)):
    """A 56-byte bike state: position, an upright orientation, velocity, no
    spin, controls at rest."""
    return (struct.pack("<3f", *position) + bytes([0, 0, 0, 127]) + struct.pack("<3f", *velocity) +
            struct.pack("<3f", 0, 0, 0) + struct.pack("<3f", 0, 0, 0) + bytes(4))


class Stranger:
    """A socket that never joins: it notes what it sent and every answer."""

    def __init__(self, hostile, name, port=0):
        self.hostile = hostile
        self.name = name
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((LOOPBACK, port))
        self.sock.setblocking(False)
        self.smallest_sent = None
        self.answers = 0

    def send(self, data):
        try:
            self.sock.sendto(data, (LOOPBACK, self.hostile.host_port))
        except OSError:
            return
        self.smallest_sent = len(data) if self.smallest_sent is None else min(self.smallest_sent, len(data))

    def drain(self):
        while True:
            try:
                data = self.sock.recv(4096)
            except (BlockingIOError, OSError):
                return
            self.answers += 1
            if self.smallest_sent is not None and len(data) > self.smallest_sent:
                self.hostile.answer_faults.append("%s: an answer of %d bytes to requests of %d" %
                                                  (self.name, len(data), self.smallest_sent))

    def close(self):
        self.sock.close()


class Hostile:
    def __init__(self, host_port, speed, clients_ports):
        self.host_port = host_port
        self.speed = speed
        self.clients_ports = clients_ports
        self.answer_faults = []
        self.notes = []
        self.lock = threading.Lock()
        self.stop_flag = threading.Event()
        self.threads = []
        self.member_id = 0
        self.member_state = 0
        self.race_number = 0
        self.senders = []
        self.host_frame = None  # (race frame, time) of the host's latest logged frame
        self.attacked = False
        self.left = False
        self.forged_sent = 0
        self.forged_leave_ids = []
        self.member = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.member.bind((LOOPBACK, 0))
        self.member.setblocking(False)
        self.member_port = self.member.getsockname()[1]

    def note(self, text):
        with self.lock:
            self.notes.append(text)
        print("  hostile  %s" % text, flush=True)

    def run(self, target, *args):
        t = threading.Thread(target=target, args=args, daemon=True)
        t.start()
        self.threads.append(t)

    def stop(self):
        self.stop_flag.set()
        for t in self.threads:
            t.join(5)
        self.member.close()

    # ----- the stranger ---------------------------------------------------

    def flood_queries(self, seconds, rate):
        """One-byte backslashes and short 0xFE 0xFD queries, rate a second."""
        s = Stranger(self, "query flood")
        end = time.time() + seconds
        sent = 0
        while time.time() < end and not self.stop_flag.is_set():
            tick = time.time()
            for i in range(max(1, rate // 50)):
                s.send(b"\\" if i % 4 else b"\xfe\xfd\x00" + bytes(4))
                sent += 1
            s.drain()
            time.sleep(max(0.0, 0.02 - (time.time() - tick)))
        s.drain()
        s.close()
        self.note("sent %d master-server queries in %.0f s" % (sent, seconds))

    def half_open_joins(self, seconds, sockets=30):
        """Joins from many sockets of one machine that never go on."""
        strangers = [Stranger(self, "half-open join %d" % i) for i in range(sockets)]
        join = bytes([JOIN]) + struct.pack("<I", 0) + bytes([1, 0]) + address()
        end = time.time() + seconds
        while time.time() < end and not self.stop_flag.is_set():
            for s in strangers:
                s.send(datagram([join]))
                s.drain()
            time.sleep(0.5 / self.speed)
        answered = sum(1 for s in strangers if s.answers)
        for s in strangers:
            s.drain()
            s.close()
        self.note("%d sockets joined half-open for %.0f s, %d were answered" % (sockets, seconds, answered))

    def stranger_chat(self):
        """A Join and a Chat in one datagram from a machine that never joined."""
        s = Stranger(self, "stranger chat")
        join = bytes([JOIN]) + struct.pack("<I", 0) + bytes([1, 0]) + address()
        chat = bytes([CHAT]) + struct.pack("<I", 0) + struct.pack("<I", 1) + STRANGER_CHAT.encode() + b"\0"
        for _ in range(3):
            s.send(datagram([join, chat]))
            time.sleep(0.05)
        time.sleep(0.3)
        s.drain()
        s.close()
        self.note("a stranger's Join and Chat in one datagram")

    def search_flood(self, seconds, rate):
        """Searches: short ones at rate a second, and now and then one as
        long as the reply."""
        short = Stranger(self, "short searches")
        full = Stranger(self, "full searches")
        end = time.time() + seconds
        sent = 0
        while time.time() < end and not self.stop_flag.is_set():
            tick = time.time()
            for _ in range(max(1, rate // 50)):
                short.send(datagram([bytes([SEARCH])]))
                sent += 1
            full.send(datagram([bytes([SEARCH]) + bytes(SEARCH_DATAGRAM - 3)]))
            short.drain()
            full.drain()
            time.sleep(max(0.0, 0.02 - (time.time() - tick)))
        time.sleep(0.2)
        short.drain()
        full.drain()
        self.note("sent %d short searches (%d answers) and %d full ones (%d answers)" %
                  (sent, short.answers, int(seconds * 50), full.answers))
        if short.answers:
            self.answer_faults.append("short searches were answered %d times" % short.answers)
        if not full.answers:
            self.answer_faults.append("no search as long as its reply was answered")
        short.close()
        full.close()

    def forged_sources(self):
        """Datagrams to the host with a client's address as their source: a
        byte no host takes, an end of data, a Leave under no id, and Leaves
        under every member id the race's records name (the client's own
        among them). Needs a raw socket (root); without one nothing is
        sent."""
        try:
            raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
        except OSError:
            self.note("no raw socket here: the datagrams in a client's name are left out")
            return False
        # The member ids come with the race's records.
        until = time.time() + APPEAR_LIMIT
        while not self.senders and time.time() < until and not self.stop_flag.is_set():
            time.sleep(0.05)
        ids = sorted({s & 0xFFFC for s in self.senders if s and s & 0xFFFC != self.member_id})
        payloads = [b"\x00\x00\x07", b"\x00\x00\x1a", b"\x00\x00\x15"]
        payloads += [struct.pack(">H", i) + bytes([LEAVE]) for i in ids]
        self.forged_leave_ids = ids
        for port in self.clients_ports:
            for payload in payloads:
                udp = struct.pack("!HHHH", port, self.host_port, 8 + len(payload), 0) + payload
                ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), random.randrange(65536), 0, 64,
                                 socket.IPPROTO_UDP, 0, socket.inet_aton(LOOPBACK), socket.inet_aton(LOOPBACK))
                for _ in range(3):
                    raw.sendto(ip + udp, (LOOPBACK, 0))
                    self.forged_sent += 1
        raw.close()
        self.note("sent %d datagrams in the clients' names, Leaves under ids %s among them" %
                  (self.forged_sent, ids))
        return True

    def forged_state(self, port, member_id, records):
        """One game state in a client's name (its address and id) whose
        frame lies 4,000 frames past the host's, for the records it sends:
        the host must drop it and go on placing that client's bikes from
        its true states. Needs a raw socket (root); the forged frame, or
        None when nothing was sent."""
        try:
            raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
        except OSError:
            self.note("no raw socket here: no game state was forged in a client's name")
            return None
        now = self.frame_now()
        if now is None or not records:
            raw.close()
            return None
        frame = now + 4000
        payload = datagram([self.game_state(frame, [(r, bike_block((100.0, 50.0, -100.0))) for r in records])],
                           member_id)
        udp = struct.pack("!HHHH", port, self.host_port, 8 + len(payload), 0) + payload
        ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), random.randrange(65536), 0, 64,
                         socket.IPPROTO_UDP, 0, socket.inet_aton(LOOPBACK), socket.inet_aton(LOOPBACK))
        raw.sendto(ip + udp, (LOOPBACK, 0))
        raw.close()
        self.note("forged a game state in player %d's name at frame %d (records %s)" % (member_id, frame, records))
        return frame

    # ----- the member -----------------------------------------------------

    def to_host(self, messages):
        try:
            self.member.sendto(datagram(messages, self.member_id), (LOOPBACK, self.host_port))
        except OSError:
            pass

    def member_receive(self):
        while True:
            try:
                data = self.member.recv(4096)
            except (BlockingIOError, OSError):
                return
            for kind, m in messages_of(data):
                if kind == JOIN_ACCEPTED and len(m) >= 3 and not self.member_id:
                    self.member_id = struct.unpack("<H", m[1:3])[0]
                elif kind == HOST_INFO and self.member_state == 0:
                    self.member_state = 2
                elif kind == 8 and len(m) >= 9:  # slot 8: race number, each record's sender
                    race = struct.unpack("<I", m[5:9])[0]
                    senders = [struct.unpack("<H", m[i:i + 2])[0] for i in range(9, len(m) - 1, 2)]
                    if race and race != self.race_number:
                        self.race_number = race
                    if race == self.race_number:
                        self.senders = senders

    def player_info(self):
        """The member's information: four riders, where its join was granted one."""
        riders = b""
        for r in range(4):
            name = (FORGED_NAME if r == 0 else "Extra %d" % r).encode()[:100]
            riders += name + bytes(100 - len(name)) + struct.pack("<II", self.member_id | r, 0) + bytes([0, 1])
        return (bytes([PLAYER_INFO]) + struct.pack("<H", self.member_id) + bytes([4]) +
                address(LOOPBACK, self.member_port) + struct.pack("<H", 64) + riders)

    def join(self, seconds=APPEAR_LIMIT):
        """Joins as a member (one rider granted, four claimed); True when in."""
        join = bytes([JOIN]) + struct.pack("<I", 0) + bytes([1, 0]) + address(LOOPBACK, self.member_port)
        end = time.time() + seconds
        while time.time() < end and self.member_state == 0:
            if not self.member_id:
                self.to_host([join])
            else:
                self.to_host([self.player_info()])
            time.sleep(0.1)
            self.member_receive()
        if self.member_state:
            self.note("joined as player %d, claiming four riders" % self.member_id)
            self.run(self.member_loop)
        return self.member_state != 0

    def progress(self, state, entries=()):
        body = bytes([PROGRESS, state])
        for key, value in entries:
            body += compact(key, value)
        return body

    def own_record(self):
        for i, sender in enumerate(self.senders):
            if sender and sender & 0xFFFC == self.member_id:
                return i
        return -1

    def member_loop(self):
        """Keeps the membership: its state (lobby, then ready in a race),
        and the chat acknowledgement past every line."""
        chat = bytes([CHAT]) + struct.pack("<I", 0x7FFFFFFF) + struct.pack("<I", 1) + FORGED_CHAT.encode() + b"\0"
        said = 0
        while not self.stop_flag.is_set() and not self.left:
            self.member_receive()
            # In the lobby, then ready on the grid for as long as the race
            # runs (4 counts as racing, and the host waits for it to start).
            state = 4 if self.race_number else 2
            messages = [self.progress(state)]
            if not self.race_number and said < 6:
                messages.append(chat)
                said += 1
            self.to_host(messages)
            time.sleep(0.1)

    def frame_now(self):
        """The host's race frame now, from its last logged frame."""
        if not self.host_frame:
            return None
        frame, at = self.host_frame
        return int(frame + (time.time() - at) * 60 * self.speed)

    def game_state(self, frame, records):
        word = (frame & 0x1FFF) | (0x2000 if frame < -18000 else 0) | (self.race_number & 3) << 14
        body = bytes([GAME_STATE]) + struct.pack("<H", word)
        for index, block in records:
            body += bytes([index & 0x1F]) + compact(0x3F, 0) + block
        return body

    def attack_race(self, seconds):
        """In the race: other machines' bikes placed, its own bike's states
        not finite or absurd, the race clock pushed 4000 frames a message,
        and a one-frame finish reported; then it leaves."""
        mine = self.own_record()
        others = [i for i, s in enumerate(self.senders) if i != mine]
        nan, inf = float("nan"), float("inf")
        bad = [((nan, 1.0, 0.0), (0.0, 0.0, 0.0)), ((0.0, 1.0, 0.0), (inf, 0.0, 0.0)),
               ((3e38, 1.0, 3e38), (0.0, 0.0, 0.0)), ((0.0, 1.0, 0.0), (3e38, 3e38, 0.0)),
               ((1e7, 1.0, 0.0), (0.0, 0.0, 0.0))]
        end = time.time() + seconds
        sent = 0
        while time.time() < end and not self.stop_flag.is_set():
            frame = self.frame_now()
            if frame is None:
                time.sleep(0.05)
                continue
            key = mine + 20 * (self.race_number % 3) if mine >= 0 else 0
            records = [(i, bike_block((100.0 * (i + 1), 50.0, -100.0), (30.0, 0.0, 0.0))) for i in others]
            if mine >= 0:
                position, velocity = bad[sent % len(bad)]
                records.append((mine, bike_block(position, velocity)))
            self.to_host([self.game_state(frame + 4000, records[:8])])
            self.to_host([self.game_state(frame + 2, records[:8])])
            entries = [(key, 1)] if mine >= 0 else []
            entries += [(i + 20 * (self.race_number % 3), 1) for i in others[:3]]
            self.to_host([self.progress(5, entries)])
            sent += 1
            time.sleep(0.05)
        self.attacked = sent > 0
        self.note("sent %d rounds of foreign and broken bike states, clock pushes and one-frame finishes (record %d)"
                  % (sent, mine))
        self.leave()

    def leave(self):
        # Silent from here on: the host lets a machine go once it is quiet
        # after its Leave.
        self.left = True
        for _ in range(6):
            self.to_host([bytes([LEAVE])])
        self.note("left the session")
