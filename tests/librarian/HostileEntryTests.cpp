#include <gtest/gtest.h>
#include "BankDump.h"
#include "CheckedDump.h"
#include "FolderDrops.h"
#include "OddFiles.h"
#include "PresetCopies.h"
#include "PresetFiles.h"
#include "ShareCopies.h"
#include "ShareService.h"
#include "SysexReader.h"
#include "TemporaryFolder.h"
#include "Watchdog.h"
#include <atomic>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;

namespace
{
    enum class Hostile { fifo, endlessDevice, huge, folder };

    const char* nameOf (Hostile kind)
    {
        switch (kind)
        {
            case Hostile::fifo:           return "a FIFO";
            case Hostile::endlessDevice:  return "a link to /dev/zero";
            case Hostile::huge:           return "a huge file";
            case Hostile::folder:         return "a folder";
        }

        return "";
    }

    /** The most any path reads of a file the user gives it, stated here rather than taken from
        the product, so that changing it is a decision: far more than any file of ours. */
    constexpr off_t readCap = 64 * 1024 * 1024;
    /** What a drop copies at most, likewise: a whole bank file, the largest file of ours, so
        that a drop never holds the window copying more. */
    constexpr off_t dropCap = 203800;

    /** Sparse: it costs the disk nothing. */
    bool makeFileOf (off_t size, const juce::File& path)
    {
        auto* file = std::fopen (path.getFullPathName().toRawUTF8(), "w");
        const bool made = file != nullptr && ::ftruncate (::fileno (file), size) == 0;

        if (file != nullptr)
            std::fclose (file);

        return made;
    }

    bool makeHugeFile (const juce::File& path)   { return makeFileOf (readCap + 1, path); }

    bool make (Hostile kind, const juce::File& path)
    {
        switch (kind)
        {
            case Hostile::fifo:           return OddFiles::make (OddFiles::Kind::fifo, path);
            case Hostile::endlessDevice:  return OddFiles::make (OddFiles::Kind::endlessDevice, path);
            case Hostile::folder:         return OddFiles::make (OddFiles::Kind::folder, path);
            case Hostile::huge:           return makeHugeFile (path);
        }

        return false;
    }

    int entriesIn (const juce::File& folder)
    {
        return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);
    }

    /** A reading path: given the hostile entry and a folder of its own, true when it took the
        entry for a file (stored, built, copied or sent something from it). */
    using Path = std::function<bool (const juce::File& entry, const juce::File& scratch)>;

    bool dropOnFolderPane (const juce::File& entry, const juce::File& scratch)
    {
        const auto target = scratch.getChildFile ("Target");
        target.createDirectory();
        FileJobSteps steps;
        const auto notStored = FolderDrops::copyOutsideFiles ({ entry.getFullPathName() }, target, steps);
        return notStored.isEmpty() || entriesIn (target) > 0;
    }

    bool dropOnPresetTable (const juce::File& entry, const juce::File& scratch)
    {
        const auto target = scratch.getChildFile ("Target");
        target.createDirectory();
        FileJobSteps steps;
        const auto notStored = PresetCopies::storeDroppedFiles ({ entry.getFullPathName() }, target, steps);
        return notStored.isEmpty() || entriesIn (target) > 0;
    }

    /** The entry stands as slot 077 among 255 good slot files. */
    bool exportWithoutInstrument (const juce::File& entry, const juce::File& scratch)
    {
        const auto bank = scratch.getChildFile ("Bank");
        bank.createDirectory();

        for (int slot = 0; slot < BankDump::numSlots; ++slot)
            if (slot != 77)
                PresetFiles::write (bank, BankDump::slotFileName (slot), "Slot");

        if (! entry.moveFileTo (bank.getChildFile ("077.syx")))
            return true;   // shows as taken: the case proves nothing

        const auto built = BankDump::build (bank);
        return built.bank.has_value() || built.unusableSlot != 77;
    }

    bool copyForSharing (const juce::File& entry, const juce::File&)
    {
        return ShareCopies::make ({ entry }, [] { return 1; }) != nullptr;
    }

    bool uploadForSharing (const juce::File& entry, const juce::File&)
    {
        ShareServiceConfig config;
        config.baseAddress = "http://127.0.0.1:1";   // nobody listens: only the read is looked at
        config.allowPlainHttpToLoopback = true;
        const auto reply = ShareService (config, {}).upload (entry, "Entry.syx");
        return ! reply.problem.startsWith ("cannot read");
    }

    bool dumpToSend (const juce::File& entry, const juce::File&)
    {
        return CheckedDump::readPreset (entry).has_value();
    }

    bool presetOfFile (const juce::File& entry, const juce::File&)
    {
        SysexReader reader;
        reader.file = entry;
        return reader.fillPresetFromFile();
    }
}

// A FIFO dropped in or standing among the files read held the reading thread until some
// writer came; a link to /dev/zero was read until it was stopped, hundreds of megabytes on.
TEST (HostileEntries, EveryReadingPathRefusesAFifoADeviceAHugeFileAndAFolderAtOnce)
{
    struct Case { const char* what; Path takes; };
    const Case paths[] = {
        { "drop on the folder pane",     dropOnFolderPane },
        { "drop on the preset table",    dropOnPresetTable },
        { "slot file of an export",      exportWithoutInstrument },
        { "copy for sharing",            copyForSharing },
        { "upload for sharing",          uploadForSharing },
        { "preset dump to send",         dumpToSend },
        { "preset read from its file",   presetOfFile },
    };

    for (const auto kind : { Hostile::fifo, Hostile::endlessDevice, Hostile::huge, Hostile::folder })
        for (const auto& path : paths)
        {
            TemporaryFolder scratch;
            const auto entry = scratch / "Entry.syx";
            ASSERT_TRUE (make (kind, entry)) << nameOf (kind);

            const auto took = Watchdog::answerWithin (5s, [&] { return path.takes (entry, scratch.getFolder()); });

            EXPECT_TRUE (took.has_value()) << path.what << " still reading " << nameOf (kind) << " after 5 s";
            EXPECT_FALSE (took.value_or (false)) << path.what << " took " << nameOf (kind) << " for a file";
        }
}

// The huge file was sized by the product's own cap: any cap passed, 1 GiB as well as 64 MiB.
TEST (HostileEntries, EachPathThatTakesFilesOfAnyKindTakesOneAtItsCapAndNotOneByteMore)
{
    struct Case { const char* what; Path takes; off_t cap; };
    const Case paths[] = {
        { "drop on the folder pane",     dropOnFolderPane,   dropCap },
        { "drop on the preset table",    dropOnPresetTable,  dropCap },
        { "copy for sharing",            copyForSharing,     readCap },
        { "upload for sharing",          uploadForSharing,   readCap },
    };

    for (const auto& path : paths)
        for (const auto size : { path.cap, path.cap + 1 })
        {
            TemporaryFolder scratch;
            const auto entry = scratch / "Entry.syx";
            ASSERT_TRUE (makeFileOf (size, entry));
            EXPECT_EQ (path.takes (entry, scratch.getFolder()), size == path.cap) << path.what << ", " << size << " bytes";
        }
}

// The size was looked at by name and the file then opened by name: a FIFO put there in
// between was opened, and the read waited for a writer that never came.
TEST (HostileEntries, AFifoSwappedInAfterALookAtTheFileIsNeverWaitedOn)
{
    const Path readers[] = { dumpToSend, presetOfFile };

    for (const auto& reads : readers)
    {
        TemporaryFolder scratch;
        const auto entry = scratch / "Entry.syx";
        const auto preset = PresetFiles::write (scratch.getFolder(), "Preset.syx", "Good");
        const auto fifo = scratch / "Pipe.syx";
        ASSERT_TRUE (OddFiles::make (OddFiles::Kind::fifo, fifo));

        // The swapping runs here and the reads in the watched child, which starts no thread of
        // its own: a child of a process with threads may not.
        std::atomic<bool> stop { false };
        std::thread swapper ([&]
        {
            const auto swap = [&entry] (const juce::File& from) { std::rename (from.getFullPathName().toRawUTF8(), entry.getFullPathName().toRawUTF8()); };
            const auto back = [&entry] (const juce::File& to)   { std::rename (entry.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()); };

            while (! stop)
            {
                swap (preset);
                back (preset);
                swap (fifo);
                back (fifo);
            }
        });

        // Whether each read finds the preset, the FIFO or nothing, none may wait.
        const auto finished = Watchdog::answerWithin (20s, [&]
        {
            for (int attempt = 0; attempt < 20000; ++attempt)
                reads (entry, scratch.getFolder());

            return true;
        });

        stop = true;
        swapper.join();
        EXPECT_TRUE (finished.has_value()) << "a read waited on the FIFO";
    }
}

// An empty file copied handed the framework's write a null pointer (the sanitized build stops there).
TEST (HostileEntries, AnEmptyFileIsCopiedAsAnEmptyFile)
{
    TemporaryFolder scratch;
    const auto empty = scratch / "Empty.syx";
    ASSERT_TRUE (empty.create().wasOk());
    const auto target = scratch / "Target";
    ASSERT_TRUE (target.createDirectory().wasOk());

    FileJobSteps steps;
    EXPECT_TRUE (FolderDrops::copyOutsideFiles ({ empty.getFullPathName() }, target, steps).isEmpty());
    EXPECT_TRUE (target.getChildFile ("Empty.syx").existsAsFile());
    EXPECT_EQ (target.getChildFile ("Empty.syx").getSize(), 0);
}
