#include "EditorProcessorLink.h"
#include "Dialogs.h"
#include "PluginEditor.h"

void EditorProcessorLink::instrumentActivity()
{
    editor.midiLed->triggerLed();
}

void EditorProcessorLink::refreshPagesSoon (int milliseconds)
{
    editor.startTimer (PluginAudioProcessorEditor::pageRefreshTimer, milliseconds);
}

void EditorProcessorLink::sequenceReceived()
{
    editor.postCommandMessage (PluginAudioProcessorEditor::refreshSequencer);
}

void EditorProcessorLink::portsChanged()
{
    editor.postCommandMessage (PluginAudioProcessorEditor::refillPortChoosers);
}

void EditorProcessorLink::instanceActivated()
{
    editor.setUiActive (true);
    editor.setupPage->startTimer (PanelSetup::globalRequestTimer, 20);
}

void EditorProcessorLink::showPortWarning (const juce::String& title, const juce::String& message)
{
    Dialogs::showMessage (title, message);
}
