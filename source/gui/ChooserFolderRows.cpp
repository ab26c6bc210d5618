/*
 * Lists one folder for a chooser: names come one by one from the checked listing, are filtered,
 * then sorted once at the end. Looking up a row's file or a name's row works on that finished
 * list. An abandoned listing may come back partial and is unsorted, so its caller has to discard
 * it.
 */
#include "ChooserFolderRows.h"
#include "CheckedListing.h"
#include "ChooserFilter.h"
#include "NamedEntry.h"
#include <algorithm>

namespace
{
    using Kind = ChooserFolderRows::Kind;

    bool shows (const CheckedListing::Entry& entry, const ChooserFilter& filter)
    {
        if (entry.name.startsWithChar ('.'))
            return false;

        // Entries that are neither folder nor file are left out, and the filter applies to files
        // alone.
        return entry.kind == CheckedListing::Kind::folder
               || (entry.kind == CheckedListing::Kind::file && filter.matches (entry.name));
    }

    bool comesBefore (const ChooserFolderRows::Row& a, const ChooserFolderRows::Row& b)
    {
        // Follows the order of the Kind enum: parent, folder, file. Reordering the enum reorders
        // the list.
        if (a.kind != b.kind)
            return a.kind < b.kind;

        return a.name.compareNatural (b.name, false) < 0;
    }
}

ChooserFolderRows ChooserFolderRows::of (const juce::File& folder, const ChooserFilter& filter, UnlistedNames* toTell,
                                         const Abandoned& abandoned)
{
    ChooserFolderRows listed;
    listed.folder = folder;

    // The root is its own parent, so it gets no ".." row.
    if (folder.getParentDirectory() != folder)
        listed.rows.push_back ({ "..", Kind::parent });

    listed.read = CheckedListing::forEachName (folder, [&] (int folderDescriptor, const char* name)
    {
        const auto entry = CheckedListing::entryAt (folderDescriptor, name);

        if (shows (entry, filter))
            listed.rows.push_back ({ entry.name, entry.kind == CheckedListing::Kind::folder ? Kind::folder : Kind::file });

        // Returning false ends the listing.
        return abandoned == nullptr || ! abandoned();
    }, toTell);

    if (abandoned != nullptr && abandoned())
        return listed;

    std::sort (listed.rows.begin(), listed.rows.end(), comesBefore);
    return listed;
}

juce::File ChooserFolderRows::fileOf (const Row& row) const
{
    return row.kind == Kind::parent ? folder.getParentDirectory() : NamedEntry::in (folder, row.name);
}

int ChooserFolderRows::indexOf (const juce::String& name) const
{
    const auto found = std::find_if (rows.begin(), rows.end(), [&name] (const Row& row) { return row.name == name; });
    return found == rows.end() ? -1 : (int) std::distance (rows.begin(), found);
}
