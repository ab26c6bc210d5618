#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <atomic>
#include <functional>
#include "DragAndDropTableListBox.h"
#include "PresetFolderLister.h"
#include "PresetFolderRows.h"
#include "TrashOrDelete.h"

class PanelLibrarian;
class PluginAudioProcessor;
class CategoryColumnCustomComponent;
class ValueCustomComponent;

/** The librarian's preset table: the presets of one folder of the library in two columns,
    category and name, searched and sorted by the page's field and arrows. From here presets
    are loaded into the editor and sent to the instrument, renamed, given a category,
    copied, pasted, deleted to the desktop's trash and dragged out; bank rows and files
    dropped here are stored in the folder. No action ever replaces or deletes another file:
    copies take free names, renames create the new name before the old file goes.

    Every action ends by re-reading the folder, so the rows always show what is on disk.
    Folders are read and searched on the table's own listing thread; the rows land from the
    message loop when they are ready, and until then the table shows the rows it had. The
    selected rows follow their presets into the rows that land. A sort orders the rows in
    memory, at once. */
class PresetsDisplay : public juce::Component,
                       public DragAndDropTableListBoxModel,
                       public juce::MultiTimer
{
public:
    static constexpr int categoryColumn = PresetFolderRows::categoryColumn, nameColumn = PresetFolderRows::nameColumn;
    /** One-shot timers: the cell menus open just after the click, the rows follow a delete. */
    static constexpr int nameMenuTimer = 0, categoryMenuTimer = 1, reloadTimer = 2;
    static constexpr int reloadAfterDeleteMs = 200;

    enum class CellMenu { name, category };
    enum MenuItem { changeOrRename = 1, copyItem, pasteItem, revealItem, deleteItem };

    PresetsDisplay (PanelLibrarian* librarian, PluginAudioProcessor* processor);
    /** With the listing thread reading folders as `reading` says; by default as PresetFolderRows::list
        does, telling the processor's UnlistedNames of names left out. */
    PresetsDisplay (PanelLibrarian* librarian, PluginAudioProcessor* processor, PresetFolderLister::Reading reading);
    ~PresetsDisplay() override;

    /** Shows `folder` with the current search text and sort; a folder that does not exist
        leaves the table as it was. */
    void loadData (const juce::File& folder);
    /** Re-reads the folder shown, keeping the search text, the sort and the selected presets. */
    void reload();
    /** A listing asked for has not landed yet. */
    bool isListing() const noexcept   { return lister.isListing(); }

    //==============================================================================
    /** Copies every preset of copiedFiles into the folder shown, under free names (as a file
        job of the page), and empties copiedFiles. */
    void pastePresets();
    /** copiedFiles becomes the files of the selected rows, in row order. */
    void copySelectedPresets();
    /** Gives the preset a new legal name, in the record and as its file name; a name taken
        is refused with a warning, a failure keeps the old file. The loaded preset takes the
        editor's state with it and is loaded and sent again. */
    void setPresetName (int fileId, const juce::String& newName);
    /** A rename typed into a name cell: setPresetName, the rows re-read just after. */
    void nameEdited (int fileId, const juce::String& newName);
    /** Writes the category into the preset's file, read afresh so no save is lost; for the
        loaded preset the stored preset is sent and the editor's preset takes the category. */
    void setCategoryId (int fileId, int categoryId);
    /** Loads the row's preset into the editor and sends it to the instrument's edit buffer. */
    void loadPresetOfRow (int row);
    /** Tints the table while bank rows are dragged over it or the folder pane. */
    void setBankDragOver (bool isOver);

    void enterEditing (ValueCustomComponent* cell);
    void exitEditing();

    static juce::PopupMenu cellMenu (CellMenu);
    /** The delete box's question, naming the first few presets it removes and how many more. */
    static juce::String deleteQuestionFor (const juce::Array<juce::File>& presets);
    static constexpr int namesInDeleteQuestion = 5;
    /** What a chosen item of a cell menu does; 0 (dismissed) does nothing. */
    void cellMenuItemChosen (CellMenu, int item, int fileId);

    //==============================================================================
    juce::String getPresetName (int fileId) const   { return rows.getPresetName (fileId); }
    int getCategoryId (int fileId) const            { return rows.getCategoryId (fileId); }
    int fileIdOfRow (int row) const                 { return rows.fileIdOfRow (row); }
    /** The file of the row's preset; none for a row that does not exist. */
    juce::File fileOfRow (int row) const            { return rows.getFile (fileIdOfRow (row)); }
    /** The "fileId" of a listed file, -1 for a file not listed. */
    int fileIdOf (const juce::File& file) const     { return files.indexOf (file); }
    /** True when file `fileId` is the preset loaded in the editor, still the file it was loaded from. */
    bool rowMatchLoadedFile (int fileId) const;
    /** Asks the editor to rebuild its preset and category selectors. */
    void presetNameHasChanged();
    /** The files of the selected rows, in row order. */
    juce::Array<juce::File> selectedFiles() const;
    /** The files of these rows, in row order; rows without a readable preset are left out. */
    juce::Array<juce::File> filesOfRows (const juce::SparseSet<int>& rowNumbers) const;

    static juce::Colour loadedTextColour()          { return { 175, 128, 9 }; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    int getNumRows() override                       { return rows.getNumRows(); }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool isSelected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    void sortOrderChanged (int columnId, bool isForwards) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool isRowSelected, juce::Component* existing) override;
    int getColumnAutoSizeWidth (int columnId) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    void timerCallback (int timerId) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;
    void itemDragEnter (const SourceDetails&, int row) override;
    void itemDragMove (const SourceDetails&, int row) override;
    void itemDragExit (const SourceDetails&, int row) override;
    void itemDropped (const SourceDetails&, int row) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //==============================================================================
    PanelLibrarian* const librarian;
    PresetFolderRows rows;
    DragAndDropTableListBox table;
    /** The rows' listing: one file per listed preset, indexed by "fileId". */
    const juce::Array<juce::File>& files;
    /** The folder last asked for, which pastes and drops go into, even while its listing is
        still being read. */
    const juce::File& currentFolder;

    /** The table's own clipboard: full paths, emptied by a paste. */
    juce::StringArray copiedFiles;
    /** Kept here for the page, which re-applies it around reselecting its folder. */
    juce::SparseSet<int> savedSelection;
    /** Empty for no filter; applies at the next listing. */
    juce::String searchText;
    /** Bank rows are being dragged over the table. */
    bool bankDragOver = false;
    /** The row the page marks as active; -1 for none. Written from the MIDI thread too. */
    std::atomic<int> activeRow { -1 };
    /** Shared by the name cells, which set its height. */
    juce::Font nameFont;
    /** The cell last clicked; the cell menus act on it. */
    juce::Component::SafePointer<ValueCustomComponent> selectedNameCell;
    juce::Component::SafePointer<CategoryColumnCustomComponent> selectedCategoryCell;

    /** Set by the page: a drop of bank rows has emptied the search, so its field must too. */
    std::function<void()> onSearchCleared;
    /** Set by the page: the sort arrows show the active column. */
    std::function<void (int columnId)> onSortColumnChanged;
    /** Set by the page: bank rows move over the table, keep the tint up until the button is released. */
    std::function<void()> onBankDragMoved;
    /** How a deleted preset goes to the desktop's trash; tests put in what one file system cannot show. */
    TrashOrDelete::MoveToTrash moveToTrash = DesktopTrash::moveToTrash;

private:
    void listCurrentFolder();
    void showListing (PresetFolderRows::Listing&&);
    void showRows();
    void showCellMenu (CellMenu, juce::Component& cell);
    void askToDelete (const juce::Array<juce::File>& presets);
    void deleteEnded();
    void reloadSoon();
    void storeBankSlots (const juce::Array<int>& slots);
    /** Runs the copies into the folder shown as a file job, whose end re-reads the table and
        names what was not copied. */
    void copyInJob (FileJobRunner::Work work);
    void reportNotCopied (const juce::StringArray& names, const juce::File& folder);

    PluginAudioProcessor& processor;
    juce::File folderAskedFor;
    /** The last rename, for the selection to follow its preset to the new name. */
    juce::File renamedFrom, renamedTo;
    // Last, so its thread has stopped before anything it lands in goes.
    PresetFolderLister lister;
};
