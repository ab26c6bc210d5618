#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "FolderTreeList.h"

class FileTreeBrowser;

/** One folder row of the folder pane's tree, with its sub-folders as its own items. Clicks
    and selection changes are told to the tree's listeners, as the framework's file tree does. */
class FolderTreeItem : public juce::TreeViewItem
{
public:
    FolderTreeItem (FileTreeBrowser& owner, const FolderTreeList::Node& node);

    bool mightContainSubItems() override                { return true; }
    juce::String getUniqueName() const override         { return folder.getFullPathName(); }
    juce::String getAccessibilityName() override        { return folder.getFileName(); }
    int getItemHeight() const override;

    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;

    /** Selects the item of `target` below this one, opening the items on the way. */
    bool selectFolder (const juce::File& target);

    const juce::File folder;

private:
    FolderTreeItem* subItemNamed (const juce::String& name) const;

    FileTreeBrowser& owner;
};
