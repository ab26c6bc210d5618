/*
 * Moves whole banks and single slots between the Quillatern 52, the folder of slot files that
 * mirrors it, and .syx files. Incoming sysex enters through filter(), which records that the
 * instrument answered and posts commands; handleCommand() and tick() carry the work on. A read
 * goes from get() through askTick() and readTick() until a bank arrives, is checked, and is handed
 * to a writer thread that writeTick() polls. Restoring a file ends in the same read, and so does
 * exporting while connected. The flags exportRequested, restoreRunning and transferCancelled tell
 * these shared steps which job they serve, so each ending has to leave them right for the next
 * job.
 */
#include "BankTransfers.h"
#include "AtomicFile.h"
#include "BankDump.h"
#include "CheckedDump.h"
#include "Dialogs.h"
#include "HardwareBank.h"
#include "InstrumentMessages.h"
#include "PluginProcessor.h"
#include "ProgressWindow.h"
#include "RegularFileReader.h"
#include "SysexDumps.h"
#include "SysexReader.h"
#include "WriteHardwareBankToDisk.h"
#include <unistd.h>

namespace
{
    const juce::String errorTitle ("Error : Drel Quillatern 52");
    constexpr int globalsSize = SysexDumps::globalsDumpSize;
    // Both are counts of ticks, so their length depends on the timer: 240 ticks of the 1000 ms
    // read timer are four minutes, and 100 ticks of the 250 ms restore timer are 25 seconds.
    constexpr int readTimeoutTicks = 240, restoreWaitTicks = 100;

    /** The file system's own answer: the framework takes the superuser as able to write
        anywhere, which a read-only mount or an immutable folder refuses even to it. */
    bool canWriteTo (const juce::File& file)
    {
        return ::access (file.getFullPathName().toRawUTF8(), W_OK) == 0;
    }

    bool begins (const juce::MidiMessage& message, std::initializer_list<juce::uint8> bytes)
    {
        // The raw data starts with the sysex status byte, which the pattern leaves out: three
        // pattern bytes need at least four bytes of message, and the comparison starts at index 1.
        if (message.getRawDataSize() < (int) bytes.size() + 1)
            return false;

        int i = 1;

        for (auto b : bytes)
            if (message.getRawData()[i++] != b)
                return false;

        return true;
    }
}

BankTransfers::BankTransfers (PluginAudioProcessor& p, HardwareBank& b, std::unique_ptr<ProgressWindow>& overlay, Page pageToUse)
    : makeWriter ([] (const juce::File& folder, const juce::MemoryBlock& dump) { return std::make_unique<WriteHardwareBankToDisk> (folder, dump); }),
      processor (p), bank (b), progressWindow (overlay), page (std::move (pageToUse))
{
}

BankTransfers::~BankTransfers()
{
    // The thread is asked to stop before the members are destroyed, the writer among them, so it
    // can begin to wind down early.
    if (writer != nullptr)
        writer->signalThreadShouldExit();
}

//==============================================================================
void BankTransfers::filter (const juce::MidiMessage& message)
{
    if (! message.isSysEx())
        return;

    const int size = message.getRawDataSize();

    if (begins (message, { 0x04, 0x0C, 0x07 }))
    {
        // An answer of the wrong size still proves that an instrument is there. Its size is kept
        // for askTick() to show, and 0 stands for a good answer.
        hardwareConnected = true;
        page.postCommand (instrumentAnswered);
        invalidSysexSize = size == globalsSize ? 0 : size;

        // The prompt waits 4 seconds and syncPromptTimer tests both conditions again, so a GET
        // started meanwhile keeps it from appearing.
        if (size == globalsSize && ! gettingAllPresets && ! bank.isWholeBankMirrored())
            page.startTimer (syncPromptTimer, 4000);
    }
    else if (begins (message, { 0x04, 0x0C, 0x02 }))
    {
        noteSlotStoredDuringWrite (message);
    }
    else if (begins (message, { 0x04, 0x0C, 0x04 }))
    {
        if (size == SysexDumps::presetDumpSize)
            hardwareConnected = true;
    }
    else if (begins (message, { 0x04, 0x0C, 0x05, 0x05 }) || begins (message, { 0x04, 0x0C, 0x06, 0x06, 0x07 }))
    {
        hardwareConnected = true;
        page.postCommand (instrumentAnswered);
    }
    else if (begins (message, { 0x04, 0x0C, 0x01 }) && size > 5 && message.getRawData()[5] == 0x00)
    {
        processor.hardwareAnswered = true;

        // The task that received a whole bank has copied it several times already: it is
        // checked in a task of its own.
        arrivedBank = juce::MemoryBlock (message.getRawData(), (size_t) size);
        page.postCommand (bankArrived);
    }
}

void BankTransfers::takeArrivedBank()
{
    // The exchange leaves arrivedBank empty. From here a non-null writer is what tells
    // noteSlotStoredDuringWrite() that a bank is on its way.
    auto received = std::exchange (arrivedBank, {});

    if (BankDump::isValid (received))
    {
        bankDump = std::move (received);
        writeBankToDisk();
        return;
    }

    page.stopTimer (readTimer);
    exportRequested = false;
    // No bank will replace the mirror now, so the slot dumps held back for it can go straight into
    // the old one.
    writeSlotsStoredDuringWrite();

    // After a cancel, a bank that fails the check ends the transfer without an INVALID SYSEX
    // status.
    if (transferCancelled)
    {
        page.postCommand (transferEnded);
        return;
    }

    invalidSysexSize = (int) received.getSize();
    showStatus ("INVALID SYSEX: " + juce::String (invalidSysexSize));
    hideOverlay();
    showKeptMirror();
}

void BankTransfers::showKeptMirror()
{
    // The table was emptied for the bank that did not come: the mirror on disk is untouched.
    bank.reloadFolder();
}

//==============================================================================
void BankTransfers::handleCommand (int command)
{
    switch (command)
    {
        case transferEnded:
            bank.bankStatus_l.setVisible (false);
            hideOverlay();

            // A bank just written comes with its listing, read on the writing thread.
            if (! std::exchange (listingIsFresh, false))
                bank.reloadFolder();
            break;

        case instrumentAnswered:
            bank.bankStatus_l.setVisible (false);
            break;

        case bankArrived:
            takeArrivedBank();
            break;

        case bankOutOfStep:
            if (onBankOutOfStep != nullptr)
                onBankOutOfStep();
            break;

        default:
            break;
    }
}

void BankTransfers::tick (int timerId)
{
    switch (timerId)
    {
        case askTimer:     askTick(); break;
        case readTimer:    readTick(); break;
        case restoreTimer: restoreTick(); break;
        case writeTimer:   writeTick(); break;

        case saveTimer:
            // Runs once: bankWriteEnded() starts this timer for an export. The file gets bankDump
            // as it was received; the mirror's kept slots were merged into a copy only.
            page.stopTimer (saveTimer);
            setBarText ({});
            hideOverlay();
            exportRequested = false;
            saveBankFile (bankDump, false);
            break;

        case syncPromptTimer:
            if (! gettingAllPresets && ! bank.isWholeBankMirrored())
            {
                page.stopTimer (syncPromptTimer);
                // Set before the command is posted, so that further globals answers do not start
                // the prompt timer again.
                gettingAllPresets = true;
                page.postCommand (bankOutOfStep);
            }
            break;

        default:
            break;
    }
}

//==============================================================================
void BankTransfers::connectToHardware()
{
    bank.bankStatus_l.setText ("HARDWARE DISCONNECTED", juce::dontSendNotification);
    bank.bankStatus_l.setVisible (false);
    // Cleared before the request goes out: only an answer arriving through filter() sets it again,
    // so the flag then speaks of this attempt and not of an earlier one.
    hardwareConnected = false;
    processor.sendMidiMessage (juce::MidiMessage::allNotesOff (processor.receiveChannel()));
    processor.requestGlobal();
}

void BankTransfers::get()
{
    transferCancelled = false;
    gettingAllPresets = true;
    connectToHardware();
    // The instrument has one second to answer the globals request before askTick() looks at
    // hardwareConnected.
    page.startTimer (askTimer, 1000);

    if (progressWindow != nullptr)
        progressWindow->messageLabel.setText ("Retrieving all presets from the Quillatern 52\nPlease wait", juce::dontSendNotification);
}

void BankTransfers::askTick()
{
    page.stopTimer (askTimer);

    if (hardwareConnected)
    {
        bank.bankStatus_l.setVisible (false);
        showOverlay ("Retrieving all presets from the Quillatern 52\nPlease wait", "Loading", 0.0);
        // The rows are only hidden: the slot files stay, and reloadFolder() brings the listing
        // back if the read fails.
        bank.numRows = 0;
        bank.table.updateContent();
        startReadTimeout();
    }
    else
    {
        showStatus ("HARDWARE DISCONNECTED");
        hideOverlay();
    }

    // Comes last so that it replaces whichever status was set above. A globals answer of the wrong
    // size does not stop the read that has just been started.
    if (invalidSysexSize > 0)
        showStatus ("INVALID SYSEX : " + juce::String (invalidSysexSize));
}

void BankTransfers::startReadTimeout()
{
    // The count of a read starts from nothing, whatever the last long message left behind.
    processor.sysexBytesReceived = 0;
    processor.requestAllPresets();
    transferTicks = 0;
    page.startTimer (readTimer, 1000);
}

void BankTransfers::readTick()
{
    // A restore reads the bank back at its end, so restoreRunning is asked first to keep its own
    // text during that read.
    setBarText (restoreRunning ? "Restoring bank" : exportRequested ? "Creating bank" : "Loading");

    if (transferTicks > 2 && progressWindow != nullptr)
    {
        // Clamped because the counter may pass the size of a bank. The bar first moves on the
        // fourth tick, as transferTicks is 0, 1 and 2 on the first three.
        progressWindow->progress = juce::jlimit (0.0, 1.0, (double) processor.sysexBytesReceived.load() / BankDump::size);
        progressWindow->progressBar.setPercentageDisplay (true);
        bank.bankStatus_l.setText ("PROCESSING", juce::dontSendNotification);
    }
    else if (transferTicks > 2)
    {
        bank.bankStatus_l.setText ("PROCESSING", juce::dontSendNotification);
    }

    // Counting before comparing makes the 241st tick the first to go on to the timeout, about 241
    // seconds after the request.
    if (++transferTicks <= readTimeoutTicks)
        return;

    // A restore does not give up when its read-back times out: get() starts a new attempt. The
    // endRead() below stops readTimer but leaves askTimer running, and askTick() starts the read
    // timer again.
    if (restoreRunning)
    {
        transferTicks = 0;
        get();
    }
    else
    {
        bank.bankStatus_l.setVisible (true);
    }

    endRead();
}

void BankTransfers::endRead()
{
    setBarText ({});
    hideOverlay();
    // Without this, a bank arriving later would be taken for the one an export asked for, and a
    // file chooser would open for it.
    exportRequested = false;
    page.stopTimer (readTimer);
    transferTicks = 0;
    showKeptMirror();
}

//==============================================================================
void BankTransfers::writeBankToDisk()
{
    if (writer != nullptr)
        return;

    // The bank is here, so the read timeout must not fire while it is being written.
    page.stopTimer (readTimer);
    showOverlay ("Writing to disk...", {}, 0.0);

    // An export asked only for a file: the mirror's changes not yet sent stay, marks and all.
    slotsKept.clearQuick();

    if (exportRequested)
    {
        // Marks made by another program sharing the mirror are taken in first; a slot missing from
        // this list would be overwritten with the instrument's older preset.
        bank.refreshModifiedFlags();
        slotsKept = bank.modifiedSlots();
    }

    // This has to come before the loop below, because bankKeeping() removes from slotsKept the
    // slots whose files cannot be used. With slots 3 and 10 marked and the file of 10 damaged,
    // only 3 stays kept, and 10 joins the slots whose marks are cleared.
    writer = makeWriter (bank.bankFolder, bankKeeping (slotsKept));
    juce::Array<int> cleared;

    for (int slot = 0; slot < BankDump::numSlots; ++slot)
        if (! slotsKept.contains (slot))
            cleared.add (slot);

    // The marks are synced to the disk when stored, which can take tens of milliseconds on a
    // busy disk: the writer clears them, so the message thread only finds them stored already.
    // It holds marks of its own, as the table may close with the page before the write ends.
    writer->afterWriting = [marks = bank.sharedMarks, cleared] () mutable { marks.clear (cleared); };
    // Started only after afterWriting is set, as the thread may reach the end of its work at any
    // time from here on.
    writer->startThread (juce::Thread::Priority::normal);
    page.startTimer (writeTimer, 50);
}

void BankTransfers::writeTick()
{
    if (writer == nullptr)
    {
        page.stopTimer (writeTimer);
        return;
    }

    if (progressWindow != nullptr)
        progressWindow->progress = writer->getProgress();

    // The result, the listing and the failure text are read only once the thread has ended, so
    // they need no lock here.
    if (writer->isThreadRunning())
        return;

    page.stopTimer (writeTimer);
    const auto result = writer->getResult();

    if (result == WriteHardwareBankToDisk::Result::written)
    {
        bank.showListing (writer->takeListing());
        // Tells the transferEnded command, posted by bankWriteEnded(), not to read the whole
        // folder again.
        listingIsFresh = true;
    }

    // Copied out because the writer is destroyed on the next line, while bankWriteEnded() still
    // needs the text.
    const auto failure = writer->getFailure();
    writer.reset();

    // What the instrument stored meanwhile goes into the old mirror, kept.
    if (result != WriteHardwareBankToDisk::Result::written)
        writeSlotsStoredDuringWrite();

    bankWriteEnded (result == WriteHardwareBankToDisk::Result::written, result == WriteHardwareBankToDisk::Result::cancelled, failure);
}

void BankTransfers::bankWriteEnded (bool written, bool wasCancelled, const juce::String& failure)
{
    page.postCommand (transferEnded);
    page.stopTimer (readTimer);

    if (! written)
    {
        exportRequested = false;
        Dialogs::showMessage (errorTitle, wasCancelled ? "Writing the bank to disk was cancelled.\nThe previous copy of the bank was kept."
                                                       : "The bank could not be written to disk.\n" + (failure.isEmpty() ? juce::String() : failure + "\n")
                                                         + "The previous copy of the bank was kept.");
        return;
    }

    // The writer's thread cleared the stored marks through its own handle; this brings the table's
    // flags into line before they are refreshed from the shared ones.
    for (int slot = 0; slot < BankDump::numSlots; ++slot)
        if (! slotsKept.contains (slot))
            bank.slotModified[(size_t) slot] = false;

    bank.refreshModifiedFlags();
    writeSlotsStoredDuringWrite();
    bank.bankInSync = slotsKept.isEmpty();
    bankWritten = true;
    restoreRunning = false;

    if (onSelectorsOutdated != nullptr)
        onSelectorsOutdated();

    processor.requestGlobal();

    // The file chooser opens from a timer tick of its own, after this write has been wound up.
    if (exportRequested)
        page.startTimer (saveTimer, 1);
}

juce::MemoryBlock BankTransfers::bankKeeping (juce::Array<int>& kept) const
{
    auto toWrite = bankDump;

    // Runs backwards because remove (i) shifts the later entries down; those have already been
    // handled.
    for (int i = kept.size(); --i >= 0;)
    {
        const int slot = kept[i];
        const auto stored = CheckedDump::readPreset (bank.slotFile (slot));

        // The exact size is required before the copy, which reads packedSize bytes from behind the
        // slot dump's header. In the bank, slot 2 starts two records after the bank's header. Only
        // packedSize bytes are replaced there; the rest of the bank stays as received.
        if (stored && stored->getSize() == (size_t) BankDump::slotDumpSize)
            toWrite.copyFrom (static_cast<const char*> (stored->getData()) + BankDump::headerSize,
                              BankDump::headerSize + slot * BankDump::recordSize, BankDump::packedSize);
        else
            kept.remove (i);
    }

    return toWrite;
}

void BankTransfers::noteSlotStoredDuringWrite (const juce::MidiMessage& message)
{
    // The bank's write is about to replace the mirror with the older bank, and to rename
    // the folder itself, which a slot file written meanwhile would bring back as a folder
    // of one file: the processor leaves the slot to be written after the bank.
    const bool bankOnItsWay = writer != nullptr || ! arrivedBank.isEmpty();

    if (! bankOnItsWay || message.getRawDataSize() != SysexDumps::presetDumpSize)
        return;

    // Sysex data bytes carry 7 bits, so the slot number is split over two of them: bytes 1 and 5
    // give 1 * 128 + 5 = slot 133.
    const int slot = message.getRawData()[5] * 128 + message.getRawData()[6];

    if (juce::isPositiveAndBelow (slot, BankDump::numSlots))
        slotsStoredDuringWrite.insert_or_assign (slot, message);
}

void BankTransfers::writeSlotsStoredDuringWrite()
{
    if (slotsStoredDuringWrite.empty())
        return;

    // The map is emptied before the first write, so holdsSlotForAfterTheBank() no longer reports
    // these slots. The loop walks the exchanged copy, which lives until the loop ends.
    for (const auto& [slot, message] : std::exchange (slotsStoredDuringWrite, {}))
    {
        SysexReader stored;

        if (stored.fillPresetFromSysex (message) && stored.writePresetToFile (bank.slotFile (slot)))
            continue;

        // Not written: the mirror holds the bank's older preset, so the slot is not in step.
        bank.bankInSync = false;
    }

    bank.reloadFolder();
}

//==============================================================================
BankTransfers::SlotSend BankTransfers::sendPresetToHardware (int slot)
{
    const auto file = bank.slotFile (slot);

    if (! file.exists())
        return SlotSend::missing;

    const auto dump = CheckedDump::readPreset (file);

    if (! dump)
        return SlotSend::damaged;

    const auto message = BankDump::storeMessage (slot, *dump);

    // An instrument out of reach and a message that could not be sent are both reported as
    // disconnected, which makes sendModifiedSlots() stop instead of trying the remaining slots.
    if (! processor.canReachInstrument() || ! processor.createAndSendSysex (InstrumentMessages::asText (message.getData(), message.getSize())))
        return SlotSend::disconnected;

    return SlotSend::sent;
}

void BankTransfers::sendModifiedSlots()
{
    // Another program sharing the mirror may have marked slots since.
    bank.refreshModifiedFlags();
    juce::Array<int> sent;
    juce::StringArray unsendable;
    bool disconnected = false;

    // The list is a copy made at the start, so changes to the flags do not disturb the loop.
    for (const int slot : bank.modifiedSlots())
    {
        switch (sendPresetToHardware (slot))
        {
            case SlotSend::sent:          sent.add (slot); break;
            case SlotSend::missing:       unsendable.add (BankDump::slotFileName (slot) + " (missing)"); break;
            case SlotSend::damaged:       unsendable.add (BankDump::slotFileName (slot) + " (not a valid preset)"); break;
            case SlotSend::disconnected:  disconnected = true; break;
        }

        // The break inside the switch leaves only the switch; this one leaves the loop. Slots not
        // reached keep their marks for the next SEND.
        if (disconnected)
            break;
    }

    // Only what was sent loses its mark. With slots 4, 9 and 12 marked and the file of 9 missing,
    // 4 and 12 are cleared, 9 stays marked, and bankInSync is not raised.
    bank.clearSlotsModified (sent);

    if (bank.modifiedSlots().isEmpty())
        bank.bankInSync = true;

    if (disconnected)
        showStatus ("HARDWARE DISCONNECTED");

    if (! unsendable.isEmpty())
        Dialogs::showMessage (errorTitle, "These slot files were not sent to the Quillatern 52:\n" + unsendable.joinIntoString ("\n"));

    // Sending changes no slot file, only the flags the rows show: re-reading the 256 files
    // here would be repeated by every caller that changed a file and reloads afterwards.
    bank.refreshRows();
}

//==============================================================================
juce::File BankTransfers::bankFileFolder() const
{
    return juce::File (processor.settingsFile->getValue ("CurrentWorkingDirectoryBank"));
}

void BankTransfers::exportBank()
{
    // With the instrument connected, its bank is read afresh: the mirror is written first and the
    // file is saved from saveTimer afterwards. Otherwise the bank is put together from the slot
    // files, and a single unusable slot refuses the whole export.
    if (hardwareConnected)
    {
        exportRequested = true;
        showOverlay ("Preparing the Quillatern 52 bank to be saved\nPlease wait", {}, 1.0);
        startReadTimeout();
        return;
    }

    const auto built = BankDump::build (bank.bankFolder);

    if (! built.bank)
    {
        const auto slotFile = bank.bankFolder.getChildFile (BankDump::slotFileName (built.unusableSlot));
        Dialogs::showMessage (errorTitle, "The bank was not saved: the slot file\n" + slotFile.getFullPathName()
                                              + "\nis missing or damaged.");
        return;
    }

    bankDump = *built.bank;
    saveBankFile (*built.bank, true);
}

void BankTransfers::saveBankFile (juce::MemoryBlock dump, bool inSync)
{
    // The refusal needs all three conditions. A bank built from the mirror passes inSync as true
    // and goes straight to the chooser.
    if (! inSync && ! bank.bankInSync && dump.getSize() <= 999)
    {
        Dialogs::showMessage (errorTitle, "Couldn't get hardware content.\nPlease try check your MIDI connection and try again.");
        return;
    }

    chooseBankFileToSave (std::move (dump));
}

void BankTransfers::chooseBankFileToSave (juce::MemoryBlock dump)
{
    // The dialogs answer later, when this object may be gone. The weak pointer expires with it, so
    // each callback tests it before touching a member.
    const std::weak_ptr<bool> living = alive;
    Dialogs::chooseFileToSave ("Save Bank as ", bankFileFolder().getChildFile ("Quillatern 52 Bank"), "*.syx",
                               [this, living, dump] (const juce::File& chosen)
    {
        if (living.expired() || chosen == juce::File())
            return;

        // An existing file is asked itself; for a new one it is the folder that must accept the
        // entry.
        const bool writable = canWriteTo (chosen.exists() ? chosen : chosen.getParentDirectory());

        if (! writable)
        {
            // The chooser opens again with the same dump, so a read-only destination costs the
            // user no second read of the instrument.
            Dialogs::showMessage (errorTitle, "The destination is read-only.\nPlease select another destination.",
                                  [this, living, dump] { if (! living.expired()) chooseBankFileToSave (dump); });
            return;
        }

        if (dump.isEmpty() || ! AtomicFile::write (chosen, dump))
        {
            Dialogs::showMessage (errorTitle, "The bank could not be saved as\n" + chosen.getFullPathName());
            return;
        }

        // The folder is remembered only after a successful save. Import starts from the same
        // setting.
        processor.settingsFile->setValue ("CurrentWorkingDirectoryBank", chosen.getParentDirectory().getFullPathName());
        processor.settingsFile->saveIfNeeded();
    }, &dialogs);
}

void BankTransfers::importBank()
{
    // A restore ends by reading the bank back, and an export left pending would turn that read
    // into a file to save.
    exportRequested = false;

    if (progressWindow != nullptr)
    {
        progressWindow->messageLabel.setText ("Preparing the Quillatern 52 bank to be restored\nPlease wait", juce::dontSendNotification);
        progressWindow->progressText = "Restoring bank";
    }

    // No chooser opens until the instrument has answered, since the restore has to send the bank
    // to it.
    if (! hardwareConnected)
        return;

    const std::weak_ptr<bool> living = alive;
    Dialogs::chooseFileToOpen ("Load Bank ", bankFileFolder(), "*.syx", [this, living] (const juce::File& chosen)
    {
        if (living.expired() || ! chosen.existsAsFile())
            return;

        processor.settingsFile->setValue ("CurrentWorkingDirectoryBank", chosen.getParentDirectory().getFullPathName());
        processor.settingsFile->saveIfNeeded();
        restoreBankFile (chosen);
    }, &dialogs);
}

void BankTransfers::restoreBankFile (const juce::File& file)
{
    // Only a whole, clean bank reaches the instrument: the size alone lets any file through.
    const auto contents = RegularFileReader::readExactly (file, (size_t) BankDump::size);

    if (! contents || ! BankDump::isValid (*contents))
    {
        Dialogs::showMessage (errorTitle, "This is not a valid Quillatern 52 bank file.");
        return;
    }

    // Stays set through the read-back that follows the sending, until that bank is in the mirror
    // or the restore is cancelled or finds the instrument out of reach.
    restoreRunning = true;
    showOverlay ("Loading bank\nPlease wait", "Please wait", 0.0);
    bankDump = *contents;
    // The restore counts its ticks in the counter that reads use; restoreTick() sets it back to 0
    // before it hands over to get().
    transferTicks = 0;
    bankQueued = bankLeft = false;
    page.startTimer (restoreTimer, 250);
}

void BankTransfers::restoreTick()
{
    // The stages follow one another over the ticks: queue the bank, wait until its bytes have
    // left, wait for the instrument, read the bank back. The first tick only counts, so queuing is
    // tried from the second on, and a full queue is simply tried again a tick later.
    if (! bankQueued && transferTicks >= 1)
    {
        if (! processor.canReachInstrument())
        {
            page.stopTimer (restoreTimer);
            restoreRunning = false;
            hideOverlay();
            showStatus ("HARDWARE DISCONNECTED");
            return;
        }

        // The send thread takes the bank when its queue has room; the message thread never waits for it.
        if (processor.queueLongMessage (juce::MidiMessage (bankDump.getData(), (int) bankDump.getSize())))
        {
            bankQueued = true;
            // Taken right after queuing, so the running total includes the bank: once the sent
            // total reaches this ticket, its last byte has left.
            bankTicket = processor.bytesQueuedToInstrument();
        }
    }
    else if (bankQueued && ! bankLeft && processor.bytesSentToInstrument() >= bankTicket)
    {
        bankLeft = true;
        ticksSinceBankLeft = 0;
    }
    else if (bankLeft && ++ticksSinceBankLeft > restoreWaitTicks)
    {
        page.stopTimer (restoreTimer);
        transferTicks = 0;
        get();
        return;
    }

    if (bankQueued && ! bankLeft && progressWindow != nullptr)
        progressWindow->progress = juce::jlimit (0.0, 1.0, 1.0 - (double) (bankTicket - processor.bytesSentToInstrument()) / BankDump::size);

    if (transferTicks >= 21)
        setBarText ("Restoring bank");

    ++transferTicks;
}

//==============================================================================
void BankTransfers::cancelled()
{
    // Stays set until the next get(), so that a damaged bank arriving after the cancel is not
    // reported.
    transferCancelled = true;
    exportRequested = false;
    page.stopTimer (askTimer);
    page.stopTimer (readTimer);

    if (restoreRunning)
    {
        restoreRunning = false;
        page.stopTimer (restoreTimer);
    }

    if (writer != nullptr)
        writer->signalThreadShouldExit();
}

//==============================================================================
void BankTransfers::showStatus (const juce::String& text)
{
    bank.bankStatus_l.setText (text, juce::dontSendNotification);
    bank.bankStatus_l.setVisible (true);
}

void BankTransfers::showOverlay (const juce::String& message, const juce::String& barText, double progress)
{
    // The overlay may not have been handed over yet; the transfer then runs on without it.
    if (progressWindow == nullptr)
        return;

    progressWindow->messageLabel.setText (message, juce::dontSendNotification);
    progressWindow->progress = progress;
    setBarText (barText);
    progressWindow->setVisible (true);
}

void BankTransfers::hideOverlay()
{
    if (progressWindow != nullptr)
        progressWindow->setVisible (false);
}

void BankTransfers::setBarText (const juce::String& text)
{
    if (progressWindow == nullptr)
        return;

    // The text is stored in progressText and also given to the bar itself.
    progressWindow->progressText = text;
    progressWindow->progressBar.setTextToDisplay (text);
}
