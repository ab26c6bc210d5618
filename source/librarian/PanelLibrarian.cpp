/*
 * Builds the librarian page, connects its controls to the panes and keeps track of which file and
 * row the loaded sound belongs to. Clicks go to the folder pane, the preset table or transfers,
 * which does the exchange with the instrument and calls back through timers and command messages.
 * Much of the work is delayed by timers: folder reselection, drop highlights and row repaints each
 * have their own id, and the remaining ids go to transfers. The active rows may be stored from any
 * thread, while the lists are refreshed on the message thread.
 */
#include "PanelLibrarian.h"
#include "BinaryData.h"
#include "CheckedDump.h"
#include "Dialogs.h"
#include "ImageStrip.h"
#include "InstrumentMessages.h"
#include "LibrarianLayout.h"
#include "NamedEntry.h"
#include "PluginProcessor.h"
#include "PresetFileName.h"
#include "PresetsDisplay.h"
#include "UnlistedNames.h"

namespace
{
    // The first two digits are the opacity, so the highlight is translucent and the background
    // shows through the selection.
    const juce::Colour searchText { 0xffd29c36 }, searchHighlight { 0x616b6b6b }, searchCaret { 0xffdddddd };

    std::unique_ptr<juce::ImageButton> imageButton()
    {
        return std::make_unique<juce::ImageButton> ("new button");
    }

    /** A push button or toggle of the page's pair of key images, kept inside its bounds. */
    std::unique_ptr<juce::ImageButton> keyButton()
    {
        auto button = imageButton();
        const auto off = ImageStrip::load (BinaryData::pushbutton_rectangle_off_png, BinaryData::pushbutton_rectangle_off_pngSize);
        const auto on = ImageStrip::load (BinaryData::pushbutton_rectangle_on_png, BinaryData::pushbutton_rectangle_on_pngSize);
        // The button keeps its bounds and scales the image into them with its proportions. The
        // last image is shown while the key is pressed and also while it is toggled on, so one
        // pair serves both push buttons and toggles.
        button->setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, on, 1.0f, {});
        return button;
    }

    /** A column's sort arrow: down while off, up while on. */
    std::unique_ptr<juce::ImageButton> sortArrow (const void* upData, int upSize)
    {
        auto button = imageButton();
        const auto down = ImageStrip::load (BinaryData::arrowdownOff_png, BinaryData::arrowdownOff_pngSize);
        button->setImages (false, true, true, down, 1.0f, {}, down, 1.0f, {}, ImageStrip::load (upData, upSize), 1.0f, {});
        return button;
    }

    std::unique_ptr<juce::ImageButton> clearCross()
    {
        auto button = imageButton();
        const auto cross = ImageStrip::load (BinaryData::xLarge_png, BinaryData::xLarge_pngSize);
        // One image serves all three states and only its opacity changes, from 0.6 at rest to 0.7
        // under the mouse and 1.0 when pressed. Unlike the keys, the cross is stretched to fill
        // its bounds.
        button->setImages (false, true, false, cross, 0.6f, {}, cross, 0.7f, {}, cross, 1.0f, {});
        return button;
    }

    /** Invisible, but it takes clicks over its whole area. */
    std::unique_ptr<juce::TextButton> transparentButton()
    {
        auto button = std::make_unique<juce::TextButton> (juce::String());
        button->setName ("new button");
        // Joining all four edges leaves no rounded corners, and the colours below hide the fill,
        // the text and the outline.
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);

        for (const int id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId,
                              (int) juce::TextButton::textColourOffId, (int) juce::TextButton::textColourOnId,
                              (int) juce::ComboBox::outlineColourId })
            button->setColour (id, juce::Colours::transparentBlack);

        return button;
    }

    std::unique_ptr<juce::TextEditor> textField()
    {
        return std::make_unique<juce::TextEditor> ("new text editor");
    }

    void stopAll (juce::MultiTimer& timers, std::initializer_list<int> ids)
    {
        // Stopping a timer that is not running does nothing, so callers can list every id without
        // checking.
        for (const auto id : ids)
            timers.stopTimer (id);
    }
}

// The panes are handed this page while it is still being built. Transfers gets the bank pane by
// reference and reaches the page's timers and messages through the three lambdas, so it depends on
// the page only through them.
PanelLibrarian::PanelLibrarian (PluginAudioProcessor* processorToShow)
    : processor (processorToShow),
      fileJobs (*this, processorToShow->librarianNotices),
      presetsDisplay (&adopt (std::make_unique<PresetsDisplay> (this, processorToShow))),
      autoSend_k (adopt (keyButton())),
      presetsbrowser (&adopt (std::make_unique<Presetsbrowser> (this, processorToShow->settingsFile.get(), processorToShow->dataFolder,
                                                                               &processorToShow->unlistedNames))),
      hardwareBank (&adopt (std::make_unique<HardwareBank> (processorToShow, static_cast<HardwareBank::Listener*> (this)))),
      searchField (adopt (textField())),
      clearSearch_k (adopt (clearCross())),
      categorySort_k (adopt (sortArrow (BinaryData::arrowupOff_png, BinaryData::arrowupOff_pngSize))),
      nameSort_k (adopt (sortArrow (BinaryData::arrowupOff2_png, BinaryData::arrowupOff2_pngSize))),
      importBank_k (adopt (keyButton())),
      exportBank_k (adopt (keyButton())),
      newFolder_k (adopt (keyButton())),
      sharePresets_k (adopt (keyButton())),
      get_k (adopt (keyButton())),
      send_k (adopt (keyButton())),
      folderHeader_k (adopt (transparentButton())),
      panelShare (adopt (std::make_unique<PanelShare> (processorToShow))),
      categoryHeader_k (adopt (imageButton())),
      nameHeader_k (adopt (imageButton())),
      transfers (*processorToShow, *hardwareBank, progressWindow,
                 { [this] (int id, int ms) { startTimer (id, ms); },
                   [this] (int id) { stopTimer (id); },
                   [this] (int command) { postCommandMessage (command); } }),
      hardwareConnected (transfers.hardwareConnected),
      transferCancelled (transfers.transferCancelled),
      restoreRunning (transfers.restoreRunning),
      gettingAllPresets (transfers.gettingAllPresets),
      bankWritten (transfers.bankWritten),
      unlistedNamesToken (processorToShow->unlistedNames.addListener ([] (const juce::File& folder) { Dialogs::showUnlistedNames (folder); }))
{
    // resized() pairs children and layout rows by index; a child too many would read past the
    // table's end.
    jassert (children.size() == (size_t) LibrarianLayout::numRows);
    setName ("Librarian");
    setUpControls();
    setUpSearchField();
    wirePanes();

    background = ImageStrip::load (BinaryData::library_background_png, BinaryData::library_background_pngSize);
    // This calls resized() at once, which walks the children and the lists' viewports, so all
    // panes have to exist by now.
    setSize (designWidth, designHeight);

    // A missing setting leaves the key as it was built. No notification is sent, because that
    // would run autoSendClicked, which saves the setting again and may start a transfer.
    if (processor->settingsFile->getValue ("AutoSend").isNotEmpty())
        autoSend_k.setToggleState (processor->settingsFile->getIntValue ("AutoSend") != 0, juce::dontSendNotification);

    // A click flips these three before onClick runs, so their handlers read the new state from
    // getToggleState.
    for (auto* toggle : { &autoSend_k, &categorySort_k, &nameSort_k })
        toggle->setClickingTogglesState (true);

    panelShare.setVisible (false);
    // The notification runs sortClicked, which gives the table its first sort order, by name. It
    // therefore has to come after setUpControls and wirePanes.
    nameSort_k.setToggleState (true, juce::sendNotification);
    setUpScrollBars();

    // The callback is looked up when the event happens, so the page's owner may set it after
    // construction.
    transfers.onBankOutOfStep = [this] { if (onBankOutOfStep != nullptr) onBankOutOfStep(); };
    transfers.onSelectorsOutdated = [this] { selectorDirty = true; };
}

PanelLibrarian::~PanelLibrarian()
{
    // Listeners come off and timers stop while the controls still exist; searchField is itself one
    // of the children reset below.
    processor->unlistedNames.removeListener (unlistedNamesToken);
    searchField.removeListener (this);
    stopAll (*this, { BankTransfers::askTimer, BankTransfers::readTimer, BankTransfers::saveTimer, BankTransfers::syncPromptTimer,
                      BankTransfers::restoreTimer, BankTransfers::writeTimer, folderReselectTimer, dropHighlightTimer, rowRepaintTimer });

    // Deleted here, front to back, before any member goes. The lists' scroll bars use
    // scrollBarLook, so they must be gone before it is destroyed.
    for (auto& child : children)
        child.reset();
}

void PanelLibrarian::setUpControls()
{
    autoSend_k.onClick = [this] { autoSendClicked(); };
    // Sent as a change, so the field's listener hears of it as it would of typing.
    clearSearch_k.onClick = [this] { searchField.setText ({}, true); };
    categorySort_k.onClick = [this] { sortClicked (categorySort_k); };
    nameSort_k.onClick = [this] { sortClicked (nameSort_k); };
    // The arrow's own click arrives later, as the framework delivers a triggered click.
    categoryHeader_k.onClick = [this] { categorySort_k.triggerClick(); };
    nameHeader_k.onClick = [this] { nameSort_k.triggerClick(); };
    newFolder_k.onClick = [this] { askForNewFolder(); };
    sharePresets_k.onClick = [this] { sharePresets (selectedPresetFiles()); };
    // The folder column's caption is a button too: clicking it clears the folder selection.
    folderHeader_k.onClick = [this] { presetsbrowser->deselectAllFolders(); };

    get_k.onClick = [this] { transfers.get(); };
    send_k.onClick = [this] { transfers.sendModifiedSlots(); };
    importBank_k.onClick = [this] { transfers.importBank(); };
    exportBank_k.onClick = [this] { transfers.exportBank(); };
}

void PanelLibrarian::wirePanes()
{
    presetsbrowser->setSortButtons (&nameSort_k, &categorySort_k);
    // The first item of the folder menus is this page's New Folder.
    presetsbrowser->onNewFolder = [this] { newFolder_k.triggerClick(); };
    // The table has emptied its search and reloaded itself; only the field must follow.
    presetsDisplay->onSearchCleared = [this] { searchField.setText ({}, false); };
    // Each move starts the second afresh, so the highlight is cleared only once the drag has been
    // still or gone that long.
    presetsDisplay->onBankDragMoved = [this] { startTimer (dropHighlightTimer, 1000); };
    presetsDisplay->onSortColumnChanged = [this] (int column) { showActiveSortColumn (column); };
}

void PanelLibrarian::showActiveSortColumn (int column)
{
    // The arrows' brightness is the only record of the column sorted by: the folder pane
    // reads it back to sort a newly chosen folder the same way.
    const bool byCategory = column == PresetsDisplay::categoryColumn;
    categorySort_k.setAlpha (byCategory ? 1.0f : 0.4f);
    nameSort_k.setAlpha (byCategory ? 0.4f : 1.0f);
}

void PanelLibrarian::setUpSearchField()
{
    searchField.setMultiLine (false, true);
    searchField.setReturnKeyStartsNewLine (false);
    searchField.setReadOnly (false);
    searchField.setScrollbarsShown (true);
    searchField.setCaretVisible (true);
    searchField.setPopupMenuEnabled (true);
    searchField.setColour (juce::TextEditor::textColourId, searchText);
    searchField.setColour (juce::TextEditor::highlightColourId, searchHighlight);
    searchField.setColour (juce::TextEditor::highlightedTextColourId, searchText);
    searchField.setColour (juce::CaretComponent::caretColourId, searchCaret);

    for (const int id : { (int) juce::TextEditor::backgroundColourId, (int) juce::TextEditor::outlineColourId,
                          (int) juce::TextEditor::focusedOutlineColourId })
        searchField.setColour (id, juce::Colours::transparentBlack);

    // Emptied silently and before the page listens, so building the field starts no search.
    searchField.setText ({}, false);
    searchField.addListener (this);
}

// The one list of the page's scrolling lists, so that the scroll bars' look and their thickness
// reach the same three.
juce::Array<juce::Viewport*> PanelLibrarian::listViewports() const
{
    return { presetsbrowser->tree->getViewport(), presetsDisplay->table.getViewport(), hardwareBank->table.getViewport() };
}

void PanelLibrarian::setUpScrollBars()
{
    // On the bars only: the lists' cells keep the look they inherit.
    for (auto* viewport : listViewports())
        viewport->getVerticalScrollBar().setLookAndFeel (&scrollBarLook);
}

//==============================================================================
void PanelLibrarian::paint (juce::Graphics& g)
{
    // Scales the design-size artwork to the page, so the printed captions stay in line with the
    // controls that resized() places.
    g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, designWidth, designHeight);
}

void PanelLibrarian::resized()
{
    // Everything is computed afresh from the proportions, so rounding does not build up over
    // repeated resizes. At half size, 720 by 375, get_k lands on x 490, y 21 with 18 by 12 pixels,
    // and the scroll bars are 8 pixels wide.
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->setBounds (LibrarianLayout::boundsOf (LibrarianLayout::rows()[i], getWidth(), getHeight()));

    for (auto* viewport : listViewports())
        viewport->setScrollBarThickness (LibrarianLayout::scrollBarThickness (getWidth()));
}

void PanelLibrarian::autoSendClicked()
{
    // Saved at once, then acted on: switching on sends the slots already modified, switching off
    // sends nothing.
    processor->settingsFile->setValue ("AutoSend", autoSend_k.getToggleState());
    processor->settingsFile->saveIfNeeded();
    autoSync();
}

void PanelLibrarian::sortClicked (juce::Button& arrow)
{
    // Any arrow other than the category's counts as the name column. The arrow's new state gives
    // the direction.
    presetsDisplay->sortOrderChanged (&arrow == &categorySort_k ? PresetsDisplay::categoryColumn : PresetsDisplay::nameColumn,
                                      arrow.getToggleState());
}

void PanelLibrarian::updateSearch()
{
    // The table filters by its own copy of the text, so the copy has to be set before the reload.
    presetsDisplay->searchText = searchField.getText();
    presetsDisplay->reload();
}

//==============================================================================
juce::File PanelLibrarian::newFolderIn (const juce::File& parent, const juce::String& typedName)
{
    const auto name = PresetFileName::fromName (typedName);
    // Text that leaves no usable name gives the parent itself. As that exists, createNewFolder
    // then reports it as an existing folder.
    return name.isEmpty() ? parent : NamedEntry::in (parent, name);
}

void PanelLibrarian::askForNewFolder()
{
    // The answer comes after this method has returned, when the page may be closed, so the
    // callback holds a pointer that turns null with it.
    Dialogs::askForText (newFolderTitle, newFolderPrompt, {}, Dialogs::Look::librarian,
                         [page = juce::Component::SafePointer<PanelLibrarian> (this)] (bool ok, const juce::String& text)
    {
        if (ok && page != nullptr)
            page->createNewFolder (text);
    });
}

void PanelLibrarian::createNewFolder (const juce::String& typedName)
{
    const auto folder = newFolderIn (newFolderParent(), typedName);

    // A plain file of that name also counts as existing and blocks the new folder.
    if (folder.exists())
        Dialogs::showMessage ("Error", folderExistsText);
    else if (! folder.createDirectory())
        Dialogs::showMessage ("Error", "The folder could not be created:\n" + folder.getFullPathName());

    // Refreshed after an error as well. The tree reads its folders in the background, so selecting
    // the remembered one is left to the timer.
    presetsbrowser->refreshFolders();
    startTimer (folderReselectTimer, 200);
}

juce::File PanelLibrarian::newFolderParent() const
{
    const auto selected = presetsbrowser->getSelectedFolder();
    // With nothing selected, or with the selected folder deleted meanwhile, the new folder goes to
    // the top of the library.
    return selected.exists() ? selected : processor->presetsLibraryFolder;
}

//==============================================================================
void PanelLibrarian::display()
{
    // A hidden page skips the reload and has to be displayed again once it is visible.
    if (! isVisible())
        return;

    presetsDisplay->reload();
    presetsbrowser->refreshFolders();
    startTimer (folderReselectTimer, 600);
    hardwareBank->bankStatus_l.setVisible (! hardwareConnected);
    scrollBankToActiveRow();
}

void PanelLibrarian::setRowActive (int bankRow, int presetRow)
{
    // -1 means no active row. Several calls within 100 ms end in one repaint, since each restarts
    // the timer.
    hardwareBank->activeRow = bankRow;
    presetsDisplay->activeRow = presetRow;

    // Any thread may call this: the row is stored at once, the repaint waits for the message thread.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        startTimer (rowRepaintTimer, 100);
    else
        juce::MessageManager::callAsync ([page = juce::Component::SafePointer<PanelLibrarian> (this)]
        {
            if (page != nullptr)
                page->startTimer (rowRepaintTimer, 100);
        });
}

void PanelLibrarian::repaintRowActive()
{
    // The cells read the active rows when they are refreshed: first without them, so every
    // cell that showed one lets go, then with them. A row the MIDI thread stores meanwhile
    // is kept, not overwritten by the one put back.
    const auto refreshWithoutActiveRow = [] (juce::TableListBox& list, std::atomic<int>& activeRow)
    {
        const int row = activeRow.exchange (-1);
        list.updateContent();
        // The row goes back only if the cell still holds -1. If row 12 was taken out and 40 was
        // stored meanwhile, the exchange fails and 40 stays.
        int stillCleared = -1;
        activeRow.compare_exchange_strong (stillCleared, row);
    };

    auto& bank = hardwareBank->table;
    auto& presets = presetsDisplay->table;
    refreshWithoutActiveRow (bank, hardwareBank->activeRow);
    refreshWithoutActiveRow (presets, presetsDisplay->activeRow);

    // This second refresh runs with both active rows back in place, so the cells that should show
    // them pick them up.
    hardwareBank->refreshRows();
    scrollBankToActiveRow();

    presets.updateContent();
    presets.repaint();

    if (presetsDisplay->activeRow != -1)
        scrollPresetsToLoadedFile();
}

void PanelLibrarian::scrollBankToActiveRow()
{
    // A slot is not used as a row number directly. A negative result leaves the table scrolled
    // where it is.
    const int row = hardwareBank->rowOfSlot (hardwareBank->activeRow);

    if (row >= 0)
        hardwareBank->table.scrollToEnsureRowIsOnscreen (row);
}

void PanelLibrarian::scrollPresetsToLoadedFile()
{
    // When the loaded file is not among the rows shown, the negative result becomes 0 and the list
    // goes to its top.
    presetsDisplay->table.scrollToEnsureRowIsOnscreen (juce::jmax (0, rowOfLoadedFile()));
}

int PanelLibrarian::rowOfLoadedFile() const
{
    // Older libraries were kept under the maker's folder spelled without its full stop.
    const auto path = currentFile.getFullPathName();
    // When the path does not contain that folder, both entries are the same and the second changes
    // nothing.
    return presetsDisplay->rows.rowWithPathIn ({ path, path.replace ("Drel Virid Inc.", "Drel Virid Inc") });
}

void PanelLibrarian::timerCallback (int timerId)
{
    // These timers repeat until stopped. The row repaint stops its own before working, while the
    // other two stop only once their condition is met, so they double as retries.
    switch (timerId)
    {
        case folderReselectTimer:   reselectRememberedFolder(); break;
        case dropHighlightTimer:    clearDropHighlight(); break;
        case rowRepaintTimer:       stopTimer (rowRepaintTimer); repaintRowActive(); break;
        default:                    transfers.tick (timerId); break;
    }
}

void PanelLibrarian::reselectRememberedFolder()
{
    // The tree can select only what it has read; the timer fires again meanwhile.
    if (presetsbrowser->isLoading())
        return;

    stopTimer (folderReselectTimer);
    // A setting that is missing or not an absolute path becomes an empty file, which is still
    // passed on as the selection.
    const auto remembered = processor->settingsFile->getValue (Presetsbrowser::folderSettingKey);
    auto& table = presetsDisplay->table;
    // Selecting a folder can disturb the table's selection, so it is saved before and put back
    // after. Without this the chosen presets would be lost each time the page is displayed.
    presetsDisplay->savedSelection = table.getSelectedRows();
    presetsbrowser->selectFolder (juce::File::isAbsolutePath (remembered) ? juce::File (remembered) : juce::File());
    table.setSelectedRows (presetsDisplay->savedSelection, juce::sendNotification);
}

void PanelLibrarian::clearDropHighlight()
{
    // The drag is not over while the button is held: the tint stays until it is released.
    if (juce::ModifierKeys::currentModifiers.isLeftButtonDown())
        return;

    // Reached only with the button up; until then the timer keeps running and checks again every
    // second.
    stopTimer (dropHighlightTimer);
    presetsDisplay->setBankDragOver (false);
    presetsbrowser->tree->setItemUseSpecialHighlightColor (false);
    presetsbrowser->tree->setIsDraggedOverBackground (false);
    presetsbrowser->repaint();
}

//==============================================================================
void PanelLibrarian::sendToPanelSound (SysexReader reader)
{
    // The processor puts the edit-buffer header over the dump's own and sends nothing for an empty one.
    processor->sendToPanelSound (std::move (reader));
}

void PanelLibrarian::sendToPanelSound (const juce::File& presetFile)
{
    // Kept in a local because the reader below gets a pointer into its bytes.
    const auto header = InstrumentMessages::fromText (InstrumentMessages::editBufferHeader);
    const auto dump = CheckedDump::readPresetUnderHeader (presetFile, { header.getRawData(), (size_t) header.getRawDataSize() });
    SysexReader reader;

    // The dump is opened only after it is known to exist. A file that is present but invalid is
    // reported, a missing one is passed over silently, and nothing is sent in either case.
    if (! dump || ! reader.fillPresetFromMemory (*dump))
    {
        if (presetFile.exists())
            Dialogs::showMessage ("Error : Drel Quillatern 52", presetFile.getFullPathName() + "\nis not a valid preset and was not sent.");
        return;
    }

    sendToPanelSound (std::move (reader));
}

void PanelLibrarian::autoSync()
{
    // The only condition is the key's state, so callers can call this after any change without
    // checking it themselves.
    if (autoSend_k.getToggleState())
        transfers.sendModifiedSlots();
}

juce::Array<juce::File> PanelLibrarian::selectedPresetFiles() const
{
    juce::Array<juce::File> selected;
    const auto& rows = presetsDisplay->rows;
    const auto selection = presetsDisplay->table.getSelectedRows();

    // The selection is a set of row numbers. Each row's fileId leads to its file, and a number
    // without a row is skipped.
    for (int i = 0; i < selection.size(); ++i)
        if (const auto* row = rows.getRow (selection[i]))
            selected.add (rows.getFile (row->getIntAttribute ("fileId", 0)));

    return selected;
}

void PanelLibrarian::sharePresets (const juce::Array<juce::File>& selectedPresets)
{
    if (onShowFullWindow != nullptr)
        onShowFullWindow();

    // Emptied before the check, so files from an earlier share do not remain when this one is
    // refused.
    panelShare.filesToShare.clear();

    if (selectedPresets.isEmpty())
        Dialogs::showMessage ("Error", "Please select some presets first !");
    else
        panelShare.showFor (selectedPresets);
}

//==============================================================================
void PanelLibrarian::instrumentPortOpened()
{
    // When the port is opened again while the bank still matches, no new connection is started.
    if (! hardwareBank->bankInSync)
        connectToHardware();
}

void PanelLibrarian::handleCommandMessage (int command)
{
    // Messages posted by transfers, slotArriving and slotWritten arrive here later, on the message
    // thread, and transfers decides what each one means.
    transfers.handleCommand (command);
}

juce::File PanelLibrarian::getBankFolder() const
{
    return hardwareBank->bankFolder;
}

void PanelLibrarian::loadHardwarePreset (int slot)
{
    hardwareBank->loadHardwarePreset (slot);
}

void PanelLibrarian::setCurrentFile (const juce::File& presetFile)
{
    // Path and identity are set together; loadedPresetFile trusts the path only as long as the two
    // agree.
    currentFile = presetFile;
    currentFileIdentity = FileIdentity::of (presetFile);
}

void PanelLibrarian::presetFileWritten (const juce::File& presetFile)
{
    // Writing may put a different file at the same path. Without a fresh identity,
    // loadedPresetFile would no longer recognise it as the loaded one.
    if (presetFile == currentFile)
        currentFileIdentity = FileIdentity::of (presetFile);
}

juce::File PanelLibrarian::loadedPresetFile() const
{
    // Empty when nothing is loaded, or when the loaded file has gone or another has taken its
    // place, so a caller does not take a stranger at that path for the loaded sound.
    return currentFileIdentity && currentFileIdentity->standsAt (currentFile) ? currentFile : juce::File();
}

void PanelLibrarian::loadedFileMovedTo (const juce::File& newPath)
{
    // A rename keeps the file's identity, so only the path changes.
    currentFile = newPath;
    selectorDirty = true;
}

void PanelLibrarian::soundLeftItsFile()
{
    // Forgets the file and both active rows, in contrast to soundIsInNoFile, which keeps the
    // bank's row.
    setCurrentFile ({});
    setRowActive (-1, -1);
    selectorDirty = true;
}

void PanelLibrarian::soundIsInNoFile()
{
    // The bank's row still shows where the instrument is.
    setCurrentFile ({});
    setRowActive (hardwareBank->activeRow, -1);
    selectorDirty = true;
}

void PanelLibrarian::soundMovedToSlot (int slot)
{
    // The swap wrote the slot itself, so what stands there now is the sound's file.
    setCurrentFile (hardwareBank->slotFile (slot));
    selectorDirty = true;
}

void PanelLibrarian::slotArriving (const juce::File& slotFile, const juce::String& presetName)
{
    // Nothing is compared once bankWritten is set, or for a slot that has no file yet.
    if (bankWritten || ! slotFile.existsAsFile())
        return;

    // Only the name stored in the slot file is compared with the arriving one. A difference is
    // posted as a command, so this method returns without waiting for its handling.
    if (SysexReader (slotFile).getPresetName() != presetName)
        postCommandMessage (bankOutOfStepCommand);
}

void PanelLibrarian::slotWritten (int)
{
    // The slot number does not matter here: every written slot posts the same command.
    postCommandMessage (transferEndedCommand);
}
