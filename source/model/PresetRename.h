#pragma once

#include "SysexReader.h"

/** Gives a preset file a new name without ever deleting or replacing another file: the
    file itself is renamed, refusing a name that is taken, and only then is the new name
    written into it in place by one atomic write. A kill at any moment leaves the preset
    once, under one of its two names; creating the new file before removing the old one
    would leave it twice.

    A preset that is a link to one kept elsewhere (shared between folders, or with another
    program) stays that link: the link itself takes the new name, without replacing anything,
    and the preset's new name is written where it leads. A link says "that preset": the user
    renaming it renames the one sound every folder that links it shows, and keeps it shared,
    where a private copy would split it into two presets that each miss the other's later
    changes. The file it leads to keeps its own name in its own folder, which the user did not
    open, so every other link to it still finds it. */
struct PresetRename
{
    enum class Result
    {
        renamed,   // the target holds the preset and the old file is gone
        taken,     // an entry of the target's name exists; nothing changed
        failed     // nothing changed: the old file could not be read or removed, or the target written
    };

    /** Renames `file` to `target`, which must be in the same folder, and writes `preset`
        (already carrying its new name) there (through a link, where it leads). A target that
        is the file itself is rewritten in place. A file that does not read as a preset is left
        as it is. */
    static Result rename (const juce::File& file, const juce::File& target, SysexReader preset);
};
