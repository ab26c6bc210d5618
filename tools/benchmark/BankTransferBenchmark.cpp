#include "BankTransferBenchmark.h"
#include <chrono>
#include <cstdio>
#include <thread>
#include <time.h>
#include "BankDump.h"
#include "BankTransfers.h"
#include "Dialogs.h"
#include "HardwareBank.h"
#include "MessagePump.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "SysexReader.h"

namespace
{
    constexpr double cableBytesPerSecond = 3125.0;
    constexpr int deliveryStep = 256;
    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)   { return std::chrono::duration<double> (Clock::now() - start).count(); }

    /** A route whose output takes as long as a MIDI cable to carry each message, and whose
        input can be fed a long message at the cable's rate from a thread of its own. */
    class PacedRoute final : public MidiRoute
    {
    public:
        juce::StringArray getInputNames() override   { return { "Quillatern 52" }; }
        juce::StringArray getOutputNames() override  { return { "Quillatern 52" }; }
        bool openInput (Input, int) override         { return true; }
        void closeInput (Input) override             {}
        bool isInputOpen (Input) const override      { return true; }
        bool isOutputOpen() const override           { return true; }

        /** Delivers the message in the steps a port reports, each when the cable has carried it. */
        void feedAtCableRate (const juce::MemoryBlock& message)
        {
            const auto start = Clock::now();
            const auto* bytes = static_cast<const juce::uint8*> (message.getData());

            for (int soFar = deliveryStep; soFar < (int) message.getSize(); soFar += deliveryStep)
            {
                std::this_thread::sleep_until (start + std::chrono::duration<double> (soFar / cableBytesPerSecond));
                deliverPartialSysex (Input::instrument, bytes, soFar, 0.0);
            }

            std::this_thread::sleep_until (start + std::chrono::duration<double> ((double) message.getSize() / cableBytesPerSecond));
            deliver (Input::instrument, juce::MidiMessage (message.getData(), (int) message.getSize()));
        }

    protected:
        bool sendNow (const juce::MidiMessage& message) override
        {
            std::this_thread::sleep_for (std::chrono::duration<double> (message.getRawDataSize() / cableBytesPerSecond));
            return true;
        }

        bool replaceOutput (int) override   { return true; }
        void releaseOutput() override       {}
    };

    /** The message thread's own processor time so far. */
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    /** The longest gap between the ticks of a 1 ms timer on the message thread, and the
        longest stretch of processor time the thread spent between two ticks. On a loaded
        machine the gap also holds the time the thread waited to be scheduled (and the X
        server to answer); the processor time is the work the thread did. */
    struct StallProbe : private juce::Timer
    {
        StallProbe()    { last = Clock::now(); lastCpu = threadCpuSeconds(); startTimer (1); }
        ~StallProbe() override   { stopTimer(); }

        void timerCallback() override
        {
            const auto now = Clock::now();
            const auto cpu = threadCpuSeconds();
            longest = std::max (longest, std::chrono::duration<double> (now - last).count());
            longestBusy = std::max (longestBusy, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        }

        Clock::time_point last;
        double lastCpu = 0.0, longest = 0.0, longestBusy = 0.0;
    };

    bool runMessageLoopUntil (const std::function<bool()>& done, double deadlineSeconds)
    {
        const auto start = Clock::now();

        while (! done())
        {
            if (secondsSince (start) > deadlineSeconds)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    juce::MemoryBlock benchmarkBank()
    {
        const auto folder = juce::File::createTempFile ("benchBank");
        folder.createDirectory();

        for (int slot = 0; slot < BankDump::numSlots; ++slot)
        {
            SysexReader preset;
            preset.setPresetName ("Bench " + juce::String (slot));
            preset.writePresetToFile (folder.getChildFile (BankDump::slotFileName (slot)));
        }

        auto bank = BankDump::build (folder).value_or (juce::MemoryBlock());
        folder.deleteRecursively();
        return bank;
    }

    void printFigures (const char* what, bool finished, double seconds, const StallProbe& probe)
    {
        const double wireSeconds = BankDump::size / cableBytesPerSecond;

        if (! finished)
            std::printf ("%-32s did not finish\n", what);
        else
            std::printf ("%-32s %8.2f s   wire %6.2f s   ratio %5.3f x   longest message-thread stall %5.1f ms"
                         " (busy %5.1f ms of it)\n",
                         what, seconds, wireSeconds, seconds / wireSeconds, probe.longest * 1000.0, probe.longestBusy * 1000.0);
    }
}

void printBankTransferCosts()
{
    auto paced = std::make_unique<PacedRoute>();
    auto& route = *paced;
    PluginAudioProcessor processor (PluginAudioProcessor::Variant::effect, std::move (paced));
    PanelLibrarian page (&processor);
    processor.librarian = &page;
    processor.setLibrarianListener (&page);
    const auto bank = benchmarkBank();

    // The restore: from the bank handed to the send queue until it has left the route.
    const auto bankFile = juce::File::createTempFile ("bench.syx");
    bankFile.replaceWithData (bank.getData(), bank.getSize());
    Dialogs::setResponder ([&] (const Dialogs::Request&) { Dialogs::Answer a; a.file = bankFile; return a; });
    page.hardwareConnected = true;
    page.importBank_k.onClick();
    runMessageLoopUntil ([&] { return page.isTimerRunning (BankTransfers::restoreTimer); }, 10.0);
    page.stopTimer (BankTransfers::restoreTimer);

    {
        StallProbe probe;
        page.timerCallback (BankTransfers::restoreTimer);
        const auto start = Clock::now();
        page.timerCallback (BankTransfers::restoreTimer);
        const auto ticket = processor.bytesQueuedToInstrument();
        const bool left = runMessageLoopUntil ([&] { return processor.bytesSentToInstrument() >= ticket; }, 200.0);
        printFigures ("bank restore (203800 bytes)", left, secondsSince (start), probe);
    }

    page.restoreRunning = false;

    // GET: from the request until the 256 slot files are listed.
    {
        StallProbe probe;
        const auto start = Clock::now();
        page.timerCallback (BankTransfers::askTimer);
        std::thread instrument ([&] { route.feedAtCableRate (bank); });
        const bool listed = runMessageLoopUntil ([&] { return page.hardwareBank->files.size() == BankDump::numSlots; }, 200.0);
        const auto seconds = secondsSince (start);
        instrument.join();
        printFigures ("bank read (GET, 203800 bytes)", listed, seconds, probe);
        std::printf ("%-32s goal: longest message-thread stall within 16 ms\n", "");
    }

    Dialogs::setResponder ({});
    bankFile.deleteFile();
    processor.setLibrarianListener (nullptr);
    processor.librarian = nullptr;
}
