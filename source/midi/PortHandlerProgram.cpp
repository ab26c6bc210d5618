/*
 * Puts a program file in place and applies one test to it before and after writing. A file that
 * passes at first is left untouched. Otherwise it is replaced, given mode 0700 and tested again,
 * so success rests on what the disk then holds.
 */
#include "PortHandlerProgram.h"
#include "AtomicFile.h"
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr mode_t ownerOnly = S_IRWXU;

    bool isOwnerOnlyFileOfThisUser (const juce::File& file)
    {
        struct stat info;

        // lstat looks at a link itself, so a link fails S_ISREG even when its target would pass.
        // The mask takes in the set-id and sticky bits: 04700 is refused like 0755.
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0
            && S_ISREG (info.st_mode)
            && info.st_uid == ::geteuid()
            && (info.st_mode & 07777) == ownerOnly;
    }

    bool holdsExactly (const juce::File& file, DataFolderSetup::EmbeddedFile program)
    {
        juce::MemoryBlock content;

        // The size is compared first, so a file of another length is refused without being read.
        return file.getSize() == (juce::int64) program.size
            && file.loadFileAsData (content)
            && content.matches (program.data, program.size);
    }

    juce::Result notWritten (const juce::File& file)
    {
        if (file.isDirectory())
            return juce::Result::fail ("could not be installed: a folder stands in its place");

        if (! file.getParentDirectory().hasWriteAccess())
            return juce::Result::fail ("could not be installed: its folder is read-only");

        return juce::Result::fail ("could not be written");
    }
}

bool PortHandlerProgram::isIntact (const juce::File& file, DataFolderSetup::EmbeddedFile program)
{
    // An empty program never counts as intact, so install reports a failure for it.
    return program.size > 0 && isOwnerOnlyFileOfThisUser (file) && holdsExactly (file, program);
}

juce::Result PortHandlerProgram::install (const juce::File& file, DataFolderSetup::EmbeddedFile program)
{
    if (isIntact (file, program))
        return juce::Result::ok();

    // The new file replaces the old one by a rename, so a copy that is running keeps its
    // own bytes and nobody ever sees a half-written program.
    if (! AtomicFile::write (file, program.data, program.size))
        return notWritten (file);

    ::chmod (file.getFullPathName().toRawUTF8(), ownerOnly);
    return isIntact (file, program) ? juce::Result::ok()
                                    : juce::Result::fail ("could not be made a program only its owner may change");
}
