#pragma once

#include "BankDump.h"
#include "BankTransfers.h"
#include "MessagePump.h"
#include "PanelLibrarian.h"
#include "PluginProcessor.h"
#include "SysexReader.h"

/** A librarian page registered with a processor that has no editor, so that what the
    instrument sends of its bank reaches the mirror the way it does under an open editor. */
struct ListeningLibrarian
{
    explicit ListeningLibrarian (PluginAudioProcessor& p) : processor (p), page (&p)
    {
        processor.librarian = &page;
        processor.setLibrarianListener (&page);
    }

    ~ListeningLibrarian()
    {
        processor.setLibrarianListener (nullptr);
        processor.librarian = nullptr;
    }

    /** Runs the message loop, with `converse` letting both sides talk, until the received
        bank has been written; false when that does not happen within a generous deadline. */
    bool waitForTheBankWritten (const std::function<void()>& converse)
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;

        while (juce::Time::getMillisecondCounter() < end)
        {
            converse();
            pumpMessagesFor (5);

            if (page.bankWritten && ! page.isTimerRunning (BankTransfers::writeTimer))
                return true;
        }

        return false;
    }

    /** True when the mirror holds exactly 000.syx to 255.syx, each 756 bytes, each with the
        preset of that slot of the instrument's bank. */
    bool mirrors (const std::vector<SysexReader>& instrumentBank) const
    {
        const auto folder = page.hardwareBank->bankFolder;

        if (folder.findChildFiles (juce::File::findFiles, false).size() != BankDump::numSlots)
            return false;

        for (int slot = 0; slot < BankDump::numSlots; ++slot)
        {
            const auto file = folder.getChildFile (BankDump::slotFileName (slot));

            if (file.getSize() != BankDump::slotDumpSize
                || SysexReader (file).getPresetName() != instrumentBank[(size_t) slot].getPresetName())
                return false;
        }

        return true;
    }

    PluginAudioProcessor& processor;
    PanelLibrarian page;
};
