// Feeds arbitrary bytes to the readers of the files a user keeps, copies and edits by hand:
// sequence files, bank files and slot files, the categories file and the settings file.
// Built with -DQLN52_FUZZ=ON (clang); see README.md for the command that runs it.
//
// The first byte chooses the reader; the rest is the file's content, written into a
// temporary data folder under the name that reader looks for. tools/fuzz/make-file-seeds.py
// writes a seed corpus: each kind of file as we write it, and one nested far too deep.

#include <juce_events/juce_events.h>
#include <cstdint>
#include "BankDump.h"
#include "BinaryData.h"
#include "DataFolder.h"
#include "DataFolderSetup.h"
#include "FuzzHome.h"
#include "PresetCategories.h"
#include "PresetFolderRows.h"
#include "SequenceFile.h"
#include "SysexReader.h"

namespace
{
    struct Harness
    {
        Harness()
        {
            FuzzHome::make ("qln52-fuzz-files-");
            juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            dataFolder = DataFolder::get();
            DataFolder::hardwareBank (dataFolder).createDirectory();
        }

        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
        juce::File dataFolder;
    };

    Harness& harness()
    {
        static auto* instance = new Harness();
        return *instance;
    }

    void readSequenceFile (const juce::File& folder, const juce::MemoryBlock& content)
    {
        const auto file = folder.getChildFile ("fuzzed.seq");
        file.replaceWithData (content.getData(), content.getSize());
        SequenceFile::read (file);
    }

    void readBank (const juce::File&, const juce::MemoryBlock& content)
    {
        if (BankDump::isValid (content))
            BankDump::split (content);

        BankDump::slotDump (content, (int) (content.getSize() % BankDump::numSlots));
    }

    /** One slot file among whole ones: the bank builder and the librarian's table read it. */
    void readSlotFile (const juce::File& folder, const juce::MemoryBlock& content)
    {
        const auto bank = DataFolder::hardwareBank (folder);
        DataFolder::bankSlot (bank, 7).replaceWithData (content.getData(), content.getSize());
        SysexReader reader (DataFolder::bankSlot (bank, 7));
        reader.fillPresetFromFile();
        BankDump::build (bank);
        PresetFolderRows rows (DataFolder::presetsLibrary (folder));
        rows.loadData (bank);
    }

    /** As a start leaves the categories file (kept when present) and the top bar reads it. */
    void readCategories (const juce::File& folder, const juce::MemoryBlock& content)
    {
        const auto file = DataFolder::categoriesFile (folder);
        file.replaceWithData (content.getData(), content.getSize());
        DataFolderSetup::createFolders (folder, {});
        const auto names = PresetCategories::read (file);
        PresetCategories::nameOf (names, 3);
    }

    /** As the processor opens its settings at start: set aside when unreadable, the defaults,
        the control-change map parsed from its value, and a save. */
    void readSettings (const juce::File& folder, const juce::MemoryBlock& content)
    {
        const auto file = DataFolder::settingsFile ("Fuzzed", folder);
        file.replaceWithData (content.getData(), content.getSize());

        int size = 0;
        const auto* defaults = BinaryData::getNamedResource ("DefaultSettings_xml", size);
        auto opened = DataFolderSetup::openReadableSettings (folder, "Fuzzed", { defaults, (size_t) size });
        DataFolderSetup::applyEditorDefaults (*opened.settings, folder);

        opened.settings->getControlChangeMap();

        opened.settings.reset();
        opened.keptAside.deleteRecursively();
        file.deleteFile();
    }

    using Reader = void (*) (const juce::File&, const juce::MemoryBlock&);
    constexpr Reader readers[] = { readSequenceFile, readBank, readSlotFile, readCategories, readSettings };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const juce::MemoryBlock content (data + 1, size - 1);
    readers[data[0] % std::size (readers)] (harness().dataFolder, content);
    return 0;
}
