/*
 * Gives the host its processor, as instrument or effect according to the JucePlugin_IsSynth build
 * setting.
 */
#include "PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor (JucePlugin_IsSynth ? PluginAudioProcessor::Variant::instrument
                                                        : PluginAudioProcessor::Variant::effect);
}
