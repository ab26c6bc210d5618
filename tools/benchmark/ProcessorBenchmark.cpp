// Times the editor's processor against the smallest processor a host could load: the cost
// of constructing and destroying one, and the cost of one audio block. Then it times what
// the instrument sends, from the port's thread to the applied value, against the rate a
// MIDI cable delivers it. Run it by hand; it prints the absolute figures and the ratios.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include "BankTransferBenchmark.h"
#include "BenchmarkMeasures.h"
#include "ChooserListingBenchmark.h"
#include "DiskWaitBenchmark.h"
#include "FileJobBenchmark.h"
#include "EmulatedInstrument.h"
#include "IsolatedHome.h"
#include "MemoryMidiRoute.h"
#include "WindowManagerAtoms.h"
#include "MessagePump.h"
#include "PanelMapping.h"
#include "Arp_BF_Mode.h"
#include "Arp_Range_k.h"
#include "DataFolder.h"
#include "EditorLook.h"
#include "Editor_HighRange.h"
#include "Extended_AttackCurve.h"
#include "Filter_Slope_k.h"
#include "Glide_Osc_k.h"
#include "Glide_Type_k.h"
#include "KeySlider.h"
#include "Mod_Dest_k.h"
#include "Mod_Pitch_Dest_k.h"
#include "Osc2_KB_Ctrl_k.h"
#include "Qln52PopValue.h"
#include "Qln52Slider.h"
#include "Qln52_NumSlider.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetFolderRows.h"
#include "PresetFolderYardstick.h"
#include "PresetListingBenchmark.h"
#include "ShareFormBenchmark.h"
#include "PanelSequencer.h"
#include "PresencePipeEndpoint.h"
#include "SequenceFile.h"
#include "SysexDumps.h"

namespace
{
    /** Passes its audio through and keeps its MIDI: the yardstick. */
    class MinimalProcessor : public juce::AudioProcessor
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
            const auto start = Clock::now();
            work();
            fastest = std::min (fastest, secondsSince (start));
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

    void printComparison (const char* what, double editorSeconds, double otherSeconds, const char* other = "minimal")
    {
        std::printf ("%-32s editor %14.1f ns   %s %10.1f ns   ratio %9.2f\n",
                     what, editorSeconds * 1.0e9, other, otherSeconds * 1.0e9, editorSeconds / otherSeconds);
    }

    /** A cost that recurs on the message thread, against the editor's 50 ms poll it shares. */
    void printShareOfPoll (const char* what, double seconds)
    {
        std::printf ("%-32s %14.1f us   share of the 50 ms poll %8.3f %%\n", what, seconds * 1.0e6, seconds / 0.050 * 100.0);
    }

    //==============================================================================
    // 31250 baud with a start and a stop bit around every byte.
    constexpr double wireBytesPerSecond = 3125.0;
    constexpr int controllerBytes = 3, nrpnControllers = 4;
    constexpr int nrpnValuesPerRound = 20000, panelSoundsPerRound = 200, bankDumpsPerRound = 10, incomingRounds = 15;
    constexpr int bankDumpSize = 203800, bankSlots = 256, bankSlotRecordSize = 796;
    constexpr juce::uint8 bankDumpKind = 0x01;
    constexpr int cutoffId = 98, cutoffNrpnMsb = 3, cutoffNrpnLsb = 115;

    /** The processor as the instrument reaches it: through its route, applied by the message loop. */
    struct Receiving
    {
        Receiving()
        {
            auto memoryRoute = std::make_unique<MemoryMidiRoute> (juce::StringArray { "Quillatern 52" });
            route = memoryRoute.get();
            processor = std::make_unique<PluginAudioProcessor> (PluginAudioProcessor::Variant::effect, std::move (memoryRoute));
        }

        void receive (const juce::MidiMessage& message)   { route->receive (MidiRoute::Input::instrument, message); }
        void apply()                                       { processor->handleQueuedIncomingMidi(); }

        MemoryMidiRoute* route = nullptr;
        std::unique_ptr<PluginAudioProcessor> processor;
    };

    /** The filter cutoff turned on the panel: a new 14-bit value in four controllers. */
    void receiveCutoffValue (Receiving& r, int value)
    {
        const int controllers[][2] = { { 99, cutoffNrpnMsb }, { 98, cutoffNrpnLsb }, { 6, value / 128 }, { 38, value % 128 } };

        for (const auto& [controller, data] : controllers)
            r.receive (juce::MidiMessage::controllerEvent (1, controller, data));
    }

    double secondsPerNrpnValue (Receiving& r)
    {
        // Applied in batches that fit the hand-over, as the message loop keeps up with the port.
        constexpr int batch = 1000;

        return fastestRoundSeconds (incomingRounds, [&]
        {
            for (int i = 0; i < nrpnValuesPerRound; ++i)
            {
                receiveCutoffValue (r, (i * 37) % 16384);

                if (i % batch == batch - 1)
                    r.apply();
            }
        }) / nrpnValuesPerRound;
    }

    juce::MidiMessage panelSound (const juce::String& name, juce::uint16 fieldValue)
    {
        SysexReader panel;

        for (int field = 0; field < SysexReader::numFields; ++field)
            panel.preset[field] = fieldValue;

        panel.setPresetName (name);   // the name lives in the first fields
        panel.fillMemoryFromPreset();
        return juce::MidiMessage (panel.sysexData.getData(), (int) panel.sysexData.getSize());
    }

    /** Two sounds in turn, so that every dump changes the parameters it sets. */
    double secondsPerPanelSound (Receiving& r)
    {
        const juce::MidiMessage sounds[] = { panelSound ("Bench A", 1), panelSound ("Bench B", 2) };

        return fastestRoundSeconds (incomingRounds, [&]
        {
            for (int i = 0; i < panelSoundsPerRound; ++i)
            {
                r.receive (sounds[i % 2]);
                r.apply();
            }
        }) / panelSoundsPerRound;
    }

    /** The header, 256 slot records (a packed preset and reserved bytes each), then F7. */
    juce::MidiMessage bankDump()
    {
        const auto slot = panelSound ("Bench Slot", 3);
        const int packedBytes = slot.getRawDataSize() - SysexDumps::headerSize - 1;
        const juce::MemoryBlock reserved ((size_t) (bankSlotRecordSize - packedBytes), true);
        auto dump = SysexDumps::header (bankDumpKind, 0);

        for (int i = 0; i < bankSlots; ++i)
        {
            dump.append (slot.getRawData() + SysexDumps::headerSize, (size_t) packedBytes);
            dump.append (reserved.getData(), reserved.getSize());
        }

        dump.append ("\xF7", 1);
        jassert (dump.getSize() == (size_t) bankDumpSize);
        return juce::MidiMessage (dump.getData(), (int) dump.getSize());
    }

    /** Announced as it arrives, in the 4096-byte steps a port reports, then delivered whole. */
    double secondsPerBankDump (Receiving& r)
    {
        constexpr int reportStep = 4096;
        const auto dump = bankDump();

        return fastestRoundSeconds (incomingRounds, [&]
        {
            for (int i = 0; i < bankDumpsPerRound; ++i)
            {
                for (int soFar = reportStep; soFar < bankDumpSize; soFar += reportStep)
                    r.route->receivePartialSysex (MidiRoute::Input::instrument, dump.getRawData(), soFar, 0.0);

                r.receive (dump);
                r.apply();
            }
        }) / bankDumpsPerRound;
    }

    void printAgainstTheWire (const char* what, double secondsEach, int wireBytesEach)
    {
        const double perSecond = 1.0 / secondsEach, wirePerSecond = wireBytesPerSecond / wireBytesEach;
        std::printf ("%-32s %14.1f /s   MIDI cable %10.3f /s   ratio %10.0f\n",
                     what, perSecond, wirePerSecond, perSecond / wirePerSecond);
    }

    /** A rate of messages the processor turned away would mean nothing. */
    void requireApplied (bool applied, const char* what)
    {
        if (! applied)
        {
            std::fprintf (stderr, "%s: not applied\n", what);
            std::exit (1);
        }
    }

    void printIncomingAgainstTheWire()
    {
        Receiving r;
        const auto nrpnSeconds = secondsPerNrpnValue (r);
        requireApplied (r.processor->parametersManager.getValue (cutoffId) == (float) (((nrpnValuesPerRound - 1) * 37) % 16384), "NRPN");
        printAgainstTheWire ("NRPN values (4 controllers)", nrpnSeconds, nrpnControllers * controllerBytes);

        const auto panelSeconds = secondsPerPanelSound (r);
        requireApplied (r.processor->copyOfCurrentPreset().getPresetName() == "Bench B", "panel sound");
        printAgainstTheWire ("panel sound dumps (756 bytes)", panelSeconds, SysexDumps::presetDumpSize);
        printAgainstTheWire ("bank dumps (203800 bytes)", secondsPerBankDump (r), bankDumpSize);
    }
}


namespace
{
    constexpr int yardstickParameters = 176;

    /** What a plug-in with as many parameters as ours needs at the least: the parameters in
        a value tree state and its settings read from one file. */
    class ParameterTreeProcessor final : public MinimalProcessor
    {
    public:
        explicit ParameterTreeProcessor (const juce::File& settingsFile)
            : state (*this, nullptr, "Parameters", layout()),
              settings (settingsFile, settingsOptions())
        {
        }

        const juce::String getName() const override                  { return "Parameter tree"; }

        int numberOfSettings()  { return settings.getAllProperties().size(); }

    private:
        static juce::AudioProcessorValueTreeState::ParameterLayout layout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout parameters;

            for (int i = 0; i < yardstickParameters; ++i)
                parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("p" + juce::String (i), 1),
                                                                             "Parameter " + juce::String (i),
                                                                             juce::NormalisableRange<float> (0.0f, 16383.0f, 1.0f), 0.0f));
            return parameters;
        }

        static juce::PropertiesFile::Options settingsOptions()
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            options.millisecondsBeforeSaving = 3000;
            return options;
        }

        juce::AudioProcessorValueTreeState state;
        juce::PropertiesFile settings;
    };

    /** Construction against a processor with as many parameters and the same settings file:
        the bare processor alone sets a yardstick no processor with 176 parameters can meet. */
    double printConstructionAgainstAParameterTree (double editorConstruction)
    {
        const auto settingsFile = DataFolder::settingsFile (DataFolder::pluginSettingsName);
        const Factory tree = [&] { return std::make_unique<ParameterTreeProcessor> (settingsFile); };

        if (ParameterTreeProcessor probe (settingsFile); probe.numberOfSettings() == 0 || probe.getParameters().size() != yardstickParameters)
        {
            std::fprintf (stderr, "parameter tree yardstick: no settings read from %s\n", settingsFile.getFullPathName().toRawUTF8());
            std::exit (1);
        }

        const auto treeConstruction = secondsPerConstruction (tree);
        printComparison ("construction against 176 params", editorConstruction, treeConstruction, "tree");
        std::printf ("%-32s goal: ratio within 2\n", "");
        return treeConstruction;
    }
}

namespace
{
    constexpr int editorOpensPerRound = 5, editorRounds = 5, refreshesPerRound = 200;

    double secondsPerEditorOpen (const std::function<juce::AudioProcessorEditor*()>& open)
    {
        return fastestRoundSeconds (editorRounds, [&]
        {
            for (int i = 0; i < editorOpensPerRound; ++i)
                std::unique_ptr<juce::AudioProcessorEditor> (open()).reset();
        }) / editorOpensPerRound;
    }

    /** An editor that has finished its startup conversation; its own poll timer is stopped,
        so that only the ticks timed here refresh it. */
    PluginAudioProcessorEditor& settledEditor (PluginAudioProcessor& processor)
    {
        auto& editor = *processor.editor;

        while (editor.getStartupTicks() < 9)
            editor.getStartupConversation().step();

        editor.getStartupConversation().stop();
        return editor;
    }

    /** One tick of the editor's 50 ms poll after a parameter changed. */
    double secondsPerRefresh (PluginAudioProcessor& processor)
    {
        std::unique_ptr<juce::AudioProcessorEditor> shell (processor.createEditor());
        auto& editor = settledEditor (processor);
        int change = 0;

        return fastestRoundSeconds (editorRounds, [&]
        {
            for (int i = 0; i < refreshesPerRound; ++i)
            {
                processor.setParameter (98, (float) (++change % 100) / 100.0f);
                editor.getStartupConversation().step();
            }
        }) / refreshesPerRound;
    }

    /** Runs what the refresh left queued, the LED selectors' relighting among it: until
        nothing is queued, as waiting a fixed time instead would be timed with the work. */
    void dispatchQueuedMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    /** Every knob and selector of the page at its parameter's value, as far as its range shows it. */
    bool frontPanelShowsTheModel (PluginAudioProcessor& processor, juce::Component& page)
    {
        for (auto* child : page.getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                if (const auto id = processor.getParameterIDFromName (slider->getName()); id >= 0)
                    if (const auto shown = slider->getRange().clipValue (processor.parametersManager.getValue (id));
                        std::abs (slider->getValue() - shown) > 0.5)
                        return false;

        return true;
    }

    /** What the editor does after a panel sound that changes every parameter: the messages
        the sound queued, one poll tick and the messages the tick queues (the LED selectors
        relight through them). Applying the sound is timed with the incoming messages. */
    double secondsPerRefreshAfterPanelSound()
    {
        Receiving r;
        std::unique_ptr<juce::AudioProcessorEditor> shell (r.processor->createEditor());
        auto& editor = settledEditor (*r.processor);
        const juce::MidiMessage sounds[] = { panelSound ("Bench A", 1), panelSound ("Bench B", 2) };
        int sound = 0;

        double fastest = 1.0e30;

        for (int round = 0; round < editorRounds; ++round)
        {
            double refreshing = 0.0;

            for (int i = 0; i < refreshesPerRound; ++i)
            {
                r.receive (sounds[++sound % 2]);
                r.apply();

                const auto start = Clock::now();
                dispatchQueuedMessages();
                editor.getStartupConversation().step();
                dispatchQueuedMessages();
                refreshing += secondsSince (start);
                requireApplied (r.processor->copyOfCurrentPreset().getPresetName() == (sound % 2 == 0 ? "Bench A" : "Bench B"), "panel sound");
                requireApplied (frontPanelShowsTheModel (*r.processor, *editor.frontPanel), "panel sound refresh");
            }

            fastest = std::min (fastest, refreshing);
        }

        return fastest / refreshesPerRound;
    }

    void printEditorCosts()
    {
        // Alone: a second instance would leave the instrument to the first.
        const auto afterSound = secondsPerRefreshAfterPanelSound();
        PluginAudioProcessor processor;
        processor.settingsFile->setValue ("currentPanel", "Editor");   // the front panel page
        const auto ours = secondsPerEditorOpen ([&] { return processor.createEditor(); });
        const auto generic = secondsPerEditorOpen ([&] { return new juce::GenericAudioProcessorEditor (processor); });
        printComparison ("editor open + close", ours, generic, "generic");
        std::printf ("%-32s goal: ratio within 3\n", "");

        const auto refresh = secondsPerRefresh (processor);
        printShareOfPoll ("refresh after a change", refresh);

        printShareOfPoll ("refresh after a panel sound", afterSound);
        std::printf ("%-32s goal: share under 5 %%\n", "");
    }
}

namespace
{
    constexpr int listedPresets = 10000, listingRounds = 5;

    void printPresetListingCosts()
    {
        const auto folder = writeLibraryFolder (listedPresets);
        PresetFolderRows rows (folder);
        rows.setSearchText ("ass");

        auto listOurs = [&] { rows.loadData (folder); rows.sortOrderChanged (PresetFolderRows::nameColumn, true); };
        listOurs();   // warms the file system's cache for both
        const auto ours = fastestRoundSeconds (listingRounds, listOurs);
        size_t bareRows = 0;

        // The folder's file names are its presets' names, so the walk's sort by file name
        // is the rows' sort by name.
        const auto bare = fastestRoundSeconds (listingRounds, [&] { bareRows = bareWalk (folder.getFullPathName().toStdString(), "ass"); });

        if ((size_t) rows.getNumRows() != bareRows || rows.getNumFiles() != listedPresets)
        {
            std::fprintf (stderr, "listing: %d rows against %zu\n", rows.getNumRows(), bareRows);
            std::exit (1);
        }

        printComparison ("list 10000 presets, filter, sort", ours, bare, "bare walk");

        // The allocator's own count of bytes in use covers the framework's blocks as well.
        const auto before = heapInUse();
        {
            PresetFolderRows held (folder);
            held.loadData (folder);
            const auto perPreset = (heapInUse() - before) / listedPresets;
            std::printf ("%-32s %14.0f bytes  against the file's %d bytes\n", "heap held per listed preset",
                         perPreset, SysexDumps::presetDumpSize);
        }

        folder.deleteRecursively();
    }

    /** Construction once the library holds 10,000 presets more, against the same yardstick:
        nothing a constructor does may grow with the library. */
    void printConstructionOverALargeLibrary (const Factory& editor, double treeConstruction)
    {
        const auto inLibrary = DataFolder::userPresets().getChildFile ("Benchmark presets");

        if (! writeLibraryFolder (listedPresets).moveFileTo (inLibrary))
        {
            std::fprintf (stderr, "construction over a library: no presets written to %s\n", inLibrary.getFullPathName().toRawUTF8());
            std::exit (1);
        }

        printComparison ("construction over 10,000 presets", secondsPerConstruction (editor), treeConstruction, "tree");
        std::printf ("%-32s goal: ratio within 2\n", "");
        inLibrary.deleteRecursively();
    }

    constexpr int presenceTicksPerRound = 200;

    /** A connect on the message thread, as a poll without a worker would make it. */
    double secondsPerBlockingConnect()
    {
        struct Client : juce::InterprocessConnection
        {
            void connectionMade() override {}
            void connectionLost() override {}
            void messageReceived (const juce::MemoryBlock&) override {}
        } client;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        client.connectToPipe (PresencePipeEndpoint::folder().getChildFile ("nobody").getFullPathName(), 50);
        return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    }

    /** The standalone editor's presence-poll tick with no plug-in editor open: what the
        message thread spends before the worker takes over. */
    void printPresencePollCost()
    {
        PluginAudioProcessor processor (PluginAudioProcessor::Variant::standalone);
        std::unique_ptr<juce::AudioProcessorEditor> shell (processor.createEditor());
        auto& editor = *processor.editor;

        const auto tick = fastestRoundSeconds (editorRounds, [&]
        {
            for (int i = 0; i < presenceTicksPerRound; ++i)
                editor.timerCallback (PluginAudioProcessorEditor::standaloneTimer);
        }) / presenceTicksPerRound;

        printShareOfPoll ("presence-poll tick", tick);
        const auto blocking = secondsPerBlockingConnect();
        printShareOfPoll ("  (a blocking connect)", blocking);
    }

    constexpr int sequencerRefreshesPerRound = 50, sequencerRounds = 15;

    /** The sequencer page's work after a sequence dump (applying it and refilling the page),
        and after a sequence file is read, each against the editor's 50 ms poll period. */
    void printSequencerCosts()
    {
        PluginAudioProcessor processor;
        PanelSequencer page (&processor);

        SysexReader recorded;
        for (int i = 0; i < SysexReader::numSteps; ++i)
            recorded.sequence.steps[i].note = (juce::uint16) (36 + i);
        recorded.PackSequence (&recorded.packedPreset);
        const auto dumpBytes = recorded.createMemoryFromPackedSequence();
        const juce::MidiMessage dump (dumpBytes.getData(), (int) dumpBytes.getSize());

        const auto afterDump = fastestRoundSeconds (sequencerRounds, [&]
        {
            for (int i = 0; i < sequencerRefreshesPerRound; ++i)
            {
                processor.handleIncomingMidiMessage (MidiRoute::Input::instrument, dump);
                page.updateSequencer();
            }
        }) / sequencerRefreshesPerRound;

        const auto file = juce::File::createTempFile (".seq");
        const auto document = SequenceFile::toBytes ({}, recorded.sequence);
        file.replaceWithData (document.getData(), document.getSize());

        const auto afterFile = fastestRoundSeconds (sequencerRounds, [&]
        {
            for (int i = 0; i < sequencerRefreshesPerRound; ++i)
            {
                const auto contents = SequenceFile::read (file);
                processor.editCurrentPreset ([&] (SysexReader& preset) { preset.sequence = contents->sequence; });
                page.updateSequencer();
            }
        }) / sequencerRefreshesPerRound;

        file.deleteFile();
        printShareOfPoll ("sequencer after a dump", afterDump);
        printShareOfPoll ("sequencer after a file load", afterFile);
    }
}

namespace
{
    constexpr int extendedRefreshesPerRound = 50;

    /** The extended page's refresh once a whole panel sound has arrived from the instrument:
        every one of its controls takes a new value. */
    void printExtendedPageRefreshCost()
    {
        auto route = std::make_unique<MemoryMidiRoute> (juce::StringArray { "Quillatern 52" }, juce::StringArray { "Quillatern 52" });
        EmulatedInstrument instrument (*route);
        PluginAudioProcessor processor (PluginAudioProcessor::Variant::effect, std::move (route));
        std::unique_ptr<juce::AudioProcessorEditor> shell (processor.createEditor());
        auto& page = *processor.editor->extendedPage;

        auto& manager = processor.parametersManager;
        processor.requestPanelSound();
        processor.flushMessagesToInstrument();
        instrument.deliverPendingReplies();
        processor.handleQueuedIncomingMidi();

        // Each refresh finds every value changed: the panel sound and its opposite take turns.
        std::vector<float> panelSound, opposite;

        for (int id = 0; id < manager.getNumParameters(); ++id)
        {
            panelSound.push_back (manager.getValue (id));
            const auto& row = manager.getRowInfo (id);
            opposite.push_back (row.min + row.max - panelSound.back());
        }

        int turn = 0;
        const auto refresh = fastestRoundSeconds (editorRounds, [&]
        {
            for (int i = 0; i < extendedRefreshesPerRound; ++i)
            {
                const auto& values = ++turn % 2 == 0 ? panelSound : opposite;

                for (int id = 0; id < (int) values.size(); ++id)
                    manager.setValue (id, values[(size_t) id]);

                page.updateParametersFromFilter();
            }
        }) / extendedRefreshesPerRound;

        printShareOfPoll ("extended page refresh", refresh);
    }

    /** The Setup page's recall after a whole global dump has been mirrored into the settings,
        against the editor's 50 ms poll in which it runs. */
    void printSetupRecallCost()
    {
        PluginAudioProcessor processor (PluginAudioProcessor::Variant::effect, std::make_unique<MemoryMidiRoute>());
        juce::uint16 words[SysexReader::numGlobalWords] {};

        for (int i = 0; i < SysexReader::numGlobalWords; ++i)
            words[i] = (juce::uint16) (i % 3);

        const auto dump = SysexDumps::build (SysexDumps::globalsKind, 0x00, words, SysexReader::numGlobalWords);
        processor.handleIncomingMidiMessage (MidiRoute::Input::instrument, juce::MidiMessage (dump.getData(), (int) dump.getSize()));

        PanelSetup page (&processor);
        const auto recall = fastestRoundSeconds (editorRounds, [&] { page.recallSettingsFromPrefs(); });
        printShareOfPoll ("Setup recall after a dump", recall);
    }
}

namespace
{
    constexpr int mappingRefreshesPerRound = 50, mappingRounds = 5;

    /** The instrument's CC-map dump with a parameter on every controller 1 to 119. */
    juce::MidiMessage wholeControlChangeMap()
    {
        juce::MemoryBlock dump (16, true);
        auto* header = static_cast<juce::uint8*> (dump.getData());
        const juce::uint8 start[] = { 0xF0, 0x04, 0x0C, 0x18 };
        std::copy (std::begin (start), std::end (start), header);
        header[14] = 0x01;

        for (int controller = 1; controller <= 119; ++controller)
        {
            const int value = controller + 2;   // parameter ID + 1
            const juce::uint8 record[] = { (juce::uint8) controller, (juce::uint8) (value / 128), (juce::uint8) (value % 128) };
            dump.append (record, sizeof (record));
        }

        const juce::uint8 end = 0xF7;
        dump.append (&end, 1);
        return juce::MidiMessage (dump.getData(), (int) dump.getSize());
    }

    /** The Mapping page's refresh once a whole map has arrived: 119 choosers set from it. */
    void printMappingRefreshCost()
    {
        PluginAudioProcessor processor;
        processor.handleIncomingMidiMessage (MidiRoute::Input::instrument, wholeControlChangeMap());
        PanelMapping page (&processor);
        page.setComboboxesLook();

        const auto refresh = fastestRoundSeconds (mappingRounds, [&]
        {
            for (int i = 0; i < mappingRefreshesPerRound; ++i)
                page.recallSettingsFromPrefs();
        }) / mappingRefreshesPerRound;

        printShareOfPoll ("mapping refresh, 119 CCs", refresh);

        // The page's share of the editor's opening: its 119 rows are built with it.
        const auto build = fastestRoundSeconds (mappingRounds, [&] { PanelMapping another (&processor); });
        std::printf ("%-32s %14.1f us\n", "  (mapping page build + close)", build * 1.0e6);
    }
}

namespace
{
    constexpr int paintsPerRound = 200, paintRounds = 15;

    /** One repaint of the control and its children into an image of its size. */
    double secondsPerPaint (juce::Component& control)
    {
        juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);

        return fastestRoundSeconds (paintRounds, [&]
        {
            for (int i = 0; i < paintsPerRound; ++i)
            {
                juce::Graphics g (image);
                control.paintEntireComponent (g, false);
            }
        }) / paintsPerRound;
    }

    /** The front panel's controls at their sizes and in a state that lights something,
        styled as a page styles them. */
    struct ControlSamples
    {
        ControlSamples()
        {
            addKnob (72, 78);
            addKnob (126, 127);
            addLeds<Glide_Type_k> ("Glide_Type_k", 1);
            addLeds<Glide_Osc_k> ("Glide_Osc_k", 1);
            addLeds<Mod_Pitch_Dest_k> ("Mod_Pitch_Dest_k", 1);
            addLeds<Osc2_KB_Ctrl_k> ("Osc2_KB_Ctrl_k", 1);
            addLeds<Filter_Slope_k> ("Filter_Slope_k", 1);
            addLeds<Mod_Dest_k> ("Mod_Dest_k", 1);
            addLeds<Arp_Range_k> ("Arp_Range_k", 1);
            addLeds<Editor_HighRange> ("Editor_HighRange", 2);
            addLeds<Arp_BF_Mode> ("Arp_BF_Mode", 1);
            addLeds<Extended_AttackCurve> ("Extended_AttackCurve", 1);
            addNoteControl();
            addNumericField ("Qln52_NumSlider", false);
            addNumericField ("Qln52_NumSlider centred", true);
            addPopup();
            look.setOverallStyle (&page);
        }

        ~ControlSamples()
        {
            for (auto& sample : samples)
                sample.control->setLookAndFeel (nullptr);
        }

        struct Sample
        {
            juce::String name;
            std::unique_ptr<juce::Component> control;
            bool rotary;
        };

        void add (const juce::String& name, std::unique_ptr<juce::Component> control, int width, int height, bool rotary = false)
        {
            control->setSize (width, height);
            page.addAndMakeVisible (*control);
            samples.push_back ({ name + " " + juce::String (width) + " x " + juce::String (height), std::move (control), rotary });
        }

        void addKnob (int width, int height)
        {
            auto knob = std::make_unique<Qln52Slider> ("knob");
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            knob->setRange (0.0, 16383.0, 1.0);
            knob->setValue (6000.0, juce::dontSendNotification);
            add ("Qln52Slider", std::move (knob), width, height, true);
        }

        template <typename Selector>
        void addLeds (const char* name, double value)
        {
            auto selector = std::make_unique<Selector> (name);
            const auto& table = selector->getTable();
            selector->setRange (0.0, juce::jmax (2.0, (double) table.litForValue.size() - 1.0), 1.0);
            selector->setValue (value, juce::sendNotificationSync);
            add (name, std::move (selector), table.designWidth, table.designHeight);
        }

        void addNoteControl()
        {
            auto note = std::make_unique<KeySlider> (nullptr, -1, 127, juce::String(), juce::Colours::black, juce::Colours::white);
            note->setRange (0, 127);
            note->setValue (60);
            add ("KeySlider", std::move (note), 75, 29);
        }

        void addNumericField (const char* name, bool centred)
        {
            auto field = std::make_unique<Qln52_NumSlider> (name);
            field->setRange (0.0, centred ? 255.0 : 127.0, 1.0);
            field->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            field->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
            field->setDisplayBar (true, centred);

            if (centred)
                field->setOffset (-128);

            field->setValue (centred ? 200.0 : 100.0, juce::dontSendNotification);
            add (name, std::move (field), 75, 29);
        }

        void addPopup()
        {
            auto popup = std::make_unique<Qln52PopValue>();
            popup->setText ("12.5 kHz", 98);
            const auto width = popup->getWidth(), height = popup->getHeight();
            add ("Qln52PopValue", std::move (popup), width, height);
        }

        EditorLook look;
        juce::Component page;
        std::vector<Sample> samples;
    };

    /** A slider as JUCE draws it by default, rotary where the control is a knob. */
    std::unique_ptr<juce::Slider> plainSlider (const juce::Component& like, bool rotary)
    {
        auto slider = std::make_unique<juce::Slider>();

        if (rotary)
        {
            slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        }

        slider->setRange (0.0, 16383.0, 1.0);
        slider->setValue (6000.0, juce::dontSendNotification);
        slider->setSize (like.getWidth(), like.getHeight());
        return slider;
    }

    void printControlPaintCosts()
    {
        // The editor's own default look would not be JUCE's.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControlSamples controls;

        for (auto& sample : controls.samples)
        {
            // Each control's first paint decodes its images; the rounds time what follows.
            const auto ours = secondsPerPaint (*sample.control);
            const auto plain = plainSlider (*sample.control, sample.rotary);
            const auto other = secondsPerPaint (*plain);
            std::printf ("paint %-38s %10.2f us   juce::Slider %8.2f us   ratio %6.2f\n",
                         sample.name.toRawUTF8(), ours * 1.0e6, other * 1.0e6, ours / other);
        }

        std::printf ("%-44s goal: each ratio within 2\n", "");
    }
}

int main()
{
    const auto home = isolateHome ("qln52-benchmark");
    // Before the framework connects to the display, which looks the atoms up once.
    const WindowManagerAtoms::KeptForTheRun windowManagerAtoms;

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
        const auto treeConstruction = printConstructionAgainstAParameterTree (editorConstruction);
        printConstructionOverALargeLibrary (editor, treeConstruction);
        printIncomingAgainstTheWire();
        printEditorCosts();
        printPresetListingCosts();
        printPresetTableListingCosts();
        printPresencePollCost();
        printSequencerCosts();
        printExtendedPageRefreshCost();
        printSetupRecallCost();
        printMappingRefreshCost();
        printBankTransferCosts();
        printControlPaintCosts();
        printChooserListingCost();
        printDiskWaitCosts();
        printLibrarianFileJobCosts();
        printShareFormCosts();
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return 0;
}
