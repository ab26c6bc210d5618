// The sequencer page's edits on the message thread while the instrument keeps sending
// sequence dumps from the port's thread: every dump is applied whole, no edit tears one.
// Build with -DQLN52_SANITIZE=thread to have ThreadSanitizer watch the run.

#include <atomic>
#include <chrono>
#include <thread>
#include "MessagePump.h"
#include "PanelSequencer.h"
#include "ProcessorFixture.h"

namespace
{
    /** A dump whose 64 steps all hold the note `note`, first step 3, last 20. */
    juce::MidiMessage sequenceDump (int note)
    {
        SysexReader reader;

        for (auto& step : reader.sequence.steps)
            step.note = (juce::uint16) note;

        reader.sequence.firstStep = 2;
        reader.sequence.lastStep = 19;
        reader.PackSequence (&reader.packedPreset);
        const auto bytes = reader.createMemoryFromPackedSequence();
        return juce::MidiMessage (bytes.getData(), (int) bytes.getSize());
    }
}

TEST_F (ProcessorTest, SequencerEditsAgainstIncomingSequenceDumps)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& p = *built.processor;
    ASSERT_TRUE (p.openMidiIn ("Quillatern 52", false, 1));
    PanelSequencer page (&p);
    page.updateSequencer();

    std::atomic<bool> running { true };
    std::thread instrument ([&]
    {
        for (int round = 0; running; ++round)
        {
            built.route->receive (MidiRoute::Input::instrument, sequenceDump (10 + round % 2));
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    const auto end = juce::Time::getMillisecondCounter() + 1000;

    for (int edit = 0; juce::Time::getMillisecondCounter() < end; ++edit)
    {
        for (auto* child : page.column (edit % 16).getChildren())
            if (auto* velocity = dynamic_cast<juce::Slider*> (child); velocity != nullptr && child->getName() == "Velocity")
                velocity->setValue (edit % 2 == 0 ? 40 : 42, juce::sendNotificationSync);

        p.handleQueuedIncomingMidi();
        page.updateSequencer();
        pumpMessagesFor (1);
    }

    running = false;
    instrument.join();
    p.handleQueuedIncomingMidi();
    page.updateSequencer();

    // Each dump arrived whole: every step holds the same note, and the page shows it.
    const auto sequence = p.copyOfCurrentPreset().sequence;
    const auto note = sequence.steps[0].note;
    EXPECT_TRUE (note == 10 || note == 11);

    for (const auto& step : sequence.steps)
        EXPECT_EQ (step.note, note);

    EXPECT_EQ (sequence.firstStep, 2);
    EXPECT_EQ (sequence.lastStep, 19);
    EXPECT_EQ (page.firstStepField().getValue(), 3.0);
    EXPECT_EQ (page.lastStepField().getValue(), 20.0);
}
