// Times the editor's processor against the smallest processor a host could load: the cost
// of constructing and destroying one, and the cost of one audio block. Run it by hand; it
// prints the absolute times and the two ratios.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include "PluginProcessor.h"

namespace
{
    /** Passes its audio through and keeps its MIDI: the yardstick. */
    class MinimalProcessor final : public juce::AudioProcessor
    {
    public:
        MinimalProcessor()
            : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

        const juce::String getName() const override                  { return "Minimal"; }
        void prepareToPlay (double, int) override                    {}
        void releaseResources() override                             {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using AudioProcessor::processBlock;
        double getTailLengthSeconds() const override                 { return 0.0; }
        bool acceptsMidi() const override                            { return true; }
        bool producesMidi() const override                           { return true; }
        bool hasEditor() const override                              { return false; }
        juce::AudioProcessorEditor* createEditor() override          { return nullptr; }
        int getNumPrograms() override                                { return 1; }
        int getCurrentProgram() override                             { return 0; }
        void setCurrentProgram (int) override                        {}
        const juce::String getProgramName (int) override             { return {}; }
        void changeProgramName (int, const juce::String&) override   {}
        void getStateInformation (juce::MemoryBlock&) override       {}
        void setStateInformation (const void*, int) override         {}
    };

    using Factory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    constexpr int constructionsPerRound = 20, constructionRounds = 15;
    constexpr int blocksPerRound = 20000, blockRounds = 15;
    constexpr int blockSize = 512;

    /** Runs the work once per round and keeps the fastest round, the one least disturbed
        by the rest of the machine. */
    double fastestRoundSeconds (int rounds, const std::function<void()>& work)
    {
        double fastest = 1.0e30;

        for (int round = 0; round < rounds; ++round)
        {
            const auto start = std::chrono::steady_clock::now();
            work();
            fastest = std::min (fastest, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        }

        return fastest;
    }

    double secondsPerConstruction (const Factory& create)
    {
        return fastestRoundSeconds (constructionRounds, [&]
        {
            for (int i = 0; i < constructionsPerRound; ++i)
                create().reset();
        }) / constructionsPerRound;
    }

    juce::AudioBuffer<float> randomStereoBlock()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (52);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        return buffer;
    }

    juce::MidiBuffer someMidiEvents()
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 128);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 256);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 500);
        return midi;
    }

    /** Both processors leave the buffers as they found them, so the same block is reused. */
    double secondsPerBlock (juce::AudioProcessor& processor)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        auto buffer = randomStereoBlock();
        auto midi = someMidiEvents();

        const auto seconds = fastestRoundSeconds (blockRounds, [&]
        {
            for (int i = 0; i < blocksPerRound; ++i)
                processor.processBlock (buffer, midi);
        }) / blocksPerRound;

        processor.releaseResources();
        return seconds;
    }

    /** A fresh HOME and no XDG override, set before anything resolves a user folder, so the
        benchmark never touches the real user's data folder. */
    std::string isolateHome()
    {
        std::string pattern = "/tmp/qln52-benchmark-XXXXXX";

        if (mkdtemp (pattern.data()) == nullptr)
        {
            std::perror ("mkdtemp");
            std::exit (1);
        }

        setenv ("HOME", pattern.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        return pattern;
    }

    void printComparison (const char* what, double editorSeconds, double minimalSeconds)
    {
        std::printf ("%-32s editor %14.1f ns   minimal %10.1f ns   ratio %9.2f\n",
                     what, editorSeconds * 1.0e9, minimalSeconds * 1.0e9, editorSeconds / minimalSeconds);
    }
}

int main()
{
    const auto home = isolateHome();

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const Factory editor  = [] { return std::make_unique<PluginAudioProcessor>(); };
        const Factory minimal = [] { return std::make_unique<MinimalProcessor>(); };

        editor().reset();   // the first start writes the data folder; what follows finds it present

        const auto editorConstruction = secondsPerConstruction (editor);
        const auto minimalConstruction = secondsPerConstruction (minimal);

        const auto editorBlock = secondsPerBlock (*editor());
        const auto minimalBlock = secondsPerBlock (*minimal());

        printComparison ("construction + destruction", editorConstruction, minimalConstruction);
        printComparison ("processBlock (2 x 512, 4 MIDI)", editorBlock, minimalBlock);
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return 0;
}
