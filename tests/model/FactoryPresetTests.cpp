/*
 * Checks the factory presets at three stages: the archive and initial preset embedded in the
 * binary, the text source that FactoryPresetBook parses, and the files that a first start writes
 * to the library. Embedded and installed presets are both decoded through SysexReader, so names,
 * categories and values are compared as the reader gives them. The presets counted in the archive
 * also tell how many files the first start must install.
 */
#include <gtest/gtest.h>
#include <set>
#include "BinaryData.h"
#include "FactoryContent.h"
#include "FactoryPresetBook.h"
#include "ProcessorFixture.h"

namespace
{
    struct ArchivedPreset
    {
        juce::String path;
        SysexReader reader;
    };

    // Goes through the zip in entry order, returning the files as decoded presets and adding the
    // folder entries to the caller's list. A file that cannot be decoded fails the test but is
    // still returned, so the count stays that of the archive.
    std::vector<ArchivedPreset> archivedPresets (juce::StringArray& folders)
    {
        const auto archive = FactoryContent::presetArchive();
        // The false means the embedded data is read in place and not copied. The zip reads through
        // this stream, so the stream must be declared first to outlive it.
        juce::MemoryInputStream stream (archive.data, archive.size, false);
        juce::ZipFile zip (stream);
        std::vector<ArchivedPreset> presets;

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto path = zip.getEntry (i)->filename;

            // A zip marks a folder by an entry name ending in a slash; it has no preset to decode.
            if (path.endsWithChar ('/'))
            {
                folders.add (path);
                continue;
            }

            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
            juce::MemoryBlock bytes;
            in->readIntoMemoryBlock (bytes);

            // A new reader for each entry, so no values of the preset before can show up in one
            // that fails to decode.
            SysexReader reader;
            EXPECT_TRUE (reader.fillPresetFromMemory (bytes)) << path;
            presets.push_back ({ path, reader });
        }

        return presets;
    }

    // An empty result means the source was accepted. A mistake that the parser lets through
    // therefore fails the check for the expected beginning of the message.
    juce::String parseError (const char* source)
    {
        FactoryPresetBook book;
        juce::String error;
        return book.parse (source, error) ? juce::String() : error;
    }
}

TEST (FactoryPresets, ArchiveHoldsReadableNamedPresetsInPackFolders)
{
    juce::StringArray folders;
    const auto presets = archivedPresets (folders);

    EXPECT_GE (presets.size(), 48u);
    EXPECT_TRUE (folders.contains ("Drel Virid/"));
    EXPECT_TRUE (folders.contains ("Drel Virid/Factory Presets/"));

    int nestedFolders = 0;

    for (const auto& folder : folders)
    {
        EXPECT_TRUE (folder.startsWith ("Drel Virid/")) << folder;

        // The closing slash adds an empty last token: "Drel Virid/Factory Presets/" already gives
        // 3, so only folders at least one level deeper count.
        if (juce::StringArray::fromTokens (folder, "/", "").size() > 3)
            ++nestedFolders;
    }

    EXPECT_GT (nestedFolders, 0) << "one pack keeps its presets in sub-folders";

    std::set<int> categories;
    std::set<juce::String> paths;

    for (const auto& preset : presets)
    {
        const auto name = preset.reader.getPresetName();
        EXPECT_TRUE (preset.path.startsWith ("Drel Virid/")) << preset.path;
        // The file name must be the name stored inside the preset, so that both show the musician
        // the same one.
        EXPECT_EQ (preset.path.fromLastOccurrenceOf ("/", false, false), name + ".syx");
        EXPECT_GE (name.length(), 3) << preset.path;
        EXPECT_EQ (preset.reader.sysexData.getSize(), 756u);
        EXPECT_EQ (static_cast<const juce::uint8*> (preset.reader.sysexData.getData())[4], 0x08);
        // insert reports false for a path already in the set, which catches an entry archived
        // twice.
        EXPECT_TRUE (paths.insert (preset.path).second) << "twice: " << preset.path;
        categories.insert (preset.reader.getPresetCategory());
    }

    EXPECT_GE (categories.size(), 8u) << "the presets cover the categories musicians browse";
}

TEST (FactoryPresets, InitialPresetHoldsTheTableDefaults)
{
    const auto embedded = FactoryContent::initialPreset();
    SysexReader init;
    ASSERT_TRUE (init.fillPresetFromMemory (juce::MemoryBlock (embedded.data, embedded.size)));

    EXPECT_EQ (init.getPresetName(), "Init Preset");
    EXPECT_EQ (init.getPresetCategory(), 0);
    // Steps count from 0, so 63 makes a sequence of 64 steps.
    EXPECT_EQ (init.sequence.lastStep, 63);

    ParametersManager parameters (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);

    for (int id = 0; id < parameters.getNumParameters(); ++id)
    {
        const auto field = parameters.getColumn (id, "StructureID");

        // A StructureID is the parameter's index in the preset's values. Parameters without one
        // have no field to compare and are passed over.
        if (field.isNotEmpty())
        {
            EXPECT_EQ (init.preset[field.getIntValue()], (int) parameters.getDefaultValue (id))
                << parameters.getParameterName (id);
        }
    }
}

TEST (FactoryPresets, SourceValuesReachTheirFields)
{
    FactoryPresetBook book;
    juce::String error;
    // The settings cover different ways to write a value: a percentage, a label from a list, a
    // switch, a fraction and a plain number. The octave's label ends in a quote mark, and the
    // preset line in a comment that must be ignored.
    ASSERT_TRUE (book.parse ("folder \"Test/Sub\"\n"
                             "preset \"Sample/One\" LEAD   # a comment\n"
                             "  p_Filter_Cutoff = 50%\n"
                             "  p_Osc1_Octave = 4'\n"
                             "  p_Glide_On = off\n"
                             "  p_LFO1_Range = High\n"
                             "  p_Arp_Clk_Div = 1/16\n"
                             "  p_Glide_Time = 1234\n"
                             "  steps C4 D#4 ~ r Bb3\n", error)) << error;

    ASSERT_EQ (book.getEntries().size(), 1u);
    const auto& entry = book.getEntries().front();
    const auto& preset = entry.reader.preset;
    EXPECT_EQ (entry.folder, "Test/Sub");
    // The slash in the preset's name becomes #, since the name also serves as a file name, while
    // the slash in the folder's name stays.
    EXPECT_EQ (entry.reader.getPresetName(), "Sample#One");
    EXPECT_EQ (entry.reader.getPresetCategory(), 6);
    EXPECT_EQ (preset[125], 8192);   // cutoff: half of 0..16383, rounded
    EXPECT_EQ (preset[71], 2);       // 16' 8' 4' 2'
    EXPECT_EQ (preset[41], 0);
    EXPECT_EQ (preset[57], 2);       // Min 1: "High" is the second entry
    EXPECT_EQ (preset[84], 16);
    EXPECT_EQ (preset[130], 1234);

    const auto& sequence = entry.reader.sequence;
    // Five steps are written, so the last index is 4.
    EXPECT_EQ (sequence.lastStep, 4);
    EXPECT_EQ (sequence.steps[0].note, 60);
    // C4 is 60, and D#4 lies three semitones above it.
    EXPECT_EQ (sequence.steps[1].note, 63);
    EXPECT_EQ (sequence.steps[2].tie, 1);
    // A tied step takes over the note of the step before it, here the D#4.
    EXPECT_EQ (sequence.steps[2].note, 63);
    EXPECT_EQ (sequence.steps[3].rest, 1);
    // Bb3 lies two semitones below C4, so 60 - 2 gives 58.
    EXPECT_EQ (sequence.steps[4].note, 58);
}

TEST (FactoryPresets, SourceMistakesStopTheBuildWithTheirLine)
{
    struct Case { const char* source; const char* error; };

    // Each source holds one mistake, and lines count from 1. Only the beginning of the message is
    // compared, so it may go on with details. The value 16384 is one past the cutoff's highest,
    // 16383.
    const Case cases[] =
    {
        { "preset \"A\" BASS", "line 1: a preset before any folder" },
        { "folder \"F\"\npreset \"A\" NOPE", "line 2: unknown category" },
        { "folder \"F\"\np_Filter_Cutoff = 1", "line 2: a setting before any preset" },
        { "folder \"F\"\npreset \"A\" BASS\np_Nothing = 1", "line 3: p_Nothing is no parameter" },
        { "folder \"F\"\npreset \"A\" BASS\np_Output_Volume = 1", "line 3: p_Output_Volume is no parameter" },
        { "folder \"F\"\npreset \"A\" BASS\np_Filter_Cutoff = 16384", "line 3: 16384 is not a value" },
        { "folder \"F\"\npreset \"A\" BASS\np_Osc1_Octave = 32'", "line 3: 32' is not a value" },
        { "folder \"F\"\npreset \"A\" BASS\nsteps C4 H2", "line 3: \"H2\" is no note" },
        { "folder \"F\"\npreset \"A\" BASS\npreset \"A\" LEAD", "line 3: a second preset" },
        { "folder \"F\"\npreset \"A\" BASS\nwhat", "line 3: cannot read" },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (parseError (c.source).startsWith (c.error)) << c.source << "\n gave: " << parseError (c.source);
}

TEST_F (ProcessorTest, FirstStartInstallsTheFactoryPresets)
{
    // Building the processor is all that starts the install, and the files are looked up straight
    // afterwards, so it must be done by the time build returns.
    auto built = build();
    const auto factory = built.processor->presetsLibraryFolder.getChildFile ("Drel Virid");
    const auto files = factory.findChildFiles (juce::File::findFiles, true, "*.syx");

    juce::StringArray folders;
    EXPECT_EQ ((size_t) files.size(), archivedPresets (folders).size());
    // Without this, an empty archive and an empty folder would agree, and the loop below would
    // check nothing.
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        SysexReader reader (file);
        EXPECT_EQ (reader.getPresetName() + ".syx", file.getFileName());
    }
}
