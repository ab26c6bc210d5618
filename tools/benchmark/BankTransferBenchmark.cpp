#include "BankTransferBenchmark.h"
#include <cstdio>
#include <thread>
#include "BankDump.h"
#include "BankTransfers.h"
#include "BenchmarkMeasures.h"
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

    /** The longest gap between the ticks of a 1 ms timer on the message thread. On a loaded
        machine the gap also holds the time the thread waited to be scheduled (and the X
        server to answer), so the work itself is timed task by task: see TaskTimes. */
    struct StallProbe : private juce::Timer
    {
        StallProbe()    { last = Clock::now(); startTimer (1); }
        ~StallProbe() override   { stopTimer(); }

        void timerCallback() override
        {
            const auto now = Clock::now();
            longest = std::max (longest, std::chrono::duration<double> (now - last).count());
            last = now;
        }

        Clock::time_point last;
        double longest = 0.0;
    };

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

        auto bank = BankDump::build (folder).bank.value_or (juce::MemoryBlock());
        folder.deleteRecursively();
        return bank;
    }

    void printFigures (const char* what, bool finished, double seconds, const StallProbe& probe, const TaskTimes& tasks)
    {
        const double wireSeconds = BankDump::size / cableBytesPerSecond;

        if (finished)
            std::printf ("%-32s %8.2f s   wire %6.2f s   ratio %5.3f x\n", what, seconds, wireSeconds, seconds / wireSeconds);
        else
            std::printf ("%-32s did not finish in %.0f s\n", what, seconds);

        std::printf ("%-32s longest message-thread task %5.1f ms busy (at %5.1f s), longest wall %5.1f ms;"
                     " longest gap between 1 ms ticks %5.1f ms\n",
                     "", tasks.longestBusy * 1000.0, tasks.longestBusyAt, tasks.longestWall * 1000.0, probe.longest * 1000.0);
    }

    /** What the page shows when a transfer did not end as it should, so a run says why. */
    void printWhyNotFinished (PanelLibrarian& page)
    {
        std::printf ("%-32s status \"%s\" (%s), %d slot files listed, connected %d\n", "",
                     page.hardwareBank->bankStatus_l.getText().toRawUTF8(),
                     page.hardwareBank->bankStatus_l.isVisible() ? "shown" : "hidden",
                     page.hardwareBank->files.size(), (int) page.hardwareConnected.load());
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

    if (pumpMessagesUntil ([&] { return page.isTimerRunning (BankTransfers::restoreTimer); }, 60000) < 0)
    {
        std::printf ("%-32s the bank file was not taken\n", "bank restore (203800 bytes)");
        printWhyNotFinished (page);
        return;
    }

    // The page's own timer would start a GET 25 s after the bank has left: its ticks are taken here.
    page.stopTimer (BankTransfers::restoreTimer);

    {
        StallProbe probe;
        TaskTimes tasks;
        tasks.time ([&] { page.timerCallback (BankTransfers::restoreTimer); });
        const auto start = Clock::now();
        tasks.time ([&] { page.timerCallback (BankTransfers::restoreTimer); });
        const auto ticket = processor.bytesQueuedToInstrument();
        const bool left = ticket >= BankDump::size
                       && runMessageLoopUntil ([&] { return processor.bytesSentToInstrument() >= ticket; }, 200.0, tasks);
        printFigures ("bank restore (203800 bytes)", left, secondsSince (start), probe, tasks);

        if (! left)
            printWhyNotFinished (page);
    }

    page.restoreRunning = false;

    // GET: from the request until the 256 slot files are listed.
    {
        StallProbe probe;
        TaskTimes tasks;
        const auto start = Clock::now();
        tasks.time ([&] { page.timerCallback (BankTransfers::askTimer); });
        std::thread instrument ([&] { route.feedAtCableRate (bank); });
        const bool listed = runMessageLoopUntil ([&] { return page.hardwareBank->files.size() == BankDump::numSlots; }, 200.0, tasks);
        const auto seconds = secondsSince (start);
        instrument.join();
        printFigures ("bank read (GET, 203800 bytes)", listed, seconds, probe, tasks);

        if (! listed)
            printWhyNotFinished (page);

        std::printf ("%-32s goal: no message-thread task over 16 ms\n", "");
    }

    Dialogs::setResponder ({});
    bankFile.deleteFile();
    processor.setLibrarianListener (nullptr);
    processor.librarian = nullptr;
}
