#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <sys/types.h>

/** The bytes of a write, whole in a new hidden file beside the file they are meant for, until
    a rename puts them in its place. The name is the one every writer of ours gives its
    temporary file, ".<name>_temp<hex><extension>", which the start-up sweep of leftovers
    knows, with the name shortened as far as a target of the longest legal name needs; whatever still stands under it when this goes is removed, so a write that did not
    get through leaves nothing behind. */
class StagedFile
{
public:
    /** now waits until the bytes are on the disk; later leaves that to one wait for a batch. */
    enum class Sync { now, later };

    /** Writes `size` bytes beside `target`. Without `mode` the file gets what any program's new
        file gets (0666 less the umask); with it exactly that mode, for a file that replaces
        another and keeps its permissions. */
    StagedFile (const juce::File& target, const void* data, size_t size, std::optional<mode_t> mode, Sync sync);
    ~StagedFile();

    StagedFile (const StagedFile&) = delete;
    StagedFile& operator= (const StagedFile&) = delete;

    /** True when every byte was written (and, with Sync::now, is on the disk). */
    bool isWhole() const noexcept   { return whole; }

    /** The staged file's name; after an exchange it names what the target held before. */
    const juce::File& getFile() const noexcept   { return file; }

    /** Renames the staged file over `target`, replacing what stands there. */
    bool replace (const juce::File& target);

    /** Renames the staged file to `target` only while that name is free (NoReplaceRename). */
    bool createAs (const juce::File& target);

private:
    juce::File file;
    bool created = false, whole = false;

    bool moved (bool renamed);
};
