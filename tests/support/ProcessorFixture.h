#pragma once

#include <gtest/gtest.h>
#include "DataFolder.h"
#include "MemoryMidiRoute.h"
#include "PluginProcessor.h"
#include "TemporaryHome.h"

/** A fresh HOME per test and processors that talk to made-up ports. */
class ProcessorTest : public ::testing::Test
{
public:
    struct Built
    {
        std::unique_ptr<PluginAudioProcessor> processor;
        MemoryMidiRoute* route = nullptr;
    };

    static Built build (juce::StringArray inputs = {}, juce::StringArray outputs = {},
                        PluginAudioProcessor::Variant variant = PluginAudioProcessor::Variant::effect,
                        HostQuirks host = HostQuirks::detect())
    {
        auto route = std::make_unique<MemoryMidiRoute> (std::move (inputs), std::move (outputs));
        auto* raw = route.get();
        return { std::make_unique<PluginAudioProcessor> (variant, std::move (route), host), raw };
    }

    static juce::String hexOf (const juce::MidiMessage& message)
    {
        return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 0).toUpperCase();
    }

    /** Everything the processor has put on the wire since the last call, as hex lines. */
    static juce::StringArray takeSent (Built& built)
    {
        built.processor->flushMessagesToInstrument();
        juce::StringArray lines;

        for (const auto& message : built.route->sent)
            lines.add (hexOf (message));

        built.route->sent.clear();
        return lines;
    }

    TemporaryHome home;
};
