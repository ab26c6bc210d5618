#include "FileTreeBrowser.h"

FileTreeBrowser::FileTreeBrowser (FolderTreeList& list)
    : contentsList (list)
{
    setName ("FileTreeBrowser");
    setRootItemVisible (false);
    contentsList.addChangeListener (this);
    rebuild();
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (140, 140, 140));
    setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    setOpenCloseButtonsVisible (false);
    setLookAndFeel (&look);
    setSize (600, 400);

    // Only the rows and the scroll bar take the mouse: the empty area below belongs to the pane.
    setInterceptsMouseClicks (false, true);
    auto* rowsViewport = getViewport();
    rowsViewport->setInterceptsMouseClicks (false, true);

    if (auto* holder = rowsViewport->getViewedComponent()->getParentComponent())
        holder->setInterceptsMouseClicks (false, true);
}

FileTreeBrowser::~FileTreeBrowser()
{
    contentsList.removeChangeListener (this);
    dropRows();
    setLookAndFeel (nullptr);
}

void FileTreeBrowser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuild();

    if (pendingSelection.has_value() && ! contentsList.isStillLoading())
    {
        const auto folder = *pendingSelection;
        pendingSelection.reset();
        setSelectedFile (folder);
    }
}

void FileTreeBrowser::rebuild()
{
    // Every row is made afresh from what was read, as the framework's tree does after a refresh.
    dropRows();
    root = std::make_unique<FolderTreeItem> (*this, contentsList.getRoot());
    setRootItem (root.get());
}

void FileTreeBrowser::dropRows()
{
    // The rows go while the tree still owns them, so it lets go of their components. The tree
    // keeps the component of the row under a held mouse button past a change of root, and
    // would place it again by its row once that row was freed.
    if (root != nullptr)
        root->clearSubItems();

    setRootItem (nullptr);
}

juce::File FileTreeBrowser::getSelectedFile (int index) const
{
    if (auto* item = dynamic_cast<const FolderTreeItem*> (getSelectedItem (index)))
        return item->folder;

    return {};
}

void FileTreeBrowser::setSelectedFile (const juce::File& folder)
{
    if (contentsList.isStillLoading())
    {
        pendingSelection = folder;
        return;
    }

    pendingSelection.reset();
    root->selectFolder (folder);
}

void FileTreeBrowser::sendMouseClickMessage (const juce::File& folder, const juce::MouseEvent& event)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (folder, event); });
}

void FileTreeBrowser::sendSelectionChangeMessage()
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void FileTreeBrowser::setItemHeight (int newHeight)
{
    if (itemHeight == newHeight)
        return;

    itemHeight = newHeight;

    if (auto* item = getRootItem())
        item->treeHasChanged();
}

void FileTreeBrowser::paint (juce::Graphics& g)
{
    if (draggedOverBackground)
        g.fillAll (juce::Colours::lightcoral.withAlpha (0.2f));
}

void FileTreeBrowser::resized()
{
    juce::TreeView::resized();

    if (getWidth() > 0)
        setItemHeight ((int) ((float) designItemHeight / ((float) designWidth / (float) getWidth())));
}

int FileTreeBrowser::rowAt (int y) const
{
    if (auto* item = getItemAt (y))
        return item->getRowNumberInTree();

    return -1;
}

void FileTreeBrowser::selectRowAt (int y)
{
    if (auto* item = getItemAt (y))
        item->setSelected (true, true);
}

void FileTreeBrowser::setItemUseSpecialHighlightColor (bool on)
{
    look.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId,
                    (on ? juce::Colours::lightcoral : juce::Colours::lightyellow).withAlpha (0.2f));
    repaint();
}

void FileTreeBrowser::setIsDraggedOverBackground (bool on)
{
    draggedOverBackground = on;
    repaint();
}

void FileTreeBrowser::itemDragEnter (const SourceDetails&)   { setItemUseSpecialHighlightColor (true); }
void FileTreeBrowser::itemDragMove (const SourceDetails& details)   { selectRowAt (details.localPosition.y); }
void FileTreeBrowser::itemDragExit (const SourceDetails&)    { setItemUseSpecialHighlightColor (false); }

void FileTreeBrowser::itemDropped (const SourceDetails& details)
{
    // The row dropped on is the destination even when no drag move has selected it yet.
    selectRowAt (details.localPosition.y);
    dropRow = rowAt (details.localPosition.y);

    if (onItemsDropped != nullptr)
        onItemsDropped (details);

    setItemUseSpecialHighlightColor (false);
}

void FileTreeBrowser::fileDragEnter (const juce::StringArray&, int, int)   { setItemUseSpecialHighlightColor (true); }
void FileTreeBrowser::fileDragMove (const juce::StringArray&, int, int y)  { selectRowAt (y); }
void FileTreeBrowser::fileDragExit (const juce::StringArray&)              { setItemUseSpecialHighlightColor (false); }

void FileTreeBrowser::filesDropped (const juce::StringArray& files, int, int y)
{
    selectRowAt (y);
    dropRow = rowAt (y);

    if (onFilesDropped != nullptr)
        onFilesDropped (files);

    setItemUseSpecialHighlightColor (false);
}
