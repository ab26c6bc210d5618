/*
 * Moves an item into the user's trash folder by claiming a name in "info" with a new record and
 * then renaming the item to the same name in "files". The record's exclusive creation decides who
 * owns a name, so it has to come first. If the rename fails, the record is removed again, and a
 * taken name leads to the next numbered one. Nothing is ever copied, so an item on another file
 * system is reported back to the caller.
 */
#include "DesktopTrash.h"
#include "NamedEntry.h"
#include "NoReplaceRename.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using Result = DesktopTrash::Result;

    // The pointer refers to text held by the File, so it is valid only while that File lives.
    const char* path (const juce::File& file)   { return file.getFullPathName().toRawUTF8(); }

    /** Trash folders hold other people's deleted files in shared setups, so the ones made here
        are for this user only. An existing folder is used as it is. */
    bool makePrivateFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        if (! folder.getParentDirectory().isDirectory() && ! folder.getParentDirectory().createDirectory())
            return false;

        // EEXIST is accepted when a folder stands there, as another program may have made it since
        // the test above.
        return ::mkdir (path (folder), S_IRWXU) == 0 || (errno == EEXIST && folder.isDirectory());
    }

    /** "Bass.syx", then "Bass.2.syx", "Bass.3.syx", ...: the name the item gets in the trash. */
    juce::String candidateName (const juce::File& item, int attempt)
    {
        if (attempt == 1)
            return item.getFileName();

        // A folder's name has no extension to keep: "Set.v1" becomes "Set.v1.2", while a file
        // "Bass.syx" is split into "Bass" and ".syx" and becomes "Bass.2.syx".
        const auto extension = item.isDirectory() ? juce::String() : item.getFileExtension();
        const auto stem = item.getFileName().dropLastCharacters (extension.length());
        return stem + "." + juce::String (attempt) + extension;
    }

    juce::String deletionDate()
    {
        return juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
    }

    enum class Claim { claimed, taken, failed };

    /** Creates the record exclusively, so two programs trashing the same name at once cannot
        share one record. */
    Claim writeRecord (const juce::File& record, const juce::File& item)
    {
        const auto descriptor = ::open (path (record), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);

        if (descriptor < 0)
            return errno == EEXIST ? Claim::taken : Claim::failed;

        const auto text = "[Trash Info]\nPath=" + DesktopTrash::encodePath (item.getFullPathName())
                        + "\nDeletionDate=" + deletionDate() + "\n";
        const auto* bytes = text.toRawUTF8();
        const auto size = (ssize_t) text.getNumBytesAsUTF8();
        // A short write counts as a failure. The result is kept in a variable so that the
        // descriptor is closed in either case.
        const auto written = ::write (descriptor, bytes, (size_t) size) == size;
        const auto closed = ::close (descriptor) == 0;

        if (written && closed)
            return Claim::claimed;

        // An incomplete record would keep the name taken and describe an item that never arrived.
        record.deleteFile();
        return Claim::failed;
    }

    bool isInside (const juce::File& inner, const juce::File& outer)
    {
        return inner == outer || inner.isAChildOf (outer);
    }
}

juce::File DesktopTrash::folder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    // The convention ignores a relative data home.
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    // juce::File expands "~" to the user's home folder.
    return juce::File ("~/.local/share/Trash");
}

juce::String DesktopTrash::encodePath (const juce::String& absolutePath)
{
    static const char* const hexDigits = "0123456789ABCDEF";
    juce::String encoded;

    // Works on UTF-8 bytes, not characters: a blank (0x20) gives digits 2 and 0, hence "%20", and
    // "ü" takes two bytes and becomes "%C3%BC".
    for (const auto* byte = absolutePath.toRawUTF8(); *byte != 0; ++byte)
    {
        const auto c = (unsigned char) *byte;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 128)
            encoded << (char) c;
        else if (juce::String ("/-_.~").containsChar ((juce::juce_wchar) c))
            encoded << (char) c;
        else
            encoded << '%' << hexDigits[c >> 4] << hexDigits[c & 15];
    }

    return encoded;
}

Result DesktopTrash::moveToTrash (const juce::File& item)
{
    const auto trash = folder();
    const auto files = trash.getChildFile ("files"), info = trash.getChildFile ("info");

    // Refuses the trash itself, a folder that contains it, which cannot be moved into its own
    // inside, and an item already in the trash.
    if (! RenameCalls::entryExists (item) || isInside (trash, item) || isInside (item, trash))
        return Result::failed;

    // The parent comes first, because each folder is made with a single mkdir.
    if (! makePrivateFolder (trash) || ! makePrivateFolder (files) || ! makePrivateFolder (info))
        return Result::failed;

    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto name = candidateName (item, attempt);
        const auto record = NamedEntry::in (info, name + ".trashinfo");
        const auto claim = writeRecord (record, item);

        if (claim == Claim::failed)
            return Result::failed;

        if (claim == Claim::taken)
            continue;

        if (NoReplaceRename::rename (item, NamedEntry::in (files, name)))
            return Result::moved;

        // Kept before the record is deleted, since that call may change errno.
        const auto error = errno;
        record.deleteFile();

        // A name in files/ without its record (left by another program) is skipped, not replaced.
        if (error == EEXIST)
            continue;

        // EXDEV is how rename reports that source and target lie on different file systems.
        return error == EXDEV ? Result::otherFileSystem : Result::failed;
    }

    // Reached when all 9999 names were taken; the item has not moved.
    return Result::failed;
}
