#include "CheckedListing.h"
#include "UnlistedNames.h"
#include "Utf8Text.h"
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace
{
    struct FolderCloser
    {
        void operator() (DIR* dir) const noexcept   { closedir (dir); }
    };

    using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

    OpenFolder open (const std::string& folderPath)
    {
        return OpenFolder (opendir (folderPath.c_str()));
    }

    bool isDotOrDotDot (const char* name) noexcept
    {
        return std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0;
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

        if (entry.isLink && fstatat (folderDescriptor, name, &info, 0) != 0)
            return;

        entry.kind = kindOf (info.st_mode);
        entry.size = (juce::int64) info.st_size;
        entry.device = (juce::uint64) info.st_dev;
        entry.inode = (juce::uint64) info.st_ino;
    }
}

CheckedListing::Entry CheckedListing::entryAt (int folderDescriptor, const char* name)
{
    Entry entry;
    entry.name = juce::String::fromUTF8 (name, (int) std::strlen (name));
    describe (folderDescriptor, name, entry);
    return entry;
}

bool CheckedListing::forEachName (const juce::File& folder, const NameVisitor& visit, UnlistedNames* toTell)
{
    bool leftOut = false;
    return walk (folder, visit, leftOut, toTell);
}

bool CheckedListing::walk (const juce::File& folder, const NameVisitor& visit, bool& leftOut, UnlistedNames* toTell)
{
    const auto dir = open (folder.getFullPathName().toStdString());

    if (dir == nullptr)
        return false;

    while (const auto* found = readdir (dir.get()))
    {
        const char* name = found->d_name;

        if (isDotOrDotDot (name))
            continue;

        if (! Utf8Text::isWellFormed (name, std::strlen (name)))
            leftOut = true;
        else if (! visit (dirfd (dir.get()), name))
            break;
    }

    if (leftOut && toTell != nullptr)
        toTell->report (folder);

    return true;
}

CheckedListing CheckedListing::of (const juce::File& folder, UnlistedNames* toTell)
{
    CheckedListing listing;
    listing.folder = folder;

    walk (folder, [&listing] (int folderDescriptor, const char* name)
    {
        listing.entries.push_back (entryAt (folderDescriptor, name));
        return true;
    }, listing.leftOut, toTell);

    return listing;
}

std::vector<std::string> CheckedListing::rawNamesOf (const juce::File& folder)
{
    return rawNamesOf (folder.getFullPathName().toStdString());
}

std::vector<std::string> CheckedListing::rawNamesOf (const std::string& folderPath)
{
    std::vector<std::string> names;
    const auto dir = open (folderPath);

    if (dir == nullptr)
        return names;

    while (const auto* found = readdir (dir.get()))
        if (! isDotOrDotDot (found->d_name))
            names.emplace_back (found->d_name);

    return names;
}
