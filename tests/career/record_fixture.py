#!/usr/bin/env python3
"""Writes fresh career save files byte by byte, on its own, from the record
layouts as the game's documentation gives them, so a test can hold the
game's own saves against them.

    record_fixture.py settings OUT        a new game's settings record
    record_fixture.py profile OUT SEED    a fresh profile whose ten seasons'
                                          riders draw their nationalities from
                                          the 64-bit generator at state SEED

Each file is a checksummed save's header file: version (the save kind, u16),
the record's size (u32), the record, and the checksum of all bytes before it
(state = state * 31 + byte, 32-bit, from 0). Little-endian throughout.
"""
import struct
import sys

SETTINGS_SIZE = 91112
PROFILE_SIZE = 148568
SEASON_SIZE = 14368

# The names the test gives the six kinds of play.
MODE_NAMES = ["Standard Race", "Quick Race", "Endurance", "Tag", "Stunt", "Qualifying"]
# The best time each circuit's time table starts with, in entry 0.
DEFAULT_TIMES = [
    ("Ada Brennan", 6573), ("Tomas Vell", 4921), ("Iris Caldo", 5389), ("Ruben Ostrow", 6112),
    ("Mika Lund", 5804), ("Nell Parrish", 7020), ("Otto Graaf", 5247), ("Sol Marquez", 6390),
    ("Dana Rooke", 4988), ("Yuri Petan", 6655), ("Lena Falk", 5532), ("Cato Ferris", 7284),
    ("Vera Quill", 5910), ("Hugo Lamar", 6047), ("Pia Sandoval", 5175), ("Emil Dorsey", 6821),
    ("Rosa Tench", 3600),
]
BINDINGS = [5, 6, 0, 9, 2, 1, 7, 4, 8, 3, 2, 1, 11, 10, 12, 13, 14, 15]


class Record:
    def __init__(self, size):
        self.b = bytearray(size)

    def u8(self, at, v):
        self.b[at] = v & 0xFF

    def u16(self, at, v):
        struct.pack_into("<H", self.b, at, v & 0xFFFF)

    def i32(self, at, v):
        struct.pack_into("<i", self.b, at, v)

    def u32(self, at, v):
        struct.pack_into("<I", self.b, at, v & 0xFFFFFFFF)

    def text(self, at, size, s):
        raw = s.encode("utf-8")
        assert len(raw) < size
        self.b[at:at + size] = raw + bytes(size - len(raw))


def mode_block(rec, at, name, changes):
    rec.u8(at + 0, 1)
    rec.u8(at + 1, 4)
    rec.u8(at + 78, 10)
    rec.u8(at + 81, 2)
    rec.u8(at + 83, 1)
    for i, w in enumerate([20, 35, 15, 40, 15, 500, 500, 150, 150, 80, 100]):
        rec.i32(at + 92 + 4 * i, w)
    if name is not None:
        rec.text(at + 136, 120, name)
        rec.u32(at + 256, 1)
    for byte, value in changes:
        rec.u8(at + byte, value)


def settings():
    rec = Record(SETTINGS_SIZE)
    changes = [
        [(0, 0), (1, 0), (2, 0), (3, 0), (82, 2), (83, 1), (84, 0)],
        [(83, 2), (84, 0)],
        [(75, 100), (76, 100), (77, 100), (78, 5), (81, 4), (82, 1), (83, 3), (84, 0)],
        [(0, 2), (2, 3), (3, 3), (82, 5), (83, 2), (84, 1)],
        [(0, 2), (2, 3), (3, 3), (81, 0), (82, 5), (83, 2), (84, 2)],
        [(78, 10), (84, 3)],
    ]
    for block in range(14):
        named = block < 6
        mode_block(rec, block * 260, MODE_NAMES[block] if named else None, changes[block] if named else [])
    rec.i32(3640, 0)
    rec.i32(3644, 6)
    rec.i32(3648, 10)
    rec.i32(3652, 0)
    rec.i32(3656, 0)
    for circuit in range(17):
        for entry in range(20):
            rec.i32(3912 + (circuit * 20 + entry) * 124 + 120, -1)
            rec.i32(46072 + (circuit * 20 + entry) * 124 + 120, -1)
        name, time = DEFAULT_TIMES[circuit]
        rec.text(46072 + circuit * 20 * 124, 120, name)
        rec.i32(46072 + circuit * 20 * 124 + 120, time)
    return 14, rec.b


def next_random(state):
    state = (state * 0x5851F42D4C957F2D + 1) & 0xFFFFFFFFFFFFFFFF
    return state, (state >> 21) & 0x7FFFFFFF


def season(rec, at, nationality):
    rec.u32(at, 1)
    for i, w in enumerate([0, 2, 10, 0, 0, 0]):
        rec.i32(at + 4 + 4 * i, w)
    rec.i32(at + 28, 23)
    rec.i32(at + 32, nationality)
    rec.i32(at + 36, 1)
    for pair in range(4):
        rec.i32(at + 40 + 8 * pair, 0)
        rec.i32(at + 44 + 8 * pair, 18)
    rider = at + 72
    # Both keys in design 1, in that design's own colours.
    for key in (rider + 240, rider + 260):
        rec.u32(key, 1)
        for k, colour in enumerate([0xF0C814, 0x1E3C96, 0xF2F2F2]):
            rec.u32(key + 4 + 4 * k, colour)
    rec.text(rider + 256, 4, "   ")
    rec.text(rider + 276, 4, "23")
    for slot in range(8):
        s = rider + 280 + 24 * slot
        rec.u32(s, 0)
        rec.text(s + 4, 9, "Velkor")
        for k in range(4):
            rec.u8(s + 13 + k, 255)
        rec.u8(s + 17, 0x40)
        rec.u8(s + 18, 0x40)
    rec.i32(at + 544, -1)
    rec.i32(at + 548, 1)
    rec.i32(at + 556, 1)
    for table in (1048, 5464, 9880):
        for entry in range(16 * 23):
            rec.i32(at + table + 12 * entry, -1)
            rec.i32(at + table + 12 * entry + 8, -1)
    rec.i32(at + 14364, 4)


def profile(seed):
    rec = Record(PROFILE_SIZE)
    for table in (148, 352):
        for circuit in range(17):
            rec.i32(table + 12 * circuit + 4, -1)
    for circuit in range(17):
        rec.i32(556 + 8 * circuit + 4, -1)
    for at, value in [(692, 2), (696, 4), (700, 2), (704, 1), (708, 100), (712, 2), (720, -1), (732, 2),
                      (756, -1), (788, -1)]:
        rec.i32(at, value)
    state = seed
    for slot in range(10):
        state, value = next_random(state)
        season(rec, 812 + slot * SEASON_SIZE, value % 42)
    rec.i32(796, -1)  # the season list's identity counter
    rec.i32(800, 1)  # the time trial's ghost rider rides
    rec.i32(144492, -1)
    rec.i32(144496, 5)  # riders 0..4 are locked: rider 5 is the first to choose
    rec.i32(144504, 4)
    for i, action in enumerate(BINDINGS):
        rec.i32(144508 + 4 * i, action)
    rec.i32(144580, 1)
    rec.i32(144584, 1)
    for i in range(32):
        if i == 0:
            rec.text(144588, 120, "Default")
        rec.u16(144588 + 122 * i + 120, 0x5554)
    for game in range(6):
        rec.i32(148492 + 8 * game + 4, -1)
    words = [0] * 6
    for bit in [0, 1, 2] + list(range(68 + 5, 68 + 22)) + [105]:
        words[bit // 32] |= 1 << (bit % 32)
    for i, w in enumerate(words):
        rec.u32(148540 + 4 * i, w)
    return 21, rec.b


def save_file(kind, payload):
    head = struct.pack("<HI", kind, len(payload)) + bytes(payload)
    state = 0
    for byte in head:
        state = (state * 31 + byte) & 0xFFFFFFFF
    return head + struct.pack("<I", state)


def main(argv):
    if len(argv) == 3 and argv[1] == "settings":
        kind, payload = settings()
    elif len(argv) == 4 and argv[1] == "profile":
        kind, payload = profile(int(argv[3]))
    else:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "wb") as out:
        out.write(save_file(kind, payload))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
