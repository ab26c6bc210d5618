#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <optional>
#include "FolderTreeItem.h"
#include "FolderTreeList.h"
#include "LibrarianFileTreeLookAndFeel.h"

/** The folder pane's tree of the library's folders: a tree of FolderTreeList's folders (the
    framework's file tree would read the folders through its own iterator) with its own
    rows, no open/close buttons and rows that grow with its width. It is the drop target over
    the rows: a drag hovering a row selects that folder, and the pane is told of every drop
    with the row under the pointer. The tree takes no clicks itself, only its rows and its
    scroll bar do, so a click or a drag over the empty area below the rows reaches the pane. */
class FileTreeBrowser : public juce::TreeView,
                        private juce::ChangeListener
{
public:
    explicit FileTreeBrowser (FolderTreeList& list);
    ~FileTreeBrowser() override;

    /** The selected folder (the tree allows one), or File() for none. */
    juce::File getSelectedFile (int index = 0) const;
    /** Selects the folder once it has been read (with a notification), opening its parents. */
    void setSelectedFile (const juce::File& folder);
    void deselectAllFiles()                             { clearSelectedItems(); }

    void addListener (juce::FileBrowserListener* listener)      { listeners.add (listener); }
    void removeListener (juce::FileBrowserListener* listener)   { listeners.remove (listener); }
    void sendMouseClickMessage (const juce::File& folder, const juce::MouseEvent& event);
    void sendSelectionChangeMessage();

    void setItemHeight (int newHeight);
    int getItemHeight() const noexcept                  { return itemHeight; }

    static constexpr int designWidth = 336, designItemHeight = 27;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override  {}
    void mouseExit (const juce::MouseEvent&) override   {}

    bool isInterestedInDragSource (const SourceDetails&) override   { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int x, int y) override;

    /** The fill of the selected row: coral while a drag is over the rows, else light yellow. */
    void setItemUseSpecialHighlightColor (bool on);
    /** Tints the whole tree coral while a drag hovers the pane's empty area. */
    void setIsDraggedOverBackground (bool on);

    /** The row shown at height y (tree coordinates), -1 below the last row. */
    int rowAt (int y) const;

    /** Told of every drop on the rows (and of the pane's, handed on), with `dropRow` set. */
    std::function<void (const SourceDetails&)> onItemsDropped;
    std::function<void (const juce::StringArray& files)> onFilesDropped;

    /** The row under the pointer at the last drop; -1 for none. */
    int dropRow = -1;
    bool draggedOverBackground = false;
    FolderTreeList& contentsList;
    LibrarianFileTreeLookAndFeel look;

private:
    void selectRowAt (int y);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void rebuild();
    void dropRows();

    std::unique_ptr<FolderTreeItem> root;
    juce::ListenerList<juce::FileBrowserListener> listeners;
    std::optional<juce::File> pendingSelection;
    int itemHeight = 22;
};
