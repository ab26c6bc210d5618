#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include "SysexReader.h"

/** The librarian's preset table: the presets of one folder of the library, the row of the
    loaded preset drawn in amber. */
class PresetsDisplay : public juce::Component
{
public:
    PresetsDisplay();

    /** Re-reads the folder into the table. */
    void reload();
    /** Shows another folder; one that does not exist leaves the table as it was. */
    void loadData (const juce::File& folderToShow);
    /** Copies every preset of copiedFiles into the folder shown, under free names, and
        empties copiedFiles. */
    void pastePresets();
    void sortOrderChanged (int columnId, bool isForwards);

    void paint (juce::Graphics&) override;

    /** The folder shown; the library's own folder at start. */
    juce::File folder;
    /** The row of the loaded preset, -1 for none. */
    std::atomic<int> activeRow { -1 };
    juce::OwnedArray<SysexReader> readers;
    const juce::File& currentFolder { folder };
    /** The rows; the folder pane clears their selection when it shows another folder. */
    juce::TableListBox table;
    /** The table's own clipboard: full paths, emptied by a paste. */
    juce::StringArray copiedFiles;
    /** Bank rows are being dragged over the table. */
    bool bankDragOver = false;
};
