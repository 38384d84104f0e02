#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_calls (fuzz/corpus/calls/) in the input format described at the
top of fuzz_calls.cpp: worked examples, coordinates on and past the page's edges, short frames,
odd parameter types. Run it from anywhere; it replaces the files it owns and keeps the others
(inputs of past findings, for instance)."""

import os
import struct

FN = {"ATT": 0, "PRNT": 1, "BXX": 2, "XBXX": 3, "IMBOX": 4, "TAKEOUT": 5, "BIGELEM": 6}
MODES = {3: 0, 7: 1, 2: 2, 0x87: 3}


class Raw:
    """A value already encoded."""

    def __init__(self, data):
        self.data = data


NIL = Raw(b"\x00")


def num(x):
    if isinstance(x, int) and -32768 <= x <= 32767:
        return Raw(b"\x03" + struct.pack("<h", x))
    return Raw(b"\x04" + struct.pack("<d", float(x)))


def s(data):
    if isinstance(data, str):
        data = data.encode("latin-1")
    if len(data) <= 20:
        return Raw(b"\x05" + bytes([len(data)]) + data)
    assert len(data) <= 0xFFFF
    return Raw(b"\x06" + struct.pack("<H", len(data)) + data)


def rep(n, byte):
    return Raw(b"\x07" + struct.pack("<HBB", n & 0xFFFF, n >> 16, byte))


def log(b):
    return Raw(b"\x08" + bytes([1 if b else 0]))


def date(yyyymmdd):
    return Raw(b"\x09" + struct.pack("<I", yyyymmdd))


def arr(*elems):
    assert len(elems) <= 8
    return Raw(b"\x0a" + bytes([len(elems)]) + b"".join(enc(e).data for e in elems))


def ref(v):
    return Raw(b"\x0b" + enc(v).data)


def big(n, v):
    return Raw(b"\x0c" + struct.pack("<H", n) + enc(v).data)


def enc(v):
    if isinstance(v, Raw):
        return v
    if v is None:
        return NIL
    if isinstance(v, bool):
        return log(v)
    if isinstance(v, (int, float)):
        return num(v)
    if isinstance(v, (str, bytes)):
        return s(v)
    raise TypeError(v)


def call(fn, *args, mode=3):
    assert len(args) <= 12
    head = bytes([FN[fn]])
    head += bytes([MODES[mode]]) if mode in MODES else bytes([4, mode])
    return head + bytes([len(args)]) + b"".join(enc(a).data for a in args)


def saved(rows, cols, seed=0):
    """A saved screen of rows x cols cells: letters in changing attributes."""
    out = bytearray()
    for k in range(rows * cols):
        out += bytes([0x41 + (k + seed) % 26, 0x10 + (k * 7 + seed) % 0xEF])
    return bytes(out)


NAN, INF = float("nan"), float("inf")
seeds = {}

seeds["att_worked"] = b"".join([
    call("ATT", 5, 10, 5, 10, 112),
    call("ATT", 2, 0, 4, 79, 31, "X"),
    call("ATT", 2, 0, 4, 79, 31, "XYZ"),
    call("ATT", 2, 0, 4, 79, 31, "X", 0),
    call("ATT", 6, 6, 4, 79, 31),
    call("ATT", 1, 9, 1, 3, 31, "Q"),
    call("ATT", 0, 0, 0, 5, 287),
    call("ATT", 10, 10, 12, 12),
    call("ATT", 7, 7, 8, 8, 0x4E, ""),
])
seeds["att_edges"] = b"".join([
    call("ATT", 0, 0, -1, -1, 7),
    call("ATT", -1, -1, -1, -1, 0x1F, "Z"),
    call("ATT", 0, 0, 65535, 65535, 0x70, "#", mode=7),
    call("ATT", 24, 79, 24, 79, 0x2F, "e"),
    call("ATT", 24, 78, 30000, 30000, 0x3F),
    call("ATT", 25, 0, 25, 79, 0x5F, "x"),
    call("ATT", 0, 80, 24, 80, 0x5F, "x"),
    call("ATT", 3, 3, 4, 4, 0x6F, 65),
    call("ATT", 3, 3, 4, 4, 0x6F, None),
    call("ATT", 3, 3, 4, 4, 0x6F, ref("R")),
    call("ATT", 1.9, -1.9, 2**32 + 5, NAN, INF, "i"),
    call("ATT"),
])
seeds["prnt_worked"] = b"".join([
    call("PRNT", 3, 4, "Hi", 0x1F),
    call("PRNT", 3, 75, "ABCDEFGHIJ", 0x1F),
    call("PRNT", 0, 0, "x", 256 + 14),
    call("PRNT", 1, 0, b"\x80\xc9\xff", 7),
    call("PRNT", 2, 0, b"a\x00b", 0x4E),
    call("PRNT", 5, 5, "", 0x1F),
    call("PRNT", 6, 6, ref("ok"), 7, mode=7),
])
seeds["prnt_edges"] = b"".join([
    call("PRNT", 24, 78, "abcd", 0x70),
    call("PRNT", 1, -1, "z", 0x70),
    call("PRNT", -1, -1, "wrap", 0x70),
    call("PRNT", 410, 0, "row410", 0x70),
    call("PRNT", 0, 0, rep(70000, 0x2A), 0x1E),
    call("PRNT", 30000, 0, rep(40000, 0x2B), 0x1E),
    call("PRNT", 1, 1, 42, 7),
    call("PRNT", 1, 1, arr("abc"), 7),
])

bxx_box = [5, 10, 10, 30]
seeds["bxx_worked"] = b"".join([
    call("BXX", 5, 10, 7, 12, 0x1F),
    call("BXX", 5, 20, 7, 21, 0x1F, 0, 0, "abcdefghi"),
    call("BXX", 8, 20, 10, 20, 0x2F, 0, 0, "abcdefghi"),
    call("BXX", 12, 0, 12, 6, 0x3F, 0, 0, "abcdefghi"),
    call("BXX", 14, 14, 15, 15, 0x4F, 0, 0, "ab"),
    call("BXX", 16, 40, 20, 50, 0x5F, 0, 0, "12345678"),
    call("BXX", 16, 52, 20, 62, 0x5F, 0, 0, "123456789"),
    call("BXX", 1, 60, 4, 70, 0x6F, 0, 0, "+=+|+-+!."),
])
seeds["bxx_shadows"] = b"".join(
    [call("BXX", *bxx_box, 0x1F, p, 8) for p in (1, 3, 7, 9, 5, 0, 2)]
    + [call("BXX", 5, 10, 8, 14, 0x1F, 1, 8), call("BXX", 5, 10, 8, 14, 0x1F, 7, 8),
       call("BXX", *bxx_box, 0x1F, 3, -1), call("BXX", *bxx_box, 0x1F, 3),
       call("BXX", *bxx_box, 0x1F, 3, 32768)]
)
seeds["bxx_edges"] = b"".join(
    [call("BXX", 0, 0, 0, 0, 0x1F, p, 0x70) for p in (1, 3, 7, 9)]
    + [call("BXX", 24, 79, 24, 79, 0x1F, p, 0x70) for p in (1, 3, 7, 9)]
    + [call("BXX", 3, 0, 9, 0, 0x2F, p, 0x70) for p in (1, 7)]
    + [call("BXX", 0, 5, 0, 40, 0x2F, p, 0x70) for p in (7, 9)]
    + [call("BXX", 10, 79, 15, 79, 0x2F, p, 0x70) for p in (3, 9)]
    + [call("BXX", -1, -1, -1, -1, 0x1F, 3, 7, "abcdefghi"),
       call("BXX", 0, 0, 65535, 65535, 0x1F, 9, 7),
       call("BXX", 10, 10, 5, 20, 0x1F, 3, 7),
       call("BXX", 5, 20, 10, 10, 0x1F, 3, 7),
       call("BXX", 0, 0, 30000, 79, 0x1F, 1, 7, "x"),
       call("BXX", 20, 70, 30, 90, 0x1F, 3, 7, rep(40000, 0xB0)),
       call("BXX", 2, 2, 6, 6, 0x1F, 3, 7, 12345),
       call("BXX", 2, 2, 6, 6, 0x1F, 3, 7, ""),
       call("BXX", 2, 2, 6, 6, 0x1F, 3, 7, ref("#")),
       call("BXX", 2, 2, 6, 6, 0x1F, 3, 7, "", mode=7)]
)

seeds["xbxx_worked"] = b"".join([
    call("XBXX", 5, 10, 15, 50, 31, 3, -1, None, 10),
    call("XBXX", 1, 1, 3, 3, 0x1F, 0, 0, None, 5),
    call("XBXX", 20, 60, 20, 60, 0x2F, 0, 0, "abcdefghi", 3),
    call("XBXX", 10, 10, 11, 40, 0x3F, 0, 0, None, 6),
    call("XBXX", 22, 5, 22, 7, 0x4F, 0, 0, "abcdefghi", 1),
    call("XBXX", 5, 10, 15, 11, 0x5F, 0, 0, "abcdefghi", 7),
    call("XBXX", 2, 60, 8, 75, 0x6F, 0, 0, "123456789", 2),
    call("XBXX", 16, 60, 22, 75, 0x70, 0, 0, "12345678", 2),
    call("XBXX", 5, 10, 8, 14, 0x1F, 1, 8),
    call("XBXX", 5, 10, 8, 14, 0x1F, 7, 8, mode=7),
])
seeds["xbxx_forcing"] = b"".join([
    call("XBXX", 30, 0, 3, 10, 0x1F),
    call("XBXX", 0, 80, 5, 5, 0x1F),
    call("XBXX", 0, 70, 5, 60, 0x1F),
    call("XBXX", -1, -1, -1, -1, 0x1F, 3, -1, None, 1),
    call("XBXX", 20, 0, 5, 10, 0x1F, 9, 7),
    call("XBXX", 65535, 65535, 65535, 65535, 0x1F, 1, 7, "ab", 32767),
    call("XBXX", 1.9, -1.9, 2**32 + 5, NAN, INF, -INF, 1e300, None, -1e300),
])
seeds["xbxx_delays"] = b"".join(
    [call("XBXX", 2, 2, 12, 30, 0x1F, 0, 0, None, d) for d in (0, 1, 5, 6, -3, 32767, -32768, 32768, 65535)]
)
seeds["xbxx_frames"] = b"".join([
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, rep(32767, 0x23), 1),
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, rep(32768, 0x24), 1),
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, "", 1),
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, "a", 1),
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, 77, 1),
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, arr("abcdefghi"), 1),
    call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, ref("\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba\xb1"), 1),
])

seeds["xbxx_frame_past_65535"] = call("XBXX", 2, 2, 10, 20, 0x1F, 3, 7, rep(65541, 0x25), 1)

seeds["imbox_worked"] = b"".join([
    call("IMBOX", 5, 5, 5, 9, saved(1, 5), 2),
    call("IMBOX", 5, 5, 6, 9, saved(2, 5), 2),
    call("IMBOX", 2, 10, 4, 14, saved(3, 5), 2),
    call("IMBOX", 5, 5, 8, 9, saved(4, 5), 2),
    call("IMBOX", 10, 40, 12, 40, saved(3, 1), 2),
    call("IMBOX", 10, 50, 14, 51, saved(5, 2), 2),
    call("IMBOX", 1, 1, 3, 5, saved(3, 5), 7),
    call("IMBOX", 1, 1, 3, 5, saved(3, 5), 1),
    call("IMBOX", 1, 1, 3, 5, saved(3, 5), 0),
    call("IMBOX", 1, 1, 3, 5, saved(3, 5), -5),
    call("IMBOX", 1, 1, 3, 5, saved(3, 5), 3, mode=7),
])
seeds["imbox_edges"] = b"".join([
    call("IMBOX", 5, 5, 4, 9, saved(1, 5), 2),
    call("IMBOX", 5, 9, 8, 5, saved(4, 5), 2),
    call("IMBOX", 5, 5, 8, 4, saved(4, 5), 2),
    call("IMBOX", 8, 5, 5, 9, saved(4, 5), 2),
    call("IMBOX", 0, 0, 65535, 0, saved(4, 1), 1),
    call("IMBOX", 2, 10, 4, 14, saved(3, 5) + b"extra bytes", 2),
    call("IMBOX", 2, 10, 4, 14, saved(3, 5)[:17], 2),
    call("IMBOX", 2, 10, 4, 14, b"x", 2),
    call("IMBOX", 2, 10, 4, 14, "", 2),
    call("IMBOX", 2, 10, 4, 14, None, 2),
    call("IMBOX", 2, 10, 4, 14, 99, 2),
    call("IMBOX", 2, 10, 4, 14, ref(saved(3, 5)), 2),
    call("IMBOX", 0, 0, 24, 79, saved(25, 80), 1),
    call("IMBOX", 0, 10, 13, 14, saved(14, 5), 1),
    call("IMBOX", 0, 30, 24, 30, saved(25, 1), 2),
    call("IMBOX", 0, 0, 30000, 2, saved(30, 3), 1),
    call("IMBOX", 20, 75, 30, 85, saved(11, 11), 1),
    call("IMBOX", -1, -1, -1, -1, b"ab", 1),
    call("IMBOX", 0, 0, -1, -1, b"ab", 1),
    call("IMBOX", 24, 79, 24, 79, b"Zp", 40),
])

seeds["takeout_table"] = b"".join(
    [call("TAKEOUT", t, d, n) for t, d, n in [
        ("ab,cd,ef", ",", 1), ("ab,cd,ef", ",", 2), ("ab,cd,ef", ",", 3), ("ab,cd,ef", ",", 4),
        ("ab,cd,ef", ",", 0), ("ab,cd,ef", ",", -1), ("abc", ",", 1), ("abc", ",", 2), ("", ",", 1),
        ("", ",", 2), ("a,,b", ",", 1), ("a,,b", ",", 2), ("a,,b", ",", 3), (",b", ",", 1), (",b", ",", 2),
        ("a,b,", ",", 2), ("a,b,", ",", 3), ("a,b,", ",", 4), ("x;y;z", ";,", 2), ("x;y;z", "", 1),
        ("x;y;z", "", 2), ("a,bb,ccc", ",", 3)]]
    + [call("TAKEOUT", "ab,cd,ef", ",")]
)
seeds["takeout_edges"] = b"".join([
    call("TAKEOUT", b"ab\x00cd,ef", ",", 1),
    call("TAKEOUT", b"ab\x00cd,ef", ",", 2),
    call("TAKEOUT", b"ab\x00cd,ef", "", 1),
    call("TAKEOUT", b"ab\x00cd,ef", b"\x00,", 1),
    call("TAKEOUT", b"a\x00b\x00c", b"\x00", 2),
    call("TAKEOUT", b"q," + b"y" * 999 + b",z", ",", 2),
    call("TAKEOUT", b"q," + b"y" * 5000 + b",z", ",", 2),
    call("TAKEOUT", 12, ",", 1),
    call("TAKEOUT", "a,b", 44, 1),
    call("TAKEOUT", "a,b", None, 1),
    call("TAKEOUT", ref("a,b"), ref(","), ref(2)),
    call("TAKEOUT", arr("a,b"), ",", 1),
    call("TAKEOUT", "a,b", ",", 2**32 + 2),
    call("TAKEOUT", "a,b", ",", NAN),
    call("TAKEOUT"),
])

seeds["takeout_many_delimiters"] = b"".join([
    call("TAKEOUT", rep(40000, 0x2C), ",", 32767),
    call("TAKEOUT", rep(70000, 0x2C), ",", -32768),
])
seeds["takeout_65535_skipped"] = call("TAKEOUT", rep(70000, 0x2C), ",", 0)

seeds["bigelem_cases"] = b"".join([
    call("BIGELEM"),
    call("BIGELEM", "ten chars!"),
    call("BIGELEM", arr()),
    call("BIGELEM", arr("ab", "abcd ", 12345678)),
    call("BIGELEM", arr("", "")),
    call("BIGELEM", arr(arr("abcdef"), "ab")),
    call("BIGELEM", ref(arr(arr("abcdef"), "ab"))),
    call("BIGELEM", arr(1, 2.5, date(20240101), True, False, None)),
    call("BIGELEM", arr(ref("abc"), "a")),
    call("BIGELEM", 7, arr("ignored second parameter")),
])
seeds["bigelem_long_elements"] = b"".join([
    call("BIGELEM", arr(rep(40000, 0x41), "x")),
    call("BIGELEM", arr(rep(70000, 0x41), rep(32768, 0x42))),
])
seeds["bigelem_many_elements"] = call("BIGELEM", big(40000, "xyz"))
seeds["bigelem_65535_elements"] = call("BIGELEM", big(65535, rep(300, 0x43)))

seeds["modes"] = b"".join(
    [call("ATT", 0, 0, 0, 3, 0x1F, "m", mode=m) for m in (0, 1, 2, 3, 7, 0x87, 0x13, 255)]
    + [call("XBXX", 3, 3, 6, 9, 0x2F, 3, 7, None, 1, mode=m) for m in (7, 0x87, 0x40)]
    + [call("IMBOX", 0, 0, 0, 1, b"AaBb", 1, mode=m) for m in (7, 0x87)]
)
seeds["window_session"] = b"".join([
    call("PRNT", 3, 3, "Stock items on hand", 0x07),
    call("XBXX", 5, 10, 15, 50, 0x1F, 3, -1, None, 2),
    call("PRNT", 7, 12, "Code:  A-1042", 0x1F),
    call("ATT", 9, 11, 9, 49, 0x70),
    call("BXX", 10, 20, 13, 40, 0x4F, 9, 8, "\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba "),
    call("IMBOX", 5, 10, 16, 51, saved(12, 42, 3), 1),
    call("TAKEOUT", "A-1042;Washer;0.35", ";", 2),
    call("BIGELEM", arr("A-1042", "Washer", "0.35", 17)),
])
seeds["odd_parameters"] = b"".join([
    call(fn, *args) for fn in FN for args in [
        (),
        (None,) * 12,
        (arr(1, "a", arr(arr(arr("deep")))),) * 9,
        (ref(ref(5)), ref(arr("x")), date(0), True, NAN, INF, -INF, 5e-324, 1e300, -1e300, 2**63, -(2**63)),
        ("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"),
    ]
])


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "calls")
    os.makedirs(out_dir, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    print(f"{len(seeds)} seeds in {out_dir}")


if __name__ == "__main__":
    main()
