/*
 * Builds a preset table's data as XML: a COLUMNS element made once and a DATA element refilled at
 * each load. Loading reads the folder's presets into two parallel lists, makes an ITEM for those
 * the search text matches and sorts the items. An item refers back to the lists by its fileId, so
 * sorting moves rows without touching the lists. Changed search text takes effect at the next
 * load.
 */
#include "PresetFolderRows.h"
#include "PresetFolderListing.h"

namespace
{
    void addColumn (juce::XmlElement& columns, int columnId, const char* name, int width)
    {
        auto* column = columns.createNewChildElement ("COLUMN");
        column->setAttribute ("columnId", columnId);
        column->setAttribute ("name", name);
        column->setAttribute ("width", width);
    }
}

PresetFolderRows::PresetFolderRows (const juce::File& library)
    : libraryFolder (library), currentFolder (library)
{
    columnList = tableXml.createNewChildElement ("COLUMNS");
    addColumn (*columnList, categoryColumn, "category", 60);
    addColumn (*columnList, nameColumn, "name", 100);
    dataList = tableXml.createNewChildElement ("DATA");
}

bool PresetFolderRows::loadData (const juce::File& folder)
{
    // Returns before anything is cleared, so the previous folder's rows stay when the new one is
    // no directory.
    if (! folder.isDirectory())
        return false;

    currentFolder = folder;
    const auto listed = PresetFolderListing::presetFiles (folder);

    presets.clear();
    files.clear();
    dataList->deleteAllChildElements();
    presets.reserve ((size_t) listed.size());
    files.ensureStorageAllocated (listed.size());

    for (const auto& file : listed)
    {
        const SysexReader reader (file);
        presets.push_back ({ reader.getPresetName(), reader.getPresetCategory() });
        files.add (file);

        // The lists hold unmatched files too, so a fileId is a position among all files, not a
        // row: with three files of which only the last matches, the single row has fileId 2.
        if (searchText.isEmpty() || presets.back().name.containsIgnoreCase (searchText))
            addRow (files.size() - 1);
    }

    sortRows();
    return true;
}

void PresetFolderRows::reload()
{
    // Passes a copy, since loadData assigns to currentFolder while it still reads from its
    // argument.
    loadData (juce::File (currentFolder));
}

void PresetFolderRows::addRow (int fileId)
{
    const auto& preset = presets[(size_t) fileId];
    const auto& name = preset.name;
    auto* item = dataList->createNewChildElement ("ITEM");
    // The placeholder is in the row only; getPresetName still gives the empty name.
    item->setAttribute ("name", name.isEmpty() ? juce::String ("(empty)") : name);
    item->setAttribute ("fileId", fileId);

    // A filtered table gives its rows no path: the page finds the loaded preset's row by path
    // only in the full listing.
    if (searchText.isEmpty())
        item->setAttribute ("path", files[fileId].getFullPathName());

    item->setAttribute ("category", builtInCategoryNames()[preset.category]);
}

void PresetFolderRows::sortOrderChanged (int columnId, bool isForwards)
{
    // The table header reports column 0 when no column is sorted; the last order then stays in
    // force.
    if (columnId == 0)
        return;

    sortColumn = columnId;
    sortForwards = isForwards;
    sortRows();
}

void PresetFolderRows::sortRows()
{
    // Categories sort by their text, not their number: BASS (5) comes before MISC (0).
    DataSorter sorter (getAttributeNameForColumnId (sortColumn), sortForwards);
    dataList->sortChildElements (sorter);
}

int PresetFolderRows::fileIdOfRow (int row) const
{
    const auto* item = getRow (row);
    return item != nullptr ? item->getIntAttribute ("fileId", -1) : -1;
}

void PresetFolderRows::replaceReader (int fileId, const SysexReader& reader)
{
    // Only the list entry changes; the row's own name and category stay as they are until the next
    // load.
    if (isListed (fileId))
        presets[(size_t) fileId] = { reader.getPresetName(), reader.getPresetCategory() };
}

juce::String PresetFolderRows::getPresetName (int fileId) const
{
    return isListed (fileId) ? presets[(size_t) fileId].name : juce::String();
}

int PresetFolderRows::getCategoryId (int fileId) const
{
    return isListed (fileId) ? presets[(size_t) fileId].category : 0;
}

juce::String PresetFolderRows::getAttributeNameForColumnId (int columnId)
{
    switch (columnId)
    {
        case categoryColumn: return "category";
        case nameColumn:     return "name";
        default:             return {};
    }
}

const juce::StringArray& PresetFolderRows::builtInCategoryNames()
{
    static const juce::StringArray names { "MISC", "CLASSIC", "DUO", "DRONE", "NOISE", "BASS", "LEAD", "BRASS",
                                           "WOODWIND", "SOUND FX", "KEYS", "ORGANS", "SYNC", "STRINGS", "PADS",
                                           "EVOLVING", "DISTORTED", "VOX", "ARP", "SEQUENCE", "PERCUSSION", "USER" };
    return names;
}

PresetFolderRows::DataSorter::DataSorter (const juce::String& attribute, bool forwards)
    : attributeToSort (attribute), direction (forwards ? 1 : -1)
{
}

int PresetFolderRows::DataSorter::compareElements (const juce::XmlElement* a, const juce::XmlElement* b) const
{
    // Natural order without regard to case puts "Pad 2" before "Pad 10"; a direction of -1 swaps
    // the two.
    return direction * a->getStringAttribute (attributeToSort).compareNatural (b->getStringAttribute (attributeToSort), false);
}
