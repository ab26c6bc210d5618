#pragma once

#include "ProcessorEditorListener.h"

class PluginAudioProcessorEditor;

/** Turns what the processor tells its editor into the editor's own commands, timers and
    dialogs. The editor registers it with the processor for as long as it exists. */
class EditorProcessorLink final : public ProcessorEditorListener
{
public:
    explicit EditorProcessorLink (PluginAudioProcessorEditor& editorToTell) : editor (editorToTell) {}

    void instrumentActivity() override;
    void refreshPagesSoon (int milliseconds) override;
    void sequenceReceived() override;
    void portsChanged() override;
    void showPortWarning (const juce::String& title, const juce::String& message) override;
    void instanceActivated() override;
    void instanceDeactivated() override;

private:
    void followInstanceOnceTheRestoreIsOver();

    PluginAudioProcessorEditor& editor;
};
