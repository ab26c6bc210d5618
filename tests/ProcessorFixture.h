/*
 * Gives each test a temporary home and builds processors on an in-memory MIDI route, handing back
 * the processor together with a plain pointer for steering that route.
 */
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
                        PluginAudioProcessor::Variant variant = PluginAudioProcessor::Variant::effect)
    {
        auto route = std::make_unique<MemoryMidiRoute> (std::move (inputs), std::move (outputs));
        /* Taken before the move empties the owner; it is good only while the processor keeps the
           route. */
        auto* raw = route.get();
        return { std::make_unique<PluginAudioProcessor> (variant, std::move (route)), raw };
    }

    TemporaryHome home;
};
