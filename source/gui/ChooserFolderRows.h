#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

class ChooserFilter;
class UnlistedNames;

/** What a file chooser shows of one folder, listed through the checked listing, so that no
    name a folder holds can upset the chooser. */
class ChooserFolderRows
{
public:
    enum class Kind { parent, folder, file };

    struct Row
    {
        juce::String name;
        Kind kind;
    };

    /** True once nobody waits for the listing any more: it then stops at the next name. */
    using Abandoned = std::function<bool()>;

    /** The parent entry ("..", none at the root), then the folders, then the files `filter`
        offers, each group in natural order ignoring case. Hidden entries (a name starting
        with '.') are left out, and so are names that are not UTF-8, which are told to
        `toTell` as every listing tells them. Safe on any thread. */
    static ChooserFolderRows of (const juce::File& folder, const ChooserFilter& filter, UnlistedNames* toTell,
                                 const Abandoned& abandoned = {});

    const std::vector<Row>& getRows() const noexcept   { return rows; }
    const juce::File& getFolder() const noexcept       { return folder; }
    /** False when the folder could not be opened or read to its end. */
    bool wasRead() const noexcept                      { return read; }
    juce::File fileOf (const Row& row) const;
    /** The row of the entry named `name`, or -1. */
    int indexOf (const juce::String& name) const;

private:
    juce::File folder;
    std::vector<Row> rows;
    bool read = false;
};
