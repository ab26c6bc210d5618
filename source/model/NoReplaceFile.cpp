/*
 * Creates, copies and moves entries without replacing one that exists, and sorts each failure into
 * taken or failed. A copy is a size-limited read handed to create. A move first remakes a link
 * whose text would no longer lead to the same place, then tries one rename, and copies and deletes
 * only when that rename reports another file system.
 */
#include "NoReplaceFile.h"
#include "LinkMove.h"
#include "NoReplaceRename.h"
#include "RegularFileReader.h"
#include "StagedFile.h"
#include <cerrno>

namespace
{
    using Result = NoReplaceFile::Result;

    Result fromError (int error)   { return error == EEXIST ? Result::taken : Result::failed; }
}

Result NoReplaceFile::create (const juce::File& target, const void* data, size_t size)
{
    // An early answer only: a name taken after this check still comes back as taken, through
    // EEXIST from createAs.
    if (RenameCalls::entryExists (target))
        return Result::taken;

    if (! target.getParentDirectory().isDirectory())
        return Result::failed;

    StagedFile staged (target, data, size, std::nullopt, StagedFile::Sync::now);

    if (! staged.isWhole())
        return Result::failed;

    return staged.createAs (target) ? Result::done : fromError (errno);
}

Result NoReplaceFile::create (const juce::File& target, const juce::MemoryBlock& data)
{
    return create (target, data.getData(), data.getSize());
}

Result NoReplaceFile::copy (const juce::File& source, const juce::File& target)
{
    const auto bytes = RegularFileReader::read (source, maximumCopySize);
    return bytes ? create (target, *bytes) : Result::failed;
}

Result NoReplaceFile::move (const juce::File& source, const juce::File& target)
{
    if (! RenameCalls::entryExists (source))
        return Result::failed;

    if (RenameCalls::entryExists (target))
        return Result::taken;

    if (const auto text = LinkMove::textAt (source, target))
        return LinkMove::move (source, target, *text) ? Result::done : fromError (errno);

    if (NoReplaceRename::rename (source, target))
        return Result::done;

    // Only a file is carried across file systems by copying; a folder ends here as failed, since
    // EXDEV is not EEXIST.
    if (errno != EXDEV || ! source.existsAsFile())
        return fromError (errno);

    const auto copied = copy (source, target);

    if (copied == Result::done && ! source.deleteFile())
    {
        // A move that cannot finish is undone, so the file stays in exactly one place.
        target.deleteFile();
        return Result::failed;
    }

    return copied;
}
