#include "StagedFile.h"
#include "FileDescriptor.h"
#include "NoReplaceRename.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** The longest name a folder entry may have on the file systems we write to. */
    constexpr int longestName = NAME_MAX;

    /** ".<name>_temp<hex><extension>", the name shortened (whole characters dropped from its
        end) so that a target of the longest legal name can still be staged beside. */
    juce::String stagedNameFor (const juce::File& target, const juce::String& number)
    {
        auto name = target.getFileNameWithoutExtension();
        auto extension = target.getFileExtension();
        const auto fixedBytes = [&] { return (int) (1 + 5 + number.getNumBytesAsUTF8() + extension.getNumBytesAsUTF8()); };

        // An extension that leaves no room is no extension of ours: the sweep does not look for it.
        if (fixedBytes() >= longestName)
        {
            name = target.getFileName();
            extension.clear();
        }

        while ((int) name.getNumBytesAsUTF8() + fixedBytes() > longestName)
            name = name.dropLastCharacters (1);

        return "." + name + "_temp" + number + extension;
    }

    juce::File candidateBeside (const juce::File& target)
    {
        // One generator a thread: files are staged on several threads at once (the message
        // thread, the settings writer's), and the shared system generator is not safe to draw
        // from on two.
        thread_local juce::Random random;
        const auto number = juce::String::toHexString ((int) random.nextInt());
        return target.getSiblingFile (stagedNameFor (target, number));
    }

    /** Opens a new file under a free name beside `target`; `file` is left naming it. */
    int createBeside (const juce::File& target, juce::File& file)
    {
        // A name another writer took between the choice and the open is chosen again.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            file = candidateBeside (target);
            const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0 || errno != EEXIST)
                return descriptor;
        }

        return -1;
    }
}

StagedFile::StagedFile (const juce::File& target, const void* data, size_t size, std::optional<mode_t> mode, Sync sync)
{
    const FileDescriptor out (createBeside (target, file));
    created = out.isOpen();

    // The umask never reaches fchmod, so a kept mode is kept exactly.
    whole = created
         && (! mode.has_value() || ::fchmod (out.get(), *mode) == 0)
         && out.writeAll (data, size)
         && (sync == Sync::later || out.syncToDisk());
}

StagedFile::~StagedFile()
{
    if (created)
        ::unlink (file.getFullPathName().toRawUTF8());
}

bool StagedFile::replace (const juce::File& target)
{
    return moved (whole && std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0);
}

bool StagedFile::createAs (const juce::File& target)
{
    return moved (whole && NoReplaceRename::rename (file, target));
}

bool StagedFile::moved (bool renamed)
{
    // The name is free again and may be another writer's by the time this goes.
    if (renamed)
        created = false;

    return renamed;
}
