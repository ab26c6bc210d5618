/*
 * Presents one row of the parameter table to the host as a 0..1 parameter. It stores no value:
 * reads and conversions go to the processor's parametersManager and writes to the processor, all
 * by the row's index.
 */
#include "HostParameter.h"
#include "PluginProcessor.h"

juce::String HostParameter::idFor (int index)
{
    // Hosts tie saved automation to this id, so a row that changes its index loses its link.
    return "p" + juce::String (index);
}

HostParameter::HostParameter (PluginAudioProcessor& p, int i)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (idFor (i), 1),
                                           p.parametersManager.getParameterName (i)),
      processor (p), index (i)
{
}

float HostParameter::getValue() const
{
    // A stored value may lie outside its row's range (a row with Min 1 starts at 0); hosts get 0..1.
    return juce::jlimit (0.0f, 1.0f, processor.parametersManager.getHostValue (index));
}

void HostParameter::setValue (float newValue)
{
    processor.setParameter (index, newValue);
}

float HostParameter::getDefaultValue() const
{
    const auto& manager = processor.parametersManager;
    return juce::jlimit (0.0f, 1.0f, manager.convertTo01 (index, manager.getDefaultValue (index)));
}

juce::String HostParameter::getName (int maximumLength) const
{
    return processor.parametersManager.getParameterName (index).substring (0, maximumLength);
}

juce::String HostParameter::getText (float value, int maximumLength) const
{
    return processor.parametersManager.getParameterTextForHostValue (index, value).substring (0, maximumLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    const auto& manager = processor.parametersManager;
    // Text is tried as a label entry first, then as On or Off, then as a number, so a row's own
    // "Off" entry decides its value.
    const auto entries = ParametersManager::splitLabelEntries (manager.getColumn (index, "Label"));

    // The first matching entry wins, its index scaled over the label's positions: with 5 positions
    // the third entry gives 2 / 4 = 0.5. A lone entry gives 0 without dividing.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].removeCharacters ("|").trim().equalsIgnoreCase (text.trim()))
            return entries.size() > 1 ? (float) i / (float) (manager.labelPositions (index, entries.size()) - 1) : 0.0f;

    if (text.trim().equalsIgnoreCase ("On"))   return 1.0f;
    if (text.trim().equalsIgnoreCase ("Off"))  return 0.0f;

    // Text without a leading number reads as 0, which is then converted and limited like a typed
    // 0.
    return juce::jlimit (0.0f, 1.0f, manager.convertTo01 (index, text.getFloatValue()));
}
