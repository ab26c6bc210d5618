#include "PresetActions.h"
#include "Dialogs.h"
#include "DrelConverters.h"
#include "FactoryContent.h"
#include "HardwareBank.h"
#include "NamedEntry.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "PresetRandomizer.h"
#include "PresetsDisplay.h"
#include "TopBarSelectors.h"

PresetActions::PresetActions (PluginAudioProcessor& processorToUse, PanelLibrarian& librarianToUse, TopBarSelectors& selectorsToUse)
    : processor (processorToUse), librarian (librarianToUse), selectors (selectorsToUse)
{
}

void PresetActions::perform (const juce::String& name)
{
    if (name == "save_k")                         requestSave();
    else if (name == "saveAs_k")                  saveAs();
    else if (name == "captureHardwareSettings_k") captureHardwareSettings();
    else if (name == "randomize_k")               randomizePreset();
    else if (name == "initPreset_k")              loadInitialPreset();
}

void PresetActions::reportFailedSave (const juce::File& file)
{
    Dialogs::showMessage ("Error", "The preset could not be saved to\n" + file.getFullPathName());
}

void PresetActions::reloadPresetTables()
{
    librarian.presetsDisplay->reload();
    librarian.hardwareBank->reloadFolder();
}

//==============================================================================
void PresetActions::requestSave()
{
    // After Init, Capture, or a start without a current file, saving in place would write
    // over whatever was loaded last: the sound needs a file of its own first.
    if (! soundHasAPlaceToSaveInto())
        return saveAs();

    // The instrument's edit buffer is what gets saved; its answer arrives before the timer.
    processor.requestPanelSound();
    saveRequestedAt = juce::Time::getMillisecondCounter();
    startTimer (saveAnswerMilliseconds);
}

bool PresetActions::soundHasAPlaceToSaveInto() const
{
    // A lit bank row only shows where the instrument is; the sound came from its file alone,
    // and only while that file is still the one it was loaded from.
    return librarian.loadedPresetFile().existsAsFile();
}

void PresetActions::timerCallback()
{
    // A timer started right after the message thread was held up can fire at once;
    // the instrument's answer still gets its full time.
    const auto elapsed = (int) (juce::Time::getMillisecondCounter() - saveRequestedAt);

    if (elapsed < saveAnswerMilliseconds)
        return startTimer (saveAnswerMilliseconds - elapsed);

    stopTimer();
    saveToFileOrSlot();
}

void PresetActions::saveToFileOrSlot()
{
    // Another file may have taken the loaded one's place while the instrument answered.
    const auto file = librarian.loadedPresetFile();

    if (const int slot = librarian.hardwareBank->loadedSlot(); slot >= 0)
        saveIntoSlot (slot);
    else if (! file.existsAsFile())
        return saveAs();
    else if (! processor.writeCurrentPresetToFile (file))
        reportFailedSave (file);

    reloadPresetTables();
}

void PresetActions::saveIntoSlot (int slot)
{
    auto& bank = *librarian.hardwareBank;
    const auto slotFile = bank.slotFile (slot);

    if (! processor.writeCurrentPresetToFile (slotFile))
        return reportFailedSave (slotFile);

    bank.setSlotModified (slot, true);

    // A saved slot always reaches the instrument, whatever AUTO SEND says.
    auto& autoSend = librarian.autoSend_k;
    const bool autoSendWasOn = autoSend.getToggleState();
    autoSend.setToggleState (true, juce::dontSendNotification);
    librarian.autoSync();
    autoSend.setToggleState (autoSendWasOn, juce::dontSendNotification);

    processor.loadPreset (slotFile, false);
}

//==============================================================================
void PresetActions::saveAs()
{
    processor.requestPanelSound();

    const juce::File remembered (processor.settingsFile->getValue ("CurrentWorkingDirectory"));
    const auto folder = remembered.isDirectory() ? remembered : processor.presetsLibraryFolder;
    auto proposed = processor.copyOfCurrentPreset().getPresetName();

    if (proposed.isEmpty())
        proposed = "Untitled";

    juce::WeakReference<PresetActions> self (this);

    Dialogs::chooseFileToSave ("Save preset as ", NamedEntry::in (folder, proposed.replace ("|", "!") + ".syx"), "*.syx", legalTarget,
                               [self] (const juce::File& target)
    {
        if (self != nullptr)
            self->saveAsChosen (target);
    }, &dialogs);
}

juce::File PresetActions::legalTarget (const juce::File& chosen)
{
    // The chooser asks about the file that will really be replaced, so the name is made legal first.
    // Only ".syx" is the file's own extension: any other dot belongs to the name the user typed.
    const auto typed = chosen.hasFileExtension (".syx") ? chosen.getFileNameWithoutExtension() : chosen.getFileName();

    // Nothing of the name stays: no file would carry it, so none is asked about.
    if (! hasALegalName (typed))
        return chosen;

    return NamedEntry::in (chosen.getParentDirectory(), DrelConverters::createLegalPresetName (typed) + ".syx");
}

bool PresetActions::hasALegalName (const juce::String& name)
{
    return DrelConverters::createLegalPresetName (name).trim().isNotEmpty();
}

void PresetActions::saveAsChosen (const juce::File& target)
{
    // The chooser may have made folders in the library, whether or not it saved in the end.
    librarian.display();

    if (target == juce::File())
        return librarian.presetsDisplay->reload();

    // A file named ".syx" would be hidden and listed as no preset: the sound would seem lost.
    if (! hasALegalName (target.getFileNameWithoutExtension()))
    {
        Dialogs::showMessage ("Error", "This name holds no character a preset name can carry (plain ASCII letters, digits and signs).\n"
                                       "Nothing was saved.");
        return librarian.presetsDisplay->reload();
    }

    processor.settingsFile->setValue ("CurrentWorkingDirectory", target.getParentDirectory().getFullPathName());
    writeSavedAs (target);
}

void PresetActions::writeSavedAs (const juce::File& target)
{
    // A slot file of the mirror is saved as SAVE saves a slot: marked and sent, or the next GET
    // would put the instrument's old preset back over it. Its file name is no preset's name.
    if (const int slot = librarian.hardwareBank->slotOfFile (target); slot >= 0)
    {
        saveIntoSlot (slot);
        return reloadPresetTables();
    }

    // A failed write leaves the current preset as it was.
    const auto name = target.getFileNameWithoutExtension();

    if (processor.writeCurrentPresetToFile (target, [&name] (SysexReader& preset) { preset.setPresetName (name); }))
    {
        librarian.sendToPanelSound (processor.copyOfCurrentPreset());
        librarian.setRowActive (-1, -1);
        processor.loadPreset (target, false);
    }
    else
    {
        reportFailedSave (target);
    }

    librarian.presetsDisplay->reload();
}

//==============================================================================
void PresetActions::captureHardwareSettings()
{
    librarian.soundLeftItsFile();
    processor.requestGlobal();
    processor.requestPanelSound();
}

void PresetActions::randomizePreset()
{
    SysexReader randomized;

    processor.editCurrentPreset ([this, &randomized] (SysexReader& preset)
    {
        PresetRandomizer::randomize (preset, processor.parametersManager);
        preset.fillMemoryFromPreset();
        randomized = preset;
    });

    processor.sendToPanelSound (randomized);
    processor.loadPreset (randomized, false);
}

void PresetActions::loadInitialPreset()
{
    const auto embedded = FactoryContent::initialPreset();
    SysexReader initial;
    initial.fillPresetFromMemory (juce::MemoryBlock (embedded.data, embedded.size));

    librarian.soundLeftItsFile();
    librarian.sendToPanelSound (initial);
    processor.loadPreset (initial, false);

    // The instrument needs a moment to take the dump before it is asked for it back.
    juce::Thread::sleep (100);
    processor.requestPanelSound();

    selectors.showInitialPreset();
}

void PresetActions::renameCurrentPreset (const juce::String& name)
{
    const auto file = librarian.loadedPresetFile();
    const int slot = librarian.hardwareBank->loadedSlot();
    const auto rename = [&name] (SysexReader& preset) { preset.setPresetName (name); };

    // A slot the sound came from is renamed as the bank renames it, marked and sent.
    if (slot >= 0)
    {
        processor.editCurrentPreset (rename);
        renameLoadedSlot (slot, name);
    }
    else if (! file.existsAsFile())
    {
        nameCurrentSoundOnly (name);

        // Another preset now stands where the sound was loaded from: the renamed sound needs a file of its own.
        if (librarian.currentFile.exists())
            saveAs();
    }
    else if (processor.writeCurrentPresetToFile (file, rename))
    {
        librarian.setRowActive (-1, librarian.presetsDisplay->activeRow);
        processor.loadPreset (file, false);
        librarian.sendToPanelSound (processor.copyOfCurrentPreset());
    }
    else
    {
        reportFailedSave (file);
    }

    reloadPresetTables();
}

void PresetActions::renameLoadedSlot (int slot, const juce::String& name)
{
    auto& bank = *librarian.hardwareBank;

    if (bank.setPresetName (slot, name) != HardwareBank::NameChange::renamed)
        return reportFailedSave (bank.slotFile (slot));

    bank.setSlotModified (slot, true);
    bank.panelLibrarianAutoSync();
}

void PresetActions::nameCurrentSoundOnly (const juce::String& name)
{
    // No file to carry the name: the sound (and the instrument's edit buffer) takes it, and
    // Save, acting as Save As, proposes it.
    processor.editCurrentPreset ([&name] (SysexReader& preset)
    {
        preset.setPresetName (name);
        preset.fillMemoryFromPreset();
    });

    librarian.sendToPanelSound (processor.copyOfCurrentPreset());
}
