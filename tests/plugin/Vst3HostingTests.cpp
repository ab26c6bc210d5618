// Loads the built VST3 bundles through the framework's own VST3 host, the way a host
// would, and checks what a host sees of them.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstring>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int editorParameterCount = 176;
    constexpr size_t processorStateSize = 809;

    // Scans the bundle, insists on exactly one plug-in type in it, and returns an instance already
    // prepared for 48 kHz and blocks of 512 samples. Failures are recorded without ending the
    // test, so callers must check for null before they use the result.
    std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::String& bundlePath)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());

        juce::OwnedArray<juce::PluginDescription> types;
        formats.getFormat (0)->findAllTypesForFile (types, bundlePath);

        if (types.size() != 1)
        {
            // GoogleTest's fatal macros need a function that returns void, so the failure is added
            // by hand here and the null result stops the caller.
            ADD_FAILURE() << "expected one plug-in in " << bundlePath << ", found " << types.size();
            return nullptr;
        }

        juce::String error;
        auto instance = formats.createPluginInstance (*types[0], sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }

    // Gives noise from -1 to just under 1. The same seed gives the same block, so a failing run
    // can be repeated.
    juce::AudioBuffer<float> randomBlock (int channels, juce::int64 seed)
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::Random random (seed);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        return buffer;
    }

    // Compares bit patterns, not values, so 0.0 and -0.0 count as different.
    bool samplesAreEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // The shapes have to match first, because the memcmp below reads as many channels and
        // samples from b as a has.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                             sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    // Runs one silent block without MIDI, in a buffer of at least two channels however few outputs
    // the plug-in reports.
    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumOutputChannels()), blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    /** The processor's own bytes inside a host state: the component part of the host's
        XML, without the trailer the VST3 wrapper appends ([0][data][size]"JUCEPrivateData"). */
    juce::MemoryBlock processorStateInside (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

        // A state that is not in JUCE's binary XML form, or has no component part, gives an empty
        // block; the caller's size check then fails instead of a null pointer being read.
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return {};

        juce::MemoryBlock component;
        component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());

        const juce::String marker ("JUCEPrivateData");
        const auto markerSize = (size_t) marker.length();
        const auto* bytes = static_cast<const char*> (component.getData());

        // The smallest trailer is 15 marker bytes, 8 for the size and 8 for the leading zero, 31
        // in all. A shorter component, or one without the marker at its end, is returned whole.
        if (component.getSize() < markerSize + 16
             || std::memcmp (bytes + component.getSize() - markerSize, marker.toRawUTF8(), markerSize) != 0)
            return component;

        juce::int64 privateSize = 0;
        // The size field is the 8 bytes just before the marker. It is copied out rather than cast,
        // since that address need not be aligned for a 64-bit integer.
        std::memcpy (&privateSize, bytes + component.getSize() - markerSize - 8, 8);
        const auto trailerSize = markerSize + 16 + (size_t) juce::ByteOrder::swapIfBigEndian (privateSize);
        // With 20 private bytes the trailer is 15 + 16 + 20 = 51 bytes, so a component of 860
        // bytes leaves 809. The jmin keeps a trailer size larger than the component from wrapping
        // the unsigned subtraction; the result is then empty.
        return { bytes, component.getSize() - juce::jmin (trailerSize, component.getSize()) };
    }

    // The value is only handed to getText for formatting and is not set on the plug-in. A null
    // text means that just the name is checked.
    struct ParameterSeen
    {
        int index;
        const char* name;
        float value;
        const char* text;
    };

    // Indices must stay below editorParameterCount, so 175 is the highest possible. The blank
    // after "16383" belongs to the expected text.
    const ParameterSeen parametersSeen[] = {
        { 0,   "Pitch Wheel",         0.5f, nullptr },
        { 12,  "Arp Clk Div",         0.8f, "1/16" },
        { 98,  "Filter Cutoff",       1.0f, "16383 " },
        { 101, "Filter Slope",        1.0f, "24 dB/Oct" },
        { 171, "Sequence First Step", 0.0f, nullptr },
        { 175, "Panel On",            0.0f, nullptr },
    };

    const auto effectBundle = juce::String (QLN52_EFFECT_VST3);
    const auto instrumentBundle = juce::String (QLN52_INSTRUMENT_VST3);
}

TEST (Vst3Hosting, HostSeesTheEditorParametersAndOnlyHiddenExtras)
{
    auto plugin = loadBundle (effectBundle);
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    // More parameters than 176 are fine, but with fewer the loops below would index past the end,
    // so this check ends the test.
    ASSERT_GE (parameters.size(), editorParameterCount);

    for (int i = 0; i < editorParameterCount; ++i)
        EXPECT_TRUE (parameters[i]->isAutomatable()) << i;

    for (const auto& seen : parametersSeen)
    {
        EXPECT_EQ (parameters[seen.index]->getName (128), seen.name) << seen.index;

        if (seen.text != nullptr)
        {
            EXPECT_EQ (parameters[seen.index]->getText (seen.value, 128), seen.text) << seen.index;
        }
    }

    // Every extra is the bypass switch VST3 requires, or a controller the wrapper emulates;
    // the host must offer none of them for automation.
    for (int i = editorParameterCount; i < parameters.size(); ++i)
    {
        EXPECT_FALSE (parameters[i]->isAutomatable()) << i << " " << parameters[i]->getName (128);

        // The bypass switch is recognised by its pointer, so its name is left open.
        if (parameters[i] != plugin->getBypassParameter())
        {
            EXPECT_TRUE (parameters[i]->getName (128).startsWith ("MIDI CC")) << i;
        }
    }
}

TEST (Vst3Hosting, EffectTakesAndGivesMidiAndPassesAudioBitForBit)
{
    auto plugin = loadBundle (effectBundle);
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 2);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // processBlock works in place, so the input is kept apart as the reference.
    const auto input = randomBlock (2, 5201);
    auto buffer = input;
    juce::MidiBuffer midi;
    // Position 3 rather than 0 shows that the offset inside the block is carried through.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    plugin->processBlock (buffer, midi);

    EXPECT_TRUE (samplesAreEqual (buffer, input));
    // Without an event begin() must not be dereferenced. The metadata taken from it points into
    // the MIDI buffer, which therefore has to stay unchanged while it is read.
    ASSERT_EQ (midi.getNumEvents(), 1);
    const auto out = *midi.begin();
    EXPECT_EQ (out.samplePosition, 3);
    EXPECT_TRUE (out.getMessage().isNoteOn());
    EXPECT_EQ (out.getMessage().getNoteNumber(), 60);
    EXPECT_EQ (out.getMessage().getVelocity(), 100);
}

TEST (Vst3Hosting, StateMovesFromOneInstanceToAnother)
{
    auto first = loadBundle (effectBundle);
    auto second = loadBundle (effectBundle);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    first->getParameters()[98]->setValueNotifyingHost (0.25f);
    processOneBlock (*first);   // a host change reaches the processor with the next block

    const auto saved = hostState (*first);
    EXPECT_EQ (processorStateInside (saved).getSize(), processorStateSize);
    // If the two states were equal before the transfer, the comparison after it would prove
    // nothing.
    EXPECT_NE (hostState (*second), saved) << "the change must be part of the state";

    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (hostState (*second), saved);
}

TEST (Vst3Hosting, InstrumentHasNoAudioInputAndOutputsSilence)
{
    auto plugin = loadBundle (instrumentBundle);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getBusCount (true), 0);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // Starting from noise proves that the plug-in writes the zeros itself; a cleared buffer would
    // pass even if it wrote nothing.
    auto buffer = randomBlock (2, 5202);   // what the host's buffer held before
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    plugin->processBlock (buffer, midi);

    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    EXPECT_TRUE (samplesAreEqual (buffer, silence));
}

TEST (Lv2Manifest, EveryParameterHasAnIdentifierOfItsOwn)
{
    // LV2 names may not start with a digit; IDs that did were all folded onto "_".
    const auto ttl = juce::File (QLN52_EFFECT_LV2).getChildFile ("dsp.ttl").loadFileAsString();
    // A file that cannot be read loads as an empty string, which would pass the last check of this
    // test.
    ASSERT_TRUE (ttl.isNotEmpty());

    juce::StringArray parameters;

    // The character after the number is part of the search, or "plug:p1" would be found inside
    // "plug:p17". An index is added once however often it occurs.
    for (int i = 0; i < 176; ++i)
        if (ttl.contains ("plug:p" + juce::String (i) + "\n") || ttl.contains ("plug:p" + juce::String (i) + " "))
            parameters.add (juce::String (i));

    EXPECT_EQ (parameters.size(), 176);
    EXPECT_FALSE (ttl.contains ("plug:_ "));
}
