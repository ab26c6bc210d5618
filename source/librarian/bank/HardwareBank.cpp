#include "HardwareBank.h"
#include "BankDump.h"
#include "BankPresetDrop.h"
#include "BankRowSwap.h"
#include "ContextMenu.h"
#include "DataFolder.h"
#include "Dialogs.h"
#include "DragDescription.h"
#include "DrelConverters.h"
#include "EmbeddedFonts.h"
#include "HardwareBankScrollIfNeeded.h"
#include "HardwareBankValueCustomComponent.h"
#include "ModifiedRows.h"
#include "PluginProcessor.h"
#include "WriteHardwareBankToDisk.h"

namespace
{
    constexpr int bankNumParameterId = 174;   // BankNum: the bank of the loaded slot, 16 slots a bank
    constexpr int slotColumn = 1, nameColumn = 2;
    constexpr int renameItem = 1;
    /** Where an earlier version kept the marks, in each program's settings file. */
    constexpr const char* oldMarksKey = "modifiedRows";
    const juce::String dropErrorText ("Couldn't copy file.\n\nPlease click the GET button to have the library synced "
                                      "with your Quillatern 52, then try again.");

    juce::File createdBankFolder()
    {
        const auto folder = DataFolder::hardwareBank();
        WriteHardwareBankToDisk::tidyAfterCrash (folder);
        folder.createDirectory();
        return folder;
    }

    int slotNamedBy (const juce::File& file)
    {
        const auto name = file.getFileName();

        if (name.length() != 7 || ! name.endsWithIgnoreCase (".syx") || ! name.substring (0, 3).containsOnly ("0123456789"))
            return -1;

        const int slot = name.substring (0, 3).getIntValue();
        return slot < HardwareBank::numSlots ? slot : -1;
    }
}

HardwareBank::HardwareBank (PluginAudioProcessor* processorToUse, Listener* listenerToTell)
    : bankFolder (createdBankFolder()), sharedMarks (bankFolder), cellFont (EmbeddedFonts::sans (12.0f)), italicFont (EmbeddedFonts::italic (12.0f)),
      scrollIfNeeded (std::make_unique<ScrollIfNeeded> (*this)), processor (processorToUse), listener (listenerToTell)
{
    setName ("HardwareBank");
    table.setModel (this);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setOutlineThickness (1);
    table.getHeader().addColumn ("ID", slotColumn, 70, 30, 400);
    table.getHeader().addColumn ("name", nameColumn, 288, 50, 400);
    table.setHeaderHeight (0);
    table.setMultipleSelectionEnabled (true);
    table.getVerticalScrollBar().setAutoHide (true);
    table.getVerticalScrollBar().setSize (14, 0);
    addAndMakeVisible (table);

    bankStatus_l.setName ("new label");
    bankStatus_l.setText ("HARDWARE DISCONNECTED", juce::dontSendNotification);
    bankStatus_l.setFont (juce::Font (15.0f));
    bankStatus_l.setJustificationType (juce::Justification::centred);
    bankStatus_l.setColour (juce::Label::backgroundColourId, juce::Colour (0xC0000000));
    bankStatus_l.setColour (juce::Label::textColourId, juce::Colour (0xFFDCDCDC));
    bankStatus_l.setAlwaysOnTop (true);
    addChildComponent (bankStatus_l);

    takeOverMarksFromSettings();
    sharedMarks.refresh (slotModified);

    // The page that listens is still being built, so it is not told of this first listing.
    takeListing (BankListing::of (bankFolder, &processor->unlistedNames));
}

// Nothing to store here: each mark was owed to the shared file as it was made, and the disk
// writer still writes what is owed after the table is gone.
HardwareBank::~HardwareBank() = default;

void HardwareBank::reloadFolder()
{
    refreshModifiedFlags();
    showListing (BankListing::of (bankFolder, &processor->unlistedNames));
}

void HardwareBank::refreshRows()
{
    // The cells keep their colour and face until they are set again.
    table.updateContent();
    table.repaint();
}

void HardwareBank::takeListing (BankListing listing)
{
    files = std::move (listing.files);
    readers.swapWith (listing.readers);
    numRows = files.size();
}

void HardwareBank::showListing (BankListing listing)
{
    takeListing (std::move (listing));
    refreshRows();

    if (listener != nullptr)
        listener->bankPresetNamesChanged();
}

juce::File HardwareBank::slotFile (int slot) const
{
    return bankFolder.getChildFile (BankDump::slotFileName (slot));
}

int HardwareBank::rowOfSlot (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return -1;

    return files.indexOf (slotFile (slot));
}

int HardwareBank::slotOfRow (int row) const
{
    return juce::isPositiveAndBelow (row, files.size()) ? slotNamedBy (files[row]) : -1;
}

SysexReader* HardwareBank::readerOfSlot (int slot) const
{
    return readers[rowOfSlot (slot)];
}

bool HardwareBank::isWholeBankMirrored() const
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (rowOfSlot (slot) < 0)
            return false;

    return true;
}

juce::Array<int> HardwareBank::modifiedSlots() const
{
    juce::Array<int> slots;

    for (int slot = 0; slot < numSlots; ++slot)
        if (slotModified[(size_t) slot])
            slots.add (slot);

    return slots;
}

void HardwareBank::loadHardwarePreset (int slot)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        loadOnMessageThread (slot);
        return;
    }

    // Off the message thread nothing is touched and no lock is waited for; of several slots
    // asked for meanwhile only the last is loaded.
    slotToLoad = slot;

    juce::MessageManager::callAsync ([bank = juce::WeakReference<HardwareBank> (this), slot]
    {
        if (bank != nullptr && bank->slotToLoad == slot)
            bank->loadOnMessageThread (slot);
    });
}

void HardwareBank::loadOnMessageThread (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    // Until the whole bank is mirrored a slot file may be older than the instrument's slot.
    const bool mirrored = isWholeBankMirrored();
    const auto file = slotFile (slot);

    if (mirrored && processor->loadPreset (file, false))
        return slotLoaded (slot);

    // The instrument now plays the slot's sound, which is in no file here: a save must not
    // write it over the preset loaded before, nor over a slot file that holds something else.
    if (listener != nullptr)
        listener->soundIsInNoFile();

    // A missing file only means the mirror is behind the instrument; a damaged one is told,
    // once however often the instrument reports that slot.
    if (mirrored && file.existsAsFile() && std::exchange (slotLastToldDamaged, slot) != slot)
        Dialogs::showMessage ("Error : Drel Quillatern 52", file.getFullPathName() + "\nis not a valid preset and was not loaded.");
}

void HardwareBank::slotLoaded (int slot)
{
    slotLastToldDamaged = -1;
    activeRow = slot;
    processor->parametersManager.setValue (bankNumParameterId, (float) (slot / 16));

    if (listener != nullptr)
        listener->bankSlotBecameActive (slot);

    if (const int row = rowOfSlot (slot); row >= 0)
        table.scrollToEnsureRowIsOnscreen (row);
}

void HardwareBank::sendProgramChange (int slot)
{
    processor->currentPresetNumber = slot;
    activeRow = slot;

    if (slot >= 0)
    {
        const auto channel = processor->receiveChannel();
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (channel, 0, (slot / 16384) & 0x7F));
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (channel, 32, (slot / 128) & 0x7F));
        processor->sendMidiMessage (juce::MidiMessage::programChange (channel, slot % 128));
    }

    if (listener != nullptr)
        listener->bankSlotBecameActive (slot);
}

bool HardwareBank::isLoadedFile (const juce::File& file) const
{
    return listener != nullptr && file == listener->presetFileLoadedFrom() && file == listener->presetFileLoaded();
}

int HardwareBank::loadedSlot() const
{
    if (listener == nullptr)
        return -1;

    return slotOfFile (listener->presetFileLoaded());
}

int HardwareBank::slotOfFile (const juce::File& file) const
{
    return file.getParentDirectory() == bankFolder ? slotNamedBy (file) : -1;
}

HardwareBank::NameChange HardwareBank::setPresetName (int slot, const juce::String& name)
{
    const auto legal = DrelConverters::createLegalPresetName (name);

    if (readerOfSlot (slot) == nullptr || legal.isEmpty())
        return NameChange::nothingToRename;

    const auto file = slotFile (slot);
    const auto rename = [&legal] (SysexReader& preset) { preset.setPresetName (legal); };
    bool written = false;

    if (isLoadedFile (file))
    {
        written = processor->writeCurrentPresetToFile (file, rename);
    }
    else
    {
        // What the listing read may be stale or empty: the file itself must hold a preset, or
        // the rename would put another sound into the instrument's slot.
        SysexReader stored;
        stored.file = file;

        if (! stored.fillPresetFromFile())
            return NameChange::notAPreset;

        rename (stored);
        written = stored.writePresetToFile (file);
    }

    if (! written)
        return NameChange::notWritten;

    slotModified[(size_t) slot] = true;
    return NameChange::renamed;
}

void HardwareBank::setSlotModified (int slot, bool modified)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    slotModified[(size_t) slot] = modified;
    storeMarks ({ slot });
}

void HardwareBank::clearSlotsModified (const juce::Array<int>& slots)
{
    for (const int slot : slots)
        if (juce::isPositiveAndBelow (slot, numSlots))
            slotModified[(size_t) slot] = false;

    storeMarks (slots);
}

void HardwareBank::storeMarks (const juce::Array<int>& slots)
{
    sharedMarks.store (slotModified, slots);
}

void HardwareBank::refreshModifiedFlags()
{
    sharedMarks.refresh (slotModified);
}

void HardwareBank::takeOverMarksFromSettings()
{
    // Each program kept its own marks in its settings file: whichever starts first hands its
    // marks over, adding to what the others handed over, so no slot waiting to be sent is lost.
    // The key goes once the shared file holds them; until then a start hands them over again,
    // which adds nothing twice.
    const auto& settings = *processor->settingsFile;

    if (! settings.containsKey (oldMarksKey))
        return;

    sharedMarks.add (ModifiedRows::fromText (settings.getValue (oldMarksKey)), [bank = juce::WeakReference<HardwareBank> (this)]
    {
        juce::MessageManager::callAsync ([bank]
        {
            if (bank == nullptr)
                return;

            auto& settingsNow = *bank->processor->settingsFile;
            settingsNow.removeValue (oldMarksKey);
            settingsNow.saveIfNeeded();
        });
    });
}

void HardwareBank::panelLibrarianAutoSync()
{
    if (listener != nullptr)
        listener->bankSlotsNeedSending();
}

juce::String HardwareBank::slotLabel (int slot)
{
    return "B" + juce::String (slot / 16 + 1).paddedLeft ('0', 2) + "-P" + juce::String (slot % 16 + 1).paddedLeft ('0', 2);
}

void HardwareBank::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool isSelected)
{
    g.setColour (juce::Colour (0xFF555555));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);

    if (isSelected)
        g.fillAll (juce::Colour (0xFFFFFFE0).withAlpha (0.15f));

    if (row == dragOverRow)
        g.fillAll (juce::Colour (0xFFF08080).withAlpha (0.2f));
}

juce::String HardwareBank::rowLabel (int row) const
{
    const int slot = slotOfRow (row);
    return slot >= 0 ? slotLabel (slot) : files[row].getFileNameWithoutExtension();
}

juce::String HardwareBank::shownPresetName (int row) const
{
    const auto* reader = readers[row];
    const auto name = reader != nullptr ? reader->getPresetName() : juce::String();
    return name.isEmpty() ? juce::String ("(no name)") : name;
}

bool HardwareBank::rowMatchLoadedFile (int row) const
{
    return juce::isPositiveAndBelow (row, files.size()) && isLoadedFile (files[row]);
}

bool HardwareBank::isRowModified (int row) const
{
    const int slot = slotOfRow (row);
    return slot >= 0 && slotModified[(size_t) slot];
}

juce::Component* HardwareBank::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    if (! juce::isPositiveAndBelow (row, readers.size()) || (columnId != slotColumn && columnId != nameColumn))
    {
        delete existing;
        return nullptr;
    }

    auto* cell = dynamic_cast<ValueCustomComponent*> (existing);

    if (cell == nullptr)
    {
        delete existing;
        cell = new ValueCustomComponent (*this);
    }

    cell->setRowAndColumn (row, columnId);
    return cell;
}

void HardwareBank::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    auto* cell = dynamic_cast<ValueCustomComponent*> (table.getCellComponent (columnId, row));

    if (cell == nullptr)
        return;

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (renameItem, "Rename");
        ContextMenu::show (menu, *cell, juce::PopupMenu::Options().withTargetComponent (cell),
                           [bank = juce::WeakReference<HardwareBank> (this), cellShown = juce::Component::SafePointer<ValueCustomComponent> (cell)] (int chosen)
        {
            if (chosen == renameItem && bank != nullptr && cellShown != nullptr)
                bank->enterEditing (cellShown.getComponent());
        });
    }
    else if (event.mods.isAltDown())
    {
        enterEditing (cell);
    }
}

void HardwareBank::enterEditing (ValueCustomComponent* cell)
{
    exitEditing();
    cell->startEditing();
}

void HardwareBank::exitEditing()
{
    for (int row = 0; row < numRows; ++row)
        for (const int column : { slotColumn, nameColumn })
            if (auto* cell = dynamic_cast<ValueCustomComponent*> (table.getCellComponent (column, row)))
                cell->stopEditing();
}

void HardwareBank::selectedRowsChanged (int)
{
    exitEditing();
}

int HardwareBank::getColumnAutoSizeWidth (int columnId)
{
    return columnId == nameColumn ? table.getWidth() - 40 : 20;
}

void HardwareBank::renameInPlace (int row, const juce::String& typedName)
{
    const int slot = slotOfRow (row);

    if (slot < 0)
        return;

    // An empty name is refused without a word, as typing nothing is no rename; the slot is
    // still marked, so the user sees that the edit was taken.
    switch (setPresetName (slot, typedName))
    {
        case NameChange::notAPreset:
            Dialogs::showMessage ("Error", slotFile (slot).getFileName() + " is not a valid preset and was not renamed.");
            return reloadFolder();

        case NameChange::notWritten:
            Dialogs::showMessage ("Error", "Couldn't rename the preset:\n" + slotFile (slot).getFullPathName()
                                               + " could not be written.\n\nThe preset was left as it was.");
            return reloadFolder();

        case NameChange::renamed:
        case NameChange::nothingToRename:
            break;
    }

    setSlotModified (slot, true);
    panelLibrarianAutoSync();
    reloadFolder();
}

void HardwareBank::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    loadAndSelectRow (row);
}

void HardwareBank::loadAndSelectRow (int row)
{
    const int slot = slotOfRow (row);
    loadHardwarePreset (slot);
    processor->followHardwarePresets = false;
    processor->startTimer (PluginAudioProcessor::followPresetsTimer, 1100);
    sendProgramChange (slot);
}

void HardwareBank::returnKeyPressed (int row)
{
    if (listener != nullptr)
        listener->bankSlotBecameActive (slotOfRow (row));

    loadAndSelectRow (row);
}

juce::var HardwareBank::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    juce::Array<int> slots;

    for (int i = 0; i < selectedRows.size(); ++i)
        if (const int slot = slotOfRow (selectedRows[i]); slot >= 0)
            slots.add (slot);

    return DragDescription::forBankRows (slots);
}

void HardwareBank::itemDragEnter (const SourceDetails& details, int)
{
    dragPosition = details.localPosition;
    scrollIfNeeded->start();
}

void HardwareBank::itemDragMove (const SourceDetails& details, int)
{
    dragPosition = details.localPosition;
}

void HardwareBank::itemDragExit (const SourceDetails&, int)
{
    scrollIfNeeded->stop();
}

void HardwareBank::itemDropped (const SourceDetails& details, int row)
{
    scrollIfNeeded->stop();
    const auto description = details.description.toString();
    const auto source = DragDescription::sourceOf (description);

    if (source == DragDescription::Source::presetTable)
        return dropPresets (description, row);

    if (source != DragDescription::Source::hardwareBank)
        return;

    dropBankRows (description, row);
    dropEnded (BankListing::of (bankFolder, &processor->unlistedNames));
}

void HardwareBank::dropEnded (BankListing listing)
{
    // The marks a drop's copies owe are taken in first, so AUTO SEND sends those slots.
    refreshModifiedFlags();
    panelLibrarianAutoSync();
    showListing (std::move (listing));
}

void HardwareBank::dropPresets (const juce::String& description, int row)
{
    const int destination = slotOfRow (row);

    // Below the last row there is no slot to copy onto: one box for the whole drop.
    if (destination < 0 || listener == nullptr)
    {
        Dialogs::showMessage ("Error", dropErrorText);
        return dropEnded (BankListing::of (bankFolder, &processor->unlistedNames));
    }

    // Asked now: once the copies are done another preset stands at the loaded slot's path.
    const int loaded = loadedSlot();
    const auto drop = std::make_shared<BankPresetDrop> (description, processor->presetsLibraryFolder, bankFolder, destination);

    listener->runFileJob (FileJobRunner::copyingMessage, [drop] (FileJobSteps& steps) { return drop->run (steps); },
                          [bank = juce::WeakReference<HardwareBank> (this), drop, loaded] (const juce::StringArray&)
    {
        if (bank != nullptr)
            bank->presetsDropped (*drop, loaded);
    });
}

void HardwareBank::presetsDropped (BankPresetDrop& drop, int loaded)
{
    for (int i = 0; i < drop.notCopied(); ++i)
        Dialogs::showMessage ("Error", dropErrorText);

    // The sound being edited is still the slot's old one: saved there, it would undo the drop.
    if (listener != nullptr && drop.copiedOnto().contains (loaded) && slotOfFile (listener->presetFileLoadedFrom()) == loaded)
        listener->soundIsInNoFile();

    dropEnded (drop.takeListing());
}

void HardwareBank::dropBankRows (const juce::String& description, int row)
{
    const auto sources = DragDescription::bankRows (description, numSlots);
    const int destination = slotOfRow (row);
    // Asked before the swap: afterwards another preset stands at the loaded slot's path.
    const int loaded = loadedSlot();
    juce::Array<int> swapped;
    const auto result = BankRowSwap().swap (bankFolder, sources, destination, swapped);

    if (result == BankRowSwap::Result::failed)
        Dialogs::showMessage ("Error", "Couldn't swap the presets: the bank was left as it was.");
    else if (result == BankRowSwap::Result::partlySwapped)
        Dialogs::showMessage ("Error", "Couldn't swap all the presets, nor put back those already swapped. "
                                       "Every preset is still in the bank; the rows that changed are marked as modified.");

    for (const int slot : swapped)
        slotModified[(size_t) slot] = true;

    storeMarks (swapped);
    followSwappedSound (loaded, sources, destination, swapped);
}

int HardwareBank::partnerInSwap (int slot, const juce::Array<int>& sources, int destination)
{
    for (int i = 0; i < sources.size() && destination + i < numSlots; ++i)
    {
        if (sources[i] == slot)
            return destination + i;

        if (destination + i == slot)
            return sources[i];
    }

    return -1;
}

void HardwareBank::followSwappedSound (int loaded, const juce::Array<int>& sources, int destination, const juce::Array<int>& swapped)
{
    // The sound being edited moved with its slot's contents: a save or rename goes where it now lies.
    const int partner = partnerInSwap (loaded, sources, destination);

    if (! swapped.contains (loaded) || partner < 0 || listener == nullptr)
        return;

    listener->soundMovedToSlot (partner);

    if (activeRow == loaded)
        listener->bankSlotBecameActive (partner);
}

void HardwareBank::resized()
{
    bankStatus_l.setBounds (getLocalBounds());

    if (getWidth() < 1)
        return;

    const float scale = 480.0f / (float) getWidth();
    table.setBounds (getLocalBounds());
    table.setRowHeight ((int) (20.0f / scale));
    table.getHeader().setColumnWidth (slotColumn, (int) (70.0f / scale));
    table.getHeader().setColumnWidth (nameColumn, (int) (288.0f / scale));
}
