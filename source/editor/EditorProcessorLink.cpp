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
    followInstanceOnceTheRestoreIsOver();
    // The Setup page shown already asks for the settings only when it is switched to.
    editor.setupPage->startTimer (PanelSetup::globalRequestTimer, 20);
}

void EditorProcessorLink::instanceDeactivated()
{
    followInstanceOnceTheRestoreIsOver();
}

/** A restored state switches the instance before its sound is in place: an editor starting
    to talk then would ask the instrument for the sound the state is about to send it. */
void EditorProcessorLink::followInstanceOnceTheRestoreIsOver()
{
    juce::MessageManager::callAsync ([shown = juce::Component::SafePointer<PluginAudioProcessorEditor> (&editor)]
    {
        if (shown != nullptr)
            shown->followInstance();
    });
}

void EditorProcessorLink::showPortWarning (const juce::String& title, const juce::String& message)
{
    Dialogs::showMessage (title, message);
}
