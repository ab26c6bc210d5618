#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>
#include "PresetFolderListing.h"
#include "SysexReader.h"

/** The rows of the preset table, without the window: the presets of one folder of the
    library, searched by name and sorted by category or name, held as the table's in-memory
    model "TABLE" with "COLUMNS" and "DATA" (one "ITEM" per row, in display order). A row
    reaches its preset through its "fileId": the index into the listed presets and files,
    which number every listed preset of the folder, the ones the search hides included. Only
    a preset's name and category are kept from its file: the rest is read when it is used.

    The rows are indexed by number, so a cell finds its row without walking the list. Each
    listing also ranks its presets by name on the listing thread, so that a sort orders the
    rows in memory by whole numbers, without comparing a single name again. */
class PresetFolderRows
{
public:
    static constexpr int categoryColumn = 1, nameColumn = 2;

    explicit PresetFolderRows (const juce::File& libraryFolder);

    /** Which rows a listing keeps and in which order. */
    struct Query
    {
        /** Empty for no filter; a row is kept when its preset's name contains the text, case ignored. */
        juce::String searchText;
        int sortColumn = nameColumn;
        bool sortForwards = true;
    };

    /** A row of the table: its "ITEM" and the "fileId" that item holds. */
    struct Row
    {
        juce::XmlElement* item;
        int fileId;
    };

    /** A folder as the rows show it: its presets, their files (indexed alike by "fileId")
        and the "DATA" element of their rows, searched and sorted. Made on any thread, as
        it touches nothing but the folder, and then handed to adopt. */
    struct Listing
    {
        juce::File folder;
        std::vector<SysexReader::Summary> presets;
        juce::Array<juce::File> files;
        std::unique_ptr<juce::XmlElement> data;
        /** The children of data, in their order. */
        std::vector<Row> rows;
        /** Each preset's place in the name order, by "fileId"; equal names share a place. */
        std::vector<int> nameRanks;
        /** The sort the rows were put in. */
        int sortColumn = nameColumn;
        bool sortForwards = true;
    };

    /** Lists `folder` for the query; a listing abandoned part way holds what was read so far.
        A folder holding names that are not UTF-8 is told to `toTell`, if given. */
    static Listing list (const juce::File& folder, const Query&, const PresetFolderListing::Abandoned&,
                         UnlistedNames* toTell = nullptr);

    /** The listing becomes the rows, its folder the current one, sorted as the rows are now
        when a sort was asked for while it was read; what they held comes back, for the
        caller to free where it costs nothing. */
    Listing adopt (Listing&&);

    /** Lists `folder` into the rows with the current search and sort. A folder that does not
        exist is not switched to: the rows keep showing the folder before, and false comes back. */
    bool loadData (const juce::File& folder, UnlistedNames* toTell = nullptr);

    /** The search and sort the next listing must follow. */
    Query getQuery() const                          { return { searchText, sortColumn, sortForwards }; }

    /** Lists the current folder again, to show what is on disk now. */
    void reload();

    /** Sorts the rows in memory by the column's "ITEM" attribute (column 1 by category name,
        2 by name), ascending or descending, rows of equal keys in file order, and remembers
        the column for the next listing. */
    void sortOrderChanged (int columnId, bool isForwards);
    /** Remembers the sort for the next listing and leaves the rows as they are. */
    void setSortOrder (int columnId, bool isForwards);

    /** Empty for no filter; a row is kept when its preset's name contains the text, case ignored.
        Applies at the next listing. */
    void setSearchText (const juce::String& text)   { searchText = text; }
    const juce::String& getSearchText() const       { return searchText; }

    int getNumRows() const noexcept                 { return (int) rowIndex.size(); }
    /** Null for a row that does not exist. */
    const juce::XmlElement* getRow (int row) const;
    /** -1 for a row that does not exist. */
    int fileIdOfRow (int row) const;

    juce::String getPresetName (int fileId) const;
    int getCategoryId (int fileId) const;
    juce::File getFile (int fileId) const           { return files[fileId]; }
    bool isListed (int fileId) const noexcept       { return juce::isPositiveAndBelow (fileId, (int) presets.size()); }
    int getNumFiles() const                         { return files.size(); }
    const juce::Array<juce::File>& getFiles() const           { return files; }

    /** Puts what was just written to the file of `fileId` in place of what was listed, so
        cells show it at once; the row itself (and so its place in the sort) waits for the
        next listing. */
    void replaceReader (int fileId, const SysexReader& reader);

    int getSortColumn() const noexcept              { return sortColumn; }
    bool isSortedForwards() const noexcept          { return sortForwards; }

    const juce::File& getCurrentFolder() const      { return currentFolder; }
    const juce::File& getLibraryFolder() const      { return libraryFolder; }
    const juce::XmlElement& getTable() const        { return tableXml; }

    /** The first row whose "path" is one of these, -1 for none. */
    int rowWithPathIn (const juce::StringArray& paths) const;
    /** The rows showing these files. */
    juce::SparseSet<int> rowsOf (const juce::Array<juce::File>& wanted) const;

    /** The "ITEM" attribute a column sorts by: "category", "name", or "" for other columns. */
    static juce::String getAttributeNameForColumnId (int columnId);

    /** The table's own names of the 22 categories; the table never reads the categories file. */
    static const juce::StringArray& builtInCategoryNames();

    /** Orders "ITEM" elements by one attribute in natural order, case ignored: the one order
        of the rows, which the ranks of a listing follow too. */
    struct DataSorter
    {
        DataSorter (const juce::String& attributeToSort, bool forwards);
        int compareElements (const juce::XmlElement* a, const juce::XmlElement* b) const;
        /** Two attribute values in ascending order. */
        static int compareValues (const juce::String& a, const juce::String& b);

        juce::String attributeToSort;
        int direction;
    };

private:
    static juce::XmlElement* makeRow (const Listing&, int fileId, bool withPath);
    static std::vector<int> rankByName (const std::vector<SysexReader::Summary>&);
    /** Orders the rows by the column and relinks "DATA" in that order. */
    static void sortRows (juce::XmlElement& data, std::vector<Row>&, const std::vector<SysexReader::Summary>&,
                          const std::vector<int>& nameRanks, int column, bool forwards);
    /** The place of a category's name among the names; -1 for a category without one. */
    static int categoryRank (int category);

    const juce::File libraryFolder;
    juce::File currentFolder;
    juce::String searchText;
    std::vector<SysexReader::Summary> presets;
    juce::Array<juce::File> files;
    std::vector<int> nameRanks;
    int sortColumn = nameColumn;
    bool sortForwards = true;

    juce::XmlElement tableXml { "TABLE" };
    juce::XmlElement* columnList = nullptr;
    juce::XmlElement* dataList = nullptr;
    /** Row n is child n of "DATA". */
    std::vector<Row> rowIndex;
};
