#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include "LibrarianFileTreeLookAndFeel.h"

/** The folder pane's tree of the library's folders: the framework's file tree with its own
    rows, no open/close buttons and rows that grow with its width. It is the drop target over
    the rows: a drag hovering a row selects that folder, and the pane is told of every drop
    with the row under the pointer. The tree takes no clicks itself, only its rows and its
    scroll bar do, so a click or a drag over the empty area below the rows reaches the pane. */
class FileTreeBrowser : public juce::FileTreeComponent
{
public:
    explicit FileTreeBrowser (juce::DirectoryContentsList& list);
    ~FileTreeBrowser() override;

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
    juce::DirectoryContentsList& contentsList;
    LibrarianFileTreeLookAndFeel look;

private:
    void selectRowAt (int y);
};
