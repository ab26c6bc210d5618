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

PresetFolderRows::Listing PresetFolderRows::list (const juce::File& folder, const Query& query,
                                                  const PresetFolderListing::Abandoned& abandoned)
{
    auto summaries = PresetFolderListing::presetSummaries (folder, abandoned);
    Listing listing;
    listing.folder = folder;
    listing.data = std::make_unique<juce::XmlElement> ("DATA");
    listing.presets.reserve (summaries.size());
    listing.files.ensureStorageAllocated ((int) summaries.size());
    const bool searching = query.searchText.isNotEmpty();

    for (auto& summary : summaries)
    {
        listing.files.add (folder.getChildFile (summary.fileName));
        listing.presets.push_back (std::move (summary.preset));
    }

    // Rows go in at the front, the last file first, so each costs the same however many
    // there are already; they stand in file order, as the sort expects them.
    for (int fileId = listing.files.size(); --fileId >= 0;)
        if (! searching || listing.presets[(size_t) fileId].name.containsIgnoreCase (query.searchText))
            addRow (listing, fileId, ! searching);

    sortRows (*listing.data, query.sortColumn, query.sortForwards);
    return listing;
}

PresetFolderRows::Listing PresetFolderRows::adopt (Listing&& listing)
{
    std::swap (currentFolder, listing.folder);
    std::swap (presets, listing.presets);
    files.swapWith (listing.files);

    // The old rows leave the table whole, without being copied or freed here.
    auto* data = listing.data.release();
    tableXml.removeChildElement (dataList, false);
    listing.data.reset (dataList);
    tableXml.addChildElement (data);
    dataList = data;
    numRows = dataList->getNumChildElements();
    return std::move (listing);
}

bool PresetFolderRows::loadData (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    adopt (list (folder, getQuery(), [] { return false; }));
    return true;
}

void PresetFolderRows::reload()
{
    loadData (juce::File (currentFolder));
}

void PresetFolderRows::addRow (Listing& listing, int fileId, bool withPath)
{
    static const juce::Identifier nameAttribute ("name"), fileIdAttribute ("fileId"), pathAttribute ("path"),
                                  categoryAttribute ("category");
    const auto& preset = listing.presets[(size_t) fileId];
    auto* item = new juce::XmlElement ("ITEM");
    listing.data->prependChildElement (item);
    item->setAttribute (nameAttribute, preset.name.isEmpty() ? juce::String ("(empty)") : preset.name);
    item->setAttribute (fileIdAttribute, fileId);

    // A filtered table gives its rows no path: the page finds the loaded preset's row by path
    // only in the full listing.
    if (withPath)
        item->setAttribute (pathAttribute, listing.files.getReference (fileId).getFullPathName());

    item->setAttribute (categoryAttribute, builtInCategoryNames()[preset.category]);
}

void PresetFolderRows::sortOrderChanged (int columnId, bool isForwards)
{
    if (columnId == 0)
        return;

    setSortOrder (columnId, isForwards);
    sortRows (*dataList, sortColumn, sortForwards);
}

void PresetFolderRows::setSortOrder (int columnId, bool isForwards)
{
    sortColumn = columnId;
    sortForwards = isForwards;
}

void PresetFolderRows::sortRows (juce::XmlElement& data, int column, bool forwards)
{
    DataSorter sorter (getAttributeNameForColumnId (column), forwards);
    data.sortChildElements (sorter);
}

int PresetFolderRows::fileIdOfRow (int row) const
{
    const auto* item = getRow (row);
    return item != nullptr ? item->getIntAttribute ("fileId", -1) : -1;
}

void PresetFolderRows::replaceReader (int fileId, const SysexReader& reader)
{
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

int PresetFolderRows::rowWithPathIn (const juce::StringArray& paths) const
{
    int row = 0;

    for (const auto* item : dataList->getChildIterator())
    {
        if (paths.contains (item->getStringAttribute ("path")))
            return row;

        ++row;
    }

    return -1;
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
    return direction * a->getStringAttribute (attributeToSort).compareNatural (b->getStringAttribute (attributeToSort), false);
}
