#pragma once

#include "FolderCalls.h"
#include <string>

/** Copying and removing folder entries by the raw bytes of their paths, for contents that
    must be kept whole whatever their names: a name that is not UTF-8 never becomes a
    String here. A link is copied as the link and never followed, so a link to a large
    folder stays small and a link loop is harmless; a hidden entry is an entry like any other.
    A folder that cannot be listed is a failure, never taken for an empty one. */
struct RawEntries
{
    /** Creates `target` as an exact copy of the entry `source` (file with its bytes and
        permissions, link, folder with everything in it, named pipe). False when anything
        could not be copied; `target` must not exist yet. */
    static bool copy (const std::string& source, const std::string& target,
                      const FolderCalls& calls = {});

    /** Removes the entry and, for a folder (not a link to one), everything in it. True when
        nothing is left of it. Every folder in it is listed first: when one cannot be, nothing
        at all is removed. */
    static bool remove (const std::string& path, const FolderCalls& calls = {});
};
