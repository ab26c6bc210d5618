/*
 * Builds the rows of one preset folder as XML elements and keeps them in step with an index of
 * plain numbers. The static list does the slow part without touching the object: it reads the
 * summaries, ranks the names, makes the rows and sorts them into a Listing. adopt then swaps that
 * Listing with what the object holds, so taking over a folder copies no rows. Later sorts go
 * through the same sortRows, which needs only the ranks and categories already in memory. A fileId
 * indexes presets, files and nameRanks alike, so these three must always be replaced together.
 */
#include "PresetFolderRows.h"
#include "NamedEntry.h"
#include "PresetFolderListing.h"
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_set>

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
                                                  const PresetFolderListing::Abandoned& abandoned, UnlistedNames* toTell)
{
    auto summaries = PresetFolderListing::presetSummaries (folder, abandoned, toTell);
    Listing listing;
    listing.folder = folder;
    listing.data = std::make_unique<juce::XmlElement> ("DATA");
    listing.presets.reserve (summaries.size());
    listing.files.ensureStorageAllocated ((int) summaries.size());
    const bool searching = query.searchText.isNotEmpty();

    for (auto& summary : summaries)
    {
        // Both lists grow by one in the same step, which is what makes a fileId valid for either
        // of them.
        listing.files.add (NamedEntry::in (folder, summary.fileName));
        listing.presets.push_back (std::move (summary.preset));
    }

    // Every preset is ranked, the ones the search hides too: a later search keeps the ranks.
    listing.nameRanks = rankByName (listing.presets);
    listing.rows.reserve (listing.presets.size());

    // Hidden presets still use up a fileId: if a search keeps only the third preset, the single
    // row has number 0 and fileId 2.
    for (int fileId = 0; fileId < listing.files.size(); ++fileId)
        if (! searching || listing.presets[(size_t) fileId].name.containsIgnoreCase (query.searchText))
            listing.rows.push_back ({ makeRow (listing, fileId, ! searching), fileId });

    // The new items hang on no element yet; sortRows also links them under "DATA", which owns them
    // from then on.
    sortRows (*listing.data, listing.rows, listing.presets, listing.nameRanks, query.sortColumn, query.sortForwards);
    listing.sortColumn = query.sortColumn;
    listing.sortForwards = query.sortForwards;
    return listing;
}

PresetFolderRows::Listing PresetFolderRows::adopt (Listing&& listing)
{
    std::swap (currentFolder, listing.folder);
    std::swap (presets, listing.presets);
    std::swap (nameRanks, listing.nameRanks);
    std::swap (rowIndex, listing.rows);
    // Swapping the contents leaves the array object in place, so a reference handed out by
    // getFiles shows the new files.
    files.swapWith (listing.files);

    // The old rows leave the table whole, without being copied or freed here.
    auto* data = listing.data.release();
    // False takes the element out without deleting it, so listing.data can own it in the next
    // step.
    tableXml.removeChildElement (dataList, false);
    listing.data.reset (dataList);
    tableXml.addChildElement (data);
    dataList = data;

    // A sort chosen while the folder was being read is not in the listing's query, so the rows are
    // put in the current order here.
    if (listing.sortColumn != sortColumn || listing.sortForwards != sortForwards)
        sortRows (*dataList, rowIndex, presets, nameRanks, sortColumn, sortForwards);

    return std::move (listing);
}

const juce::XmlElement* PresetFolderRows::getRow (int row) const
{
    return juce::isPositiveAndBelow (row, (int) rowIndex.size()) ? rowIndex[(size_t) row].item : nullptr;
}

bool PresetFolderRows::loadData (const juce::File& folder, UnlistedNames* toTell)
{
    if (! folder.isDirectory())
        return false;

    // This listing runs on the caller's thread and is never abandoned; what adopt gives back is
    // freed at the end of the statement.
    adopt (list (folder, getQuery(), [] { return false; }, toTell));
    return true;
}

void PresetFolderRows::reload()
{
    loadData (juce::File (currentFolder));
}

juce::XmlElement* PresetFolderRows::makeRow (const Listing& listing, int fileId, bool withPath)
{
    static const juce::Identifier nameAttribute ("name"), fileIdAttribute ("fileId"), pathAttribute ("path"),
                                  categoryAttribute ("category");
    const auto& preset = listing.presets[(size_t) fileId];
    auto* item = new juce::XmlElement ("ITEM");
    item->setAttribute (nameAttribute, preset.name.isEmpty() ? juce::String ("(empty)") : preset.name);
    item->setAttribute (fileIdAttribute, fileId);

    // A filtered table gives its rows no path: the page finds the loaded preset's row by path
    // only in the full listing.
    if (withPath)
        item->setAttribute (pathAttribute, listing.files.getReference (fileId).getFullPathName());

    // StringArray gives an empty string for an index out of range, so an unknown category leaves
    // the attribute empty.
    item->setAttribute (categoryAttribute, builtInCategoryNames()[preset.category]);
    return item;
}

// Sorts the fileIds by name, then gives each one the position where its run of equal names begins.
// The names B, A, C, b sort as A, B, b, C, and their ranks by fileId come out as 1, 0, 3, 1. Equal
// names must share a rank, or sortRows could not fall back on file order between them.
std::vector<int> PresetFolderRows::rankByName (const std::vector<SysexReader::Summary>& presets)
{
    // As DataSorter orders the rows' "name" attribute, which reads "(empty)" for a nameless preset.
    std::vector<juce::String> names;
    names.reserve (presets.size());

    for (const auto& preset : presets)
        names.push_back (preset.name.isEmpty() ? juce::String ("(empty)") : preset.name);

    std::vector<int> byName ((size_t) presets.size());
    std::iota (byName.begin(), byName.end(), 0);
    const auto compare = [&names] (int a, int b) { return DataSorter::compareValues (names[(size_t) a], names[(size_t) b]); };
    std::sort (byName.begin(), byName.end(), [&compare] (int a, int b) { return compare (a, b) < 0; });

    std::vector<int> ranks (presets.size(), 0);
    int rank = 0;

    // The rank moves on only when a name differs from the one before it; it then jumps to the
    // position itself, so ranks may leave gaps.
    for (size_t i = 0; i < byName.size(); ++i)
    {
        if (i > 0 && compare (byName[i - 1], byName[i]) != 0)
            rank = (int) i;

        ranks[(size_t) byName[i]] = rank;
    }

    return ranks;
}

void PresetFolderRows::sortOrderChanged (int columnId, bool isForwards)
{
    // Column 0 stands for no column, so the rows and the remembered sort stay as they are.
    if (columnId == 0)
        return;

    setSortOrder (columnId, isForwards);
    sortRows (*dataList, rowIndex, presets, nameRanks, sortColumn, sortForwards);
}

void PresetFolderRows::setSortOrder (int columnId, bool isForwards)
{
    sortColumn = columnId;
    sortForwards = isForwards;
}

void PresetFolderRows::sortRows (juce::XmlElement& data, std::vector<Row>& rows, const std::vector<SysexReader::Summary>& presets,
                                 const std::vector<int>& nameRanks, int column, bool forwards)
{
    const auto keyOf = [&] (int fileId)
    {
        // A column that is neither name nor category gives every row the key 0, which leaves the
        // rows in file order.
        const int key = column == nameColumn ? nameRanks[(size_t) fileId]
                      : column == categoryColumn ? categoryRank (presets[(size_t) fileId].category)
                      : 0;
        // Only the key changes sign, not the fileId, so rows of equal keys keep file order in a
        // descending sort too.
        return forwards ? key : -key;
    };

    // Each row's key and file order in one whole number, worked out once: the sort then
    // compares numbers lying side by side instead of looking up two presets per comparison,
    // which over a shuffled folder of 50,000 took longer than a frame.
    std::vector<std::pair<std::int64_t, Row>> keyed;
    keyed.reserve (rows.size());

    // The key fills the upper half and the fileId the lower. Key 2 with fileId 5 gives 8589934597;
    // descending, key -2 gives -8589934587, still just after fileId 4 of the same key. Multiplying
    // rather than shifting keeps negative keys well defined.
    for (const auto& row : rows)
        keyed.push_back ({ (std::int64_t) keyOf (row.fileId) * ((std::int64_t) 1 << 32) + row.fileId, row });

    // No two rows share a fileId, so no two numbers are equal and the sort need not be stable.
    std::sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    for (size_t i = 0; i < keyed.size(); ++i)
        rows[i] = keyed[i].second;

    // Taking off the first child and putting one in at the front each cost the same however
    // many rows there are.
    while (auto* first = data.getFirstChildElement())
        data.removeChildElement (first, false);

    // Prepending puts each item before the ones already linked, so going from the last row to the
    // first leaves rows[0] as the first child.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        data.prependChildElement (row->item);
}

int PresetFolderRows::categoryRank (int category)
{
    // Worked out once, at the first call; the language makes that safe when the listing thread and
    // the message thread arrive together. A rank is the number of names that come before: ARP gets
    // 0, BASS 1 and BRASS 2.
    static const auto ranks = []
    {
        const auto& names = builtInCategoryNames();
        std::vector<int> placed;

        for (const auto& name : names)
            placed.push_back ((int) std::count_if (names.begin(), names.end(), [&name] (const juce::String& other)
            {
                return DataSorter::compareValues (other, name) < 0;
            }));

        return placed;
    }();

    // A category the table has no name for reads as "", before every name.
    return juce::isPositiveAndBelow (category, (int) ranks.size()) ? ranks[(size_t) category] : -1;
}

int PresetFolderRows::fileIdOfRow (int row) const
{
    return juce::isPositiveAndBelow (row, (int) rowIndex.size()) ? rowIndex[(size_t) row].fileId : -1;
}

void PresetFolderRows::replaceReader (int fileId, const SysexReader& reader)
{
    // The name rank and the "ITEM" are left alone, so a sort by name before the next listing still
    // uses the old rank, while a sort by category reads the new category.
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

// Rows of a searched listing carry no path and read as "", so a full path finds none of them.
int PresetFolderRows::rowWithPathIn (const juce::StringArray& paths) const
{
    for (size_t row = 0; row < rowIndex.size(); ++row)
        if (paths.contains (rowIndex[row].item->getStringAttribute ("path")))
            return (int) row;

    return -1;
}

// Goes through files rather than the "path" attribute, so it also finds rows in a searched
// listing. The wanted paths are hashed first, which leaves one lookup per row however many files
// are wanted.
juce::SparseSet<int> PresetFolderRows::rowsOf (const juce::Array<juce::File>& wanted) const
{
    juce::SparseSet<int> found;

    if (wanted.isEmpty())
        return found;

    std::unordered_set<juce::String> paths;

    for (const auto& file : wanted)
        paths.insert (file.getFullPathName());

    for (size_t row = 0; row < rowIndex.size(); ++row)
        if (isListed (rowIndex[row].fileId) && paths.count (files.getReference (rowIndex[row].fileId).getFullPathName()) > 0)
            found.addRange ({ (int) row, (int) row + 1 });

    return found;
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
    // The position is the category number held in a preset, 0 for MISC up to 21 for USER, so
    // reordering the names would relabel presets.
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
    return direction * compareValues (a->getStringAttribute (attributeToSort), b->getStringAttribute (attributeToSort));
}

int PresetFolderRows::DataSorter::compareValues (const juce::String& a, const juce::String& b)
{
    // Natural order reads digits as numbers, so "Pad 2" comes before "Pad 10"; false ignores case.
    return a.compareNatural (b, false);
}
