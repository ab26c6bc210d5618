#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginAudioProcessor;

/** One row of the parameter table as the host sees it. Its ID comes from the row number,
    so saved host projects find their automation again: "p98" for row 98 (formats whose
    identifiers may not start with a digit get a letter first), and the VST3 wrapper uses
    the row number itself. */
class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (PluginAudioProcessor& processor, int index);

    static juce::String idFor (int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumLength) const override;
    juce::String getLabel() const override   { return {}; }
    juce::String getText (float value, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override      { return true; }

private:
    PluginAudioProcessor& processor;
    const int index;

    JUCE_DECLARE_NON_COPYABLE (HostParameter)
};
