// The one file below the editor's folder that names the editor: the host asks the processor
// for it, so the processor must be able to create it.
#include "PluginProcessor.h"
#include "PluginAudioProcessorEditorContainer.h"
#include "PluginEditor.h"

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    chooseActiveInstance();
    return new PluginAudioProcessorEditorContainer (this, [this] { return std::make_unique<PluginAudioProcessorEditor> (this); });
}
