#pragma once

#include <juce_core/juce_core.h>

/** File operations that never replace an entry already there. Where AtomicFile overwrites a
    target safely, these refuse a name that is taken, by a file, a folder or anything else,
    so a copy or a move can never destroy a preset. No half-written file ever carries the
    final name: bytes go to a hidden temporary file first and are linked or renamed into place
    in one step that fails when the name exists. */
struct NoReplaceFile
{
    enum class Result
    {
        done,     // the target now exists with the source's bytes (a move also removed the source)
        taken,    // an entry of the target's name exists; nothing changed
        failed    // nothing changed: unreadable source, missing folder, no permission, ...
    };

    /** Creates `target` holding the bytes, with the mode any program's new file gets (0666
        less the umask). The parent folder must exist. */
    static Result create (const juce::File& target, const void* data, size_t size);
    static Result create (const juce::File& target, const juce::MemoryBlock& data);

    /** Far more than any preset, sequence or bank file; what is larger is no file of ours. */
    static constexpr size_t maximumCopySize = 64 * 1024 * 1024;

    /** Copies the file `source` to `target`. Only a regular file of at most maximumCopySize
        bytes is copied: a FIFO or a device dropped in (a link to /dev/zero, say) is refused
        at once, never waited on or read without end. */
    static Result copy (const juce::File& source, const juce::File& target);

    /** Moves the file or folder `source` to `target` with one NoReplaceRename; across file
        systems an exclusive copy of a file, the source removed only after the copy is complete.
        A link with a relative text moved into another folder is made again there with the text
        that leads where it led (LinkMove). */
    static Result move (const juce::File& source, const juce::File& target);
};
