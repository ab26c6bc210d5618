#include "FolderTreeItem.h"
#include "FileTreeBrowser.h"

FolderTreeItem::FolderTreeItem (FileTreeBrowser& tree, const FolderTreeList::Node& node)
    : folder (node.folder), owner (tree)
{
    for (const auto& child : node.children)
        addSubItem (new FolderTreeItem (tree, child));
}

int FolderTreeItem::getItemHeight() const
{
    return owner.getItemHeight();
}

void FolderTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    owner.look.drawFolderRow (g, width, height, folder.getFileName(), isSelected(), owner);
}

void FolderTreeItem::itemClicked (const juce::MouseEvent& event)
{
    owner.sendMouseClickMessage (folder, event);
}

void FolderTreeItem::itemSelectionChanged (bool)
{
    owner.sendSelectionChangeMessage();
}

bool FolderTreeItem::selectFolder (const juce::File& target)
{
    if (folder == target)
    {
        setSelected (true, true);
        return true;
    }

    if (! target.isAChildOf (folder))
        return false;

    setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeItem*> (getSubItem (i)); child != nullptr && child->selectFolder (target))
            return true;

    return false;
}
