#pragma once

#include <juce_core/juce_core.h>

/** Moves files and folders into the desktop's trash so that a file manager can list and
    restore them: the trash folder of the user's data home ("$XDG_DATA_HOME/Trash", by default
    "~/.local/share/Trash"), with a ".trashinfo" record written before the item is moved, so
    no trashed item is ever without the path it came from. The framework's own trash call
    gives up when that folder is missing and leaves no record. */
struct DesktopTrash
{
    enum class Result
    {
        moved,             // the item is in the trash, restorable
        otherFileSystem,   // the item lies on another file system and cannot be renamed into
                           // the trash; nothing changed, the caller may offer to delete it
        failed             // nothing changed: missing item, no permission, no trash folder, ...
    };

    /** The trash folder of the user's data home, whether it exists or not. */
    static juce::File folder();

    static Result moveToTrash (const juce::File& item);

    /** The trash record's Path value: the absolute path, each byte outside the unreserved
        characters and "/" written as %XX. */
    static juce::String encodePath (const juce::String& absolutePath);
};
