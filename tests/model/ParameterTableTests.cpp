/*
 * Checks the two embedded CSV tables and the code that turns them into value trees, stored values
 * and display texts. CsvTableParser makes one child per accepted row, ParametersManager finds its
 * rows by ID and converts between a parameter's own units and the host's 0..1, and DrelConverters
 * handles the 14-bit numbers. Most tests share one manager, so whatever changes a value there must
 * put it back; tests of starting values and clamping build their own.
 */
#include <gtest/gtest.h>
#include <set>
#include "BinaryData.h"
#include "CsvTableParser.h"
#include "DrelConverters.h"
#include "ParametersManager.h"
#include "PluginProcessor.h"

namespace
{
    // Built on the first call and kept for the whole run, so a value set by one test would be seen
    // by the next.
    ParametersManager& manager()
    {
        static ParametersManager instance (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);
        return instance;
    }

    juce::ValueTree globalSettings()
    {
        return PluginAudioProcessor::createValueTreeFromCsvBinary (BinaryData::GlobalSettingsTable_csv,
                                                                   BinaryData::GlobalSettingsTable_csvSize);
    }

    juce::String cell (int id, const char* column)   { return manager().getColumn (id, column); }

    /** Sets a parameter in its own units and reads back what the host would show. */
    juce::String textAt (int id, float value)
    {
        // The old value is put back before returning, which keeps the shared manager unchanged and
        // lets the cases run in any order.
        const float previous = manager().getValue (id);
        manager().setValue (id, value);
        const auto text = manager().getParameterText (id);
        manager().setValue (id, previous);
        return text;
    }
}

TEST (ParameterTable, HasEveryRowInOrderWithTextCells)
{
    const auto tree = manager().getParameterTree();
    ASSERT_EQ (tree.getType().toString(), "PARAMETERS");
    ASSERT_EQ (tree.getNumChildren(), 176);
    ASSERT_EQ (manager().getNumParameters(), 176);

    // The position of a row must equal its ID, since other tests here fetch row r with getChild
    // (r).
    for (int id = 0; id < 176; ++id)
        EXPECT_EQ (tree.getChild (id)["ID"].toString(), juce::String (id));

    EXPECT_TRUE (tree.getChild (23)["Min"].isString());
    EXPECT_EQ (tree.getChild (23)["Min"].toString(), "1");
    // An empty cell still becomes a property holding an empty text, so an empty Type can be told
    // from a column that is not there.
    EXPECT_TRUE (tree.getChild (171).hasProperty ("Type"));
    EXPECT_EQ (tree.getChild (171)["Type"].toString(), "");
    EXPECT_EQ (tree.getChild (0).getNumProperties(), 20);
}

TEST (ParameterTable, RowsReadCellByCell)
{
    // Every expected cell is text because the table is kept as written: a step size of "128/3"
    // stays a fraction and is not worked out on reading.
    struct Row { int id; const char* name; const char* description; const char* structure; const char* msb;
                 const char* lsb; const char* min; const char* max; const char* def; const char* type;
                 const char* cc; const char* step; };

    const Row rows[] =
    {
        { 0,   "p_Pitch_Wheel",   "Pitch Wheel",     "",    "3", "17", "0", "16383", "8192",  "float",   "",    "" },
        { 17,  "p_Glide_Osc",     "Glide Osc",       "55",  "3", "34", "0", "2",     "0",     "stepped", "102", "128/3" },
        { 68,  "p_Mod2_Pgm_Amt",  "Mod2 Pgm Amt",    "158", "3", "85", "0", "16383", "8192",  "float",   "17",  "" },
        { 98,  "p_Filter_Cutoff", "Filter Cutoff",   "125", "3", "115","0", "16383", "16383", "float",   "19",  "" },
        { 160, "p_Seq_MW_Ctrl",   "Seq MW Ctrl",     "175", "4", "50", "0", "1",     "0",     "bool",    "",    "64" },
        { 167, "Ext_Pitch_Map",   "Ext_Pitch_Map",   "179", "",  "",   "0", "16383", "0",     "float",   "",    "" },
        { 172, "SequenceLastStep","Sequence Last Step","",  "",  "",   "0", "63",    "0",     "",        "",    "" },
        { 175, "PanelOn",         "Panel On",        "",    "6", "34", "0", "1",     "0",     "bool",    "",    "1" },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        // The Name cell serves as the type of the row's node, so it has to be a valid identifier;
        // Description is free text and may hold spaces.
        EXPECT_EQ (manager().getParameterTree().getChild (r.id).getType().toString(), r.name);
        EXPECT_EQ (cell (r.id, "Description"), r.description);
        EXPECT_EQ (cell (r.id, "StructureID"), r.structure);
        EXPECT_EQ (cell (r.id, "NRPNMSB"), r.msb);
        EXPECT_EQ (cell (r.id, "NRPNLSB"), r.lsb);
        EXPECT_EQ (cell (r.id, "Min"), r.min);
        EXPECT_EQ (cell (r.id, "Max"), r.max);
        EXPECT_EQ (cell (r.id, "Default"), r.def);
        EXPECT_EQ (cell (r.id, "Type"), r.type);
        EXPECT_EQ (cell (r.id, "MidiCCMSB"), r.cc);
        EXPECT_EQ (cell (r.id, "MidiStepSize"), r.step);
        EXPECT_EQ (cell (r.id, "Decimal"), "0");
    }
}

TEST (ParameterTable, LabelListsAreWrittenExactly)
{
    // The padding inside the bars belongs to each entry: UP has six leading spaces and ORDER
    // three, so that both fill eight characters. Trimming would change the texts shown.
    EXPECT_EQ (cell (8, "Label"), "|      UP| |    DOWN| |   ORDER| |  RANDOM| |SEQUENCE| |  RECORD|");
    EXPECT_EQ (cell (42, "Label"), cell (67, "Label"));
    EXPECT_EQ (ParametersManager::splitLabelEntries (cell (42, "Label")).size(), 94);
    EXPECT_EQ (ParametersManager::splitLabelEntries (cell (29, "Label")).size(), 201);
    EXPECT_EQ (ParametersManager::splitLabelEntries (cell (159, "Label")).size(), 95);
    EXPECT_TRUE (cell (42, "Label").contains ("|Mod1 Pitch Dest |"));

    int boolRows = 0;

    for (int id = 0; id < 176; ++id)
        if (cell (id, "Type") == "bool")
        {
            ++boolRows;
            EXPECT_EQ (cell (id, "Label"), "|Off| |On|") << id;
        }

    EXPECT_EQ (boolRows, 47);
}

TEST (ParameterTable, DescriptionsAndNamesAreUnique)
{
    // The default program keeps its values under the descriptions, so two equal ones would share a
    // property and leave fewer than 176.
    std::set<juce::String> descriptions, names;

    for (int id = 0; id < 176; ++id)
    {
        descriptions.insert (cell (id, "Description"));
        names.insert (cell (id, "Name"));
    }

    EXPECT_EQ (descriptions.size(), 176u);
    EXPECT_EQ (names.size(), 176u);
}

TEST (GlobalSettingsTable, SkipsRowsThatAreNoIdentifiers)
{
    const auto tree = globalSettings();
    ASSERT_EQ (tree.getType().toString(), "DATA");
    ASSERT_EQ (tree.getNumChildren(), 59);
    // The & and the dot are not allowed in an identifier, so this row cannot become a node and is
    // left out of the 59.
    EXPECT_FALSE (tree.getChildWithName ("&globals.noteCalStart").isValid());
    EXPECT_EQ (tree.getChild (0).getType().toString(), "knob_mode");
    EXPECT_EQ (tree.getChild (58).getType().toString(), "follow_spp");

    const auto sysexId = tree.getChildWithName ("sysex_id");
    EXPECT_EQ (sysexId["StructureID"].toString(), "23");
    EXPECT_EQ (sysexId["SysexID"].toString(), "17");
    EXPECT_EQ (tree.getChildWithName ("vco1_wave_max")["Disabled"].toString(), "1");
    EXPECT_EQ (tree.getChildWithName ("vco1_wave_max")["SysexID"].toString(), "");
    // Cells are neither trimmed nor read as numbers: the trailing space and the sign of "-0" both
    // have to survive.
    EXPECT_EQ (tree.getChildWithName ("lcd_contrast")["Label"].toString().getLastCharacter(), ' ');
    EXPECT_EQ (tree.getChildWithName ("pot_message_rate")["Label"].toString(), "-0");
    EXPECT_EQ (tree.getChildWithName ("pressure_min")["Label"].toString(), "float");

    // Counts rows whose Disabled cell is anything but "1", an empty one included; 11 of the 59
    // rows are therefore disabled.
    int mirrored = 0;

    for (const auto& child : tree)
        if (child["Disabled"].toString() != "1")
            ++mirrored;

    EXPECT_EQ (mirrored, 48);
}

TEST (CsvTableParser, FollowsTheCellRules)
{
    // Five columns are declared, but "bad name" is no identifier and is dropped. Of the lines
    // below it, the blank one and the one named "not valid" are skipped, which leaves the rows
    // with the IDs 1, 3 and 4. Row 1 ends before Extra, and row 4 ends with a separator.
    const char text[] = "\"ID\";\"Name\";'Note';bad name;\"Extra\"\n"
                        "1;\"a_b\";\"say \"\"hi\"\"\";x\n"
                        "\n"
                        "2;\"not valid\";z\n"
                        "3;'c-d:#@$%';\"\"\"\"\r\n"
                        "4;e;trailing;\n";

    for (auto mode : { CsvTableParser::DoubledQuotes::keep, CsvTableParser::DoubledQuotes::collapse })
    {
        // The size is reduced by one to keep the terminating zero of the literal out of the last
        // cell.
        const auto tree = CsvTableParser::parse (text, (int) sizeof (text) - 1, "T", mode);
        ASSERT_EQ (tree.getNumChildren(), 3);

        const auto first = tree.getChild (0);
        EXPECT_EQ (first.getType().toString(), "a_b");
        EXPECT_FALSE (first.hasProperty ("bad name"));
        EXPECT_EQ (first["Extra"].toString(), "");
        EXPECT_EQ (first["Note"].toString(), mode == CsvTableParser::DoubledQuotes::collapse ? "say \"hi\"" : "say \"\"hi\"\"");

        // A CR stays part of its line.
        EXPECT_EQ (tree.getChild (1).getType().toString(), "c-d:#@$%");
        EXPECT_TRUE (tree.getChild (1)["Note"].toString().endsWithChar ('\r'));
        EXPECT_EQ (tree.getChild (2)["Extra"].toString(), "");
    }

    // A trailing separator opens one more, empty cell, while an empty line has no cells at all.
    EXPECT_EQ (CsvTableParser::splitCells ("a;").size(), 2);
    EXPECT_EQ (CsvTableParser::splitCells ("").size(), 0);
    // A leading quote decides: once it is removed, a closing quote of either kind goes too, and it
    // may also be absent. Without a leading quote, a closing one is part of the text.
    EXPECT_EQ (CsvTableParser::unquote ("\"x"), "x");
    EXPECT_EQ (CsvTableParser::unquote ("'x\""), "x");
    EXPECT_EQ (CsvTableParser::unquote ("x\""), "x\"");
    EXPECT_EQ (CsvTableParser::unquote ("\""), "");
}

TEST (Conversions, FourteenBitValuesSurviveTheRoundTrip)
{
    for (int v = 0; v <= 16383; ++v)
    {
        // A float may lie slightly below the exact fraction v / 16383, and simply cutting off the
        // decimals would then give v - 1. All 16384 values are tried because such a slip may touch
        // only a few of them.
        const float x = (float) ((double) v / 16383.0);
        ASSERT_EQ (DrelConverters::convertFloatTo14bitsInt (x), v);
        ASSERT_EQ (DrelConverters::convertFloatTo14bitsInt (manager().convertTo01 (98, (float) v)), v);
        ASSERT_EQ ((int) manager().convertFrom01 (98, manager().convertTo01 (98, (float) v)), v);
    }

    EXPECT_EQ (DrelConverters::convertFloatTo14bitsInt (1.0f), 16383);
    // 0.99999 * 16383 is about 16382.84 and gives 16382, so the conversion does not round to the
    // nearest number.
    EXPECT_EQ (DrelConverters::convertFloatTo14bitsInt (0.99999f), 16382);
    EXPECT_EQ (DrelConverters::getMSBFrom14bitsInt (16383), 127);
    EXPECT_EQ (DrelConverters::getLSBFrom14bitsInt (16383), 127);
    // Each half holds seven bits: 200 = 1 * 128 + 72. For a negative number the low part keeps the
    // sign, as the remainder does in C++.
    EXPECT_EQ (DrelConverters::getMSBFrom14bitsInt (200), 1);
    EXPECT_EQ (DrelConverters::getLSBFrom14bitsInt (200), 72);
    EXPECT_EQ (DrelConverters::getLSBFrom14bitsInt (-200), -72);
    // Rounding halves to the even number would give 2, -2 and 0 for these three.
    EXPECT_EQ (DrelConverters::roundHalfAwayFromZero (2.5), 3);
    EXPECT_EQ (DrelConverters::roundHalfAwayFromZero (-2.5), -3);
    EXPECT_EQ (DrelConverters::roundHalfAwayFromZero (0.5), 1);
}

TEST (ParametersManagerValues, StoreClampAndReject)
{
    ParametersManager fresh (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);

    // A new manager does not start at the table's defaults: row 98 starts at 0 although its
    // default is 16383.
    EXPECT_EQ (fresh.getValue (98), 0.0f);
    EXPECT_EQ (fresh.getValue (23), 1.0f) << "a range that starts above 0 starts at its Min";
    EXPECT_EQ (fresh.getHostValue (23), 0.0f);
    EXPECT_EQ (fresh.getParameterText (23), "Mid");

    // Host values are clamped to 0..1 before they are stored, so 1.5 ends at Max and -0.2 at Min,
    // which is 1 for row 23.
    EXPECT_TRUE (fresh.setHostValue (98, 1.5f));
    EXPECT_EQ (fresh.getValue (98), 16383.0f);
    EXPECT_TRUE (fresh.setHostValue (23, -0.2f));
    EXPECT_EQ (fresh.getValue (23), 1.0f);
    // The IDs run from 0 to 175. Outside them a store reports false, and a read gives 0 or an
    // empty text.
    EXPECT_FALSE (fresh.setHostValue (176, 0.5f));
    EXPECT_FALSE (fresh.setValue (-1, 0.5f));
    EXPECT_EQ (fresh.getValue (176), 0.0f);
    EXPECT_EQ (fresh.getDefaultValue (98), 16383.0f);
    EXPECT_EQ (fresh.getDefaultValue (-3), 0.0f);
    EXPECT_EQ (fresh.getParameterName (98), "Filter Cutoff");
    EXPECT_EQ (fresh.getParameterName (176), "");

    // Values are not clamped on a plain store, so the host value may leave 0..1.
    EXPECT_TRUE (fresh.setValue (4, 12.0f));
    EXPECT_FLOAT_EQ (fresh.getHostValue (4), 2.0f);
}

TEST (ParametersManagerValues, ProgramsHoldTheDefaults)
{
    const auto programs = manager().getProgramBankTree();
    ASSERT_EQ (programs.getType().toString(), "PROGRAMS");
    ASSERT_EQ (programs.getNumChildren(), 1);

    const auto defaults = programs.getChild (0);
    EXPECT_EQ (defaults.getType().toString(), "Default");
    EXPECT_EQ (defaults.getNumProperties(), 176);
    // Programs hold host values, not the parameter's own units: the default of 16383 is the top of
    // the range and is kept as 1.0.
    EXPECT_FLOAT_EQ ((float) defaults["Filter Cutoff"], 1.0f);
    EXPECT_FLOAT_EQ ((float) defaults["LFO1 Range"], 0.0f);
    ASSERT_EQ (defaults.getNumChildren(), 2);
    EXPECT_EQ (defaults.getChild (0).getType().toString(), "SETUPA");
    EXPECT_EQ (defaults.getChild (1).getType().toString(), "SETUPB");
    EXPECT_EQ (defaults.getChild (1).getNumProperties(), 176);
}

TEST (ParametersManagerValues, DisplayTextsForEveryKindOfRow)
{
    struct Case { int id; float value; const char* text; };

    // For a stepped row the value is the index into its label list: 2 on row 8 picks the third
    // entry, padding included. Row 29 has only 201 entries, so 8192 must be scaled down to find
    // "100%". Rows without a list show the number followed by a space, and an index past the end
    // of the list gives an empty text.
    const Case cases[] =
    {
        { 12, 16.0f, "1/16" },
        { 8, 2.0f, "   ORDER" },
        { 29, 8192.0f, "100%" },
        { 98, 16383.0f, "16383 " },
        { 98, 0.0f, "0 " },
        { 72, 0.0f, "not defined yet" },
        { 73, 5.0f, "not defined yet" },
        // Fewer entries than steps: each entry is still its own step, as the panel's LEDs show them.
        { 84, 1.0f, "Low Note" },
        { 84, 2.0f, "High Note" },
        { 84, 3.0f, "" },
        { 153, 12.0f, "12" },
        { 153, 24.0f, "24" },
        { 171, 63.0f, "63 " },
        { 101, 3.0f, "24 dB/Oct" },
        { 156, 12.0f, "OFF" },
        { 3, 1.0f, "On" },
        { 3, 0.0f, "Off" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.value), c.text) << c.id << " at " << c.value;

    ParametersManager fresh (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);
    // Exactly halfway already counts as On for a switch.
    fresh.setHostValue (3, 0.5f);
    EXPECT_EQ (fresh.getParameterText (3), "On");
    EXPECT_EQ (fresh.getParameterText (176), "0.00 ");
}

TEST (ParameterTable, EveryCopyOfAnEmbeddedTableReadsAsParsedAndKeepsItsChangesToItself)
{
    // The reference is parsed straight from the embedded bytes, with the same root name and quote
    // mode that the plugin's function has to match.
    const auto parsed = CsvTableParser::parse (BinaryData::GlobalSettingsTable_csv, BinaryData::GlobalSettingsTable_csvSize,
                                               "DATA", CsvTableParser::DoubledQuotes::collapse);
    const auto copy = [] { return PluginAudioProcessor::createValueTreeFromCsvBinary (BinaryData::GlobalSettingsTable_csv,
                                                                                      BinaryData::GlobalSettingsTable_csvSize); };
    auto changed = copy();
    EXPECT_TRUE (changed.isEquivalentTo (parsed));

    // A ValueTree is a handle to shared data, so handing out the same tree twice would let these
    // edits show in the next one. A property and the list of children are both changed, as a copy
    // of the top level alone would still share the rows.
    changed.getChild (0).setProperty ("Name", "changed", nullptr);
    changed.removeChild (1, nullptr);
    EXPECT_TRUE (copy().isEquivalentTo (parsed)) << "a copy's changes stay in that copy";
}
