#!/usr/bin/env python3
"""Fails on any #include that points up or across the subsystem order.

Order, from lowest to highest:
    model -> midi -> plugin -> gui -> frontpanel -> {librarian, extended, setup} -> editor -> standalone
A file may include its own folder and any lower one. The three page folders sit side by side
and never include one another. midiporthandler/ may include model and midi only.
The one exception is the processor's createEditor, which lives in a file of its own.
Inside the librarian, the sharing room (source/librarian/sharing/) is reached only through the
librarian page: no other file outside that room includes one of its headers.

Usage: scripts/check-layering.py [root]   (root defaults to the checkout holding this script)
"""
import os
import re
import sys

RANKS = {
    "model": 0, "midi": 1, "plugin": 2, "gui": 3, "frontpanel": 4,
    "librarian": 5, "extended": 5, "setup": 5,
    "editor": 6, "standalone": 7,
}
PORT_HANDLER_MAY_INCLUDE = {"model", "midi", "midiporthandler"}
EXCEPTIONS = {("source/plugin/PluginProcessorEditorFactory.cpp", "editor")}
SHARING_ROOM = "source/librarian/sharing/"
SHARING_DOORS = {"source/librarian/PanelLibrarian.h", "source/librarian/PanelLibrarian.cpp"}
SOURCE_EXTENSIONS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(relative_path):
    parts = relative_path.split("/")
    if parts[0] == "source" and len(parts) > 2:
        return parts[1]
    if parts[0] in ("standalone", "midiporthandler"):
        return parts[0]
    return None


def project_files(root):
    for top in ("source", "standalone", "midiporthandler"):
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCE_EXTENSIONS):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def allowed(source_folder, target_folder, relative_path):
    if source_folder == target_folder:
        return True
    if (relative_path, target_folder) in EXCEPTIONS:
        return True
    if source_folder == "midiporthandler":
        return target_folder in PORT_HANDLER_MAY_INCLUDE
    if target_folder == "midiporthandler":
        return False
    source_rank, target_rank = RANKS[source_folder], RANKS[target_folder]
    return target_rank < source_rank


def room_allows(path, target_path):
    if not target_path.startswith(SHARING_ROOM):
        return True
    return path.startswith(SHARING_ROOM) or path in SHARING_DOORS


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = sorted(project_files(root))
    paths_by_name = {}
    for path in files:
        paths_by_name.setdefault(os.path.basename(path), set()).add(path)

    faults = []
    for path in files:
        source_folder = folder_of(path)
        if source_folder is None:
            faults.append(f"{path}: lies outside the subsystem folders")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                for target_path in sorted(paths_by_name.get(os.path.basename(included), ())):
                    target_folder = folder_of(target_path)
                    if not allowed(source_folder, target_folder, path):
                        faults.append(f"{path}:{number}: {source_folder} includes {included} from {target_folder}")
                    elif not room_allows(path, target_path):
                        faults.append(f"{path}:{number}: only the librarian page includes {included} from the sharing room")

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layering", file=sys.stderr)
        return 1
    print(f"layering: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
