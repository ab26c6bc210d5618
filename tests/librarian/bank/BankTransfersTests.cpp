/*
 * Exercises the traffic between an emulated instrument, the mirror folder of slot files on disk
 * and the editor's bank page. A test opens an editor through Librarian, prepares the mirror and
 * the instrument's slots, then presses a button and moves the transfer on. It does so by calling
 * timer callbacks itself or by running the message loop until a condition holds. Requests wait in
 * the processor until flushMessagesToInstrument sends them, and replies count only after
 * handleQueuedIncomingMidi, so the order of these calls decides which stage a transfer has
 * reached. Results are read from the files, the marks of unsent slots, the messages on the route
 * and the recorded dialogs.
 */
#include <map>
#include <mutex>
#include <optional>
#include "BankDump.h"
#include "AdvisoryLock.h"
#include "AtomicFile.h"
#include "BankTransfers.h"
#include "ChooserFilter.h"
#include "DeepFolderChain.h"
#include "DiskWriter.h"
#include "Dialogs.h"
#include "EntryDescription.h"
#include "FailingFolderCalls.h"
#include "HardwareBank.h"
#include "OpenEditor.h"
#include "PanelLibrarian.h"
#include "PresetFiles.h"
#include "ReadOnlyFolder.h"
#include "SharingProgram.h"
#include "StoredSlotMarks.h"
#include "TemporaryHome.h"
#include "WriteHardwareBankToDisk.h"

namespace
{
    using Input = MidiRoute::Input;

    /** The editor open on the emulated instrument, with its librarian's ticks stepped by the
        test and every box answered (and recorded) instead of shown. */
    struct Librarian : OpenEditor
    {
        // The responder goes in before the editor opens, so that a box raised while opening is
        // recorded too. It looks up `answer` at each request, which lets a test replace the
        // answers at any time. The page starts as not connected; a test that wants EXPORT or
        // IMPORT to talk to the instrument sets hardwareConnected itself.
        Librarian()
        {
            Dialogs::setResponder ([this] (const Dialogs::Request& request) { asked.push_back (request); return answer (request); });
            open();
            run (100);
            page().hardwareConnected = false;
            instrument.bankChunkSize = 20000;
        }

        // The editor closes while the responder still stands, so a box raised by closing is
        // answered rather than shown. The responder captures this object and must be taken away
        // before it is gone.
        ~Librarian()
        {
            close();
            Dialogs::setResponder ({});
        }

        // These three follow pointers owned by the open editor, so a reference taken from them is
        // dead once close() has run.
        PanelLibrarian& page()   { return *built.processor->editor->librarianPage; }
        HardwareBank& bank()     { return *page().hardwareBank; }
        ProgressWindow& overlay() { return *page().progressWindow; }

        /** GET up to the moment the bank has been asked for. */
        void startGet()
        {
            // The click asks for the global settings first; their reply has to be handled before
            // the ask timer's callback runs, because that callback decides from it whether the
            // instrument is there. The request for the bank is left queued: a test flushes once
            // more when it wants the bank to come, and can act on the waiting state until then.
            page().get_k.onClick();
            built.processor->flushMessagesToInstrument();
            instrument.deliverPendingReplies();
            built.processor->handleQueuedIncomingMidi();
            pumpMessagesFor (20);
            page().timerCallback (BankTransfers::askTimer);
        }

        bool bankWriteEnds()
        {
            // A timer that never started also counts as ended. Callers therefore wait first for
            // bankWritten, for the timer to run or for the writer to reach a slot, or this would
            // return true before the write had begun.
            return runUntil ([this] { return ! page().isTimerRunning (BankTransfers::writeTimer); }, 20000);
        }

        // Choosers are recorded in `asked` as well but not counted here, so a test can expect one
        // message whatever choosers were shown.
        int messageBoxes() const
        {
            return (int) std::count_if (asked.begin(), asked.end(), [] (const auto& r) { return r.kind == Dialogs::Kind::message; });
        }

        // Stores are told by 05 01 after the three bytes F0 04 0C. The next two bytes hold the
        // slot as slot / 128 and slot % 128: slot 200 is 01 48, since 200 = 128 + 72. The route
        // keeps what was sent before, so tests clear `sent` when earlier traffic must not count.
        std::vector<juce::MidiMessage> storeMessages() const
        {
            std::vector<juce::MidiMessage> stores;

            for (const auto& m : built.route->sent)
                if (m.isSysEx() && m.getRawData()[3] == 0x05 && m.getRawData()[4] == 0x01)
                    stores.push_back (m);

            return stores;
        }

        /** Every slot of the instrument holds a preset named `prefix` and the slot's number. */
        void nameInstrumentSlots (const juce::String& prefix)
        {
            // Only the names change. They are enough to tell afterwards whether a slot file came
            // from the instrument or is the "Mirror" preset that writeSlots put there.
            for (int slot = 0; slot < 256; ++slot)
                instrument.bank[(size_t) slot].setPresetName (prefix + juce::String (slot));
        }

        /** Every chooser of a file to save is answered with `target`, every other one is cancelled. */
        void answerSavesWith (const juce::File& target)
        {
            answer = [target] (const Dialogs::Request& r) { Dialogs::Answer a; a.file = r.kind == Dialogs::Kind::fileToSave ? target : juce::File(); return a; };
        }

        // The default answer holds an empty file, which cancels a chooser, so a test that expects
        // a file to be picked must set its own.
        std::function<Dialogs::Answer (const Dialogs::Request&)> answer = [] (const Dialogs::Request&) { return Dialogs::Answer(); };
        // Requests in the order they were made. Nothing empties the list between the steps of a
        // test, so a test that counts the boxes of one step clears it first.
        std::vector<Dialogs::Request> asked;

        /** The bank is written to disk with `writeSlotFile` and listed with `folderCalls`. */
        void writeBankWith (WriteHardwareBankToDisk::SlotWriter writeSlotFile, FolderCalls folderCalls = {})
        {
            // Both functions are copied into the maker, which outlives this call. What a slot
            // writer captures by reference must still live when the write runs, and the maker has
            // to be in place before the bank has come in, because the writer is made then.
            page().transfers.makeWriter = [=] (const juce::File& folder, const juce::MemoryBlock& dump)
            {
                return std::make_unique<WriteHardwareBankToDisk> (folder, dump, writeSlotFile, folderCalls);
            };
        }
    };

    // A file that is missing or can't be opened gives an empty block instead of a failure, so a
    // comparison means something only where one side is known to hold data.
    juce::MemoryBlock contentsOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** Every file of the folder with its bytes, to compare a mirror before and after. */
    std::map<juce::String, juce::MemoryBlock> snapshotOf (const juce::File& folder)
    {
        // Subfolders are left out. The map is ordered by name, so two snapshots are equal only if
        // they have the same file names and the same bytes under each.
        std::map<juce::String, juce::MemoryBlock> files;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            files[entry.getFile().getFileName()] = contentsOf (entry.getFile());

        return files;
    }

    /** Each file of the folder with a digest of its bytes, to tell whether anything in it changed. */
    std::map<std::string, size_t> listing (const juce::File& folder)
    {
        // The digests come from std::hash, whose values may be compared only within one run of the
        // program. As in snapshotOf, only files directly in the folder are seen.
        std::map<std::string, size_t> files;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            files[file.getFileName().toStdString()] = std::hash<std::string>() (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()));
        }

        return files;
    }

    // Slots count from 0, so a count of 256 fills 000.syx to 255.syx; the default of -1 skips
    // none. This only writes files: where the table has to list them, the caller follows with
    // reloadFolder().
    void writeSlots (const juce::File& folder, int count, int skippedSlot = -1)
    {
        for (int slot = 0; slot < count; ++slot)
            if (slot != skippedSlot)
                PresetFiles::write (folder, BankDump::slotFileName (slot), "Mirror " + juce::String (slot));
    }
}

// Slot 7 starts with an older file and a mark, and notes.txt belongs to the user. A GET has to
// replace the first, clear its mark and leave the second alone, so both rules are checked in one
// transfer.
TEST_F (ProcessorTest, GetWritesExactlyTheSlotFilesOfTheBankAndKeepsTheUsersFiles)
{
    Librarian c;
    auto& bank = c.bank();
    bank.bankFolder.getChildFile ("notes.txt").replaceWithText ("mine");
    PresetFiles::write (bank.bankFolder, "007.syx", "Old Seven");
    bank.setSlotModified (7, true);
    c.nameInstrumentSlots ("Instrument ");

    c.startGet();
    EXPECT_TRUE (c.overlay().isVisible());
    EXPECT_EQ (bank.getNumRows(), 0) << "the table shows empty while the bank comes";

    // The first chunks arrive; progress is shown from the fourth tick on.
    c.built.route->receivePartialSysex (Input::instrument, nullptr, 101900, 0.0);

    // A whole bank is 203800 bytes: 23 of header, 256 records of 796 and the closing F7. The
    // 101900 bytes received so far are exactly half, hence the 0.5 expected below. Calling the
    // callback directly keeps the count of ticks exact.
    for (int tick = 1; tick <= 3; ++tick)
    {
        c.page().timerCallback (BankTransfers::readTimer);
        EXPECT_EQ (c.overlay().progress, 0.0) << tick;
    }

    c.page().timerCallback (BankTransfers::readTimer);
    EXPECT_DOUBLE_EQ (c.overlay().progress, 0.5);
    EXPECT_EQ (bank.bankStatus_l.getText(), "PROCESSING");

    // Up to here the request for the bank was only queued. Once it leaves, the emulated instrument
    // sends the real bank, which is then written by a writer working beside the message loop;
    // bankWritten and the end of the write timer are waited for separately.
    c.built.processor->flushMessagesToInstrument();
    ASSERT_TRUE (c.runUntil ([&] { return c.page().bankWritten.load(); }, 20000));
    ASSERT_TRUE (c.bankWriteEnds());
    c.run (50);

    const auto bankBytes = c.page().transfers.bankDump;
    const auto files = snapshotOf (bank.bankFolder);
    // The exact count also catches a temporary file or a lock left in the folder, which a check of
    // the expected names alone would miss.
    ASSERT_EQ (files.size(), 257u) << "000.syx to 255.syx and the user's file";
    EXPECT_EQ (bank.bankFolder.getChildFile ("notes.txt").loadFileAsString(), "mine");

    for (int slot = 0; slot < 256; ++slot)
    {
        // at() throws on a missing name, so a gap fails the test here. A slot file is 23 bytes of
        // header, 732 of packed preset and the closing F7, 756 in all.
        const auto& slotBytes = files.at (BankDump::slotFileName (slot));
        ASSERT_EQ (slotBytes.getSize(), 756u) << slot;
        const auto* b = static_cast<const juce::uint8*> (slotBytes.getData());
        EXPECT_TRUE (b[0] == 0xF0 && b[1] == 0x04 && b[2] == 0x0C && b[3] == 0x04 && b[4] == 0x08 && b[755] == 0xF7) << slot;
        // Slot n's record starts 796 * n bytes after the bank's header, so slot 1 is read from
        // byte 819. Only the first 732 bytes of a record are compared, since a slot file has no
        // room for the other 64.
        EXPECT_EQ (memcmp (b + 23, static_cast<const juce::uint8*> (bankBytes.getData()) + 23 + 796 * slot, 732), 0) << slot;
    }

    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (7)), "Instrument 7");
    EXPECT_EQ (bank.readerOfSlot (7)->getPresetName(), "Instrument 7") << "the table lists the new mirror";
    EXPECT_TRUE (bank.modifiedSlots().isEmpty());
    // The flag is checked in memory and in its stored form, because the two are kept apart and a
    // restart would bring back a mark that was cleared only in memory.
    EXPECT_FALSE (bank.slotModified[7]);
    EXPECT_FALSE (storedSlotMarks (bank)[7]) << "the cleared flags are on the disk";
    EXPECT_TRUE (bank.bankInSync);
    EXPECT_EQ (bank.getNumRows(), 256);
    EXPECT_FALSE (c.overlay().isVisible());
    // The new mirror is built in the first of these sibling folders and the old one set aside in
    // the second, so neither may be left once the swap is done.
    EXPECT_FALSE (bank.bankFolder.getSiblingFile (".Hardware bank.writing").exists());
    EXPECT_FALSE (bank.bankFolder.getSiblingFile (".Hardware bank.old").exists());
}

// The same mirror, with slot 12 marked as unsent, goes through four ways of failing: two while the
// bank is read and two while it is written. The checks at the end are shared, because how a
// transfer failed must make no difference to what is left on the disk.
TEST_F (ProcessorTest, AnInterruptedTransferLeavesThePreviousMirrorByteForByte)
{
    enum class Interruption { cancelDuringRead, shortReply, writeFailsAtSlot100, cancelWhileWriting };

    for (const auto interruption : { Interruption::cancelDuringRead, Interruption::shortReply,
                                     Interruption::writeFailsAtSlot100, Interruption::cancelWhileWriting })
    {
        SCOPED_TRACE ((int) interruption);
        // Made before the editor, so the editor opens on an empty home and is destroyed before
        // that home is. Each round thus starts without the files and marks of the last one.
        TemporaryHome freshHome;
        Librarian c;
        auto& bank = c.bank();
        writeSlots (bank.bankFolder, 256);
        bank.reloadFolder();
        bank.setSlotModified (12, true);
        // Taken after the mirror is complete; the comparison at the end is against these bytes.
        const auto before = snapshotOf (bank.bankFolder);

        std::atomic<bool> writerWaiting { false };

        if (interruption == Interruption::writeFailsAtSlot100)
            c.writeBankWith ([] (const juce::File& f, const juce::MemoryBlock& d)
            {
                // Returning false is how a slot writer reports failure. One refused slot must
                // condemn the whole write, however many other slots were already written.
                return f.getFileName() != "100.syx" && WriteHardwareBankToDisk::writeSlotFileToDisk (f, d);
            });

        if (interruption == Interruption::cancelWhileWriting)
            c.writeBankWith ([&writerWaiting] (const juce::File& f, const juce::MemoryBlock& d)
            {
                // The flag is raised on the writer's side and read by the test, hence the atomic.
                // The pause keeps the write busy long enough for the cancel to fall in the middle
                // of it and not after its end.
                if (f.getFileName() == "050.syx")
                {
                    writerWaiting = true;
                    juce::Thread::sleep (300);
                }

                return WriteHardwareBankToDisk::writeSlotFileToDisk (f, d);
            });

        c.startGet();

        if (interruption == Interruption::cancelDuringRead)
        {
            // Calling the handler stands for a press of the cancel button. The overlay must go at
            // once, without waiting for the instrument to answer.
            c.overlay().buttonClicked (&c.overlay().cancelButton);
            EXPECT_FALSE (c.overlay().isVisible());
            // The instrument answers a cancel with what it had sent so far.
            const juce::MemoryBlock cut (BankDump::size - 1000, true);
            auto bytes = cut;
            // The cut bank gets a proper header and a closing F7, so it arrives as a complete
            // message that is merely 1000 bytes too short. Without the cancel, such a reply is
            // what the INVALID status reports, as the next case shows.
            bytes[0] = (char) 0xF0; bytes[1] = 4; bytes[2] = 12; bytes[3] = 1; bytes[bytes.getSize() - 1] = (char) 0xF7;
            c.built.route->receive (Input::instrument, juce::MidiMessage (bytes.getData(), (int) bytes.getSize()));
            c.built.processor->handleQueuedIncomingMidi();
            pumpMessagesFor (100);
            EXPECT_FALSE (bank.bankStatus_l.getText().contains ("INVALID")) << "a cancelled read ends quietly";
            // The request to stop is queued as well, and must be flushed before the route can be
            // searched for it.
            c.built.processor->flushMessagesToInstrument();
            EXPECT_TRUE (c.built.route->sent.end() != std::find_if (c.built.route->sent.begin(), c.built.route->sent.end(),
                                                                     [] (const auto& m) { return ProcessorTest::hexOf (m) == "F0040C35F7"; }));
        }
        else if (interruption == Interruption::shortReply)
        {
            // One byte less than a whole bank, again well framed, so the length is the only thing
            // that can give it away. The status shows the length that came.
            juce::MemoryBlock bytes (203799, true);
            bytes[0] = (char) 0xF0; bytes[1] = 4; bytes[2] = 12; bytes[3] = 1; bytes[203798] = (char) 0xF7;
            c.built.route->receive (Input::instrument, juce::MidiMessage (bytes.getData(), (int) bytes.getSize()));
            c.built.processor->handleQueuedIncomingMidi();
            pumpMessagesFor (100);
            EXPECT_EQ (bank.bankStatus_l.getText(), "INVALID SYSEX: 203799");
            EXPECT_TRUE (bank.bankStatus_l.isVisible());
            EXPECT_FALSE (c.overlay().isVisible());
        }
        else
        {
            c.built.processor->flushMessagesToInstrument();

            if (interruption == Interruption::cancelWhileWriting)
            {
                // Waiting for the writer to reach 050.syx makes sure the cancel hits the write.
                // Pressed any earlier, it would cancel the read, which is another case.
                ASSERT_TRUE (c.runUntil ([&] { return writerWaiting.load(); }));
                c.overlay().buttonClicked (&c.overlay().cancelButton);
            }
            else
            {
                // The write must be seen to start before its end is waited for, as bankWriteEnds()
                // takes a timer that has not started for one that has stopped.
                ASSERT_TRUE (c.runUntil ([&] { return c.page().isTimerRunning (BankTransfers::writeTimer); }));
            }

            ASSERT_TRUE (c.bankWriteEnds());
            c.run (50);
            // A cancelled and a failed write are told to the user alike, with one box.
            EXPECT_EQ (c.messageBoxes(), 1) << "a box says the old mirror was kept";
        }

        EXPECT_TRUE (snapshotOf (bank.bankFolder) == before) << "the old mirror stays";
        EXPECT_EQ (bank.getNumRows(), 256) << "and the table shows it again";
        // The mark has to survive because slot 12 still holds a change the instrument lacks;
        // clearing it would let SEND pass over that slot.
        EXPECT_TRUE (bank.slotModified[12]);
        EXPECT_FALSE (bank.bankInSync);
        EXPECT_FALSE (c.page().bankWritten);
        EXPECT_FALSE (bank.bankFolder.getSiblingFile (".Hardware bank.writing").exists());
    }
}

// A GET replaces the folder as a whole, so whatever else the user keeps there must be carried into
// the new one. Each case makes that impossible in its own way, and the write then has to give up,
// since going on would lose the user's files.
TEST_F (ProcessorTest, AGetThatCannotCarryTheUsersFilesOverKeepsTheOldMirrorWholeAndSaysWhy)
{
    // `calls` replaces the folder functions of the writer alone, `deepChain` makes a real obstacle
    // on the disk, and `said` is the part of the message that names the reason.
    struct Case { const char* what; FolderCalls calls; bool deepChain; const char* said; };
    const Case cases[] = {
        { "no descriptor left to open the bank folder", FailingFolderCalls::openFails ("Hardware bank"), false, "The bank folder could not be read." },
        { "the bank folder's reading fails half-way",   FailingFolderCalls::readFails ("Hardware bank", 100), false, "The bank folder could not be read." },
        { "a chain of folders past the path limit",     {}, true, "\"Deep\" in the bank folder could not be carried over" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome freshHome;
        Librarian librarian;
        auto& bank = librarian.bank();
        // Besides the slots there is a loose file and a subfolder with a preset in it, so both
        // kinds of user content are at stake.
        writeSlots (bank.bankFolder, 256);
        bank.bankFolder.getChildFile ("my notes.txt").replaceWithText ("mine");
        PresetFiles::write (bank.bankFolder.getChildFile ("Backups"), "Pad.syx", "Kept Pad");
        std::optional<DeepFolderChain> chain;

        if (c.deepChain)
        {
            // Built only for the case that needs it. If the chain can't be made the test stops
            // here, as an ordinary folder would be carried over and the case would prove nothing.
            ASSERT_TRUE (chain.emplace (bank.bankFolder, "Deep").wasMade());
        }

        bank.reloadFolder();
        // snapshotOf sees only files directly in the folder and would miss a loss inside Backups
        // or Deep, so the folder is compared through describeEntry.
        const auto before = describeEntry (bank.bankFolder.getFullPathName().toStdString());
        librarian.writeBankWith (WriteHardwareBankToDisk::writeSlotFileToDisk, c.calls);

        librarian.startGet();
        librarian.built.processor->flushMessagesToInstrument();
        // The box is the sign that the write has ended, since bankWritten never becomes true in
        // these cases. The short run after it gives an unwanted second box time to appear before
        // they are counted.
        ASSERT_TRUE (librarian.runUntil ([&] { return librarian.messageBoxes() > 0; }, 20000));
        librarian.run (50);

        ASSERT_EQ (librarian.messageBoxes(), 1);
        const auto& text = librarian.asked.back().text;
        // The text is checked in three parts: what failed, why, and what became of the old mirror.
        // The user needs the last to know that nothing was lost.
        EXPECT_TRUE (text.startsWith ("The bank could not be written to disk.\n")) << text;
        EXPECT_TRUE (text.contains (c.said)) << text;
        EXPECT_TRUE (text.endsWith ("The previous copy of the bank was kept.")) << text;
        EXPECT_EQ (describeEntry (bank.bankFolder.getFullPathName().toStdString()), before) << "the old mirror stays whole";
        EXPECT_FALSE (librarian.page().bankWritten);
        EXPECT_FALSE (bank.bankFolder.getSiblingFile (".Hardware bank.writing").exists());
        EXPECT_FALSE (bank.bankFolder.getSiblingFile (".Hardware bank.old").exists());
    }
}

// First two marked slots are sent with the output open, then one with it closed. A mark may be
// cleared only when its slot has left, so the second half expects the opposite state from the same
// click.
TEST_F (ProcessorTest, SendStoresOnlyTheFlaggedSlotsThatReallyLeave)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256);
    bank.reloadFolder();
    // Opening the editor may have put traffic on the route, and only what SEND causes should be
    // counted.
    c.built.route->sent.clear();

    bank.setSlotModified (3, true);
    bank.setSlotModified (200, true);
    c.page().send_k.onClick();
    c.built.processor->flushMessagesToInstrument();

    auto stores = c.storeMessages();
    ASSERT_EQ (stores.size(), 2u);
    EXPECT_TRUE (ProcessorTest::hexOf (stores[0]).startsWith ("F0040C05010003"));
    // Slot 200 is past 127, so it needs both slot bytes: 1 * 128 + 0x48 (72). Slot 3 above is 00
    // 03. Together they show that the high byte is used and that slots leave in ascending order.
    EXPECT_TRUE (ProcessorTest::hexOf (stores[1]).startsWith ("F0040C05010148"));
    EXPECT_EQ (stores[0].getRawDataSize(), 756);
    EXPECT_EQ (stores[1].getRawDataSize(), 756);
    EXPECT_TRUE (bank.modifiedSlots().isEmpty());
    EXPECT_TRUE (bank.bankInSync);

    // With the output closed nothing leaves, so nothing is marked as sent.
    bank.bankInSync = false;
    bank.setSlotModified (3, true);
    // Closed after the slot is marked, so the click finds work to do and has no way to do it.
    c.built.processor->getMidiRoute().closeOutput();
    c.built.route->sent.clear();
    c.page().send_k.onClick();
    c.built.processor->flushMessagesToInstrument();
    EXPECT_TRUE (c.storeMessages().empty());
    EXPECT_TRUE (bank.slotModified[3]);
    EXPECT_FALSE (bank.bankInSync);
    EXPECT_EQ (bank.bankStatus_l.getText(), "HARDWARE DISCONNECTED");
    EXPECT_TRUE (bank.bankStatus_l.isVisible());
}

// With 003.syx missing, files after the gap sit one place earlier in the list than their slot
// number: 151.syx takes place 150. Code that used a slot number as a place in the list would
// rename or send the neighbour, which is what the checks on 150 and 151 would show.
TEST_F (ProcessorTest, ASlotIsFoundByItsFileNameWhenTheMirrorHasAGap)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256, 3);
    bank.reloadFolder();
    ASSERT_EQ (bank.files.size(), 255);

    // Save and rename into slot 150, past the gap: 150.syx changes, 151.syx does not.
    const auto file151 = contentsOf (bank.slotFile (151));
    // The active row is set again after loadPreset, so the rename below starts from row 150
    // whatever loading did to the selection.
    bank.activeRow = 150;
    c.built.processor->settingsFile->setValue ("PresetSelectorFolder", bank.bankFolder.getFullPathName());
    c.built.processor->loadPreset (bank.slotFile (150), false);
    bank.activeRow = 150;
    EXPECT_EQ (bank.setPresetName (150, "Renamed 150"), HardwareBank::NameChange::renamed);
    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (150)), "Renamed 150");
    EXPECT_EQ (contentsOf (bank.slotFile (151)), file151);

    // AUTO SEND stores slot 150 as slot 150 and reports the missing 003.syx.
    bank.setSlotModified (3, true);
    // One slot has a file and one has none, so a single sync shows both outcomes and that the
    // missing file doesn't stop the other slot from leaving.
    bank.setSlotModified (150, true);
    c.built.route->sent.clear();
    // The toggle is set without a notification so that nothing runs off the back of it; autoSync()
    // is then called directly, once.
    c.page().autoSend_k.setToggleState (true, juce::dontSendNotification);
    c.page().autoSync();
    c.run (100);

    const auto stores = c.storeMessages();
    ASSERT_EQ (stores.size(), 1u) << "no neighbour stands in for the missing slot";
    // 150 is 1 * 128 + 22, and 22 is 0x16. A neighbour's number here would mean the slot had been
    // taken from its place in the list.
    EXPECT_TRUE (ProcessorTest::hexOf (stores[0]).startsWith ("F0040C0501" "0116"));
    EXPECT_EQ (c.instrument.bank[150].getPresetName(), "Renamed 150");
    EXPECT_TRUE (bank.slotModified[3]) << "not sent, so still modified";
    EXPECT_FALSE (bank.slotModified[150]);
    // One slot is still unsent, so the bank as a whole doesn't count as in step although slot 150
    // went through.
    EXPECT_FALSE (bank.bankInSync);
    ASSERT_EQ (c.messageBoxes(), 1);
    EXPECT_TRUE (c.asked.back().text.contains ("003.syx"));
}

// Four slots are damaged in different ways and slot 14 is left whole. All five are marked, and
// only the whole one may reach the instrument.
TEST_F (ProcessorTest, ADamagedSlotFileIsNamedAndNeverSent)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256);

    struct Case { int slot; std::function<void (const juce::File&)> damage; };
    // Data bytes in a system exclusive message must stay below 0x80, so 0x90 breaks slot 10. Slot
    // 11 loses its closing F7 at byte 755, and slot 12 has the wrong size. Slot 13 becomes a link
    // to /dev/zero, which never ends: code that read the file to its end before judging it would
    // not come back.
    const Case cases[] = {
        { 10, [] (const juce::File& f) { auto b = contentsOf (f); b[100] = (char) 0x90; f.replaceWithData (b.getData(), b.getSize()); } },
        { 11, [] (const juce::File& f) { auto b = contentsOf (f); b[755] = 0; f.replaceWithData (b.getData(), b.getSize()); } },
        { 12, [] (const juce::File& f) { juce::MemoryBlock b (5000, true); f.replaceWithData (b.getData(), b.getSize()); } },
        { 13, [] (const juce::File& f) { f.deleteFile(); juce::File ("/dev/zero").createSymbolicLink (f, true); } },
    };

    for (const auto& k : cases)
    {
        k.damage (bank.slotFile (k.slot));
        bank.setSlotModified (k.slot, true);
    }

    bank.setSlotModified (14, true);
    c.built.route->sent.clear();
    c.page().autoSend_k.setToggleState (true, juce::dontSendNotification);
    c.page().autoSync();
    c.run (100);

    const auto stores = c.storeMessages();
    ASSERT_EQ (stores.size(), 1u);
    EXPECT_TRUE (ProcessorTest::hexOf (stores[0]).startsWith ("F0040C0501000E"));

    // The four bad files share one box instead of raising one each, and the loop below checks that
    // it names them all.
    ASSERT_EQ (c.messageBoxes(), 1);

    for (const auto& k : cases)
    {
        EXPECT_TRUE (c.asked.back().text.contains (BankDump::slotFileName (k.slot))) << k.slot;
        // A refused slot keeps its mark, so it will be tried again once its file is mended.
        EXPECT_TRUE (bank.slotModified[(size_t) k.slot]) << k.slot;
    }
}

// The bank travels from a file into the instrument, back into the mirror and out to a second file.
// Equal bytes at the end mean that none of the steps lost, moved or changed a slot.
TEST_F (ProcessorTest, AWholeBankGoesOutAndComesBackByteForByte)
{
    Librarian c;
    const auto source = juce::File::createTempFile ("bankSource");
    source.createDirectory();

    for (int slot = 0; slot < 256; ++slot)
    {
        SysexReader preset;
        preset.setPresetName ("Distinct " + juce::String (slot));
        // A second value that differs from slot to slot, from 0 up to 15300 for slot 255. Names
        // alone would not show sound data that ended up in the wrong slot.
        preset.preset[125] = (juce::uint16) (slot * 60);
        preset.writePresetToFile (source.getChildFile (BankDump::slotFileName (slot)));
    }

    // Built while the folder holds only the slot files; the imported and exported banks are put
    // into the same folder afterwards.
    const auto built = BankDump::build (source).bank;
    ASSERT_TRUE (built.has_value());
    const auto bankFile = source.getChildFile ("Imported Bank.syx");
    bankFile.replaceWithData (built->getData(), built->getSize());
    const auto exported = source.getChildFile ("Exported Bank.syx");

    c.answer = [&] (const Dialogs::Request& r)
    {
        Dialogs::Answer a;
        a.file = r.kind == Dialogs::Kind::fileToOpen ? bankFile : r.kind == Dialogs::Kind::fileToSave ? exported : juce::File();
        return a;
    };

    c.page().hardwareConnected = true;
    c.page().importBank_k.onClick();
    // The restore timer running means that the chosen file was accepted. Nothing of the bank needs
    // to have left yet.
    ASSERT_TRUE (c.runUntil ([&] { return c.page().isTimerRunning (BankTransfers::restoreTimer); }));
    EXPECT_TRUE (c.page().restoreRunning);
    EXPECT_EQ (c.built.processor->settingsFile->getValue ("CurrentWorkingDirectoryBank"), source.getFullPathName());

    // Stepped: the bank is queued at the second tick, seen gone from the route at the third, and
    // the read-back starts 100 ticks (25 s) after that, however long the bank was on the wire.
    c.page().stopTimer (BankTransfers::restoreTimer);
    int ticks = 0;

    // transferTicks is 0 before the first tick and again when the wait is over, so the second
    // condition is what lets the loop begin. The flush in each round lets the queued bank leave
    // between two ticks; without it the restore would never see the bank gone from the route.
    while (c.page().transfers.transferTicks != 0 || ticks == 0)
    {
        c.page().timerCallback (BankTransfers::restoreTimer);
        c.built.processor->flushMessagesToInstrument();
        ASSERT_LT (++ticks, 200);
    }

    EXPECT_EQ (ticks, 104);

    for (int slot = 0; slot < 256; ++slot)
        ASSERT_EQ (c.instrument.bank[(size_t) slot].getPresetName(), "Distinct " + juce::String (slot));

    // The read-back is a GET.
    c.built.processor->flushMessagesToInstrument();
    // These are the steps startGet() takes after its click. They are repeated here because the
    // restore has already asked for the globals itself.
    c.instrument.deliverPendingReplies();
    c.built.processor->handleQueuedIncomingMidi();
    c.page().timerCallback (BankTransfers::askTimer);
    c.built.processor->flushMessagesToInstrument();
    ASSERT_TRUE (c.runUntil ([&] { return c.page().bankWritten.load(); }, 20000));
    ASSERT_TRUE (c.bankWriteEnds());
    EXPECT_FALSE (c.page().restoreRunning) << "the restore ends once its read-back is written";

    // Disconnected, so EXPORT builds the bank from the mirror rather than reading the instrument
    // again. That brings the slot files the read-back wrote into the comparison.
    c.page().hardwareConnected = false;
    c.page().exportBank_k.onClick();
    ASSERT_TRUE (c.runUntil ([&] { return exported.existsAsFile(); }));
    const auto exportedBytes = contentsOf (exported);
    ASSERT_EQ (exportedBytes.getSize(), built->getSize());

    // Compared byte by byte so that a failure names the first differing position. The casts keep
    // bytes from 0x80 up from printing as negative numbers or characters.
    for (size_t i = 0; i < built->getSize(); ++i)
        ASSERT_EQ ((int) (juce::uint8) exportedBytes[i], (int) (juce::uint8) (*built)[i]) << "first difference at byte " << i;
    source.deleteRecursively();
}

// An export over a slot file it could not use wrote nothing and said nothing.
TEST_F (ProcessorTest, ExportWithoutTheInstrumentNeedsEverySlotFileAndNamesTheOneItCannotUse)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256, 3);
    // The extra file brings the count back to 256, so a check that merely counted files would take
    // the mirror for complete.
    PresetFiles::write (bank.bankFolder, "extra.syx", "Not a slot");
    bank.reloadFolder();
    ASSERT_EQ (bank.files.size(), 256) << "256 files listed, but 003.syx is missing";

    c.page().exportBank_k.onClick();
    // A fixed run and not a wait for the first box, so that a save chooser offered by mistake
    // would have time to turn up in `asked`.
    c.run (100);
    ASSERT_EQ (c.asked.size(), 1u) << "no bank of 255 slots is offered, and the user is told why";
    EXPECT_EQ (c.asked[0].kind, Dialogs::Kind::message);
    EXPECT_TRUE (c.asked[0].text.contains (bank.bankFolder.getChildFile ("003.syx").getFullPathName())) << c.asked[0].text;
}

// The reply to a request for the globals starts the prompt's timer. Its callback is then run
// twice, and the second run must not warn again.
TEST_F (ProcessorTest, TheSyncPromptReachesTheEditorOnceThroughItsCallback)
{
    Librarian c;
    int warnings = 0;
    // Assigning the callback replaces the handler the page had, so the warning is counted here
    // instead of reaching the user.
    c.page().onBankOutOfStep = [&] { ++warnings; };

    c.built.processor->requestGlobal();
    c.built.processor->flushMessagesToInstrument();
    c.instrument.deliverPendingReplies();
    c.built.processor->handleQueuedIncomingMidi();
    ASSERT_TRUE (c.page().isTimerRunning (BankTransfers::syncPromptTimer));

    c.page().timerCallback (BankTransfers::syncPromptTimer);
    c.run (50);
    c.page().timerCallback (BankTransfers::syncPromptTimer);
    c.run (50);
    EXPECT_EQ (warnings, 1);
    EXPECT_TRUE (c.page().gettingAllPresets);
}

// The inner scope closes the first editor, and the second one opens on the same home. Slot 43 is
// marked and then cleared, which shows that clearing is stored just as marking is.
TEST_F (ProcessorTest, ModifiedFlagsAreStoredAtEveryChangeAndSurviveARestart)
{
    {
        Librarian c;
        c.bank().setSlotModified (42, true);
        c.bank().setSlotModified (43, true);
        c.bank().clearSlotsModified ({ 43 });
    }

    Librarian reopened;
    EXPECT_TRUE (reopened.bank().slotModified[42]);
    EXPECT_FALSE (reopened.bank().slotModified[43]);
}

TEST_F (ProcessorTest, AHalfWrittenMirrorFromACrashGoesAtTheNextStart)
{
    const auto bankFolder = DataFolder::hardwareBank();
    // create() makes the missing parent folders too. Along with the deletion below, this is the
    // disk as a crash leaves it between the two renames: the old mirror already moved aside, the
    // new one not yet in its place.
    bankFolder.getSiblingFile (".Hardware bank.writing").getChildFile ("000.syx").create();
    bankFolder.getSiblingFile (".Hardware bank.old").getChildFile ("001.syx").create();
    bankFolder.deleteRecursively();

    // The recovery happens while the editor opens, so the folders have to be in this state before
    // Librarian is made.
    Librarian c;
    EXPECT_FALSE (bankFolder.getSiblingFile (".Hardware bank.writing").exists());
    EXPECT_FALSE (bankFolder.getSiblingFile (".Hardware bank.old").exists());
    // The two folders hold different slot files, so finding 001.syx shows that the old mirror was
    // restored and not the unfinished one.
    EXPECT_TRUE (bankFolder.getChildFile ("001.syx").exists()) << "the old mirror comes back when the crash was between the renames";
}

//==============================================================================
namespace
{
    /** A global-settings reply of any size, as the instrument would frame it. */
    juce::MidiMessage globalsReply (int size)
    {
        // The size must be at least 5, to leave room for the four header bytes and the closing F7.
        // The bytes between are zero, as these tests depend on the length alone.
        juce::MemoryBlock bytes ((size_t) size, true);
        const juce::uint8 head[] = { 0xF0, 0x04, 0x0C, 0x07 };
        bytes.copyFrom (head, 0, sizeof (head));
        bytes[(size_t) size - 1] = (char) 0xF7;
        return juce::MidiMessage (bytes.getData(), size);
    }

    // createTempFile only picks a name not in use and makes nothing on the disk, hence the
    // createDirectory. The caller deletes the folder when done.
    juce::File freshFolder (const char* name)
    {
        auto folder = juce::File::createTempFile (name);
        folder.createDirectory();
        return folder;
    }
}

// The globals reply serves as a sign of life. Silence ends the GET as disconnected, while a reply
// of the wrong size still proves that someone answered: the bank is asked for all the same and the
// odd size is shown in the status.
TEST_F (ProcessorTest, TheFirstSecondOfAGetDecidesWhatTheUserSees)
{
    struct Case { const char* name; int replySize; bool overlayShown, statusShown; const char* status; };
    // A reply size of 0 stands for no reply at all. A null status means that the text isn't
    // checked, because the label is hidden in that case.
    const Case cases[] = {
        { "no answer",                  0,   false, true,  "HARDWARE DISCONNECTED" },
        { "globals of the wrong size",  827, true,  true,  "INVALID SYSEX : 827" },
        { "globals of the right size",  828, true,  false, nullptr },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        TemporaryHome freshHome;
        Librarian c;
        c.page().get_k.onClick();
        c.built.processor->flushMessagesToInstrument();

        if (k.replySize > 0)
        {
            c.built.route->receive (Input::instrument, globalsReply (k.replySize));
            c.built.processor->handleQueuedIncomingMidi();
            pumpMessagesFor (20);
        }

        c.page().timerCallback (BankTransfers::askTimer);
        c.built.processor->flushMessagesToInstrument();

        auto& status = c.bank().bankStatus_l;
        EXPECT_EQ (c.overlay().isVisible(), k.overlayShown);
        EXPECT_EQ (status.isVisible(), k.statusShown);

        if (k.status != nullptr)
        {
            EXPECT_EQ (status.getText(), k.status);
        }

        // Requests are told apart by their two bytes: 06 03 asks for the bank and 06 04, used in
        // the next test, for the globals.
        EXPECT_EQ (c.requestsReceived (0x06, 0x03), k.overlayShown ? 1 : 0) << "the bank is asked for only when the instrument answered";
        EXPECT_EQ (c.page().isTimerRunning (BankTransfers::readTimer), k.overlayShown);
    }
}

// The read gives up at tick 241, one a second. An ordinary GET then stops, while a restore starts
// its read-back over, because the bank it sent has still to be confirmed.
TEST_F (ProcessorTest, ABankThatNeverComesEndsTheReadAfter241SecondsOrAsksAgainDuringARestore)
{
    for (const bool restoring : { false, true })
    {
        SCOPED_TRACE (restoring ? "restoring" : "reading");
        TemporaryHome freshHome;
        Librarian c;
        writeSlots (c.bank().bankFolder, 256);
        c.bank().reloadFolder();
        c.startGet();
        // Setting the flag makes the read count as a restore's read-back without a whole import.
        // The real timer is stopped below so that only the ticks given here count.
        c.page().restoreRunning = restoring;
        c.page().stopTimer (BankTransfers::readTimer);
        c.built.processor->flushMessagesToInstrument();
        // Counted after the flush, so the request of the GET itself is in the figure and just a
        // further one shows as a difference.
        const auto globalsAsked = c.requestsReceived (0x06, 0x04);

        // The instrument keeps its bank: its replies are never delivered.
        for (int second = 1; second <= 240; ++second)
            c.page().timerCallback (BankTransfers::readTimer);

        ASSERT_TRUE (c.overlay().isVisible()) << "still waiting after 240 s";
        EXPECT_EQ (c.overlay().progressText, restoring ? "Restoring bank" : "Loading");

        c.page().timerCallback (BankTransfers::readTimer);
        c.built.processor->flushMessagesToInstrument();

        EXPECT_FALSE (c.overlay().isVisible());
        EXPECT_EQ (c.bank().getNumRows(), 256) << "the mirror it kept is shown again";
        EXPECT_EQ (c.bank().bankStatus_l.isVisible(), ! restoring);
        EXPECT_EQ (c.page().isTimerRunning (BankTransfers::askTimer), restoring) << "a restore reads the bank back again";
        // The new attempt begins with the globals again, exactly as a click on GET does.
        EXPECT_EQ (c.requestsReceived (0x06, 0x04), globalsAsked + (restoring ? 1 : 0));

        if (! restoring)
        {
            EXPECT_EQ (c.bank().bankStatus_l.getText(), "PROCESSING");
        }

        // During a restore the ask timer is running again by now; stopping it keeps another read
        // from starting while the round is torn down.
        c.page().stopTimer (BankTransfers::askTimer);
    }
}

TEST_F (ProcessorTest, ImportRefusesAFileThatIsNotAWholeCleanBankAndSendsNothing)
{
    const auto folder = freshFolder ("notABank");
    // The starting point has the right length, header and closing F7, so each case below breaks a
    // single rule and a refusal can be put down to that rule.
    juce::MemoryBlock bank ((size_t) BankDump::size, true);
    const juce::uint8 head[] = { 0xF0, 0x04, 0x0C, 0x01 };
    bank.copyFrom (head, 0, sizeof (head));
    bank[(size_t) BankDump::size - 1] = (char) 0xF7;

    struct Case { const char* name; std::function<juce::MemoryBlock()> bytes; };
    const Case cases[] = {
        { "one byte short", [&] { auto b = bank; b.removeSection (100, 1); return b; } },
        { "one byte long",  [&] { auto b = bank; b.insert ("\x01", 1, 100); return b; } },
        { "a byte with its top bit set", [&] { auto b = bank; b[5000] = (char) 0x90; return b; } },
        { "no end of message", [&] { auto b = bank; b[(size_t) BankDump::size - 1] = 0; return b; } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        TemporaryHome freshHome;
        Librarian c;
        const auto file = folder.getChildFile ("Bank.syx");
        const auto bytes = k.bytes();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        c.answer = [&] (const Dialogs::Request& r) { Dialogs::Answer a; a.file = r.kind == Dialogs::Kind::fileToOpen ? file : juce::File(); return a; };
        c.page().hardwareConnected = true;
        c.built.route->sent.clear();

        c.page().importBank_k.onClick();
        ASSERT_TRUE (c.runUntil ([&] { return c.messageBoxes() == 1; }));
        // Runs on well past the message, so that a restore wrongly started alongside it would have
        // time to send something.
        c.run (600);

        EXPECT_EQ (c.asked.back().text, "This is not a valid Quillatern 52 bank file.");
        EXPECT_FALSE (c.page().restoreRunning);
        EXPECT_FALSE (c.overlay().isVisible());
        c.built.processor->flushMessagesToInstrument();
        // A bank is far larger than 1000 bytes, while a stored slot is 756 and a globals reply
        // 828. The limit therefore lets ordinary traffic through and catches a bank.
        EXPECT_TRUE (std::none_of (c.built.route->sent.begin(), c.built.route->sent.end(),
                                   [] (const auto& m) { return m.getRawDataSize() > 1000; })) << "no bank left";
    }

    folder.deleteRecursively();
}

// When connected, EXPORT takes the bank from the instrument, so it must be complete before the
// user is asked for a name. The mirror is brought up to date by the same read.
TEST_F (ProcessorTest, ExportWhileConnectedReadsTheBankFirstThenAsksForTheFile)
{
    Librarian c;
    const auto folder = freshFolder ("exported");
    const auto target = folder.getChildFile ("Fresh Bank.syx");
    c.answerSavesWith (target);
    c.nameInstrumentSlots ("Fresh ");

    c.page().hardwareConnected = true;
    c.page().exportBank_k.onClick();
    // One tick by hand, with the message loop not yet running, so the overlay can be looked at
    // while the bank is still on its way.
    c.page().timerCallback (BankTransfers::readTimer);

    EXPECT_TRUE (c.overlay().isVisible());
    EXPECT_EQ (c.overlay().messageLabel.getText(), "Preparing the Quillatern 52 bank to be saved\nPlease wait");
    EXPECT_EQ (c.overlay().progressText, "Creating bank");
    EXPECT_TRUE (c.asked.empty()) << "the file is asked for once the bank is in";

    ASSERT_TRUE (c.runUntil ([&] { return target.existsAsFile(); }, 20000));
    ASSERT_EQ (c.asked.size(), 1u);
    EXPECT_EQ (c.asked[0].title, "Save Bank as ");
    EXPECT_EQ (c.requestsReceived (0x06, 0x03), 1);
    // The file holds the bank as it was received, byte for byte, and is not put together again
    // from the mirror's slot files.
    EXPECT_EQ (contentsOf (target), c.page().transfers.bankDump);
    EXPECT_EQ (PresetFiles::nameIn (c.bank().slotFile (77)), "Fresh 77") << "the mirror was read as well";
    EXPECT_FALSE (c.overlay().isVisible());
    folder.deleteRecursively();
}

// Runs without the instrument, so the bank has to come from the slot files. Exporting a damaged
// slot would give a file that IMPORT refuses, so the damage has to be reported at this point.
TEST_F (ProcessorTest, ExportWithoutTheInstrumentNamesADamagedSlotAndWritesOnlyABankThatImports)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256);
    bank.reloadFolder();
    const auto folder = freshFolder ("exportedFromTheMirror");
    const auto exported = folder.getChildFile ("Bank.syx");
    // One file answers both choosers, so the import at the end gets exactly what the export wrote.
    c.answer = [&] (const Dialogs::Request& r)
    {
        Dialogs::Answer a;
        a.file = r.kind == Dialogs::Kind::fileToSave || r.kind == Dialogs::Kind::fileToOpen ? exported : juce::File();
        return a;
    };

    // Slot files of the right size that SEND refuses.
    struct Case { const char* damage; int slot; size_t at; char byte; };
    // Position 755 is the last of a slot file's 756 bytes, where F7 belongs. Neither change
    // touches the size, so a check of the size alone would pass both files.
    const Case cases[] = {
        { "a byte with its top bit set", 7,   300, (char) 0x90 },
        { "no end of message",           200, 755, 0 },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.damage);
        const auto slotFile = bank.slotFile (k.slot);
        auto bytes = contentsOf (slotFile);
        bytes[k.at] = k.byte;
        slotFile.replaceWithData (bytes.getData(), bytes.getSize());
        c.asked.clear();

        c.page().hardwareConnected = false;
        c.page().exportBank_k.onClick();
        ASSERT_TRUE (c.runUntil ([&] { return ! c.asked.empty(); }));
        c.run (100);

        EXPECT_FALSE (exported.exists()) << "no bank is written";
        ASSERT_EQ (c.asked.size(), 1u);
        EXPECT_EQ (c.asked[0].kind, Dialogs::Kind::message);
        EXPECT_TRUE (c.asked[0].text.contains (slotFile.getFullPathName())) << c.asked[0].text;

        // The slot is mended before the next round, so each round has one bad slot to name, and
        // the export after the loop finds a whole mirror.
        PresetFiles::write (bank.bankFolder, BankDump::slotFileName (k.slot), "Mended " + juce::String (k.slot));
    }

    c.asked.clear();
    c.page().hardwareConnected = false;
    c.page().exportBank_k.onClick();
    ASSERT_TRUE (c.runUntil ([&] { return exported.existsAsFile(); }));

    // IMPORT BANK takes back what EXPORT BANK wrote.
    c.page().hardwareConnected = true;
    c.page().importBank_k.onClick();
    // The timer starts only for a file that was accepted, which is all this step has to show; the
    // restore isn't followed any further.
    ASSERT_TRUE (c.runUntil ([&] { return c.page().isTimerRunning (BankTransfers::restoreTimer); }));
    EXPECT_EQ (c.messageBoxes(), 0);
    c.page().stopTimer (BankTransfers::restoreTimer);
    folder.deleteRecursively();
}

TEST_F (ProcessorTest, ExportWithNothingFromTheInstrumentSaysSoAndWritesNothing)
{
    Librarian c;
    // A save chooser would be given a name, so a save offered by mistake would go ahead and not
    // end quietly as a cancel.
    c.answer = [] (const Dialogs::Request& r) { Dialogs::Answer a; a.file = r.kind == Dialogs::Kind::fileToSave ? juce::File ("/tmp/never") : juce::File(); return a; };
    c.bank().bankInSync = false;
    c.page().transfers.bankDump.setSize (999);

    // The save step after a read that brought too little.
    c.page().timerCallback (BankTransfers::saveTimer);
    c.run (50);

    ASSERT_EQ (c.asked.size(), 1u);
    EXPECT_EQ (c.asked[0].kind, Dialogs::Kind::message);
    EXPECT_EQ (c.asked[0].text, "Couldn't get hardware content.\nPlease try check your MIDI connection and try again.");
}

// The first target lies in a locked folder and the second in an open one. The user is told about
// the first and asked again, and isn't left without an export.
TEST_F (ProcessorTest, AReadOnlySaveTargetIsRefusedAndTheDialogComesBack)
{
    Librarian c;
    writeSlots (c.bank().bankFolder, 256);
    c.bank().reloadFolder();
    const auto folder = freshFolder ("saveTargets");
    const auto locked = folder.getChildFile ("locked"), open = folder.getChildFile ("open");
    locked.createDirectory();
    open.createDirectory();
    // Held by pointer so that cleanUp can lift the lock before it deletes the folder. The lock may
    // not take hold everywhere, and the test is then skipped.
    auto readOnly = std::make_unique<ReadOnlyFolder> (locked);
    const auto cleanUp = [&] { readOnly.reset(); folder.deleteRecursively(); };

    if (! readOnly->isLocked())
    {
        cleanUp();
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    }

    const juce::File targets[] = { locked.getChildFile ("Bank.syx"), open.getChildFile ("Bank.syx") };
    int saveDialogs = 0;
    c.answer = [&] (const Dialogs::Request& r)
    {
        Dialogs::Answer a;

        if (r.kind == Dialogs::Kind::fileToSave)
            a.file = targets[juce::jmin (saveDialogs++, 1)];

        return a;
    };

    c.page().exportBank_k.onClick();
    ASSERT_TRUE (c.runUntil ([&] { return targets[1].existsAsFile(); }));

    ASSERT_EQ (c.asked.size(), 3u);
    EXPECT_EQ (c.asked[0].kind, Dialogs::Kind::fileToSave);
    EXPECT_EQ (c.asked[1].text, "The destination is read-only.\nPlease select another destination.");
    EXPECT_EQ (c.asked[2].kind, Dialogs::Kind::fileToSave);
    EXPECT_FALSE (targets[0].exists());
    EXPECT_EQ (targets[1].getSize(), BankDump::size);
    // The folder remembered for the next chooser is the one that was written to, not the one that
    // was refused.
    EXPECT_EQ (c.built.processor->settingsFile->getValue ("CurrentWorkingDirectoryBank"), open.getFullPathName());
    cleanUp();
}

// The chosen name has no extension. EXPORT has to add .syx, or the import chooser's filter would
// hide the file the user has just saved.
TEST_F (ProcessorTest, ABankExportedUnderANameWithoutExtensionIsOfferedForImport)
{
    Librarian c;
    writeSlots (c.bank().bankFolder, 256);
    c.bank().reloadFolder();
    const auto folder = freshFolder ("bareBankName");
    c.answer = [&] (const Dialogs::Request& r)
    {
        Dialogs::Answer a;
        a.file = r.kind == Dialogs::Kind::fileToSave ? folder.getChildFile ("My Bank") : juce::File();
        return a;
    };

    c.page().exportBank_k.onClick();
    ASSERT_TRUE (c.runUntil ([&] { return folder.getChildFile ("My Bank.syx").existsAsFile(); }));
    EXPECT_FALSE (folder.getChildFile ("My Bank").exists());

    c.page().hardwareConnected = true;
    c.page().importBank_k.onClick();
    // The second request is the import chooser. It is answered with an empty file, so nothing is
    // loaded; only the pattern it was opened with matters here.
    ASSERT_TRUE (c.runUntil ([&] { return c.asked.size() == 2; }));
    EXPECT_EQ (c.asked[1].title, "Load Bank ");
    EXPECT_TRUE (ChooserFilter (c.asked[1].pattern).matches ("My Bank.syx")) << c.asked[1].pattern;
    folder.deleteRecursively();
}

// A GET or an IMPORT BANK rewrote the loaded slot's file with the instrument's new preset: SAVE
// then wrote the sound edited before over it, in the mirror and in the instrument.
TEST_F (ProcessorTest, SaveAfterAGetOrImportRewroteTheLoadedSlotAsksWhereToSave)
{
    for (const bool imported : { false, true })
    {
        SCOPED_TRACE (imported ? "IMPORT BANK" : "GET");
        TemporaryHome caseHome;
        Librarian c;
        auto& bank = c.bank();
        writeSlots (bank.bankFolder, 256);
        bank.reloadFolder();
        // Loading slot 5 ties the editor to that slot's file. The lines below then give the edit
        // buffer and the instrument's slot different names, so it shows later which of the two was
        // written.
        bank.loadHardwarePreset (5);
        ASSERT_EQ (bank.loadedSlot(), 5);
        c.instrument.editBuffer = SysexReader (bank.slotFile (5));
        c.instrument.editBuffer.setPresetName ("Edited Before");
        c.instrument.bank[5].setPresetName ("Instrument's New");
        const auto bankFile = bank.bankFolder.getSiblingFile ("Imported Bank.syx");

        if (imported)
        {
            // The imported bank is the mirror's own with slot 5 replaced, which leaves that slot
            // as the one difference between them.
            const auto dump = BankDump::build (bank.bankFolder).bank;
            ASSERT_TRUE (dump.has_value());
            SysexReader fresh;
            fresh.setPresetName ("Instrument's New");
            // The bytes are copied out of sysexData below, so the new name has to be packed into
            // it first.
            fresh.fillMemoryFromPreset();
            auto bytes = *dump;
            // A preset is packed alike in a slot file and in a bank, so the bytes can be copied
            // straight across. With the 23, 796 and 732 that the first test uses, slot 5 begins at
            // byte 23 + 5 * 796 = 4003.
            bytes.copyFrom (static_cast<const char*> (fresh.sysexData.getData()) + BankDump::headerSize,
                            BankDump::headerSize + 5 * BankDump::recordSize, BankDump::packedSize);
            ASSERT_TRUE (bankFile.replaceWithData (bytes.getData(), bytes.getSize()));
            c.answer = [&] (const Dialogs::Request& r) { Dialogs::Answer a; a.file = r.kind == Dialogs::Kind::fileToOpen ? bankFile : juce::File(); return a; };
            c.page().hardwareConnected = true;
            c.page().importBank_k.onClick();
            ASSERT_TRUE (c.runUntil ([&] { return c.page().isTimerRunning (BankTransfers::restoreTimer); }));
            c.page().stopTimer (BankTransfers::restoreTimer);

            for (int ticks = 0; c.page().transfers.transferTicks != 0 || ticks == 0; ++ticks)
            {
                c.page().timerCallback (BankTransfers::restoreTimer);
                c.built.processor->flushMessagesToInstrument();
                ASSERT_LT (ticks, 200);
            }

            c.built.processor->flushMessagesToInstrument();
            c.instrument.deliverPendingReplies();
            c.built.processor->handleQueuedIncomingMidi();
            c.page().timerCallback (BankTransfers::askTimer);
        }
        else
        {
            c.startGet();
        }

        c.built.processor->flushMessagesToInstrument();
        ASSERT_TRUE (c.runUntil ([&] { return c.page().bankWritten.load(); }, 20000));
        ASSERT_TRUE (c.bankWriteEnds());
        c.run (50);
        ASSERT_EQ (PresetFiles::nameIn (bank.slotFile (5)), "Instrument's New");
        // From here on choosers are cancelled. SAVE asks for a target and gets none, so slot 5
        // must remain as the transfer left it, in the mirror and in the instrument.
        c.answer = [] (const Dialogs::Request&) { return Dialogs::Answer(); };
        c.asked.clear();

        // triggerClick only posts the click, and the run after it is what carries it out.
        c.built.processor->editor->findButton ("save_k")->triggerClick();
        c.run (250);

        EXPECT_EQ ((int) std::count_if (c.asked.begin(), c.asked.end(), [] (const auto& r) { return r.kind == Dialogs::Kind::fileToSave; }), 1)
            << "SAVE asks where to save, as SAVE AS does";
        EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (5)), "Instrument's New");
        EXPECT_EQ (c.instrument.bank[5].getPresetName(), "Instrument's New");
        EXPECT_FALSE (bank.slotModified[5]);
        bankFile.deleteFile();
    }
}

// EXPORT BANK with the instrument connected read the bank as GET does and cleared every mark:
// renames and presets dropped onto slots but not yet sent were gone without a word.
TEST_F (ProcessorTest, ExportWhileConnectedKeepsTheMirrorsUnsentChangesAndTheirMarks)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256);
    // Slot 7 stands for a change made in the mirror and not yet sent. The instrument has a "Fresh
    // 7" of its own, so the name tells which of the two was kept.
    PresetFiles::write (bank.bankFolder, BankDump::slotFileName (7), "Unsent Seven");
    bank.reloadFolder();
    bank.setSlotModified (7, true);
    const auto folder = freshFolder ("exported");
    const auto target = folder.getChildFile ("Fresh Bank.syx");
    c.answerSavesWith (target);
    c.nameInstrumentSlots ("Fresh ");

    c.page().hardwareConnected = true;
    c.page().exportBank_k.onClick();
    ASSERT_TRUE (c.runUntil ([&] { return target.existsAsFile(); }, 20000));

    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (7)), "Unsent Seven") << "the change not yet sent stays in the mirror";
    EXPECT_TRUE (bank.slotModified[7]) << "and SEND still sends it";
    EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (8)), "Fresh 8") << "the rest of the mirror was read";
    // The mirror and the instrument still differ in slot 7, so the bank may not count as in step
    // although it has just been read.
    EXPECT_FALSE (bank.bankInSync);
    EXPECT_EQ (contentsOf (target), c.page().transfers.bankDump) << "the file holds the instrument's bank";
    folder.deleteRecursively();
}

// A slot the instrument stored after sending its bank, while that bank was being written, was
// written into the mirror the write then replaced: the older bank's preset came back.
// A slot file written into the mirror while the write swaps the folders would bring the
// folder back as a folder of one file, which the swap cannot replace: the bank was lost and
// the old mirror left hidden beside it. The slot is written once the bank is in place.
TEST_F (ProcessorTest, ASlotStoredWhileGetsBankIsWrittenEndsInTheMirrorAsTheNewerOne)
{
    // `otherSlotAfter` is the name expected in slot 41, which nobody stores to: "Bank 41" if the
    // new mirror took over, "Mirror 41" if the old one was kept.
    struct Case { const char* what; int slot; bool writeFails; juce::String otherSlotAfter; };

    const Case cases[] =
    {
        { "a slot the mirror has a file for",  42,  false, "Bank 41" },
        { "a slot the mirror has no file for", 250, false, "Bank 41" },
        { "a write that fails keeps the old mirror", 42, true, "Mirror 41" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Librarian librarian;
        auto& bank = librarian.bank();
        writeSlots (bank.bankFolder, 200);
        bank.reloadFolder();
        librarian.nameInstrumentSlots ("Bank ");

        // The store reply reaches the processor while the writer is still writing the older bank.
        std::atomic<bool> writing { false }, storeDelivered { false };
        librarian.writeBankWith ([&] (const juce::File& file, const juce::MemoryBlock& dump)
        {
            // The writer stops here until the test has delivered the store, which places the store
            // within the write however fast the disk is. In the failing case it then refuses the
            // file, so the old mirror has to stay.
            writing = true;

            while (! storeDelivered)
                juce::Thread::sleep (1);

            return ! c.writeFails && WriteHardwareBankToDisk::writeSlotFileToDisk (file, dump);
        });

        librarian.startGet();
        librarian.built.processor->flushMessagesToInstrument();
        ASSERT_TRUE (librarian.runUntil ([&] { return writing.load(); }, 20000));

        SysexReader stored;
        stored.setPresetName ("Stored Meanwhile");
        stored.fillMemoryFromPreset();
        auto reply = stored.sysexData;
        // The first seven bytes of an ordinary preset message are replaced by those of a stored
        // slot, ending in the slot's two bytes: 250 becomes 1 and 122, 42 becomes 0 and 42.
        const juce::uint8 header[] = { 0xF0, 0x04, 0x0C, 0x02, 0x01, (juce::uint8) (c.slot / 128), (juce::uint8) (c.slot % 128) };
        reply.copyFrom (header, 0, sizeof (header));
        // Taken while the writer is held, so any difference after the reply is handled would come
        // from the stored slot being written too soon.
        const auto mirrorBefore = listing (bank.bankFolder);
        librarian.built.route->receive (MidiRoute::Input::instrument, juce::MidiMessage (reply.getData(), (int) reply.getSize()));
        librarian.built.processor->handleQueuedIncomingMidi();
        librarian.run (20);
        EXPECT_EQ (listing (bank.bankFolder), mirrorBefore) << "the mirror is left alone while the bank is written";
        storeDelivered = true;

        ASSERT_TRUE (librarian.bankWriteEnds());
        librarian.run (50);

        // Expected in the failing case as well: the slot held back must be written to whichever
        // mirror is in place at the end.
        EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (c.slot)), "Stored Meanwhile");
        EXPECT_EQ (PresetFiles::nameIn (bank.slotFile (41)), c.otherSlotAfter);
        EXPECT_EQ (bank.readerOfSlot (c.slot)->getPresetName(), "Stored Meanwhile") << "the table lists it";
        EXPECT_FALSE (bank.slotModified[(size_t) c.slot]) << "the instrument holds it already";
    }
}

// A slot marked again after another program's GET had cleared every mark was left unmarked:
// the next GET wrote the instrument's older preset over the mirror's only copy of the change.
TEST_F (ProcessorTest, ASlotMarkedAgainAfterAnotherProgramsGetIsSentByIt)
{
    using Variant = PluginAudioProcessor::Variant;

    // The marks are shared through a file, so the rule must hold whether the other program is a
    // second instance or the standalone one.
    for (const auto variant : { Variant::instrument, Variant::standalone })
    {
        SCOPED_TRACE (variant == Variant::standalone ? "the standalone program marks" : "another instance marks");
        TemporaryHome caseHome;
        Librarian getting;
        writeSlots (getting.bank().bankFolder, 256);
        SharingProgram marking (variant);

        marking.bank().setSlotModified (9, true);
        // Marks reach the disk through a shared writer that works later. Flushing makes sure the
        // file has them before the other program acts on it.
        DiskWriter::shared().flush();
        getting.page().hardwareConnected = true;
        getting.page().get_k.onClick();
        ASSERT_TRUE (getting.runUntil ([&] { return getting.page().bankWritten.load(); }, 20000));
        ASSERT_TRUE (getting.bankWriteEnds());
        ASSERT_TRUE (getting.bank().modifiedSlots().isEmpty());
        ASSERT_TRUE (marking.bank().slotModified[9]) << "not looked at the file since";

        // In this program's memory the slot is still marked, so the call changes nothing there.
        // The mark must be stored even so, because the other program's GET has cleared it in the
        // file.
        marking.bank().setSlotModified (9, true);
        EXPECT_EQ (marking.shownMarked(), juce::Array<int> ({ 9 }));
        DiskWriter::shared().flush();
        getting.bank().reloadFolder();
        EXPECT_EQ (getting.bank().modifiedSlots(), juce::Array<int> ({ 9 })) << "the program that got the bank sees the change";
    }
}

// EXPORT keeps the slots not yet sent, marks and all: its write cleared their marks in the shared
// file for a moment, or took the whole file as this program's own, so that another program's
// SEND meanwhile was undone and the slot sent again.
TEST_F (ProcessorTest, ExportNeverClearsAKeptSlotsMarkAndTakesInWhatAnotherProgramSentMeanwhile)
{
    for (const bool anotherSendsMeanwhile : { false, true })
    {
        SCOPED_TRACE (anotherSendsMeanwhile ? "another program sends the kept slot meanwhile" : "alone");
        // Before the home, whose end waits for the last writes, which are recorded too.
        std::mutex recordedLock;
        std::vector<ModifiedRows::Flags> written;
        TemporaryHome caseHome;
        Librarian c;
        auto& bank = c.bank();
        writeSlots (bank.bankFolder, 256);
        bank.reloadFolder();
        // Slot 9 is kept in both rounds. Slot 7 is the one that the other program sends in the
        // second round, so its mark has to go and stay gone.
        bank.setSlotModified (7, true);
        bank.setSlotModified (9, true);
        DiskWriter::shared().flush();

        // Each text written for the marks is recorded and then really written. A mark missing for
        // only a moment would not show in the final file, but another program could read the file
        // just then. The recorder goes in after the flush, so the marks set above aren't among the
        // records.
        bank.sharedMarks.setFileWriter ([&] (const juce::File& file, const juce::String& text)
        {
            const std::scoped_lock guard (recordedLock);
            written.push_back (ModifiedRows::fromText (text));
            return AtomicFile::write (file, text);
        });

        // The other program's SEND clears the slots it sent, under the lock, while this one writes the bank.
        c.writeBankWith ([&, first = true] (const juce::File& slotFile, const juce::MemoryBlock& dump) mutable
        {
            // std::exchange makes this happen once, at the first slot file of the write, and later
            // slots skip it.
            if (anotherSendsMeanwhile && std::exchange (first, false))
            {
                // Held until the end of the block, so that reading, changing and writing the marks
                // is one step to other programs. The write goes straight to AtomicFile and past
                // the recorder, which therefore holds only what this program wrote.
                const auto turn = AdvisoryLock::besideFile (bank.sharedMarks.getFile(), AdvisoryLock::Wait::untilHeld);
                auto marks = ModifiedRows::fromText (bank.sharedMarks.getFile().loadFileAsString());
                marks[7] = false;
                EXPECT_TRUE (AtomicFile::write (bank.sharedMarks.getFile(), ModifiedRows::toText (marks)));
            }

            return WriteHardwareBankToDisk::writeSlotFileToDisk (slotFile, dump);
        });

        const auto folder = freshFolder ("exported");
        const auto target = folder.getChildFile ("Fresh Bank.syx");
        c.answerSavesWith (target);
        c.nameInstrumentSlots ("Fresh ");
        c.page().hardwareConnected = true;
        c.page().exportBank_k.onClick();
        ASSERT_TRUE (c.runUntil ([&] { return target.existsAsFile(); }, 20000));
        // The exported file may exist before the last marks are on the disk, and the records
        // should be complete before they are examined.
        DiskWriter::shared().flush();

        {
            const std::scoped_lock guard (recordedLock);

            for (const auto& marks : written)
            {
                EXPECT_TRUE (marks[9]) << "the kept slot's mark never leaves the shared file";
                EXPECT_EQ (marks[7], ! anotherSendsMeanwhile) << "nor comes back after another program sent it";
            }
        }

        const auto expected = anotherSendsMeanwhile ? juce::Array<int> ({ 9 }) : juce::Array<int> ({ 7, 9 });
        EXPECT_EQ (bank.modifiedSlots(), expected);
        c.built.route->sent.clear();
        c.page().transfers.sendModifiedSlots();
        c.built.processor->flushMessagesToInstrument();
        juce::Array<int> sent;

        // The slot is put together from its two bytes, high one first, and the order of sending is
        // compared too.
        for (const auto& m : c.storeMessages())
            sent.add (m.getRawData()[5] * 128 + m.getRawData()[6]);

        EXPECT_EQ (sent, expected) << "SEND sends each kept slot once, and none another program sent";
        folder.deleteRecursively();
    }
}

/** The bank file choosers are windows of their own: one left open when the editor closes goes
    with it, rather than take a name that nothing is left to save or load. */
TEST_F (ProcessorTest, ABankChooserLeftOpenGoesWithTheEditor)
{
    // A desktop chooser is a window of the system, not one of JUCE's modal components, and those
    // are what this test counts.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a desktop chooser is installed here";

    // The button is fetched through a function because each round has a page of its own, which
    // doesn't exist yet when the cases are listed.
    struct Case { const char* what; bool connected; juce::Button& (*button) (PanelLibrarian&); };
    const Case cases[] = {
        { "Save Bank as", false, [] (PanelLibrarian& p) -> juce::Button& { return p.exportBank_k; } },
        { "Load Bank",    true,  [] (PanelLibrarian& p) -> juce::Button& { return p.importBank_k; } },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        TemporaryHome freshHome;
        Librarian c;
        // Without a responder the real chooser opens, which this test needs. An answered request
        // would leave no window behind to check.
        Dialogs::setResponder ({});
        writeSlots (c.bank().bankFolder, 256);
        c.page().hardwareConnected = k.connected;

        k.button (c.page()).onClick();
        ASSERT_TRUE (c.runUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        // The editor is closed with the chooser still open, and the run that follows lets a window
        // that goes later do so before the count.
        c.close();
        c.run (200);

        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "left on the desktop";
    }
}

// The editor closed while GET's bank was still being written: the writer went on to clear the
// written slots' marks through the bank table that had just been deleted with the page.
TEST_F (ProcessorTest, ABankWrittenWhileTheEditorClosesStillClearsTheMarksOfTheSlotsItReplaced)
{
    Librarian c;
    auto& bank = c.bank();
    writeSlots (bank.bankFolder, 256);
    bank.reloadFolder();
    bank.setSlotModified (12, true);
    ASSERT_TRUE (storedSlotMarks (bank)[12]);
    // Taken now because `bank` belongs to the page and may not be touched once the editor has
    // closed, while the file is read after that.
    const auto marksFile = bank.sharedMarks.getFile();

    juce::WaitableEvent lastSlotMayGo;
    std::atomic<bool> atLastSlot { false };
    // Only for waiting on the writer's thread; the writer belongs to whoever called makeWriter. It
    // stays null until the bank has come in and the writer is made.
    WriteHardwareBankToDisk* made = nullptr;
    c.page().transfers.makeWriter = [&] (const juce::File& folder, const juce::MemoryBlock& dump)
    {
        auto writer = std::make_unique<WriteHardwareBankToDisk> (folder, dump, [&] (const juce::File& f, const juce::MemoryBlock& d)
        {
            if (f.getFileName() == BankDump::slotFileName (255))
            {
                // The write is held at slot 255 with its end still to come, so clearing the marks
                // must happen after the gate opens. The wait has a limit, so a test that fails
                // early doesn't hang.
                atLastSlot = true;
                lastSlotMayGo.wait (20000);
            }

            return WriteHardwareBankToDisk::writeSlotFileToDisk (f, d);
        });
        made = writer.get();
        return writer;
    };

    // The page deletes its children in order: once the one after the table goes, the table is
    // gone, and the write ends then, while the page itself is still being taken down.
    struct WriteEndsAfterTheTable : juce::ComponentListener
    {
        WriteEndsAfterTheTable (juce::WaitableEvent& gate, WriteHardwareBankToDisk*& writer) : lastSlotMayGo (gate), made (writer) {}

        // Opening the gate and waiting for the thread here puts the whole end of the write between
        // the deletion of the table and that of the rest of the page. Left to chance, the thread
        // might end before or after that moment.
        void componentBeingDeleted (juce::Component&) override
        {
            lastSlotMayGo.signal();
            made->waitForThreadToExit (20000);
        }

        juce::WaitableEvent& lastSlotMayGo;
        // A reference to the pointer, not a copy, because the pointer is still null when this
        // listener is made.
        WriteHardwareBankToDisk*& made;
    } writeEnds (lastSlotMayGo, made);
    c.page().searchField.addComponentListener (&writeEnds);

    c.page().hardwareConnected = true;
    c.page().get_k.onClick();
    // The editor may be closed only once the writer is known to be held at the last slot;
    // otherwise the close could meet the transfer at an earlier stage.
    ASSERT_TRUE (c.runUntil ([&] { return atLastSlot.load(); }, 20000));
    c.close();

    DiskWriter::shared().flush();
    EXPECT_FALSE (ModifiedRows::fromText (marksFile.loadFileAsString())[12]) << "the slot holds the instrument's preset now";
}
