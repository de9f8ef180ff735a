#!/usr/bin/env python3
# Writes the WAV corpus of the WAV-reader comparison (tests/wine/data/wav/), one file per case:
# well-formed files of several formats and every kind of damage to the RIFF structure.
import os
import struct
import sys

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wav")
cases = {}


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def pattern(n, seed=3):
    return bytes((seed + i * 7 + (i >> 8)) & 0xFF for i in range(n))


def raw_chunk(ckid, size, data):
    return ckid + u32(size) + data


def chunk(ckid, data, pad=b"\0"):
    return raw_chunk(ckid, len(data), data) + (pad if len(data) & 1 else b"")


def fields(tag=1, channels=2, rate=22050, bits=16):
    align = channels * bits // 8
    return u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits)


def riff(form, chunks, size=None):
    body = form + b"".join(chunks)
    return raw_chunk(b"RIFF", len(body) if size is None else size, body)


samples = pattern(45)
fmt = chunk(b"fmt ", fields())
data = chunk(b"data", samples)
info = chunk(b"LIST", b"INFO" + chunk(b"ISFT", b"kzo\0"))
valid = riff(b"WAVE", [fmt, data])
extra32 = pattern(32, 90)
non_pcm = riff(b"WAVE", [chunk(b"fmt ", fields(2) + u16(32) + extra32), data])
extra_max = pattern(65535, 11)
huge_extra = riff(b"WAVE", [chunk(b"fmt ", fields(2) + u16(65535) + extra_max), data])

cases["pcm16_mono_8k"] = riff(b"WAVE", [chunk(b"fmt ", fields(1, 1, 8000, 16)), chunk(b"data", pattern(1600))])
cases["pcm8_mono"] = riff(b"WAVE", [chunk(b"fmt ", fields(1, 1, 11025, 8)), chunk(b"data", pattern(999))])
cases["pcm16_stereo"] = valid
cases["pcm24_stereo_48k"] = riff(b"WAVE", [chunk(b"fmt ", fields(1, 2, 48000, 24)), chunk(b"data", pattern(600))])
cases["float32"] = riff(b"WAVE", [chunk(b"fmt ", fields(3, 2, 44100, 32) + u16(0)), chunk(b"data", pattern(800))])
cases["extensible"] = riff(b"WAVE", [chunk(b"fmt ", fields(0xFFFE, 2, 44100, 16) + u16(22) + pattern(22, 40)), data])
cases["pcm_fmt18_cbsize22"] = riff(b"WAVE", [chunk(b"fmt ", fields(1) + u16(22)), data])
cases["pcm_fmt20"] = riff(b"WAVE", [chunk(b"fmt ", fields(1) + u16(2) + b"zz"), data])
cases["non_pcm_extra32"] = non_pcm
cases["list_between"] = riff(b"WAVE", [fmt, info, data])
cases["data_before_fmt"] = riff(b"WAVE", [data, info, fmt])
cases["odd_chunk_padded"] = riff(b"WAVE", [fmt, chunk(b"junk", pattern(3), b"x"), data])
cases["odd_chunk_unpadded"] = riff(b"WAVE", [fmt, raw_chunk(b"junk", 3, pattern(3)), data])
cases["odd_data_padded"] = riff(b"WAVE", [fmt, chunk(b"data", pattern(45)), info])
cases["data_size_zero"] = riff(b"WAVE", [fmt, chunk(b"data", b"")])
cases["riff_size_beyond_file"] = riff(b"WAVE", [fmt, data], 0xFFFFFFFF)
cases["riff_size_odd"] = riff(b"WAVE", [fmt, data], len(b"WAVE" + fmt + data) - 1)
cases["data_across_io_buffers"] = riff(b"WAVE", [chunk(b"junk", pattern(10001)), fmt, chunk(b"data", pattern(20001, 5))])
cases["large_data"] = riff(b"WAVE", [fmt, chunk(b"data", pattern(70000, 9))])
cases["extra_size_65535"] = huge_extra
cases["two_data_chunks"] = riff(b"WAVE", [fmt, chunk(b"data", pattern(10, 1)), chunk(b"data", pattern(20, 2))])
cases["two_fmt_chunks"] = riff(b"WAVE", [chunk(b"fmt ", fields(1, 1, 8000, 8)), fmt, data])
cases["data_id_upper_case"] = riff(b"WAVE", [fmt, chunk(b"DATA", samples)])
cases["fmt_id_upper_case"] = riff(b"WAVE", [chunk(b"FMT ", fields()), data])
cases["wave_lower_case"] = riff(b"wave", [fmt, data])
cases["riff_lower_case"] = b"riff" + valid[4:]
cases["rifx"] = b"RIFX" + valid[4:]
cases["avi"] = riff(b"AVI ", [info])
cases["list_form_at_top"] = b"LIST" + valid[4:]
cases["junk_before_riff"] = b"JUNK" + u32(4) + b"abcd" + valid
cases["header_without_form"] = valid[:8]
cases["form_type_cut"] = valid[:10]
cases["cut_inside_riff_header"] = valid[:6]
cases["zero_length"] = b""
cases["no_fmt"] = riff(b"WAVE", [info, data])
cases["riff_ends_after_form"] = riff(b"WAVE", [fmt, data], 4)
cases["chunk_larger_than_file_before_fmt"] = riff(b"WAVE", [raw_chunk(b"junk", 0x7FFFFF00, pattern(8)), fmt, data])
cases["fmt_shorter_than_16"] = riff(b"WAVE", [chunk(b"fmt ", fields()[:14]), data])
cases["cut_inside_fmt"] = valid[:12 + 8 + 10]
cases["cut_inside_extra_size"] = non_pcm[:12 + 8 + 17]
cases["cut_inside_extra_bytes"] = non_pcm[:12 + 8 + 18 + 10]
cases["extra_size_65535_cut"] = huge_extra[:12 + 8 + 18 + 100]
cases["non_pcm_without_extra_size"] = riff(b"WAVE", [chunk(b"fmt ", fields(3)), data])
cases["no_data"] = riff(b"WAVE", [fmt, info])
cases["riff_ends_before_data"] = riff(b"WAVE", [fmt, data], 4 + len(fmt))
cases["cut_inside_data_header"] = valid[:12 + 24 + 3]
cases["data_shorter_than_declared"] = riff(b"WAVE", [fmt, raw_chunk(b"data", 1000, pattern(100))])
cases["chunk_size_ffffffff"] = riff(b"WAVE", [fmt, raw_chunk(b"junk", 0xFFFFFFFF, data)])
cases["chunk_size_wrapping_to_fmt"] = riff(b"WAVE", [fmt, raw_chunk(b"junk", 0xFFFFFFE0, data)])
cases["fmt_size_beyond_file"] = riff(b"WAVE", [raw_chunk(b"fmt ", 0xFFFFFFF0, fields()), data])
cases["text_file"] = b"This is not a sound file.\r\n" * 4

os.makedirs(out, exist_ok=True)
for f in os.listdir(out):
    if f.endswith(".wav"):
        os.remove(os.path.join(out, f))
for name, blob in cases.items():
    with open(os.path.join(out, name + ".wav"), "wb") as fh:
        fh.write(blob)
print("%d files in %s" % (len(cases), out), file=sys.stderr)
