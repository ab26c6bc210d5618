#include <pthread.h>
#include <sched.h>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include "ProcessorFixture.h"
#include "SanitizerRuntime.h"

/* A host's audio thread automates the filter cutoff while the message thread queues whole
   banks (as restoring a bank file does) and sequence dumps (as each step edit does). */

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int cutoff = 98;
    constexpr int bankSize = 203800, sequenceDumpSize = 414;

    juce::MemoryBlock makeBank()
    {
        juce::MemoryBlock bank ((size_t) bankSize);
        auto* bytes = static_cast<juce::uint8*> (bank.getData());

        for (int i = 0; i < bankSize; ++i)
            bytes[i] = (juce::uint8) ((i * 7) & 0x7F);

        bytes[0] = 0xF0;
        bytes[bankSize - 1] = 0xF7;
        return bank;
    }

    /** An instrument's output that tells what reached it: each bank whole, each sequence
        dump whole, the cutoff values in the order the audio thread set them, nothing else. */
    class CheckingRoute final : public MidiRoute
    {
    public:
        explicit CheckingRoute (const juce::MemoryBlock& bankToExpect) : bank (bankToExpect) {}

        juce::StringArray getInputNames() override                { return { "Quillatern 52" }; }
        juce::StringArray getOutputNames() override               { return { "Quillatern 52" }; }
        bool openInput (Input, int portIndex) override            { return portIndex == 0; }
        void closeInput (Input) override                          {}
        bool isInputOpen (Input) const override                   { return true; }
        bool isOutputOpen() const override                        { return open; }

        std::atomic<int> wholeBanks { 0 }, sequenceDumps { 0 }, cutoffValues { 0 }, outOfOrder { 0 }, anythingElse { 0 };

    private:
        bool sendNow (const juce::MidiMessage& message) override
        {
            const auto* bytes = message.getRawData();
            const int size = message.getRawDataSize();

            if (size == bankSize && bank.matches (bytes, (size_t) size))
                ++wholeBanks;
            else if (size == sequenceDumpSize && bytes[0] == 0xF0 && bytes[size - 1] == 0xF7)
                ++sequenceDumps;
            else if (size == 10 && juce::MemoryBlock ("\xF0\x04\x0C\x37\x01\x03\x73", 7).matches (bytes, 7))
                takeCutoff (bytes[7] * 128 + bytes[8]);
            else if (! (size == 3 && bytes[0] == 0xB0))   // the controller that starts the sending
                ++anythingElse;

            return true;
        }

        void takeCutoff (int value)
        {
            // The audio thread's values climb and start again from the bottom now and then.
            if (value < lastCutoff && value > 2)
                ++outOfOrder;

            lastCutoff = value;
            ++cutoffValues;
        }

        bool replaceOutput (int portIndex) override   { open = portIndex == 0; return open; }
        void releaseOutput() override                 { open = false; }

        const juce::MemoryBlock& bank;
        bool open = false;
        int lastCutoff = -1;
    };

    /** Keeps the calling thread on one processor while it lives, then lets it run anywhere it
        could before. */
    struct PinnedToOneProcessor
    {
        explicit PinnedToOneProcessor (int cpu)
        {
            pthread_getaffinity_np (pthread_self(), sizeof (before), &before);
            cpu_set_t one;
            CPU_ZERO (&one);
            CPU_SET ((size_t) cpu, &one);
            pinned = pthread_setaffinity_np (pthread_self(), sizeof (one), &one) == 0;
        }

        ~PinnedToOneProcessor()   { pthread_setaffinity_np (pthread_self(), sizeof (before), &before); }

        cpu_set_t before;
        bool pinned = false;
    };

    /** The last one: the first usually takes more of the system's interrupts. */
    int lastProcessorThisThreadMayUse()
    {
        cpu_set_t allowed;
        CPU_ZERO (&allowed);
        pthread_getaffinity_np (pthread_self(), sizeof (allowed), &allowed);

        for (int cpu = CPU_SETSIZE - 1; cpu > 0; --cpu)
            if (CPU_ISSET ((size_t) cpu, &allowed))
                return cpu;

        return 0;
    }

    struct AudioThreadRun
    {
        std::vector<double> pushMicroseconds;
        bool realTime = false, pinned = false;
        int banksQueued = 0, sequencesQueued = 0;
    };

    /** The audio thread sets the cutoff in bursts, as a host does once per block, timing each
        call, while the message thread queues banks and sequence dumps until it ends. With
        sharedProcessor, both run on one processor, the audio thread real-time where the
        system allows: whenever it has to wait for the message thread, it waits for a thread
        that cannot run until it gives the processor up. */
    AudioThreadRun automateWhileBanksAreQueued (PluginAudioProcessor& p, const juce::MemoryBlock& bank,
                                                bool sharedProcessor, std::chrono::milliseconds duration)
    {
        AudioThreadRun run;
        const int cpu = lastProcessorThisThreadMayUse();
        std::optional<PinnedToOneProcessor> messageThreadPin;

        if (sharedProcessor)
            messageThreadPin.emplace (cpu);

        std::atomic<bool> audioDone { false };
        auto* parameter = p.getParameters()[cutoff];
        run.pushMicroseconds.reserve (200000);

        std::thread audio ([&]
        {
            std::optional<PinnedToOneProcessor> pin;

            if (sharedProcessor)
            {
                pin.emplace (cpu);
                run.pinned = pin->pinned && messageThreadPin->pinned;
                sched_param priority {};
                priority.sched_priority = sched_get_priority_min (SCHED_FIFO) + 10;
                run.realTime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority) == 0;
            }

            const auto end = Clock::now() + duration;

            // From 1 to the top and again: a value the parameter holds already is not sent.
            for (int value = 1; Clock::now() < end;)
            {
                for (int i = 0; i < 8; ++i, value = value % 16383 + 1)
                {
                    const auto start = Clock::now();
                    parameter->setValue ((float) value / 16383.0f);
                    run.pushMicroseconds.push_back (std::chrono::duration<double, std::micro> (Clock::now() - start).count());
                }

                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }

            audioDone = true;
        });

        const juce::MidiMessage bankMessage (bank.getData(), (int) bank.getSize());

        while (! audioDone)
        {
            if (p.queueLongMessage (bankMessage))
                ++run.banksQueued;

            p.sendActiveSequenceToHardware();
            ++run.sequencesQueued;
        }

        audio.join();
        p.flushMessagesToInstrument();
        return run;
    }

    std::unique_ptr<PluginAudioProcessor> connectedTo (std::unique_ptr<CheckingRoute> route)
    {
        auto processor = std::make_unique<PluginAudioProcessor> (PluginAudioProcessor::Variant::effect, std::move (route));
        // The first message from the message thread starts the sending thread.
        processor->sendMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 90));
        return processor;
    }
}

TEST_F (ProcessorTest, BanksAndSequencesReachTheInstrumentWholeWithTheAudioThreadsValuesInOrderBetween)
{
    const auto bank = makeBank();
    auto route = std::make_unique<CheckingRoute> (bank);
    auto& reached = *route;
    const auto processor = connectedTo (std::move (route));

    const auto run = automateWhileBanksAreQueued (*processor, bank, false, std::chrono::milliseconds (1000));

    EXPECT_GT (run.banksQueued, 0);
    EXPECT_EQ (reached.wholeBanks.load(), run.banksQueued);
    EXPECT_EQ (reached.sequenceDumps.load(), run.sequencesQueued);
    EXPECT_EQ (reached.cutoffValues.load(), (int) run.pushMicroseconds.size()) << "every value the audio thread set";
    EXPECT_EQ (reached.outOfOrder.load(), 0);
    EXPECT_EQ (reached.anythingElse.load(), 0) << "no message cut or mixed with another";
}

TEST_F (ProcessorTest, TheAudioThreadNeverWaitsForTheMessageThreadToQueueItsValues)
{
   #if QLN52_SANITIZER_RUNTIME
    GTEST_SKIP() << "a sanitizer's runtime makes every push slow";
   #endif

    const auto bank = makeBank();
    auto route = std::make_unique<CheckingRoute> (bank);
    auto& reached = *route;
    const auto processor = connectedTo (std::move (route));

    const auto run = automateWhileBanksAreQueued (*processor, bank, true, std::chrono::milliseconds (2000));
    ASSERT_TRUE (run.pinned);
    EXPECT_GT (run.banksQueued, 0);
    EXPECT_EQ (reached.wholeBanks.load(), run.banksQueued);
    EXPECT_EQ (reached.outOfOrder.load(), 0);

    if (! run.realTime)
        GTEST_SKIP() << "the system refuses real-time scheduling: any thread may take the processor from the audio thread";

    const auto& times = run.pushMicroseconds;
    const auto slow = std::count_if (times.begin(), times.end(), [] (double us) { return us > 500.0; });
    const auto longest = *std::max_element (times.begin(), times.end());
    std::cout << times.size() << " pushes, " << slow << " over 500 us, the longest " << longest << " us, "
              << run.banksQueued << " banks queued meanwhile" << std::endl;

    EXPECT_LE (slow, 2);
    EXPECT_LT (longest, 20000.0);
}
