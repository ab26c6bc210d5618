#pragma once

#include <juce_core/juce_core.h>
#include "FolderCalls.h"
#include "NamedEntry.h"
#include <functional>
#include <optional>
#include <string>
#include <vector>

class UnlistedNames;

/** The entries of one folder, read with the system's own calls so that a name is only ever
    made into a String once its bytes are known to be UTF-8. The framework's directory
    iterator sizes a name by its decoded characters and copies its raw bytes, so a name
    holding an overlong form writes past its buffer: every listing of a user's folder goes
    through here instead. Entries whose names are not UTF-8 are left out, and the folder that
    held them is told to the UnlistedNames given, if any; "." and ".." are never entries. */
class CheckedListing
{
public:
    enum class Kind { file, folder, other };

    struct Entry
    {
        juce::String name;
        /** What the entry leads to (a link is followed); `other` for a dangling link too. */
        Kind kind = Kind::other;
        bool isLink = false;
        juce::int64 size = 0;
        /** Device and inode of what the entry leads to, to spot a folder met twice. */
        juce::uint64 device = 0, inode = 0;
    };

    /** Every entry of `folder` with a readable name, in the order the system gives them;
        none when the folder cannot be opened. */
    static CheckedListing of (const juce::File& folder, UnlistedNames* toTell = nullptr);

    /** Called with the open folder's descriptor and an entry's raw name, known to be UTF-8;
        false stops the walk. */
    using NameVisitor = std::function<bool (int folderDescriptor, const char* name)>;

    /** Walks the entries of `folder` with readable names as `of` lists them, without keeping
        them: for a listing that looks at each entry once and keeps little of it. Names left
        out are told as `of` tells them; false when the folder cannot be opened or read to its
        end. */
    static bool forEachName (const juce::File& folder, const NameVisitor& visit, UnlistedNames* toTell = nullptr,
                             const FolderCalls& calls = {});

    /** The entry `name` of the open folder as `of` would list it. */
    static Entry entryAt (int folderDescriptor, const char* name);

    /** Every entry's name as raw bytes, readable or not: for what must carry a folder's
        contents over whole without ever making Strings of the names. Nullopt when the folder
        cannot be opened or read to its end, so that no caller takes it for an empty one. */
    static std::optional<std::vector<std::string>> rawNamesOf (const juce::File& folder, const FolderCalls& calls = {});
    static std::optional<std::vector<std::string>> rawNamesOf (const std::string& folderPath, const FolderCalls& calls = {});

    /** Called with each raw name; false stops the walk. */
    using RawNameVisitor = std::function<bool (const std::string& name)>;

    /** Hands each name of rawNamesOf to `visit` in turn until it answers false. The names are
        read whole first, so the visit may change the folder. False, with nothing visited, when
        the folder cannot be opened or read to its end. */
    static bool forEachRawName (const std::string& folderPath, const RawNameVisitor& visit, const FolderCalls& calls = {});

    const std::vector<Entry>& getEntries() const noexcept   { return entries; }
    const juce::File& getFolder() const noexcept             { return folder; }
    juce::File fileOf (const Entry& entry) const             { return NamedEntry::in (folder, entry.name); }
    bool leftOutNames() const noexcept                       { return leftOut; }

private:
    static bool walk (const juce::File& folder, const NameVisitor& visit, bool& leftOut, UnlistedNames* toTell,
                      const FolderCalls& calls);

    juce::File folder;
    std::vector<Entry> entries;
    bool leftOut = false;
};
