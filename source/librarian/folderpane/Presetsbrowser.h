#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include "DataFolder.h"
#include "FileJobRunner.h"
#include "FileTreeBrowser.h"

class PanelLibrarian;
class PresetsDisplay;

/** The librarian's left column: the library's folders as a tree, scanned in the background.
    Choosing a folder makes the preset table list it and is remembered in the settings; each
    folder's menu creates, renames, shows, pastes into and deletes folders; presets, bank
    slots and outside files dropped on a folder (or on the empty area, meaning the library
    itself) are stored there without replacing anything. */
class Presetsbrowser : public juce::Component,
                       public juce::FileBrowserListener,
                       public juce::DragAndDropContainer,
                       public juce::DragAndDropTarget,
                       public juce::FileDragAndDropTarget
{
public:
    /** `librarian` outlives the pane and may still be under construction: the pane reaches
        its tables only once events arrive. Both may be null in a pane shown on its own. Folders
        holding names that are not UTF-8 are told to `unlistedNames`, if given. */
    Presetsbrowser (PanelLibrarian* librarian, juce::PropertiesFile* settings, const juce::File& dataRoot = DataFolder::get(),
                    UnlistedNames* unlistedNames = nullptr);
    ~Presetsbrowser() override;

    static constexpr const char* folderSettingKey = "LibrarianBrowserFolder";
    enum MenuItem { newFolderItem = 1, renameItem, revealItem, deleteItem, pasteItem };

    /** The row menu: "New Folder", "Rename", "Open Folder Location", "Paste" while presets
        were copied, and "Delete" except for the folders named "Factory Presets" and "User". */
    juce::PopupMenu folderMenu (const juce::File& folder) const;
    void folderMenuItemChosen (int item, const juce::File& folder);
    static juce::PopupMenu backgroundMenu();

    //==============================================================================
    // What the librarian page asks of the pane.
    /** Re-reads the folders from the disk. */
    void refreshFolders();
    /** True while the library's own folder is still being read. */
    bool isLoading() const;
    /** Selects the folder, which the preset table then shows; a folder that is not in the
        tree (gone, or outside the library) leaves no folder selected. */
    void selectFolder (const juce::File& folder);
    void deselectAllFolders();
    juce::File getSelectedFolder() const      { return tree->getSelectedFile(); }
    /** The page's sort arrows, whose sort is applied again after every click on a row. */
    void setSortButtons (juce::Button* nameSort, juce::Button* categorySort);
    /** Set by the page: runs its New Folder dialog. */
    std::function<void()> onNewFolder;

    //==============================================================================
    void selectionChanged() override;
    void fileClicked (const juce::File& folder, const juce::MouseEvent&) override;
    void fileDoubleClicked (const juce::File&) override    {}
    void browserRootChanged (const juce::File&) override   {}

    void paint (juce::Graphics&) override                  {}
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override       { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override     { return true; }
    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int x, int y) override;

    //==============================================================================
    juce::TimeSliceThread thread { "thread" };
    FolderTreeList folderList;
    PanelLibrarian* const librarian;
    juce::PropertiesFile* const settings;
    const juce::File dataRoot, libraryFolder;
    /** Made once the list points at the library, so the tree's root is the library. */
    std::unique_ptr<FileTreeBrowser> tree;

private:
    PresetsDisplay* presetTable() const;
    void showFolder (const juce::File& folder);
    void reapplySort();
    void askToRename (const juce::File& folder);
    void renameFolder (const juce::File& folder, const juce::String& typedName);
    /** The editor's file goes with the entry `from` (it, or a folder it lies in) to `to`. */
    void followLoadedFile (const juce::File& from, const juce::File& to);
    void askToDelete (const juce::File& folder);
    void showLibraryIfShownFolderIsGone();
    void storeDroppedItems (const SourceDetails&);
    void storeDroppedFiles (const juce::StringArray& files);
    /** Moves or copies the presets of a preset table's drag into the folder as a file job; the
        editor's file follows a move. */
    void movePresets (const juce::String& description, const juce::File& folder, bool copy);
    /** Runs the work as a file job whose end re-reads the table and names what was not
        stored; `alsoAtTheEnd` runs first, while the pane still exists. */
    void storeInJob (const char* message, FileJobRunner::Work work, std::function<void()> alsoAtTheEnd = nullptr);
    juce::File dropFolder() const;
    void reportNotStored (const juce::StringArray& names);

    juce::Button* nameSortButton = nullptr;
    juce::Button* categorySortButton = nullptr;
};
