#include "ShareCopies.h"
#include "NoReplaceFile.h"
#include "RawEntries.h"
#include "ShareFileName.h"
#include <cstdlib>

namespace
{
    /** mkdtemp makes the folder under a fresh name with mode 0700, or fails. */
    juce::File makePrivateFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("qln52-share-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (juce::String (pattern));
    }
}

std::unique_ptr<ShareCopies> ShareCopies::make (const juce::Array<juce::File>& presets, const NumberSource& nextNumber)
{
    const auto folder = makePrivateFolder();

    if (folder == juce::File())
        return nullptr;

    std::unique_ptr<ShareCopies> made (new ShareCopies (folder));

    for (const auto& preset : presets)
        if (! made->copy (preset, nextNumber))
            return nullptr;

    return made;
}

ShareCopies::~ShareCopies()
{
    // Not the framework's removal: its iterator writes past its buffer on a name that is not UTF-8.
    RawEntries::remove (folder.getFullPathName().toStdString());
}

bool ShareCopies::copy (const juce::File& preset, const NumberSource& nextNumber)
{
    // Two presets of one name may draw the same number; the second draws again.
    auto target = folder.getChildFile (ShareFileName::make (preset, nextNumber()));

    for (int draw = 1; target.exists(); ++draw)
    {
        if (draw == maximumDraws)
            return false;

        target = folder.getChildFile (ShareFileName::make (preset, nextNumber()));
    }

    // A FIFO or a device in the preset's place is refused, never waited on or read without end.
    if (NoReplaceFile::copy (preset, target) != NoReplaceFile::Result::done)
        return false;

    copies.add (target);
    return true;
}

juce::StringArray ShareCopies::getUploadNames() const
{
    juce::StringArray names;

    for (const auto& copy : copies)
        names.add (copy.getFileName());

    return names;
}
