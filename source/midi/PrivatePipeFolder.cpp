#include "PrivatePipeFolder.h"
#include "CheckedListing.h"
#include "PipeConnection.h"
#include "RawEntries.h"
#include "Utf8Text.h"
#include <sys/stat.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace
{
    constexpr const char* folderPrefix = "qln52-pipe-";

    /** The id of the process that made a folder named by makeUniqueFolderIn, or 0. */
    pid_t ownerOf (const juce::String& folderName)
    {
        const auto rest = folderName.fromFirstOccurrenceOf (folderPrefix, false, false);
        const auto id = rest.upToFirstOccurrenceOf ("-", false, false);

        if (! folderName.startsWith (folderPrefix) || ! rest.contains ("-") || id.isEmpty() || ! id.containsOnly ("0123456789"))
            return 0;

        return (pid_t) id.getLargeIntValue();
    }

    bool hasEnded (pid_t process)
    {
        return ::kill (process, 0) != 0 && errno == ESRCH;
    }

    /** The framework's removal walks the folder with its iterator, which a name that is not
        UTF-8 makes write past its buffer. */
    void removeTree (const juce::File& folder)
    {
        RawEntries::remove (folder.getFullPathName().toStdString());
    }
}

PrivatePipeFolder::PrivatePipeFolder()
{
    juce::Array<juce::File> parents;

    if (const auto* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && juce::File::isAbsolutePath (runtime))
        if (isPrivate (juce::File (runtime)))
            parents.add (juce::File (runtime));

    parents.add (juce::File::getSpecialLocation (juce::File::tempDirectory));
    parents.add (juce::File ("/tmp"));

    for (const auto& parent : parents)
    {
        removeStaleFoldersIn (parent);
        const auto candidate = makeUniqueFolderIn (parent);
        sockaddr_un address;

        if (candidate == juce::File())
            continue;

        if (PipeConnection::makeAddress (candidate.getChildFile (pipeName), address))
        {
            folder = candidate;
            return;
        }

        removeTree (candidate);
    }
}

PrivatePipeFolder::~PrivatePipeFolder()
{
    if (exists())
        removeTree (folder);
}

bool PrivatePipeFolder::isPrivate (const juce::File& candidate)
{
    struct stat info;

    return ::lstat (candidate.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

juce::File PrivatePipeFolder::makeUniqueFolderIn (const juce::File& parent)
{
    // mkdtemp makes the folder itself, with mode 0700, under a name nobody held before.
    const auto name = folderPrefix + juce::String (::getpid()) + "-XXXXXX";
    juce::String pattern = parent.getChildFile (name).getFullPathName();
    juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1);
    pattern.copyToUTF8 (path, pattern.getNumBytesAsUTF8() + 1);

    if (::mkdtemp (path) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (path));
}

void PrivatePipeFolder::removeStaleFoldersIn (const juce::File& parent)
{
    // Any local user can make names in the shared temporary folder: it is listed by the
    // checked listing, a name becomes a String only once it is known to be UTF-8, and no
    // name of another's is told to the user.
    CheckedListing::forEachRawName (parent.getFullPathName().toStdString(), [&parent] (const std::string& name)
    {
        if (! Utf8Text::isWellFormed (name.data(), name.size()))
            return true;

        const auto folder = parent.getChildFile (juce::String::fromUTF8 (name.data(), (int) name.size()));
        const auto owner = ownerOf (folder.getFileName());

        // Only a folder this user made (private, not a link) whose maker is gone.
        if (owner > 0 && isPrivate (folder) && hasEnded (owner))
            removeTree (folder);

        return true;
    });
}
