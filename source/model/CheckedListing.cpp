/*
 * Builds every listing on one loop, readNames, which opens the folder, hands over raw names and
 * closes it again. The walk behind `of` and forEachName adds the UTF-8 filter and the telling of
 * left-out names; the raw-name calls bypass both and keep the bytes. Visitors look entries up
 * through the open folder's descriptor, which is closed when the loop ends, so none may keep it.
 */
#include "CheckedListing.h"
#include "UnlistedNames.h"
#include "Utf8Text.h"
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace
{
    // unique_ptr never calls its deleter on a null pointer, so a folder that failed to open needs
    // no guard here.
    struct FolderCloser
    {
        void operator() (DIR* dir) const noexcept   { closedir (dir); }
    };

    using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

    bool isDotOrDotDot (const char* name) noexcept
    {
        return std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0;
    }

    /** Hands every name of the folder but "." and ".." to `visit` (with the open folder's
        descriptor) until it answers false. The end of a folder and a failed read both come as
        no entry, told apart only by errno: false when the folder could not be opened or read. */
    template <typename Visit>
    bool readNames (const std::string& folderPath, const FolderCalls& calls, Visit&& visit)
    {
        const OpenFolder dir (calls.openFolder (folderPath.c_str()));

        if (dir == nullptr)
            return false;

        for (;;)
        {
            // Reset before each read, since the visit of the previous name may have left an error
            // behind (a dangling link does), which would make the folder's end look like a failed
            // read.
            errno = 0;
            const auto* found = calls.readEntry (dir.get());

            if (found == nullptr)
                return errno == 0;

            // A visitor that stops early still yields true: false is kept for a folder that
            // failed.
            if (! isDotOrDotDot (found->d_name) && ! visit (dirfd (dir.get()), found->d_name))
                return true;
        }
    }

    CheckedListing::Kind kindOf (mode_t mode) noexcept
    {
        if (S_ISREG (mode)) return CheckedListing::Kind::file;
        if (S_ISDIR (mode)) return CheckedListing::Kind::folder;
        return CheckedListing::Kind::other;
    }

    /** What the entry leads to; an entry that cannot be looked at stays of kind `other`. */
    void describe (int folderDescriptor, const char* name, CheckedListing::Entry& entry)
    {
        struct stat info {};

        if (fstatat (folderDescriptor, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;

        entry.isLink = S_ISLNK (info.st_mode);

        // The second look overwrites `info` with the target's data. A link to a folder ends as
        // isLink with kind folder and the folder's own inode; a dangling one returns here with
        // isLink set, kind `other` and size 0.
        if (entry.isLink && fstatat (folderDescriptor, name, &info, 0) != 0)
            return;

        entry.kind = kindOf (info.st_mode);
        entry.size = (juce::int64) info.st_size;
        entry.device = (juce::uint64) info.st_dev;
        entry.inode = (juce::uint64) info.st_ino;
    }
}

// The name must already be known to be UTF-8, as walk ensures, because it becomes a String here.
CheckedListing::Entry CheckedListing::entryAt (int folderDescriptor, const char* name)
{
    Entry entry;
    entry.name = juce::String::fromUTF8 (name, (int) std::strlen (name));
    describe (folderDescriptor, name, entry);
    return entry;
}

bool CheckedListing::forEachName (const juce::File& folder, const NameVisitor& visit, UnlistedNames* toTell,
                                  const FolderCalls& calls)
{
    bool leftOut = false;
    return walk (folder, visit, leftOut, toTell, calls);
}

bool CheckedListing::walk (const juce::File& folder, const NameVisitor& visit, bool& leftOut, UnlistedNames* toTell,
                           const FolderCalls& calls)
{
    const bool read = readNames (folder.getFullPathName().toStdString(), calls, [&] (int folderDescriptor, const char* name)
    {
        if (Utf8Text::isWellFormed (name, std::strlen (name)))
            return visit (folderDescriptor, name);

        leftOut = true;
        return true;
    });

    // Told once after the walk, however many names were left out, and also when the read broke off
    // midway.
    if (leftOut && toTell != nullptr)
        toTell->report (folder);

    return read;
}

CheckedListing CheckedListing::of (const juce::File& folder, UnlistedNames* toTell)
{
    CheckedListing listing;
    listing.folder = folder;

    walk (folder, [&listing] (int folderDescriptor, const char* name)
    {
        listing.entries.push_back (entryAt (folderDescriptor, name));
        return true;
    }, listing.leftOut, toTell, {});

    return listing;
}

std::optional<std::vector<std::string>> CheckedListing::rawNamesOf (const juce::File& folder, const FolderCalls& calls)
{
    return rawNamesOf (folder.getFullPathName().toStdString(), calls);
}

std::optional<std::vector<std::string>> CheckedListing::rawNamesOf (const std::string& folderPath, const FolderCalls& calls)
{
    std::vector<std::string> names;

    // Names gathered before a failed read are dropped, so a partial list never passes for the
    // whole.
    if (! readNames (folderPath, calls, [&names] (int, const char* name) { names.emplace_back (name); return true; }))
        return std::nullopt;

    return names;
}

bool CheckedListing::forEachRawName (const std::string& folderPath, const RawNameVisitor& visit, const FolderCalls& calls)
{
    const auto names = rawNamesOf (folderPath, calls);

    if (! names)
        return false;

    for (const auto& name : *names)
        if (! visit (name))
            break;

    return true;
}
