#include "PanelLibrarian.h"
#include "CheckedDump.h"
#include "DataFolder.h"
#include "Dialogs.h"
#include "HardwareBank.h"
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
      presetsbrowser (&place (std::make_unique<Presetsbrowser> (this, processorToShow->settingsFile.get()), { 25, 80, 338, 602 })),
      presetsDisplay (&place (std::make_unique<PresetsDisplay> (this, processorToShow), { 378, 80, 561, 602 })),
      hardwareBank (&place (std::make_unique<HardwareBank> (processorToShow, static_cast<HardwareBank::Listener*> (this)), { 955, 80, 480, 602 })),
      transfers (*processorToShow, *hardwareBank, progressWindow,
                 { [this] (int id, int ms) { startTimer (id, ms); },
                   [this] (int id) { stopTimer (id); },
                   [this] (int command) { postCommandMessage (command); } }),
      get_k (place (pushButton ("GET"), { 1060, 700, 60, 24 })),
      send_k (place (pushButton ("SEND"), { 1130, 700, 60, 24 })),
      importBank_k (place (pushButton ("IMPORT BANK"), { 845, 700, 105, 24 })),
      exportBank_k (place (pushButton ("EXPORT BANK"), { 735, 700, 105, 24 })),
      autoSend_k (place (pushButton ("AUTO SEND"), { 1250, 700, 100, 24 })),
      panelShare (place (std::make_unique<PanelShare> (processorToShow), { 0, 0, designWidth, designHeight })),
      hardwareConnected (transfers.hardwareConnected),
      transferCancelled (transfers.transferCancelled),
      restoreRunning (transfers.restoreRunning),
      gettingAllPresets (transfers.gettingAllPresets),
      bankWritten (transfers.bankWritten)
{
    panelShare.setVisible (false);
    get_k.onClick = [this] { transfers.get(); };
    send_k.onClick = [this] { transfers.sendModifiedSlots(); };
    importBank_k.onClick = [this] { transfers.importBank(); };
    exportBank_k.onClick = [this] { transfers.exportBank(); };
    autoSend_k.setClickingTogglesState (true);
    autoSend_k.setToggleState (processor->settingsFile->getBoolValue ("AutoSend"), juce::dontSendNotification);
    autoSend_k.onClick = [this] { autoSendClicked(); };

    transfers.onBankOutOfStep = [this] { if (onBankOutOfStep != nullptr) onBankOutOfStep(); };
    transfers.onSelectorsOutdated = [this] { selectorDirty = true; };
}

PanelLibrarian::~PanelLibrarian()
{
    for (const int timer : { 1, 3, 4, 5, 6, 9, rowRepaintTimer })
        stopTimer (timer);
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
    hardwareBank->refreshRows();
    presetsDisplay->repaint();
}

void PanelLibrarian::timerCallback (int timerId)
{
    if (timerId != rowRepaintTimer)
    {
        transfers.tick (timerId);
        return;
    }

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
    const auto dump = CheckedDump::readPreset (presetFile);

    if (! dump)
    {
        if (presetFile.exists())
            Dialogs::showMessage ("Error : Drel Quillatern 52", presetFile.getFullPathName() + "\nis not a valid preset and was not sent.");
        return;
    }

    SysexReader reader;
    reader.fillPresetFromMemory (*dump);
    sendToPanelSound (std::move (reader));
}

void PanelLibrarian::autoSync()
{
    if (autoSend_k.getToggleState())
        transfers.sendModifiedSlots();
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

void PanelLibrarian::instrumentPortOpened()
{
    if (! hardwareBank->bankInSync)
        connectToHardware();
}

void PanelLibrarian::handleCommandMessage (int command)
{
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

void PanelLibrarian::slotArriving (const juce::File& slotFile, const juce::String& presetName)
{
    if (bankWritten || ! slotFile.existsAsFile())
        return;

    if (SysexReader (slotFile).getPresetName() != presetName)
        postCommandMessage (bankOutOfStepCommand);
}

void PanelLibrarian::slotWritten (int)
{
    postCommandMessage (transferEndedCommand);
}

void PanelLibrarian::autoSendClicked()
{
    processor->settingsFile->setValue ("AutoSend", autoSend_k.getToggleState());
    processor->settingsFile->saveIfNeeded();
    autoSync();
}
