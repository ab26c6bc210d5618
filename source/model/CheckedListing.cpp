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

    CheckedListing::Entry entryFor (int folderDescriptor, const char* name)
    {
        CheckedListing::Entry entry;
        entry.name = juce::String::fromUTF8 (name, (int) std::strlen (name));
        struct stat info {};

        if (fstatat (folderDescriptor, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return entry;

        entry.isLink = S_ISLNK (info.st_mode);

        if (entry.isLink && fstatat (folderDescriptor, name, &info, 0) != 0)
            return entry;

        entry.kind = kindOf (info.st_mode);
        entry.size = (juce::int64) info.st_size;
        entry.device = (juce::uint64) info.st_dev;
        entry.inode = (juce::uint64) info.st_ino;
        return entry;
    }
}

CheckedListing CheckedListing::of (const juce::File& folder)
{
    CheckedListing listing;
    listing.folder = folder;
    const auto dir = open (folder.getFullPathName().toStdString());

    if (dir == nullptr)
        return listing;

    while (const auto* found = readdir (dir.get()))
    {
        const char* name = found->d_name;

        if (isDotOrDotDot (name))
            continue;

        if (! Utf8Text::isWellFormed (name, std::strlen (name)))
        {
            listing.leftOut = true;
            continue;
        }

        listing.entries.push_back (entryFor (dirfd (dir.get()), name));
    }

    if (listing.leftOut)
        UnlistedNames::report (folder);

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
