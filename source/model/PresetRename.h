#pragma once

#include "SysexReader.h"

/** Gives a preset file a new name without ever deleting or replacing another file: the
    preset is first created under the new name, exclusively, and only then is the old file
    removed. A plain move would replace a file that took the name in between. */
struct PresetRename
{
    enum class Result
    {
        renamed,   // the target holds the preset and the old file is gone
        taken,     // an entry of the target's name exists; nothing changed
        failed     // nothing changed: the old file could not be read or removed, or the target written
    };

    /** Writes `preset` (already carrying its new name) to `target` and removes `file`. A
        target that is the file itself is rewritten in place. A file that does not read as a
        preset is left as it is. */
    static Result rename (const juce::File& file, const juce::File& target, SysexReader preset);
};
