/*
 * Checks how text typed for a parameter becomes the 0 to 1 value a host stores, and how that value
 * shows again as text. The first test compares typed text with expected fractions. The next two
 * close the loop by storing the converted value and comparing the shown text with what was typed.
 * The last two cover ids outside the table and numbers that are not finite, which must leave the
 * stored value alone and send nothing.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "BinaryData.h"
#include "ParametersManager.h"
#include "ProcessorFixture.h"
#include "TypedValue.h"

namespace
{
    const ParametersManager& table()
    {
        // Built on the first call and shared by the tests that only read. It is handed out const,
        // so tests that store values build a manager of their own and cannot disturb each other.
        static ParametersManager instance (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);
        return instance;
    }

    // Ids are row positions in the parameter table, so inserting or moving a row there means
    // changing these too.
    constexpr int filterCutoff = 98, lfo1Range = 23, lfo1KbTrack = 29, osc1Octave = 78, arpSync = 3,
                  arpRange = 4, mod3Source = 72, osc2KbCtrl = 84;

    // Host values lie between 0 and 1, so -1 can never be mistaken for a real expectation.
    constexpr float none = -1.0f;   // the case expects nothing to be stored

    struct Case { int id; const char* typed; float expected; };
}

TEST (TypedValue, EachRowKindReadsTheTextTheWayThePagesShowIt)
{
    // For the cutoff the fraction is the number over 16383. A number out of range is treated by
    // row kind: "20000" clamps to 1.0 on the cutoff but falls back to the first entry, 0.0, on the
    // labelled rows. A number typed for a labelled row is compared with the entries and is not
    // their index: "2" stores 1.0, although "4'" sits at 2/3.
    const Case cases[] = {
        // A float row: the leading number, clamped into the range; no number reads as 0.
        { filterCutoff, "20000", 1.0f },            { filterCutoff, "abc", 0.0f },
        { filterCutoff, "1234xyz", 1234.0f / 16383.0f }, { filterCutoff, "  8192 ", 8192.0f / 16383.0f },
        { filterCutoff, "-5", 0.0f },
        { filterCutoff, "nan", none },              { filterCutoff, "inf", none },
        { filterCutoff, "-inf", none },             { filterCutoff, "1e999", none },
        // Labelled rows: entries matched as text in any case, then by number, else the first.
        { osc1Octave, "4'", 2.0f / 3.0f },          { osc1Octave, "2", 1.0f },
        { osc1Octave, "20000", 0.0f },              { osc1Octave, "abc", 0.0f },
        { osc1Octave, "1234xyz", 0.0f },            { osc1Octave, "nan", none },
        { osc1Octave, "inf", none },
        { arpSync, "On", 1.0f },                    { arpSync, "on", 1.0f },
        { arpSync, "OFF", 0.0f },
        { arpRange, "-2", 1.0f / 6.0f },            { arpRange, "2.1", 1.0f },
        { osc2KbCtrl, "high note", 2.0f / 3.0f },          { osc2KbCtrl, "Low Note", 1.0f / 3.0f },
        // Min not 0: entry i is Min + i x step.
        { lfo1Range, "High", 1.0f },                { lfo1Range, "mid", 0.0f },
        { lfo1Range, "20000", 0.0f },               { lfo1Range, "abc", 0.0f },
        { lfo1Range, "1234xyz", 0.0f },             { lfo1Range, "nan", none },
        // One entry: never a division by zero, the entry stores Min.
        { mod3Source, "not defined yet", 0.0f },    { mod3Source, "20000", 0.0f },
        { mod3Source, "abc", 0.0f },                { mod3Source, "1234xyz", 0.0f },
        { mod3Source, "inf", none },
        // A float row shown through its label: the percentages read back through it.
        { lfo1KbTrack, "100", 0.5f },               { lfo1KbTrack, "100%", 0.5f },
        { lfo1KbTrack, "200 %", 1.0f },             { lfo1KbTrack, "20000", 0.0f },
        { lfo1KbTrack, "abc", 0.0f },               { lfo1KbTrack, "1e999", none },
    };

    for (const auto& c : cases)
    {
        const auto value = TypedValue::toHostValue (table(), c.id, c.typed);
        const auto what = juce::String (c.id) + " \"" + c.typed + "\"";

        if (c.expected == none)
        {
            // An expectation that fails here lets the remaining cases run.
            EXPECT_FALSE (value.has_value()) << what;
            continue;
        }

        // Ends the whole test when nothing was given, because the next line reads the optional.
        ASSERT_TRUE (value.has_value()) << what;
        EXPECT_NEAR (*value, c.expected, 1.0e-6f) << what;
    }
}

TEST (TypedValue, WhatTheRuleGivesShowsAsTheEntryTyped)
{
    ParametersManager manager (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);

    // Typed and shown text may differ: "100" is stored as 0.5 and comes back as "100%".
    for (const auto& [id, typed, shown] : { std::tuple { lfo1Range, "High", "High" }, std::tuple { lfo1Range, "Mid", "Mid" },
                                            std::tuple { lfo1KbTrack, "100", "100%" }, std::tuple { osc1Octave, "16'", "16'" } })
    {
        manager.setHostValue (id, *TypedValue::toHostValue (manager, id, typed));
        EXPECT_EQ (manager.getParameterText (id), shown) << id << " " << typed;
    }
}

TEST (TypedValue, EveryEntryOfEveryLabelledRowShowsAsTheEntryTyped)
{
    ParametersManager manager (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize);
    int entriesTyped = 0;

    for (int id = 0; id < manager.getNumParameters(); ++id)
    {
        const auto label = manager.getColumn (id, "Label");

        // Rows with neither a space nor a bar in their label are not treated as lists and are
        // skipped.
        if (! label.containsAnyOf (" |"))
            continue;

        for (const auto& entry : ParametersManager::splitLabelEntries (label))
        {
            // Bars are taken out of the entry, and the same text is both typed and expected back.
            const auto shown = entry.removeCharacters ("|");
            const auto value = TypedValue::toHostValue (manager, id, shown);
            ASSERT_TRUE (value.has_value()) << id << " \"" << shown << "\"";
            manager.setHostValue (id, *value);
            // Compares texts and not positions, so an entry that occurs twice in a row passes
            // whichever of the two was stored.
            EXPECT_EQ (manager.getParameterText (id), shown) << "row " << id;
            ++entriesTyped;
        }
    }

    // Without this count the test would also pass if the loop found no labelled row at all.
    EXPECT_GT (entriesTyped, 1000) << "the label lists of the table";
}

TEST (TypedValue, IdsOutsideTheTableGiveNothing)
{
    EXPECT_FALSE (TypedValue::toHostValue (table(), -1, "1").has_value());
    // Ids run from 0 to the count less one, so the count itself is the first id past the end.
    EXPECT_FALSE (TypedValue::toHostValue (table(), table().getNumParameters(), "1").has_value());
}

TEST_F (ProcessorTest, NonFiniteValuesAreNeitherStoredNorSent)
{
    auto built = build ({ "Quillatern 52" }, { "Quillatern 52" });
    auto& processor = *built.processor;
    processor.sendToHardware = true;
    processor.setParameter (filterCutoff, 0.25f);
    const auto before = processor.parametersManager.getHostValue (filterCutoff);
    // Proves that sending works and takes the first message away, so that an empty result at the
    // end means the bad values were held back.
    ASSERT_FALSE (takeSent (built).isEmpty()) << "a finite value goes out";

    for (auto bad : { std::nanf (""), INFINITY, -INFINITY })
    {
        // Both ways in are tried: through the processor, and directly on the manager, which must
        // report the refusal.
        processor.setParameter (filterCutoff, bad);
        EXPECT_FALSE (processor.parametersManager.setHostValue (filterCutoff, bad));
    }

    // NaN equals nothing, not even itself, so this would fail too if one had been stored.
    EXPECT_EQ (processor.parametersManager.getHostValue (filterCutoff), before);
    EXPECT_TRUE (takeSent (built).isEmpty());
}
