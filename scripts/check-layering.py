#!/usr/bin/env python3
"""Fails on any #include that points up or across the subsystem order.

Order, from lowest to highest:
    model -> midi -> plugin -> gui -> frontpanel -> {librarian, extended, setup} -> editor -> standalone
A file may include its own folder and any lower one. The three page folders sit side by side
and never include one another. midiporthandler/ may include model and midi only.
The one exception is the processor's createEditor, which lives in a file of its own.
Inside the librarian, each room (presettable/, folderpane/, bank/, sharing/) is entered only
through its doors: a file outside a room may include only the headers that ROOM_DOORS names for
it. The sharing room's one door is open to the librarian page alone.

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
LIBRARIAN_PAGE = {"source/librarian/PanelLibrarian.h", "source/librarian/PanelLibrarian.cpp"}
# For each room, the headers that files outside it may include, and who may: None for any file
# that the folder order allows, else the set of files.
ROOM_DOORS = {
    "source/librarian/presettable/": {
        "PresetsDisplay.h": None, "PresetFolderLister.h": None, "PresetFolderRows.h": None,
        "PresetCategoryNames.h": None, "PresetCopies.h": None,
    },
    "source/librarian/folderpane/": {"Presetsbrowser.h": None, "FolderReveal.h": None},
    "source/librarian/bank/": {"HardwareBank.h": None, "BankTransfers.h": None},
    "source/librarian/sharing/": {"PanelShare.h": LIBRARIAN_PAGE},
}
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


def room_of(path):
    return next((room for room in ROOM_DOORS if path.startswith(room)), None)


def room_allows(path, target_path):
    room = room_of(target_path)
    if room is None or path.startswith(room):
        return True
    name = os.path.basename(target_path)
    if name not in ROOM_DOORS[room]:
        return False
    allowed_files = ROOM_DOORS[room][name]
    return allowed_files is None or path in allowed_files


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
                        faults.append(f"{path}:{number}: {included} is no door of {room_of(target_path)}")

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layering", file=sys.stderr)
        return 1
    print(f"layering: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
