#!/usr/bin/env python3
"""Writes the seeds of fuzz_font (console fonts of each kind, whole and damaged) and fuzz_frames
(recordings of one and more records, blinking, long pauses, a cut-off one) into fuzz/corpus."""
import gzip
import os
import struct

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(kind, name, data):
    with open(os.path.join(root, kind, name), "wb") as f:
        f.write(data)


def glyphs(count, rows):
    return bytes((g * 31 + r * 7) & 0xFF for g in range(count) for r in range(rows))


def psf1(count, rows, table=None):
    mode = (1 if count == 512 else 0) | (2 if table is not None else 0)
    return bytes([0x36, 0x04, mode, rows]) + glyphs(count, rows) + (table or b"")


def psf2(count, rows, width=8, table=None):
    flags = 1 if table is not None else 0
    row_bytes = (width + 7) // 8
    head = struct.pack("<8I", 0x864AB572, 0, 32, flags, count, rows * row_bytes, rows, width)
    return head + glyphs(count, rows * row_bytes) + (table or b"")


# PSF1's table: 16-bit code points per glyph, FFFE before a sequence, FFFF after each glyph.
psf1_table = b"".join(struct.pack("<HH", 0x2500 + g, 0xFFFF) for g in range(255)) + struct.pack("<HHHH", 0x41, 0xFFFE, 0x41, 0xFFFF)
# PSF2's: UTF-8 per glyph, FE before a sequence, FF after each glyph.
psf2_table = b"".join(chr(0x2580 + g % 32).encode() + b"\xff" for g in range(255)) + b"A\xfeA\xcc\x81\xff"

write("font", "psf1_256_8", psf1(256, 8))
write("font", "psf1_512_unicode", psf1(512, 14, psf1_table + psf1_table))
write("font", "psf2_256_16_unicode", psf2(256, 16, table=psf2_table))
write("font", "psf1_gzipped", gzip.compress(psf1(256, 16), mtime=0))
write("font", "psf2_cut_short", psf2(256, 16)[:1000])
write("font", "psf2_nine_wide", psf2(256, 16, width=9))
write("font", "psf2_header_only", psf2(256, 0)[:32])
write("font", "not_a_font", b"\x1f\x8bnot gzip either")

page = bytes([0x41, 0x07]) * 2000
blinking = bytes([0x58, 0x9F]) * 2000


def record(steps, p):
    return struct.pack("<I", steps) + p


# The first byte is the target's options: bit 0 a pipe, bit 1 blink, bits 2-7 the step length's shift.
write("frames", "one_record", bytes([18 << 2]) + record(0, page))
write("frames", "two_records_piped", bytes([1 | 18 << 2]) + record(64, page) + record(1, blinking))
write("frames", "blinking_long_pause", bytes([2 | 30 << 2]) + record(32767, blinking) + record(5, page))
write("frames", "steps_ffffffff", bytes([30 << 2]) + record(0xFFFFFFFF, page) * 3)
write("frames", "cut_short", bytes([0]) + record(7, page) + b"\x00")
write("frames", "empty", bytes([1]))
