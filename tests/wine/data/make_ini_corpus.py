#!/usr/bin/env python3
# Writes the INI corpus of the profile-reader comparison (tests/wine/data/ini/), one file per case.
import os
import sys

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ini")
cases = {}


def case(name, data):
    if isinstance(data, str):
        data = data.encode("latin-1")
    cases[name] = data


case("basic", "[Config]\r\nMaxSounds=12\r\nErrorFlag=-1\r\nVolumeVarIn=vol_in\r\n[Sounds]\r\nSound00=a.wav,80\r\n")
case("case_names", "[CONFIG]\r\nMAXSOUNDS=7\r\nerrorflag=3\r\n[sounds]\r\nsound00=b.wav\r\n")
case("blanks_around", "  [Config]  \r\n   MaxSounds   =   12   \r\nErrorFlag\t=\t-5\t\r\nVolumeVarIn =  two words  \r\n")
case("blanks_in_section", "[ Config ]\r\nMaxSounds=1\r\n[Config ]\r\nMaxSounds=2\r\n[ Config]\r\nErrorFlag=3\r\n")
case("quotes_double", "[Config]\r\nMaxSounds=\"12\"\r\nVolumeVarIn=\"quoted name\"\r\nErrorFlag=\" -4 \"\r\n")
case("quotes_single", "[Config]\r\nMaxSounds='12'\r\nVolumeVarIn='single name'\r\n")
case("quotes_unbalanced", "[Config]\r\nMaxSounds=\"12\r\nVolumeVarIn=name\"\r\nErrorFlag='7\"\r\n")
case("quotes_inner", "[Config]\r\nVolumeVarIn=a\"b\"c\r\nMaxSounds=\"1\"2\"\r\nGlobalCommands=\"\"\r\n")
case("duplicate_sections", "[Config]\r\nMaxSounds=1\r\n[Sounds]\r\nSound00=x.wav\r\n[Config]\r\nMaxSounds=2\r\nErrorFlag=9\r\n")
case("duplicate_keys", "[Config]\r\nMaxSounds=1\r\nMaxSounds=2\r\nmaxsounds=3\r\nErrorFlag=\r\nErrorFlag=5\r\n")
case("comments_semicolon", "; a comment\r\n[Config]\r\n;MaxSounds=3\r\nMaxSounds=4 ; trailing\r\n  ; indented comment\r\nErrorFlag=1;2\r\n")
case("comments_hash", "# a comment?\r\n[Config]\r\n#MaxSounds=3\r\nMaxSounds=5 # trailing\r\n")
case("long_value", "[Config]\r\nVolumeVarIn=" + "v" * 300 + "\r\nGlobalCommands=" + "g" * 1100 + "\r\nMaxSounds=123456\r\n")
case("long_line_key", "[Config]\r\n" + "K" * 600 + "=long key\r\nMaxSounds=6\r\n")
case("long_section", "[" + "S" * 400 + "]\r\nMaxSounds=1\r\n[Config]\r\nMaxSounds=2\r\n")
case("line_feed_only", "[Config]\nMaxSounds=12\nErrorFlag=-1\n[Sounds]\nSound00=a.wav\n")
case("carriage_return_only", "[Config]\rMaxSounds=12\rErrorFlag=-1\r[Sounds]\rSound00=a.wav\r")
case("mixed_line_ends", "[Config]\r\nMaxSounds=12\nErrorFlag=-1\rVolumeVarIn=v\n\r[Sounds]\n\rSound00=a.wav\r\r\n")
case("bom_utf8", b"\xef\xbb\xbf[Config]\r\nMaxSounds=12\r\n[Sounds]\r\nSound00=caf\xc3\xa9.wav\r\n")
case("bom_utf8_blank_first", b"\xef\xbb\xbf\r\n[Config]\r\nMaxSounds=13\r\n")
case("bom_utf16le", "\ufeff[Config]\r\nMaxSounds=12\r\nVolumeVarIn=v\u00e9\r\n".encode("utf-16-le"))
case("bom_utf16be", "\ufeff[Config]\r\nMaxSounds=12\r\nVolumeVarIn=w\r\n".encode("utf-16-be"))
case("utf16le_without_bom", "[Config]\r\nMaxSounds=12\r\n".encode("utf-16-le"))
case("empty_values", "[Config]\r\nMaxSounds=\r\nErrorFlag=   \r\nVolumeVarIn=\"\"\r\n[Sounds]\r\nSound00=\r\n")
case("no_equals", "[Config]\r\nMaxSounds\r\nErrorFlag 5\r\nVolumeVarIn=ok\r\n")
case("keys_before_section", "MaxSounds=9\r\nErrorFlag=2\r\n[Config]\r\nVolumeVarIn=after\r\n")
case("missing_sections", "[Other]\r\nMaxSounds=9\r\n[Config2]\r\nMaxSounds=8\r\n")
case("binary_junk", bytes(range(1, 256)) + b"\r\n[Config]\r\nMaxSounds=12\r\n" + bytes((i * 37) % 256 for i in range(300)))
case("nul_bytes", b"[Config]\r\nMaxSounds=1\x002\r\nErrorFlag=3\r\n\x00[Sounds]\r\nSound00=n.wav\r\n")
case("empty_file", b"")
case("only_sections", "[Config]\r\n[Sounds]\r\n[LVars]\r\n")
case("equals_in_value", "[Config]\r\nVolumeVarIn=a=b=c\r\nMaxSounds==3\r\nErrorFlag= =4\r\n")
case("spaces_in_key", "[Config]\r\nMax Sounds=5\r\nMaxSounds =6\r\n Error Flag = 7\r\n")
case("tabs", "\t[Config]\t\r\n\tMaxSounds\t=\t12\t\r\n\tVolumeVarIn\t=\ta\tb\t\r\n")
case("section_not_closed", "[Config\r\nMaxSounds=1\r\n[Sounds]\r\nSound00=x.wav\r\n")
case("section_trailing_text", "[Config] junk after\r\nMaxSounds=2\r\n[Sounds]x\r\nSound00=y.wav\r\n")
case("nested_brackets", "[[Config]]\r\nMaxSounds=1\r\n[Config]]\r\nErrorFlag=2\r\n[Config]\r\nVolumeVarIn=3\r\n")
case("brackets_in_value", "[Config]\r\nVolumeVarIn=[Sounds]\r\nMaxSounds=[4]\r\n[Sounds]\r\nSound00=[x].wav\r\n")
case("empty_key", "[Config]\r\n=value\r\nMaxSounds=3\r\n =blank key\r\n")
case("high_bytes", b"[Config]\r\nVolumeVarIn=\xe9\xe8\xff\x80\r\nMaxSounds=\xa012\r\n[S\xf6unds]\r\nSound00=\xfc.wav\r\n")
case("no_final_line_end", "[Config]\r\nMaxSounds=12")
case("blank_lines", "\r\n   \r\n\t\r\n[Config]\r\n\r\n  \r\nMaxSounds=12\r\n\r\n")
case("many_keys", "[Sounds]\r\n" + "".join("Sound%02d=s%d.wav\r\n" % (i, i) for i in range(1000)) + "[Config]\r\nMaxSounds=1000\r\n")
case("ctrl_z_end", "[Config]\r\nMaxSounds=12\r\n\x1a[Sounds]\r\nSound00=z.wav\r\n")
case("case_duplicate_keys", "[Config]\r\nmaxsounds=1\r\nMAXSOUNDS=2\r\nMaxSounds=3\r\n[config]\r\nErrorFlag=4\r\n")
case("sized_values", "[Config]\r\nMaxSounds=1234\r\nErrorFlag=12345\r\nVolumeVarIn=" + "x" * 127 + "\r\nGlobalCommands=" + "y" * 129 + "\r\n")
case("numbers", "[Config]\r\nMaxSounds=+12\r\nErrorFlag= -0x10\r\nVolumeVarIn=1e3\r\nGlobalCommands=  007\r\n")
case("value_blank_after_quotes", "[Config]\r\nMaxSounds=\"12\"   \r\nVolumeVarIn=  \"a b\"  \r\n")
case("quotes_cut", "[Config]\r\nMaxSounds=\"1000\"\r\nErrorFlag='1234'\r\nVolumeVarIn=\"" + "q" * 140 + "\"\r\n")
case("cut_at_blank", "[Config]\r\nMaxSounds=123 4\r\nErrorFlag=12 34\r\nVolumeVarIn=" + "w" * 126 + "  tail\r\n")
case("section_case_duplicates", "[config]\r\nMaxSounds=1\r\n[CONFIG]\r\nErrorFlag=2\r\n[Config]\r\nVolumeVarIn=3\r\n")
# Quoted values about the buffer's size: the rest after the opening quote, closing quote included,
# is cut to the buffer, and loses its last character when it fits the buffer's size.
case("quotes_cut_sizes", "[Config]\r\nMaxSounds=\"12\"\r\nErrorFlag=\"123\"\r\nVolumeVarIn=\"1234\"\r\nGlobalCommands=\"12345\"\r\n"
     "[Sounds]\r\nSound00='1234'\r\nSound01=\"1234'\r\nLvar00=\"12\"3\"\r\n[LVars]\r\nLvar00=\"\"\r\nSound00=\"\r\n")
case("quotes_cut_long", "[Config]\r\n" + "".join("%s=\"%s\"\r\n" % (key, "q" * n) for key, n in
     (("MaxSounds", 126), ("ErrorFlag", 127), ("VolumeVarIn", 128), ("GlobalCommands", 129))))
# Files with a byte-order mark are read in the ANSI code page; malformed UTF-8 gives '?'.
case("bom_utf8_beyond_latin1", b"\xef\xbb\xbf[Sounds]\r\nSound00=\xe2\x82\xacuro\r\nSound01=\xc4\x80b\r\n"
     b"Lvar00=\xf0\x9f\x98\x80x\r\n[LVars]\r\nSound00=\xc2\xa0x\r\nSound01=\xc2\x81z\r\nLvar00=\xe4\xb8\xadx\r\n")
case("bom_utf8_malformed", b"\xef\xbb\xbf[Sounds]\r\nSound00=a\xed\xa0\x80b\r\nSound01=a\xf0\x9f\x98b\r\nLvar00=a\xe0\x80\xafb\r\n"
     b"[LVars]\r\nSound00=a\xf4\x90\x80\x80b\r\nSound01=a\xc0\xaf\xfe\r\nLvar00=a\xc3")
case("bom_utf16le_beyond_latin1", "\ufeff[Sounds]\r\nSound00=\U0001F600x\r\nSound01=\u4e2dy\r\n".encode("utf-16-le")
     + "Lvar00=".encode("utf-16-le") + b"\x00\xd8" + "z\r\n".encode("utf-16-le"))

os.makedirs(out, exist_ok=True)
for f in os.listdir(out):
    if f.endswith(".ini"):
        os.remove(os.path.join(out, f))
for name, data in cases.items():
    with open(os.path.join(out, name + ".ini"), "wb") as fh:
        fh.write(data)
print("%d files in %s" % (len(cases), out), file=sys.stderr)
