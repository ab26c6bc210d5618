#pragma once

#include "DiskWriter.h"
#include "HardwareBank.h"
#include "PanelLibrarian.h"
#include "ProcessorFixture.h"

/** One program sharing the bank mirror: a processor on the instrument's port with its librarian. */
struct SharingProgram
{
    explicit SharingProgram (PluginAudioProcessor::Variant variant)
        : built (ProcessorTest::build ({ "Quillatern 52" }, { "Quillatern 52" }, variant)),
          page (std::make_unique<PanelLibrarian> (built.processor.get()))
    {
        // SEND is the test's: AUTO SEND would send each mark as it is made.
        page->autoSend_k.setToggleState (false, juce::dontSendNotification);
    }

    HardwareBank& bank()   { return *page->hardwareBank; }

    /** SEND, once the marks owed so far are in the shared file, and the slots it stored into
        the instrument. */
    juce::Array<int> send()
    {
        DiskWriter::shared().flush();
        built.route->sent.clear();
        page->transfers.sendModifiedSlots();
        built.processor->flushMessagesToInstrument();
        juce::Array<int> slots;

        for (const auto& m : built.route->sent)
            if (m.isSysEx() && m.getRawDataSize() > 7 && m.getRawData()[3] == 0x05 && m.getRawData()[4] == 0x01)
                slots.add (m.getRawData()[5] * 128 + m.getRawData()[6]);

        return slots;
    }

    /** The slots the table shows marked, once the marks owed so far are in the shared file. */
    juce::Array<int> shownMarked()
    {
        DiskWriter::shared().flush();
        bank().reloadFolder();
        return bank().modifiedSlots();
    }

    ProcessorTest::Built built;
    std::unique_ptr<PanelLibrarian> page;
};
