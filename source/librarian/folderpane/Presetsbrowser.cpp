/*
 * Connects the folder tree to the preset table, the settings and the file jobs. A selection in the
 * tree loads that folder into the table and remembers it in the settings; with no selection the
 * table shows the whole library's folder. Drops on the rows or on the empty area both come back
 * through the tree's callbacks, which pick a target folder and hand the copying or moving to a
 * job. Menus, dialogs and jobs answer later, so their callbacks hold a SafePointer and check it
 * before touching the pane.
 */
#include "Presetsbrowser.h"
#include "ContextMenu.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "FolderDrops.h"
#include "FolderRename.h"
#include "FolderReveal.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "PresetCopies.h"
#include "PresetFolderRows.h"
#include "PresetsDisplay.h"
#include "TrashOrDelete.h"

namespace
{
    /** Folders the librarian's own content lives in: they can be renamed but not deleted. */
    bool isProtected (const juce::File& folder)
    {
        // Only the name is compared, so a folder called User is protected at whatever depth it
        // lies.
        return folder.getFileName() == "Factory Presets" || folder.getFileName() == "User";
    }

    /** Window managers on Linux take Alt-drags for themselves, so Control asks for a copy too. */
    bool copyRequested()
    {
        const auto mods = juce::ModifierKeys::getCurrentModifiers();
        return mods.isAltDown() || mods.isCtrlDown();
    }
}

Presetsbrowser::Presetsbrowser (PanelLibrarian* page, juce::PropertiesFile* settingsFile, const juce::File& root,
                                UnlistedNames* unlistedNames)
    : folderList (thread, unlistedNames),
      librarian (page),
      settings (settingsFile),
      dataRoot (root),
      libraryFolder (DataFolder::presetsLibrary (root))
{
    setName ("Presetsbrowser");
    // Made before the list is pointed at it, so that a first start has a folder to read.
    libraryFolder.createDirectory();
    folderList.setDirectory (libraryFolder);

    // Rows made before the tree opens by default would stay closed, so the scan starts only
    // once the tree is set up.
    tree = std::make_unique<FileTreeBrowser> (folderList);
    tree->setDefaultOpenness (true);
    addAndMakeVisible (*tree);
    setSize (600, 400);
    tree->addListener (this);
    auto* treeViewport = tree->getViewport();
    treeViewport->setScrollBarsShown (true, false, false, false);
    treeViewport->setScrollBarThickness (14);
    treeViewport->getVerticalScrollBar().setAutoHide (false);
    tree->look.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colours::lightyellow.withAlpha (0.15f));

    // Both callbacks hold a bare `this`, which works because the pane owns the tree that calls
    // them.
    tree->onItemsDropped = [this] (const SourceDetails& details) { storeDroppedItems (details); };
    tree->onFilesDropped = [this] (const juce::StringArray& files) { storeDroppedFiles (files); };
    thread.startThread (juce::Thread::Priority::low);
}

Presetsbrowser::~Presetsbrowser()
{
    tree->removeListener (this);
}

// Null when the pane was made without a librarian or the librarian has no table, so callers test
// the result before using it.
PresetsDisplay* Presetsbrowser::presetTable() const
{
    return librarian != nullptr ? librarian->presetsDisplay : nullptr;
}

//==============================================================================
void Presetsbrowser::refreshFolders()
{
    folderList.refresh();
}

bool Presetsbrowser::isLoading() const
{
    return folderList.isStillLoading();
}

void Presetsbrowser::selectFolder (const juce::File& folder)
{
    // The framework's tree keeps its old selection when it cannot find the folder asked for.
    if (! folder.isDirectory() || ! folder.isAChildOf (libraryFolder))
    {
        deselectAllFolders();
        return;
    }

    tree->setSelectedFile (folder);

    // JUCE keeps the old selection while a sub-folder is still being read and selects the
    // folder itself once it is read; until then nothing stale stays selected.
    if (getSelectedFolder() != folder)
        deselectAllFolders();
}

void Presetsbrowser::deselectAllFolders()
{
    tree->deselectAllFiles();
}

void Presetsbrowser::setSortButtons (juce::Button* nameSort, juce::Button* categorySort)
{
    nameSortButton = nameSort;
    categorySortButton = categorySort;
}

//==============================================================================
void Presetsbrowser::selectionChanged()
{
    const auto folder = getSelectedFolder();
    showFolder (folder == juce::File() ? libraryFolder : folder);

    // With nothing selected, `folder` is File() and no directory, so clearing the selection leaves
    // the remembered folder alone. A click on the empty area forgets it explicitly in mouseDown.
    if (folder.isDirectory() && settings != nullptr)
        settings->setValue (folderSettingKey, folder.getFullPathName());
}

void Presetsbrowser::showFolder (const juce::File& folder)
{
    if (auto* table = presetTable())
    {
        // The list keeps its selection by row number; left in place, it would mark unrelated
        // presets of the folder loaded next.
        table->table.deselectAllRows();
        table->loadData (folder);
    }
}

void Presetsbrowser::fileClicked (const juce::File& folder, const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        // The framework has selected the clicked row already: the menu opens beside it.
        juce::Rectangle<int> row;

        // An item's position covers its open sub-folders as well, so the height is cut to one row;
        // otherwise the menu would open beside the whole branch.
        if (auto* item = tree->getSelectedItem (0))
            row = tree->localAreaToGlobal (item->getItemPosition (true).withHeight (tree->getItemHeight()));

        // The folder is captured by value: the choice acts on the row that was clicked, even if
        // the selection has changed by the time it is made.
        ContextMenu::show (folderMenu (folder), *this, juce::PopupMenu::Options().withTargetScreenArea (row),
                           [pane = juce::Component::SafePointer<Presetsbrowser> (this), folder] (int item)
        {
            if (pane != nullptr)
                pane->folderMenuItemChosen (item, folder);
        });
    }
    else if (event.mods.isCommandDown())
    {
        deselectAllFolders();

        if (auto* table = presetTable())
            table->reload();
    }

    reapplySort();
}

// Reads the current sorting from the two buttons: the more opaque one names the column and its
// toggle state goes along with it. With alphas of 1.0 for name and 0.5 for category the table
// sorts by name; equal alphas give category.
void Presetsbrowser::reapplySort()
{
    auto* table = presetTable();

    if (table == nullptr || nameSortButton == nullptr || categorySortButton == nullptr)
        return;

    if (nameSortButton->getAlpha() > categorySortButton->getAlpha())
        table->sortOrderChanged (PresetFolderRows::nameColumn, nameSortButton->getToggleState());
    else
        table->sortOrderChanged (PresetFolderRows::categoryColumn, categorySortButton->getToggleState());
}

juce::PopupMenu Presetsbrowser::folderMenu (const juce::File& folder) const
{
    juce::PopupMenu menu;
    menu.addItem (newFolderItem, "New Folder");
    menu.addItem (renameItem, "Rename");
    menu.addItem (revealItem, "Open Folder Location");

    // Paste is offered only while the table holds copied files, so the menu is built afresh for
    // each click.
    if (auto* table = presetTable(); table != nullptr && ! table->copiedFiles.isEmpty())
        menu.addItem (pasteItem, "Paste");

    if (! isProtected (folder))
        menu.addItem (deleteItem, "Delete");

    return menu;
}

juce::PopupMenu Presetsbrowser::backgroundMenu()
{
    juce::PopupMenu menu;
    menu.addItem (newFolderItem, "New Folder");
    return menu;
}

void Presetsbrowser::folderMenuItemChosen (int item, const juce::File& folder)
{
    switch (item)
    {
        case newFolderItem:  if (onNewFolder != nullptr) onNewFolder(); break;
        case renameItem:     askToRename (folder); break;
        case revealItem:     FolderReveal::show (folder); break;
        case pasteItem:      if (auto* table = presetTable()) table->pastePresets(); break;
        // Tested again here, so that the item number alone cannot start the deletion of a
        // protected folder.
        case deleteItem:     if (! isProtected (folder)) askToDelete (folder); break;
        default:             break;
    }
}

//==============================================================================
void Presetsbrowser::askToRename (const juce::File& folder)
{
    Dialogs::askForText ("Rename Folder", "Please enter a new name :", folder.getFileName(), Dialogs::Look::librarian,
                         [pane = juce::Component::SafePointer<Presetsbrowser> (this), folder] (bool ok, const juce::String& text)
    {
        if (pane == nullptr)
            return;

        if (ok)
            pane->renameFolder (folder, text);

        // Done after a cancel or a refused name too, so the tree shows what is on disk now.
        // renameFolder relies on this and does not refresh by itself.
        pane->refreshFolders();
    });
}

void Presetsbrowser::renameFolder (const juce::File& folder, const juce::String& typedName)
{
    // Worked out before the rename, by the same function the rename uses: the message needs the
    // name that was refused, and the steps at the end need the new path.
    const auto target = FolderRename::targetFor (folder, typedName);

    switch (FolderRename::rename (folder, typedName))
    {
        case FolderRename::Result::unchanged:
            return;
        case FolderRename::Result::taken:
            Dialogs::showMessage ("Error", target.getFileName() + " already exists there, so the folder keeps its name.");
            return;
        case FolderRename::Result::failed:
            Dialogs::showMessage ("Error", folder.getFileName() + " could not be renamed.");
            return;
        case FolderRename::Result::renamed:
            break;
    }

    // The table, the remembered folder and the editor's file follow the folder to its new name.
    followLoadedFile (folder, target);

    // A table showing a folder elsewhere gets its own path back from followed() and simply loads
    // it again.
    if (auto* table = presetTable())
        table->loadData (FolderRename::followed (table->currentFolder, folder, target));

    if (settings != nullptr)
    {
        const auto remembered = settings->getValue (folderSettingKey);

        // The setting may be empty, as mouseDown leaves it, and juce::File must be given an
        // absolute path.
        if (juce::File::isAbsolutePath (remembered))
            settings->setValue (folderSettingKey, FolderRename::followed (juce::File (remembered), folder, target).getFullPathName());
    }
}

// Serves both a renamed folder and a single moved preset. When `from` is the loaded file itself,
// followed() gives `to`; when it is a folder above it, the rest of the path is kept. An unchanged
// path means the file was not affected, and the librarian is not told.
void Presetsbrowser::followLoadedFile (const juce::File& from, const juce::File& to)
{
    if (librarian == nullptr)
        return;

    if (const auto followed = FolderRename::followed (librarian->currentFile, from, to); followed != librarian->currentFile)
        librarian->loadedFileMovedTo (followed);
}

void Presetsbrowser::askToDelete (const juce::File& folder)
{
    Dialogs::askOkCancel ("Warning", "\nThe selected folder will be deleted.\n\nAre you sure  ?",
                          [pane = juce::Component::SafePointer<Presetsbrowser> (this), folder] (bool ok)
    {
        if (pane == nullptr || ! ok || pane->librarian == nullptr)
            return;

        TrashOrDelete::run (pane->librarian->fileJobs, { folder }, [pane]
        {
            // Checked a second time because the pane may have been closed while the job ran.
            if (pane == nullptr)
                return;

            pane->refreshFolders();
            pane->showLibraryIfShownFolderIsGone();
        });
    });
}

// Asks the disk instead of comparing with the deleted folder. That covers a shown folder that lay
// deeper inside the deleted one, and keeps the table as it is when the deletion did not happen.
void Presetsbrowser::showLibraryIfShownFolderIsGone()
{
    if (auto* table = presetTable(); table != nullptr && ! table->currentFolder.isDirectory())
        showFolder (libraryFolder);
}

//==============================================================================
void Presetsbrowser::resized()
{
    tree->setBounds (getLocalBounds().reduced (1));
}

void Presetsbrowser::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        ContextMenu::show (backgroundMenu(), *this, juce::PopupMenu::Options(),
                           [pane = juce::Component::SafePointer<Presetsbrowser> (this)] (int item)
        {
            if (pane != nullptr && item == newFolderItem && pane->onNewFolder != nullptr)
                pane->onNewFolder();
        });
        // Leaves before the lines below, so opening the menu keeps both the selection and the
        // remembered folder.
        return;
    }

    deselectAllFolders();

    if (settings != nullptr)
        settings->setValue (folderSettingKey, juce::String());
}

//==============================================================================
void Presetsbrowser::itemDragEnter (const SourceDetails&)
{
    // With no row selected, dropFolder() gives the library folder, which is where a drop on the
    // empty area belongs.
    deselectAllFolders();
    tree->setIsDraggedOverBackground (true);
}

void Presetsbrowser::itemDragMove (const SourceDetails&)   { tree->setIsDraggedOverBackground (true); }
void Presetsbrowser::itemDragExit (const SourceDetails&)   { tree->setIsDraggedOverBackground (false); }

void Presetsbrowser::itemDropped (const SourceDetails& details)
{
    // The tree sets dropRow and calls onItemsDropped, so this drop ends in storeDroppedItems just
    // like one on a row.
    tree->itemDropped (details);
    tree->setIsDraggedOverBackground (false);
}

void Presetsbrowser::fileDragEnter (const juce::StringArray&, int, int)
{
    deselectAllFolders();
    tree->setIsDraggedOverBackground (true);
}

void Presetsbrowser::fileDragMove (const juce::StringArray&, int, int)   { tree->setIsDraggedOverBackground (true); }
void Presetsbrowser::fileDragExit (const juce::StringArray&)             { tree->setIsDraggedOverBackground (false); }

void Presetsbrowser::filesDropped (const juce::StringArray& files, int x, int y)
{
    tree->filesDropped (files, x, y);
    tree->setIsDraggedOverBackground (false);
}

// Valid at the moment of a drop, since it reads dropRow and the current selection. With Bass
// selected, dropRow 3 gives Bass, while dropRow -1 gives the library folder although Bass is still
// selected.
juce::File Presetsbrowser::dropFolder() const
{
    const auto selected = getSelectedFolder();
    return tree->dropRow < 0 || ! selected.isDirectory() ? libraryFolder : selected;
}

void Presetsbrowser::storeDroppedItems (const SourceDetails& details)
{
    auto* table = presetTable();

    // A table can only come from a librarian, so `librarian` needs no test of its own here.
    if (table == nullptr || librarian->hardwareBank == nullptr)
        return;

    const auto description = details.description.toString();

    switch (DragDescription::sourceOf (description))
    {
        case DragDescription::Source::presetTable:
            // The modifier keys are read now, at the drop; by the time the job runs they may have
            // been released.
            movePresets (description, dropFolder(), copyRequested());
            tree->setMouseCursor (juce::MouseCursor::NormalCursor);
            break;

        case DragDescription::Source::hardwareBank:
        {
            // The drag names slots; the bank's rows skip the slots it has no file for.
            const auto selected = getSelectedFolder();
            // Unlike presets, slots dropped with no folder selected go to the folder the table is
            // showing, not to the library folder.
            const auto folder = selected.isDirectory() ? selected : table->currentFolder;
            const auto slots = PresetCopies::slotsToStore (*librarian->hardwareBank,
                                                           DragDescription::bankRows (description, HardwareBank::numSlots));
            storeInJob (FileJobRunner::copyingMessage, [slots, folder] (FileJobSteps& steps)
            {
                return PresetCopies::storeSlots (slots, folder, steps);
            });
            break;
        }

        case DragDescription::Source::other:
            break;
    }

    table->setBankDragOver (false);
}

void Presetsbrowser::movePresets (const juce::String& description, const juce::File& folder, bool copy)
{
    // The library path is captured by value because the work runs apart from the pane and may
    // outlast it. For a copy the `moved` callback is never called, so the editor keeps its file.
    storeInJob (copy ? FileJobRunner::copyingMessage : FileJobRunner::movingMessage,
                [description, library = libraryFolder, folder, copy, pane = juce::Component::SafePointer<Presetsbrowser> (this)]
                (FileJobSteps& steps)
    {
        // Reading the drag looks at each file, so it is part of the job too.
        return FolderDrops::movePresets (DragDescription::presetFiles (description, library), folder, copy, steps,
                                         [pane] (const juce::File& from, const juce::File& to)
        {
            // The editor's file follows each move as it happens, so a SAVE meanwhile goes
            // where the preset now lies.
            juce::MessageManager::callAsync ([pane, from, to]
            {
                if (pane != nullptr)
                    pane->followLoadedFile (from, to);
            });
        });
    });
}

// Needs a librarian, which it uses without a test; the drop handlers return earlier when there is
// no table. The work returns the names it could not store, and the closing callback reports them
// once the table is up to date.
void Presetsbrowser::storeInJob (const char* message, FileJobRunner::Work work, std::function<void()> alsoAtTheEnd)
{
    librarian->fileJobs.start (message, std::move (work),
                               [pane = juce::Component::SafePointer<Presetsbrowser> (this), alsoAtTheEnd] (const juce::StringArray& notStored)
    {
        // This must stay ahead of alsoAtTheEnd, which may use the pane through a bare `this`, as
        // the one from storeDroppedFiles does.
        if (pane == nullptr)
            return;

        if (alsoAtTheEnd != nullptr)
            alsoAtTheEnd();

        if (auto* table = pane->presetTable())
            table->reload();

        pane->reportNotStored (notStored);
    });
}

void Presetsbrowser::storeDroppedFiles (const juce::StringArray& files)
{
    auto* table = presetTable();

    if (table == nullptr)
        return;

    table->setBankDragOver (false);

    // dropFolder() is evaluated while the capture is made, so the job keeps the folder of this
    // drop even if another row is selected while it runs.
    storeInJob (FileJobRunner::copyingMessage, [files, folder = dropFolder()] (FileJobSteps& steps)
    {
        return FolderDrops::copyOutsideFiles (files, folder, steps);
    }, [this] { refreshFolders(); });
}

void Presetsbrowser::reportNotStored (const juce::StringArray& names)
{
    // The entries may be notes as well as plain file names, so each stands on a line of its own.
    // Files left over after a cancel are not among them.
    if (! names.isEmpty())
        Dialogs::showMessage ("Error", "These could not be stored here (folders are not copied):\n\n" + names.joinIntoString ("\n"));
}
