/*
 * Builds one tree row per folder node and passes drawing, row height, clicks and selection changes
 * on to the owning browser. Construction recurses through the node's children, so the whole tree
 * of rows exists at once, and selectFolder can find a row without anything having been opened
 * first.
 */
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
    // Walks down by the target's own names, one row per level: asking every row on the way
    // whether the target lies below it costs the whole path again at every level.
    const auto base = folder.getFullPathName();
    const auto path = target.getFullPathName();

    // The added slash keeps /lib/Bass2 from counting as a folder inside /lib/Bass.
    if (path != base && ! path.startsWith (base.endsWithChar ('/') ? base : base + "/"))
        return false;

    auto* item = this;

    // From /lib, the target /lib/Bass/Old leaves /Bass/Old: an empty token, skipped, then Bass and
    // Old.
    for (const auto& name : juce::StringArray::fromTokens (path.substring (base.length()), "/", ""))
    {
        if (name.isEmpty())
            continue;

        item->setOpen (true);
        item = item->subItemNamed (name);

        if (item == nullptr)
            return false;
    }

    // The second argument deselects the other rows first.
    item->setSelected (true, true);
    return true;
}

FolderTreeItem* FolderTreeItem::subItemNamed (const juce::String& name) const
{
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeItem*> (getSubItem (i)); child != nullptr && child->folder.getFileName() == name)
            return child;

    return nullptr;
}
