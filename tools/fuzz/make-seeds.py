#!/usr/bin/env python3
"""Writes the incoming-MIDI fuzzer's seed corpus into the folder given: one record of each
reply the instrument sends, and a whole bank as 256 slot replies (see IncomingMidiFuzzer.cpp
for the record format)."""
import pathlib
import sys

# (header choice, reply size including F0 04 0C kind ... F7)
REPLIES = {"preset": (1, 756), "bank-slot": (2, 756), "globals": (3, 828), "sequence": (4, 414),
           "setting": (5, 9), "cc-map": (6, 40), "selected-nrpn": (7, 7), "current-slot": (8, 7)}


def record(choice, body):
    return bytes([choice, len(body) & 0xFF, len(body) >> 8]) + bytes(body)


def body(size, slot=0):
    data = [(i * 7) & 0x7F for i in range(size - 5)]
    if len(data) > 2:
        data[1], data[2] = slot >> 7, slot & 0x7F
    return data


out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, (choice, size) in REPLIES.items():
    (out / f"seed-{name}").write_bytes(record(choice, body(size, 5)))
(out / "seed-whole-bank").write_bytes(b"".join(record(2, body(756, slot)) for slot in range(256)))
(out / "seed-wire").write_bytes(record(0, [0xB0, 0x63, 0x03, 0xB0, 0x62, 0x73, 0xB0, 0x06, 0x01, 0xC0, 0x05]))
