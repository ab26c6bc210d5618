#include "PanelLibrarian.h"
#include "BankDump.h"
#include "DataFolder.h"
#include "Dialogs.h"
#include "HardwareBank.h"
#include "InstrumentMessages.h"
#include "PluginProcessor.h"
#include "PresetsDisplay.h"

namespace
{
    std::unique_ptr<juce::TextButton> pushButton (const juce::String& text)
    {
        auto button = std::make_unique<juce::TextButton> (text);
        button->setName ("new button");
        return button;
    }
}

PanelLibrarian::PanelLibrarian (PluginAudioProcessor* processorToShow)
    : PanelPage (processorToShow, "Librarian", designWidth, designHeight),
      presetsbrowser (&place (std::make_unique<juce::Component> ("Presetsbrowser"), { 25, 80, 338, 602 })),
      presetsDisplay (&place (std::make_unique<PresetsDisplay>(), { 378, 80, 561, 602 })),
      hardwareBank (&place (std::make_unique<HardwareBank> (processorToShow, static_cast<HardwareBank::Listener*> (this)), { 955, 80, 480, 602 })),
      get_k (place (pushButton ("GET"), { 1060, 700, 60, 24 })),
      autoSend_k (place (pushButton ("AUTO SEND"), { 1250, 700, 100, 24 })),
      panelShare (place (std::make_unique<PanelShare> (processorToShow), { 0, 0, designWidth, designHeight }))
{
    panelShare.setVisible (false);
    get_k.onClick = [this] { getAllPresets(); };
    autoSend_k.setClickingTogglesState (true);
    autoSend_k.setToggleState (processor->settingsFile->getBoolValue ("AutoSend"), juce::dontSendNotification);
    autoSend_k.onClick = [this] { autoSendClicked(); };
}

PanelLibrarian::~PanelLibrarian()
{
    stopTimer (rowRepaintTimer);
}

void PanelLibrarian::display()
{
    if (! isVisible())
        return;

    presetsDisplay->reload();
    hardwareBank->bankStatus_l.setVisible (! processor->hardwareAnswered);
    repaintRowActive();
}

void PanelLibrarian::setRowActive (int bankRow, int presetRow)
{
    hardwareBank->currentRow = bankRow;
    presetsDisplay->activeRow = presetRow;
    startTimer (rowRepaintTimer, 100);
}

void PanelLibrarian::repaintRowActive()
{
    hardwareBank->repaint();
    presetsDisplay->repaint();
}

void PanelLibrarian::timerCallback (int timerId)
{
    if (timerId != rowRepaintTimer)
        return;

    stopTimer (rowRepaintTimer);
    repaintRowActive();
}

void PanelLibrarian::sendToPanelSound (SysexReader reader)
{
    // The processor puts the edit-buffer header over the dump's own and sends nothing for an empty one.
    processor->sendToPanelSound (std::move (reader));
}

void PanelLibrarian::sendToPanelSound (const juce::File& presetFile)
{
    sendToPanelSound (SysexReader (presetFile));
}

void PanelLibrarian::autoSync()
{
    if (! autoSend_k.getToggleState())
        return;

    for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
        if (hardwareBank->slotModified[(size_t) slot])
            sendPresetToHardware (slot);

    hardwareBank->slotModified.fill (false);
    hardwareBank->bankInSync = true;
    hardwareBank->reloadFolder();
}

void PanelLibrarian::sendPresetToHardware (int slot)
{
    if (! juce::isPositiveAndBelow (slot, hardwareBank->slotFiles.size()))
        return;

    juce::MemoryBlock dump;

    if (! hardwareBank->slotFiles[slot].loadFileAsData (dump))
        return;

    const auto message = BankDump::storeMessage (slot, dump);

    if (! message.isEmpty())
        processor->createAndSendSysex (InstrumentMessages::asText (message.getData(), message.getSize()));
}

void PanelLibrarian::sharePresets (const juce::Array<juce::File>& selectedPresets)
{
    if (onShowFullWindow != nullptr)
        onShowFullWindow();

    panelShare.filesToShare.clear();

    if (selectedPresets.isEmpty())
        Dialogs::showMessage ("Error", "Please select some presets first !");
    else
        panelShare.showFor (selectedPresets);
}

void PanelLibrarian::connectToHardware()
{
    hardwareBank->bankStatus_l.setText ("HARDWARE DISCONNECTED", juce::dontSendNotification);
    hardwareBank->bankStatus_l.setVisible (false);
    hardwareConnected = false;
    processor->sendMidiMessage (juce::MidiMessage::allNotesOff (processor->receiveChannel()));
    processor->requestGlobal();
}

void PanelLibrarian::instrumentPortOpened()
{
    if (! hardwareBank->bankInSync)
        connectToHardware();
}

void PanelLibrarian::handleCommandMessage (int command)
{
    if (command != transferEndedCommand)
        return;

    hardwareBank->bankStatus_l.setVisible (false);

    if (progressWindow != nullptr)
        progressWindow->setVisible (false);

    hardwareBank->reloadFolder();
}

juce::File PanelLibrarian::getBankFolder() const
{
    return hardwareBank->bankFolder;
}

void PanelLibrarian::loadHardwarePreset (int slot)
{
    hardwareBank->loadHardwarePreset (slot);
}

void PanelLibrarian::slotArriving (const juce::File& slotFile, const juce::String& presetName)
{
    auto& bank = *hardwareBank;

    if (slotFile.existsAsFile())
    {
        for (auto* slotReader : bank.slotReaders)
            if (slotReader->getFile() == slotFile && slotReader->getPresetName() != presetName && ! bankWritten)
                postCommandMessage (bankOutOfStepCommand);
    }
    else if (bank.slotFiles.isEmpty())
    {
        // A bank transfer into an empty folder: every slot gets its file as it arrives.
        for (int slot = 0; slot < HardwareBank::numSlots; ++slot)
            bank.slotFiles.add (DataFolder::bankSlot (bank.bankFolder, slot));
    }
}

void PanelLibrarian::slotWritten (int)
{
    postCommandMessage (transferEndedCommand);
}

void PanelLibrarian::getAllPresets()
{
    transferCancelled = false;
    gettingAllPresets = true;
    connectToHardware();
    processor->requestAllPresets();
}

void PanelLibrarian::autoSendClicked()
{
    processor->settingsFile->setValue ("AutoSend", autoSend_k.getToggleState());
    processor->settingsFile->saveIfNeeded();
    autoSync();
}
