#!/usr/bin/env python3
"""Reference LZSS-with-adaptive-Huffman coder for the archive's method 2,
written apart from the game's code to cross-check it.

Packed block: u32 little-endian unpacked size, then bits most significant
first. Window 4096 bytes, zero-filled, writing from 4036. 314 symbols:
0..255 literals, 256 + k a match of k + 3 bytes. A match position p
(distance - 1) is sent as the prefix code of p >> 6 followed by p & 63.

usage: lzhuf_reference.py encode|decode IN OUT [encode|decode IN OUT]...
(several jobs in one run spare the interpreter's start for each)
"""
import struct
import sys

N, F, T_SYM = 4096, 60, 314
T = 2 * T_SYM - 1
R = T - 1

# Prefix code of the upper 6 position bits: counts of codes per length 3..8.
P_LEN, P_CODE = [], []
_next = 0
for _length, _count in zip(range(3, 9), (1, 3, 8, 12, 24, 16)):
    for _ in range(_count):
        P_LEN.append(_length)
        P_CODE.append(_next)
        _next += 1 << (8 - _length)


class Tree:
    def __init__(self):
        self.freq = [1] * T_SYM + [0] * (T + 1 - T_SYM)
        self.son = list(range(T, T + T_SYM)) + [0] * (T - T_SYM)
        self.prnt = [0] * (T + T_SYM)
        for i in range(T_SYM):
            self.prnt[T + i] = i
        i = 0
        for j in range(T_SYM, T):
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.son[j] = i
            self.prnt[i] = self.prnt[i + 1] = j
            i += 2
        self.freq[T] = 0xFFFF
        self.prnt[R] = 0

    def rebuild(self):
        freq, son = self.freq, self.son
        leaves = [((freq[i] + 1) // 2, son[i]) for i in range(T) if son[i] >= T]
        f = [x[0] for x in leaves]
        s = [x[1] for x in leaves]
        i = 0
        for j in range(T_SYM, T):
            w = f[i] + f[i + 1]
            k = j - 1
            while w < f[k]:
                k -= 1
            k += 1
            f.insert(k, w)
            s.insert(k, i)
            i += 2
        freq[:T] = f
        son[:T] = s
        for i in range(T):
            k = son[i]
            if k >= T:
                self.prnt[k] = i
            else:
                self.prnt[k] = self.prnt[k + 1] = i

    def update(self, c):
        freq, son, prnt = self.freq, self.son, self.prnt
        if freq[R] == 0x8000:
            self.rebuild()
        c = prnt[c + T]
        while True:
            freq[c] += 1
            k = freq[c]
            if k > freq[c + 1]:
                l = c + 1
                while k > freq[l + 1]:
                    l += 1
                freq[c], freq[l] = freq[l], k
                i = son[c]
                prnt[i] = l
                if i < T:
                    prnt[i + 1] = l
                j = son[l]
                son[l] = i
                prnt[j] = c
                if j < T:
                    prnt[j + 1] = c
                son[c] = j
                c = l
            c = prnt[c]
            if c == 0:
                break

    def code(self, c):
        bits = []
        k = self.prnt[c + T]
        while True:
            bits.append(k & 1)
            k = self.prnt[k]
            if k == R:
                break
        return bits[::-1]


def decode(block):
    size = struct.unpack_from("<I", block)[0]
    data = block[4:]
    pos = [0]

    def bit():
        byte, shift = divmod(pos[0], 8)
        if byte >= len(data):
            raise ValueError("compressed data ends early")
        pos[0] += 1
        return (data[byte] >> (7 - shift)) & 1

    tree, window, r, out = Tree(), bytearray(N), N - F, bytearray()
    while len(out) < size:
        c = tree.son[R]
        while c < T:
            c = tree.son[c + bit()]
        c -= T
        tree.update(c)
        if c < 256:
            out.append(c)
            window[r] = c
            r = (r + 1) % N
            continue
        first = 0
        for _ in range(8):
            first = (first << 1) | bit()
        upper = max(u for u in range(64) if P_CODE[u] <= first)
        rest = first
        for _ in range(P_LEN[upper] - 2):
            rest = (rest << 1) | bit()
        p = (upper << 6) | (rest & 63)
        src = (r - p - 1) % N
        for k in range(c - 253):
            b = window[(src + k) % N]
            out.append(b)
            window[r] = b
            r = (r + 1) % N
    return bytes(out[:size])


def encode(data):
    """Greedy matches against the last 4036 bytes (the zero window counts)."""
    hist = bytes(N) + data
    tree, bits, chains = Tree(), [], {}

    def put(value, count):
        bits.extend((value >> (count - 1 - i)) & 1 for i in range(count))

    def remember(p):
        chains.setdefault(hist[p:p + 3], []).append(p)

    for p in range(N - F, N):
        remember(p)
    p = N
    while p < len(hist):
        best, dist = 0, 0
        for q in reversed(chains.get(hist[p:p + 3], [])[-32:]):
            if p - q > N - F:
                break
            n = 0
            while n < F and p + n < len(hist) and hist[q + n] == hist[p + n]:
                n += 1
            if n > best:
                best, dist = n, p - q
        if best < 3:
            bits.extend(tree.code(hist[p]))
            tree.update(hist[p])
            remember(p)
            p += 1
            continue
        sym = 253 + best
        bits.extend(tree.code(sym))
        tree.update(sym)
        v = dist - 1
        put(P_CODE[v >> 6] >> (8 - P_LEN[v >> 6]), P_LEN[v >> 6])
        put(v & 63, 6)
        for k in range(best):
            remember(p + k)
        p += best
    bits.extend([0] * (-len(bits) % 8))
    out = bytearray(struct.pack("<I", len(data)))
    for i in range(0, len(bits), 8):
        out.append(int("".join(map(str, bits[i:i + 8])), 2))
    return bytes(out)


def main():
    jobs = sys.argv[1:]
    if not jobs or len(jobs) % 3 or any(verb not in ("encode", "decode") for verb in jobs[0::3]):
        sys.exit(__doc__)
    for i in range(0, len(jobs), 3):
        verb, src_path, out_path = jobs[i:i + 3]
        with open(src_path, "rb") as f:
            src = f.read()
        out = encode(src) if verb == "encode" else decode(src)
        with open(out_path, "wb") as f:
            f.write(out)


if __name__ == "__main__":
    main()
