/*
 * Shows the presets of one folder as a table and turns clicks, menus, keys and drops into work on
 * their files. loadData only asks the lister for a folder; the rows change later, when showListing
 * adopts the finished listing on the message thread. Renames and category changes are written at
 * once, while copies and deletes go to the page's file jobs, and most of these paths end in a
 * reload so the table follows the disk. Callbacks that come back later hold a SafePointer, because
 * the table may be gone by then. Files are reached from a row through its fileId, which counts
 * only within the listing that gave it.
 */
#include "PresetsDisplay.h"
#include <optional>
#include "CategoryColumnCustomComponent.h"
#include "ContextMenu.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "EmbeddedFonts.h"
#include "FolderReveal.h"
#include "HardwareBank.h"
#include "NamedEntry.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "PresetCopies.h"
#include "PresetFileName.h"
#include "PresetRename.h"
#include "TrashOrDelete.h"
#include "ValueCustomComponent.h"

namespace
{
    constexpr float designWidth = 561.0f;
    const juce::Colour amberArrow (255, 182, 50);

    /** The list's own cell when it is of the kind wanted, else a new one in its place. */
    template <typename Cell>
    Cell& reusedOrNew (juce::Component* existing, PresetsDisplay& table)
    {
        // The cast also fails for null, so a cell that does not exist yet takes the same path as
        // one of the wrong kind; deleting null does nothing.
        if (auto* cell = dynamic_cast<Cell*> (existing))
            return *cell;

        delete existing;
        return *new Cell (table);
    }

    /** The preset as its file holds it now; the listing may be older than a save since. */
    std::optional<SysexReader> readStored (const juce::File& file)
    {
        // An empty result means the file could not be read as a preset; callers must test for it
        // before they change or write anything.
        SysexReader stored;
        stored.file = file;
        return stored.fillPresetFromFile() ? std::optional<SysexReader> (stored) : std::nullopt;
    }

    /** A listing waits while file jobs work, so it never shows a folder that a copy, move or
        delete is half-way through; the job's end lists the folder again. */
    PresetFolderLister::Reading afterFileJobs (PresetFolderLister::Reading reading, PanelLibrarian* page)
    {
        // Without a page there are no file jobs of its own to wait for, so the reading stays as it
        // was given.
        if (page == nullptr)
            return reading;

        // The original function moves into the new one that replaces it. The wait happens on the
        // listing thread, so the message thread stays free, and it is given the same abandoned
        // test as the read that follows.
        reading.listFolder = [listFolder = std::move (reading.listFolder)]
                             (const juce::File& folder, const PresetFolderRows::Query& query, const PresetFolderListing::Abandoned& abandoned)
        {
            FileJobRunner::waitWhileWorking (abandoned);
            return listFolder (folder, query, abandoned);
        };

        return reading;
    }
}

PresetsDisplay::PresetsDisplay (PanelLibrarian* owner, PluginAudioProcessor* processorToUse)
    : PresetsDisplay (owner, processorToUse, PresetFolderLister::Reading::telling (&processorToUse->unlistedNames))
{
}

PresetsDisplay::PresetsDisplay (PanelLibrarian* owner, PluginAudioProcessor* processorToUse, PresetFolderLister::Reading reading)
    : librarian (owner),
      rows (processorToUse->presetsLibraryFolder),
      files (rows.getFiles()),
      currentFolder (folderAskedFor),
      nameFont (EmbeddedFonts::sans (12.0f)),
      processor (*processorToUse),
      folderAskedFor (rows.getCurrentFolder()),
      lister ([this] (PresetFolderRows::Listing&& listing) { showListing (std::move (listing)); }, afterFileJobs (std::move (reading), owner))
{
    setName ("PresetsDisplay");
    setSize (230, 400);

    table.setModel (this);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setOutlineThickness (1);

    // The columns come from the model's "COLUMNS", so their ids match the ones
    // refreshComponentForCell tests. 50 and 500 are the narrowest and widest a column may get.
    if (const auto* columns = rows.getTable().getChildByName ("COLUMNS"))
        for (const auto* column : columns->getChildIterator())
            table.getHeader().addColumn (column->getStringAttribute ("name"), column->getIntAttribute ("columnId"),
                                         column->getIntAttribute ("width"), 50, 500);

    // The header is hidden but still in use: it holds the column widths that resized sets.
    table.setHeaderHeight (0);
    table.getHeader().setPopupMenuActive (false);
    table.setRowHeight (20);
    table.getViewport()->setScrollBarsShown (true, false);
    table.getVerticalScrollBar().setAutoHide (false);
    table.getViewport()->setScrollBarThickness (14);
    table.setMultipleSelectionEnabled (true);
    addAndMakeVisible (table);
}

PresetsDisplay::~PresetsDisplay()
{
    for (const int timer : { nameMenuTimer, categoryMenuTimer, reloadTimer })
        stopTimer (timer);

    // The cells refer to this table; they go before its members do.
    table.setModel (nullptr);
}

//==============================================================================
void PresetsDisplay::loadData (const juce::File& folder)
{
    // Set before the request is made, because listCurrentFolder takes its query from the rows.
    rows.setSearchText (searchText);

    // A folder that is gone leaves the rows and the folder asked for as they were; only the
    // display is refreshed.
    if (! folder.isDirectory())
        return showRows();

    // Remembered at once, before the listing lands, so a reload or paste in the meantime goes to
    // the new folder.
    folderAskedFor = folder;
    listCurrentFolder();
}

void PresetsDisplay::reload()
{
    loadData (juce::File (currentFolder));
}

void PresetsDisplay::listCurrentFolder()
{
    lister.request (folderAskedFor, rows.getQuery());
}

void PresetsDisplay::showListing (PresetFolderRows::Listing&& listing)
{
    // The selection follows its presets, a renamed one to its new name; a preset no longer
    // listed leaves it. A listing of another folder holds none of them, so it lands with no
    // row selected: row numbers carried over would point at that folder's presets.
    auto selected = selectedFiles();

    // The selection still holds the old file of a preset just renamed, and the new listing has
    // only the new one. If a.syx became b.syx, swapping it here lets rowsOf find the row again.
    for (auto& file : selected)
        if (file == renamedFrom)
            file = renamedTo;

    // One listing uses up the rename; a later file of the old name must not be taken for the
    // renamed preset.
    renamedFrom = renamedTo = juce::File();
    // adopt returns the rows shown until now, and the lister frees them on its own thread.
    lister.throwAway (rows.adopt (std::move (listing)));
    showRows();
    // Set after updateContent in showRows, as the table drops selected rows beyond the row count
    // it knows. Without a notification selectedRowsChanged is not called, so this does not count
    // as the user picking rows.
    table.setSelectedRows (rows.rowsOf (selected), juce::dontSendNotification);
}

void PresetsDisplay::showRows()
{
    table.updateContent();
    repaint();
    presetNameHasChanged();
}

void PresetsDisplay::sortOrderChanged (int columnId, bool isForwards)
{
    // Column 0 means the header has no sort column, so there is nothing to sort by or to report.
    if (columnId == 0)
        return;

    // The rows in memory are sorted, without reading the folder again; a listing on its way
    // lands sorted the same way.
    rows.sortOrderChanged (columnId, isForwards);
    table.updateContent();
    repaint();

    if (onSortColumnChanged != nullptr)
        onSortColumnChanged (columnId);
}

// True only when the file is the page's current one and the page also has a loaded preset file.
// Callers take the answer before they rename or write, while the paths can still be compared.
bool PresetsDisplay::rowMatchLoadedFile (int fileId) const
{
    return juce::isPositiveAndBelow (fileId, files.size()) && files[fileId] == librarian->currentFile
        && librarian->loadedPresetFile() != juce::File();
}

void PresetsDisplay::presetNameHasChanged()
{
    librarian->selectorDirty = true;
}

juce::Array<juce::File> PresetsDisplay::selectedFiles() const
{
    return filesOfRows (table.getSelectedRows());
}

juce::Array<juce::File> PresetsDisplay::filesOfRows (const juce::SparseSet<int>& rowNumbers) const
{
    juce::Array<juce::File> result;

    // A row number without a listed preset is skipped, so the result can be shorter than the
    // selection but holds no empty file.
    for (int i = 0; i < rowNumbers.size(); ++i)
        if (const int fileId = fileIdOfRow (rowNumbers[i]); rows.isListed (fileId))
            result.add (files[fileId]);

    return result;
}

//==============================================================================
void PresetsDisplay::paint (juce::Graphics& g)
{
    if (bankDragOver || isDraggingOver)
        g.fillAll (juce::Colour (240, 128, 128).withAlpha (0.2f));
}

void PresetsDisplay::resized()
{
    table.setBounds (getLocalBounds());

    // The scale below divides by the width, which is 0 before the first layout.
    if (getWidth() < 1)
        return;

    // The sizes are given for a table 561 wide and shrink or grow with it. At a width of 187 the
    // scale is 3, so a row is 6 high and the columns are 60 and 96 wide.
    const float scale = designWidth / (float) getWidth();
    table.setRowHeight ((int) (20.0f / scale));
    table.getHeader().setColumnWidth (categoryColumn, (int) (180.0f / scale));
    table.getHeader().setColumnWidth (nameColumn, (int) (288.0f / scale));
}

void PresetsDisplay::paintRowBackground (juce::Graphics& g, int, int width, int height, bool isSelected)
{
    g.setColour (juce::Colour (169, 169, 169));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);

    if (isSelected)
    {
        g.setColour (juce::Colour (255, 255, 224).withAlpha (0.15f));
        g.fillRect (g.getClipBounds().withX (0).withWidth (width));
    }
}

// The table hands over its existing cell and owns whatever comes back. A cell that is not returned
// must therefore be deleted here, and one that is returned must not be.
juce::Component* PresetsDisplay::refreshComponentForCell (int row, int columnId, bool isRowSelected, juce::Component* existing)
{
    if (rows.getRow (row) == nullptr || (columnId != categoryColumn && columnId != nameColumn))
    {
        delete existing;
        return nullptr;
    }

    if (columnId == categoryColumn)
    {
        auto& cell = reusedOrNew<CategoryColumnCustomComponent> (existing, *this);
        // A reused cell may have served another row before, so its row is set on every refresh;
        // the arrow colour below follows the selection for the same reason.
        cell.setRowAndColumn (row, categoryColumn);
        cell.comboBox.setColour (juce::ComboBox::arrowColourId, isRowSelected ? amberArrow : juce::Colours::transparentBlack);
        return &cell;
    }

    auto& cell = reusedOrNew<ValueCustomComponent> (existing, *this);
    cell.setRowAndColumn (row, nameColumn);
    return &cell;
}

int PresetsDisplay::getColumnAutoSizeWidth (int columnId)
{
    switch (columnId)
    {
        case categoryColumn: return 180;
        case nameColumn:     return 400;
        default:             return 20;
    }
}

//==============================================================================
void PresetsDisplay::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // The click may fall on a row that has no listed preset, and then no cell is remembered.
    if (! rows.isListed (fileIdOfRow (row)))
        return;

    if (columnId == categoryColumn)
    {
        // Each branch clears the other column's cell, so after a click at most one of the two is
        // set and the menu cannot act on a cell from an earlier click.
        selectedNameCell = nullptr;
        selectedCategoryCell = dynamic_cast<CategoryColumnCustomComponent*> (table.getCellComponent (categoryColumn, row));

        if (selectedCategoryCell == nullptr)
            return;

        // The menu opens from timerCallback 10 ms later, once this mouse callback has returned.
        if (event.mods.isPopupMenu())
            startTimer (categoryMenuTimer, 10);
        else if (event.mods.isAltDown() || selectedCategoryCell->isOnArrow (event.getMouseDownX()))
            selectedCategoryCell->openList();
    }
    else if (columnId == nameColumn)
    {
        selectedCategoryCell = nullptr;
        selectedNameCell = dynamic_cast<ValueCustomComponent*> (table.getCellComponent (nameColumn, row));

        if (selectedNameCell == nullptr)
            return;

        if (event.mods.isPopupMenu())
            startTimer (nameMenuTimer, 10);
        else if (event.mods.isAltDown())
            enterEditing (selectedNameCell);
    }
}

void PresetsDisplay::timerCallback (int timerId)
{
    // Each timer is meant to fire once. Stopping it first keeps it from firing again while a menu
    // is open or a reload runs.
    stopTimer (timerId);

    if (timerId == categoryMenuTimer && selectedCategoryCell != nullptr)
        showCellMenu (CellMenu::category, *selectedCategoryCell);
    else if (timerId == nameMenuTimer && selectedNameCell != nullptr)
        showCellMenu (CellMenu::name, *selectedNameCell);
    else if (timerId == reloadTimer)
        reload();
}

juce::PopupMenu PresetsDisplay::cellMenu (CellMenu kind)
{
    const bool isName = kind == CellMenu::name;
    juce::PopupMenu menu;
    // Both menus use the same item numbers; cellMenuItemChosen tells a rename from a category
    // change by the kind.
    menu.addItem (changeOrRename, isName ? "Rename" : "Change Category");
    menu.addItem (copyItem, "Copy");
    menu.addItem (pasteItem, "Paste");
    menu.addItem (revealItem, isName ? "Open File Location" : "Open Folder Location");
    menu.addItem (deleteItem, "Delete");
    return menu;
}

void PresetsDisplay::showCellMenu (CellMenu kind, juce::Component& cell)
{
    // The row is taken now: the menu acts on it even if the rows change while it is open.
    const int row = kind == CellMenu::name ? selectedNameCell->row : selectedCategoryCell->row;
    const int fileId = fileIdOfRow (row);

    // The answer arrives in a callback, so it carries the kind and the fileId along and checks
    // that the table still exists.
    ContextMenu::show (cellMenu (kind), cell, juce::PopupMenu::Options().withTargetComponent (&cell)
                                                                         .withMinimumWidth (100)
                                                                         .withMaximumNumColumns (3),
                       [self = SafePointer<PresetsDisplay> (this), kind, fileId] (int item)
                       {
                           if (self != nullptr)
                               self->cellMenuItemChosen (kind, item, fileId);
                       });
}

void PresetsDisplay::cellMenuItemChosen (CellMenu kind, int item, int fileId)
{
    switch (item)
    {
        case changeOrRename:
            // enterEditing accepts a null cell, so only the category cell needs a test here.
            if (kind == CellMenu::name)
                enterEditing (selectedNameCell);
            else if (selectedCategoryCell != nullptr)
                selectedCategoryCell->openList();
            break;

        // Copy and delete work on all selected rows, not on the fileId the menu was opened for;
        // the argument of deleteKeyPressed is not used.
        case copyItem:   copySelectedPresets(); break;
        case pasteItem:  pastePresets(); break;
        case deleteItem: deleteKeyPressed (-1); break;

        case revealItem:
            // An index out of range gives an empty File, which does not exist as a file, so
            // nothing is shown for it.
            if (files[fileId].existsAsFile())
                FolderReveal::show (files[fileId].getParentDirectory());
            break;

        default: break;
    }
}

void PresetsDisplay::backgroundClicked (const juce::MouseEvent& event)
{
    // Paste is the only item, so no menu appears while nothing has been copied.
    if (! event.mods.isPopupMenu() || copiedFiles.isEmpty())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Paste");
    ContextMenu::show (menu, table, juce::PopupMenu::Options(), [self = SafePointer<PresetsDisplay> (this)] (int item)
    {
        if (self != nullptr && item == 1)
            self->pastePresets();
    });
}

void PresetsDisplay::selectedRowsChanged (int)
{
    // A name being edited belongs to the selection before, so every name cell gives up its clicks
    // when the selection changes.
    exitEditing();
}

void PresetsDisplay::enterEditing (ValueCustomComponent* cell)
{
    // Closes whichever name cell is open first, so no two rows are edited at once; a null cell
    // just ends editing.
    exitEditing();

    if (cell != nullptr)
        cell->startEditing();
}

void PresetsDisplay::exitEditing()
{
    // Rows scrolled out of view have no cell component. getCellComponent gives null for them, the
    // cast keeps it null and the row is skipped.
    for (int row = 0; row < getNumRows(); ++row)
        if (auto* cell = dynamic_cast<ValueCustomComponent*> (table.getCellComponent (nameColumn, row)))
            cell->stopTakingClicks();
}

//==============================================================================
void PresetsDisplay::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    loadPresetOfRow (row);
}

void PresetsDisplay::returnKeyPressed (int lastRowSelected)
{
    loadPresetOfRow (lastRowSelected);
}

void PresetsDisplay::loadPresetOfRow (int row)
{
    const int fileId = fileIdOfRow (row);

    if (! rows.isListed (fileId))
        return;

    const auto file = files[fileId];

    // Loading also remembers the file's folder as the preset selector's folder. A file that
    // holds no preset changes nothing; sending it tells the user so.
    if (processor.loadPreset (file, false))
        librarian->setRowActive (-1, row);

    librarian->sendToPanelSound (file);
}

//==============================================================================
void PresetsDisplay::nameEdited (int fileId, const juce::String& newName)
{
    // The reload follows whether the rename worked or not, so a name that was refused gives way to
    // the one on disk.
    setPresetName (fileId, newName);
    reloadSoon();
}

void PresetsDisplay::reloadSoon()
{
    // Called from a cell's own callback: the rows are re-read once it has returned, as the cell may go.
    juce::MessageManager::callAsync ([self = SafePointer<PresetsDisplay> (this)]
    {
        if (self != nullptr)
            self->reload();
    });
}

// Renames a preset in its file name and in its contents together. The new contents are prepared on
// a copy, PresetRename puts them on disk, and only after it succeeds are the rename remembered and
// the editor brought along. Each failure before that returns early and leaves the table's state as
// it was.
void PresetsDisplay::setPresetName (int fileId, const juce::String& newName)
{
    // An empty legal name stops the rename below, so no file called just ".syx" can come of it.
    const auto legalName = PresetFileName::fromName (newName);

    if (! rows.isListed (fileId) || ! files[fileId].existsAsFile() || legalName.isEmpty())
        return;

    const auto file = files[fileId];
    // The file stays in its folder: the legal name Deep gives Deep.syx beside the old file.
    const auto target = NamedEntry::in (file.getParentDirectory(), legalName + ".syx");
    // Asked before the rename, since the page's current file is compared with the old path.
    const bool loaded = rowMatchLoadedFile (fileId);
    // The loaded preset keeps what was edited in the editor under its new name.
    auto renamed = loaded ? std::optional<SysexReader> (processor.copyOfCurrentPreset()) : readStored (file);

    if (! renamed)
    {
        Dialogs::showMessage ("Error", file.getFileName() + " is not a valid preset and was not renamed.");
        return;
    }

    renamed->setPresetName (legalName);

    switch (PresetRename::rename (file, target, *renamed))
    {
        case PresetRename::Result::taken:
            Dialogs::showMessage ("Warning : Drel Quillatern 52", "This file name is already in use. Please use another name.");
            return;

        case PresetRename::Result::failed:
            Dialogs::showMessage ("Error", file.getFileName() + " could not be renamed; it keeps its name.");
            return;

        case PresetRename::Result::renamed:
            break;
    }

    // Kept for showListing, which moves the selection from the old file to the new one when the
    // next listing lands.
    renamedFrom = file;
    renamedTo = target;

    // The editor still stands for the old file, so the preset is loaded again from its new one
    // before it is sent to the panel.
    if (loaded)
    {
        processor.loadPreset (target, false);
        librarian->sendToPanelSound (processor.copyOfCurrentPreset());
    }

    presetNameHasChanged();
}

void PresetsDisplay::setCategoryId (int fileId, int categoryId)
{
    // Valid categories run from 0 to numCategories - 1; anything else, such as -1 for no choice,
    // writes nothing.
    if (! rows.isListed (fileId) || ! juce::isPositiveAndBelow (categoryId, SysexReader::numCategories))
        return;

    // Read afresh: the file may have been saved from the editor since the folder was listed.
    const auto file = files[fileId];
    const bool loaded = rowMatchLoadedFile (fileId);
    auto stored = readStored (file);

    if (stored)
        stored->setPresetCategory (categoryId);

    // A file that cannot be read and one that cannot be written end alike: the user is told, and
    // the reload puts the listed category back in the cell.
    if (! stored || ! stored->writePresetToFile (file))
    {
        Dialogs::showMessage ("Error", file.getFileName() + " could not be written; its category is unchanged.");
        reloadSoon();
        return;
    }

    // Only after the write succeeded, so the cell does not show a category the file lacks. The row
    // keeps its place in the sort for now.
    rows.replaceReader (fileId, *stored);

    if (loaded)
    {
        librarian->presetFileWritten (file);
        librarian->sendToPanelSound (*stored);
        // Only the category changes in the editor's preset. Putting the stored preset in its place
        // would lose what was edited there and not yet saved.
        processor.editCurrentPreset ([categoryId] (SysexReader& current)
        {
            current.setPresetCategory (categoryId);
            current.fillMemoryFromPreset();
        });
    }
}

//==============================================================================
void PresetsDisplay::copySelectedPresets()
{
    // A new copy replaces the earlier one, and with nothing selected it leaves nothing to paste.
    copiedFiles.clear();

    for (const auto& file : selectedFiles())
        copiedFiles.add (file.getFullPathName());
}

void PresetsDisplay::pastePresets()
{
    // Paths and folder are captured by value: the list is cleared just below, and the user may
    // open another folder while the job works. The presets still go to the folder shown when paste
    // was chosen.
    copyInJob ([paths = copiedFiles, folder = currentFolder] (FileJobSteps& steps)
    {
        return PresetCopies::paste (paths, folder, steps);
    });
    // One copy serves one paste; the background menu then stays away until something is copied
    // again.
    copiedFiles.clear();
}

void PresetsDisplay::copyInJob (FileJobRunner::Work work)
{
    // The folder is kept for the message because the table may show another one when the job ends.
    // The reload lists the folder open at that time, while the report names the one copied into.
    librarian->fileJobs.start (FileJobRunner::copyingMessage, std::move (work),
                               [self = SafePointer<PresetsDisplay> (this), folder = currentFolder] (const juce::StringArray& notCopied)
    {
        if (self == nullptr)
            return;

        self->reload();
        self->reportNotCopied (notCopied, folder);
    });
}

void PresetsDisplay::reportNotCopied (const juce::StringArray& names, const juce::File& folder)
{
    // An empty list means every preset was copied, and no message appears.
    if (! names.isEmpty())
        Dialogs::showMessage ("Error", "These presets could not be copied into " + folder.getFileName() + ":\n\n"
                                           + names.joinIntoString ("\n"));
}

//==============================================================================
void PresetsDisplay::deleteKeyPressed (int)
{
    const auto presets = selectedFiles();

    if (! presets.isEmpty())
        askToDelete (presets);
}

void PresetsDisplay::askToDelete (const juce::Array<juce::File>& presets)
{
    // The files are fixed when the question is asked, so the answer applies to the presets it
    // names even if the selection has changed since.
    Dialogs::askOkCancel ("Warning", deleteQuestionFor (presets),
                          [self = SafePointer<PresetsDisplay> (this), presets] (bool ok)
    {
        if (self == nullptr)
            return;

        // Cancelling takes the same way out as a finished delete: the selection is cleared and the
        // folder is listed again.
        if (! ok)
        {
            self->deleteEnded();
            return;
        }

        // The job ends later still, so the table is checked once more before deleteEnded is called
        // on it.
        TrashOrDelete::run (self->librarian->fileJobs, presets, [self]
        {
            if (self != nullptr)
                self->deleteEnded();
        }, self->moveToTrash);
    });
}

juce::String PresetsDisplay::deleteQuestionFor (const juce::Array<juce::File>& presets)
{
    juce::StringArray names;

    // Names only the first few files so the dialog stays small. With five presets more than
    // namesInDeleteQuestion, the list ends in "and 5 more".
    for (int i = 0; i < juce::jmin (presets.size(), namesInDeleteQuestion); ++i)
        names.add (presets[i].getFileName());

    if (const int more = presets.size() - names.size(); more > 0)
        names.add ("and " + juce::String (more) + " more");

    return "The selected preset/s will be deleted.\n\n" + names.joinIntoString ("\n") + "\n\nAre you sure ?";
}

void PresetsDisplay::deleteEnded()
{
    // Cleared before the reload, so showListing has no deleted files to look for.
    table.deselectAllRows();
    // A moment for the desktop's trash to settle, without holding up the message thread.
    startTimer (reloadTimer, reloadAfterDeleteMs);
}

//==============================================================================
juce::var PresetsDisplay::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    // The description is text made from the files of the dragged rows, so a drop target needs no
    // row numbers of this table.
    return DragDescription::forPresets (filesOfRows (selectedRows));
}

void PresetsDisplay::setBankDragOver (bool isOver)
{
    bankDragOver = isOver;
    repaint();
}

void PresetsDisplay::itemDragEnter (const SourceDetails& details, int)
{
    // Other drags can pass over the table too; only one from the hardware bank tints it.
    if (DragDescription::sourceOf (details.description.toString()) == DragDescription::Source::hardwareBank)
        setBankDragOver (true);
}

void PresetsDisplay::itemDragMove (const SourceDetails& details, int)
{
    if (DragDescription::sourceOf (details.description.toString()) != DragDescription::Source::hardwareBank)
        return;

    // Set again on each move, so the tint also returns if the drag was marked as gone while still
    // over the table.
    setBankDragOver (true);

    if (onBankDragMoved != nullptr)
        onBankDragMoved();
}

void PresetsDisplay::itemDragExit (const SourceDetails&, int)
{
    setBankDragOver (false);
}

void PresetsDisplay::itemDropped (const SourceDetails& details, int)
{
    // Dropped presets land in the folder and take their place in the sort, so the row under
    // the mouse does not matter.
    librarian->setRowActive (librarian->hardwareBank->activeRow, -1);
    setBankDragOver (false);

    const auto description = details.description.toString();

    // A drop from any other source ends here, with the tint cleared and nothing stored.
    if (DragDescription::sourceOf (description) == DragDescription::Source::hardwareBank)
        storeBankSlots (DragDescription::bankRows (description, HardwareBank::numSlots));
}

void PresetsDisplay::storeBankSlots (const juce::Array<int>& slots)
{
    // The stored presets must show, whatever the search was.
    searchText.clear();

    // Lets the owner of the search box empty it as well; the rows take the cleared text at the
    // reload that ends the job.
    if (onSearchCleared != nullptr)
        onSearchCleared();

    // The slots are read from the bank here, while the capture is made, so the job works on its
    // own copy and does not touch the bank component.
    copyInJob ([toStore = PresetCopies::slotsToStore (*librarian->hardwareBank, slots), folder = currentFolder] (FileJobSteps& steps)
    {
        return PresetCopies::storeSlots (toStore, folder, steps);
    });
}

void PresetsDisplay::filesDropped (const juce::StringArray& paths, int, int)
{
    librarian->setRowActive (librarian->hardwareBank->activeRow, -1);
    // The position of the drop is ignored, as the sort decides where the new rows appear. Paths
    // and folder are captured by value because the job outlives this call.
    copyInJob ([paths, folder = currentFolder] (FileJobSteps& steps)
    {
        return PresetCopies::storeDroppedFiles (paths, folder, steps);
    });
}
