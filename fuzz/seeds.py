#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ from the shipped examples and typical traffic.

Run it again after changing it; the files it writes are kept in the repository. Findings that were
fixed go into the same folders by hand (named finding-*), and this script leaves them alone."""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def hexbytes(text):
    return bytes(int(t, 16) for t in text.split())


# --- the MIDI stream: one byte that selects nothing, then blocks each led by its length byte --
MESSAGES = [
    "F0 7E 7F 2E 0B 25 31 32 33 34 35 36 40 37 38 20 03 01 F7",  # front panel
    "F0 7E 7F 21 0A 01 02 03 04 05 06 07 40 08 09 0A 00 F7",  # revision, both processors
    "F0 7E 7F 21 06 01 02 03 04 05 06 00 F7",  # revision, core only
    "F0 7E 7F 25 09 08 10 02 03 04 05 06 20 7F 08 02 F7",  # unit configuration
    "F0 7E 7F 2F 02 01 45 02 F7",  # general-purpose in/out
    "F0 7E 7F 40 04 01 02 03 04 00 F7",  # generator reset
    "F0 7E 7F 7F 00 F7",  # acknowledge
    "F0 7E 7F 26 00 F7",
    "F0 7E 7F 2C 00 F7",
    "F0 7F 7F 01 01 2A 14 1E 0C F7",  # full time code frame
    "F0 7D 7F 03 01 02 03 04 31 32 33 34 35 36 37 38 F7",  # GPO configuration report
    "F0 7D 7F 04 01 02 F7",  # GPO data report
    "80 3C 00", "90 3C 40", "B0 07 64", "C0 05", "E0 00 40", "F8", "FE", "F2 10 20",
]


def quarter_frames(h, m, s, f, rate):
    pieces = [f & 15, f >> 4, s & 15, s >> 4, m & 15, m >> 4, h & 15, (h >> 4) | (rate << 1)]
    return [bytes([0xF1, (p << 4) | d, 0]) for p, d in enumerate(pieces)]


def blocks_to_input(flags, blocks):
    out = bytearray([flags])
    for b in blocks:
        assert 1 <= len(b) <= 64
        out.append(len(b) - 1)
        out += b
    return bytes(out)


def split(msg, cuts):
    parts, at = [], 0
    for c in cuts:
        parts.append(msg[at:c])
        at = c
    parts.append(msg[at:])
    return [p for p in parts if p]


def midistream():
    flags_all = [0x00, 0x0F, 0x8F, 0x3B]
    for i, text in enumerate(MESSAGES):
        write("midistream", f"message-{i:02d}", blocks_to_input(0x01, [hexbytes(text)]))
    # Each SysEx message in pieces: the first piece short (F0 7E 7F), the rest in small blocks.
    for i, text in enumerate(MESSAGES[:12]):
        msg = hexbytes(text)
        blocks = split(msg, [3, 7, 11]) if len(msg) > 11 else split(msg, [3])
        write("midistream", f"pieces-{i:02d}", blocks_to_input(0x0F, blocks))
    # Time code running for two seconds at each rate.
    for rate, fps in enumerate([24, 25, 30, 30]):
        blocks = []
        for frame in range(0, 2 * fps, 2):
            blocks += quarter_frames(1, 2, 3 + frame // fps, frame % fps, rate)
        write("midistream", f"timecode-rate{rate}", blocks_to_input(0x8F, blocks))
    # A mixed stream as a busy unit sends it, cut at random places.
    rnd = random.Random(17)
    for n in range(4):
        stream = bytearray()
        for _ in range(40):
            stream += hexbytes(rnd.choice(MESSAGES))
        blocks, at = [], 0
        while at < len(stream):
            size = rnd.randint(1, 40)
            blocks.append(bytes(stream[at:at + size]))
            at += size
        write("midistream", f"mixed-{n}", blocks_to_input(flags_all[n], blocks))


# --- the definition file: the shipped one, and a few hand edits ---------------------------------
def definitionfile():
    qvf = read("src/configedit/RX-9.qvf")
    write("definitionfile", "RX-9.qvf", qvf)
    write("definitionfile", "RX-9-crlf.qvf", qvf.replace(b"\n", b"\r\n"))
    write("definitionfile", "bom-and-cr.qvf", b"\xef\xbb\xbf" + qvf.replace(b"\n", b"\r")[:600])
    write("definitionfile", "hand-edited.qvf",
          "[version]\tmine\n[NORM]\n  7 \tFreewheel\t0\t Off \t\tOn\n300\tWide item\t0\t"
          + "\t".join(f"choice {i}" for i in range(14)) + "\n[End]\nignored\n[Advan]\n"
          "abc\tno number\nx\n\t\t\t\n12\tBackslash\\break\t0\tA\\B\tlong text that breaks "
          "into pieces when it is too wide for its cell\n")


# --- the GPO event file --------------------------------------------------------------------------
def gpoeventfile():
    qvt = read("docs/examples/example.qvt")
    write("gpoeventfile", "example.qvt", qvt)
    write("gpoeventfile", "example-crlf.qvt", qvt.replace(b"\n", b"\r\n"))
    write("gpoeventfile", "short.qvt", b"Pulse/Latch\tX\n00:00:00:00")
    write("gpoeventfile", "empty-lines.qvt", b"\n\n\r\n\r\r\nnames\n00:00:01:00\tA\n")
    write("gpoeventfile", "utf8.qvt", "a\tb\n\n\n00:00:00:00\nB\u00fchne\tN\u00e4chste\n".encode())


# --- the preferences file ------------------------------------------------------------------------
def config():
    ini = ("midiin\nRX-9 MIDI 1\nmidiout\nRX-9 MIDI 1\nmain_left\n120\nmain_top\n80\n"
           "gpow_left\n300\ngpow_top\n40\n")
    write("config", "rx-9.ini", ini)
    write("config", "rx-9-crlf.ini", ini.replace("\n", "\r\n"))
    write("config", "put-new-key", ini + "newkey\nnew value")
    write("config", "put-changed", ini + "main_left\n-5")
    write("config", "empty-key-inside", "a\n1\n\n\nb\n2\n")
    write("config", "full", "".join(f"k{i}\n{i}\n" for i in range(130)))


# --- the typed message: one byte of choices, then the text ----------------------------------------
def typedmessage():
    texts = ["f0 7f 7f 01 01 60 00 00 00 f7", "F0 7E 7F 0E 01 00 00 F7", "90 3C 40", "c0 5",
             "f8", "F0 7E 7F 0E 01 80 00 F7", "f0 7e", "90 3C", "zz", "f0  f7", "f0 7e 7f 7f 00 f7 ",
             "100", "", "f2 01 02", "f4"]
    for i, t in enumerate(texts):
        write("typedmessage", f"text-{i:02d}", b"\x00" + t.encode())
    write("typedmessage", "loopback-front-panel",
          b"\x01" + b"F0 7E 7F 2E 0B 25 31 32 33 34 35 36 40 37 38 20 03 01 F7")
    write("typedmessage", "loopback-timecode", b"\x01F1 25 00")


# --- the setup file -------------------------------------------------------------------------------
def setupfile():
    setup = read("docs/examples/example.rx9setup")
    write("setupfile", "example.rx9setup", setup)
    write("setupfile", "example-crlf.rx9setup", setup.replace(b"\n", b"\r\n"))
    write("setupfile", "minimal", "format: rx9setup 1\n0=1\n")
    write("setupfile", "bad-line", "format: rx9setup 1\n0 = 1\n1 = 300\n")
    write("setupfile", "twice", "format: rx9setup 1\n5 = 1\n5 = 2\n")
    write("setupfile", "own-definition",
          b"\x00[Norm]\n0\tRef\t0\tA\tB\n200\tHigh item\t0\tX\x00format: rx9setup 1\n"
          b"revision: r # 1\n0 = 1\n200 = 0 # X\n")


# --- the remote control: one byte of choices (bit 0 control on, bit 1 a stranger, bit 2 the
# clock fitted), then one datagram -------------------------------------------------------------
def osc_string(text):
    b = text.encode() + b"\0"
    return b + b"\0" * (-len(b) % 4)


def osc_message(address, *args):
    tags = ","
    data = b""
    for a in args:
        if isinstance(a, int):
            tags += "i"
            data += a.to_bytes(4, "big", signed=True)
        elif isinstance(a, float):
            import struct
            tags += "f"
            data += struct.pack(">f", a)
        else:
            tags += "s"
            data += osc_string(a)
    return osc_string(address) + osc_string(tags) + data


def osc_bundle(*elements):
    out = b"#bundle\0" + (1).to_bytes(8, "big")
    for e in elements:
        out += len(e).to_bytes(4, "big") + e
    return out


def osc_dispatch():
    control, stranger, clock = 1, 2, 4
    seeds = {
        "status": (0, osc_message("/rx9/status")),
        "config-get": (0, osc_message("/rx9/config/get", 2)),
        "subscribe": (0, osc_message("/rx9/subscribe", 30)),
        "unsubscribe": (0, osc_message("/rx9/unsubscribe")),
        "locate": (control, osc_message("/rx9/locate", "01:00:00:00")),
        "locate-off": (0, osc_message("/rx9/locate", "01:00:00:00")),
        "locate-bad": (control, osc_message("/rx9/locate", "24:61:00:99")),
        "key": (control, osc_message("/rx9/key", "right")),
        "genrst": (control, osc_message("/rx9/genrst", "23:59:59:29")),
        "gpo-out": (control, osc_message("/rx9/gpo/out", 127)),
        "gpo-out-range": (control, osc_message("/rx9/gpo/out", 128)),
        "gpo-clear": (control, osc_message("/rx9/gpo/clear")),
        "config-set": (control, osc_message("/rx9/config/set", 12, 4)),
        "config-set-float": (control, osc_message("/rx9/config/set", 12, 4.0)),
        "rtc-set": (control | clock, osc_message("/rx9/rtc/set", "2099-12-31T23:59:59")),
        "rtc-set-host": (control | clock, osc_message("/rx9/rtc/set")),
        "rtc-set-noclock": (control, osc_message("/rx9/rtc/set", "2026-12-13T18:30:00")),
        "stranger": (control | stranger, osc_message("/rx9/gpo/out", 1)),
        "unknown": (control, osc_message("/rx9/raw", "F0 7E 7F 0A 01 7F 00 F7")),
        "bundle": (control, osc_bundle(osc_message("/rx9/gpo/out", 3), osc_message("/rx9/key", "up"),
                                      osc_message("/rx9/status"))),
        "nested-bundle": (control, osc_bundle(osc_bundle(osc_message("/rx9/locate", "00:00:10:00")))),
        "bundle-bad-length": (control, osc_bundle(osc_message("/rx9/gpo/out", 3))[:-2] + b"\0\0\0\0"),
        "truncated": (control, osc_message("/rx9/locate", "01:00:00:00")[:-4]),
        "oversized": (control, osc_message("/rx9/locate", "x" * 1100)),
    }
    for name, (flags, datagram) in seeds.items():
        write("osc_dispatch", name, bytes([flags]) + datagram)


if __name__ == "__main__":
    for make in (midistream, definitionfile, gpoeventfile, config, typedmessage, setupfile,
                 osc_dispatch):
        make()
