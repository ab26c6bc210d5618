/*
 * Finds or makes the owner-only folder for pipes and builds paths inside it. Its parent is the
 * runtime folder when that is private to this user, otherwise the data folder. When the checks
 * fail, folder gives a default File and pathFor an empty string.
 */
#include "PrivatePipes.h"
#include "DataFolder.h"
#include "PrivatePipeFolder.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PrivatePipes::makeOwnerOnlyFolder (const juce::File& path)
{
    const auto* name = path.getFullPathName().toRawUTF8();
    ::mkdir (name, S_IRWXU);   // fails, changing nothing, when something is there already

    // O_NOFOLLOW refuses a link in the last place of the path. The checks and the mode change then
    // go through this descriptor, so they meet the same folder even if the name is replaced
    // meanwhile.
    const int folder = ::open (name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (folder < 0)
        return false;

    struct stat info;
    const bool ours = ::fstat (folder, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid();

    // A folder of this user left at 0755 is brought to 0700 here.
    if (ours && (info.st_mode & 07777) != S_IRWXU)
        ::fchmod (folder, S_IRWXU);

    ::close (folder);
    return ours;
}

juce::File PrivatePipes::folder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const bool runtimeIsPrivate = juce::File::isAbsolutePath (runtime) && PrivatePipeFolder::isPrivate (juce::File (runtime));
    const auto parent = runtimeIsPrivate ? juce::File (runtime) : DataFolder::get();
    const auto pipes = parent.getChildFile ("Quillatern 52 pipes");

    parent.createDirectory();

    // A folder someone else owns, or opened to others, is never used for a pipe.
    return makeOwnerOnlyFolder (pipes) && PrivatePipeFolder::isPrivate (pipes) ? pipes : juce::File();
}

juce::String PrivatePipes::pathFor (const juce::String& pipeName)
{
    const auto pipes = folder();
    return pipes == juce::File() ? juce::String() : pipes.getChildFile (juce::File::createLegalFileName (pipeName)).getFullPathName();
}
