#!/usr/bin/env python3
"""Writes the file-readers fuzzer's seed corpus into the folder given: the sequence, categories
and settings files as the editor writes them, and each of them nested far deeper than any of
ours (within the readers' 1 MiB cap). The first byte of a seed chooses the reader, in the
order of FileReadersFuzzer.cpp's readers table."""
import pathlib
import sys

SEQUENCE, BANK, SLOT, CATEGORIES, SETTINGS = range(5)
ROOT = pathlib.Path(__file__).resolve().parents[2]


def nested(depth):
    return b"<a>" * depth + b"</a>" * depth


SEEDS = {
    "sequence": (SEQUENCE, (ROOT / "tests/model/SequenceFileGolden.seq").read_bytes()),
    "categories": (CATEGORIES, (ROOT / "resources/PresetCategories.xml").read_bytes()),
    "settings": (SETTINGS, (ROOT / "resources/DefaultSettings.xml").read_bytes()),
    "deep-sequence": (SEQUENCE, b"<QLN_52_SEQUENCE>" + nested(50000) + b"</QLN_52_SEQUENCE>"),
    "deep-categories": (CATEGORIES, b"<CATEGORY><1 Name=\"A\">" + nested(20000) + b"</1></CATEGORY>"),
    "deep-settings": (SETTINGS, b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"CCMAPPING\">"
                      + nested(100000) + b"</VALUE></PROPERTIES>\n"),
    "deep-settings-value": (SETTINGS, b"<PROPERTIES><VALUE name=\"CCMAPPING\" val=\"" + b"&lt;a&gt;" * 100000
                            + b"\"/></PROPERTIES>\n"),
}

out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for name, (reader, content) in SEEDS.items():
    assert len(content) <= 1024 * 1024, name
    (out / f"seed-{name}").write_bytes(bytes([reader]) + content)
