#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <memory>
#include <vector>

/** The parameter table as a value tree, the current value of every parameter in its own
    units, the 0..1 conversions the host works with, and the display texts.

    Values are kept in atomics beside the tree so that the host's audio thread, the MIDI
    hand-over and the pages can read and write them without a lock; the table's columns
    are read once and cached as numbers for the same reason. */
class ParametersManager
{
public:
    ParametersManager (const void* tableData, int tableSize);
    ~ParametersManager();

    static juce::ValueTree createValueTreeFromCsvBinary (const void* data, int size);

    int getNumParameters() const noexcept;
    juce::ValueTree getParameterTree() const      { return parameterTree; }
    juce::ValueTree getProgramBankTree() const    { return programBankTree; }

    juce::String getParameterName (int id) const;

    float getValue (int id) const noexcept;
    bool setValue (int id, float value) noexcept;
    float getHostValue (int id) const noexcept;
    bool setHostValue (int id, float x) noexcept;
    float getDefaultValue (int id) const noexcept;

    float convertTo01 (int id, float value) const noexcept;
    float convertFrom01 (int id, float x) const noexcept;
    static float convertTo01 (int id, float value, float min, float max) noexcept;
    static float convertFrom01 (int id, float x, float min, float max) noexcept;

    juce::String getParameterText (int id) const;

    void fillTreeWithDefaultValue (juce::ValueTree tree) const;

    /** The row's cell as text; empty for a column the row does not have or an id outside the table. */
    juce::String getColumn (int id, const juce::Identifier& column) const;

    /** Splits a label list into its entries, bars kept. */
    static juce::StringArray splitLabelEntries (const juce::String& label);

private:
    struct Row
    {
        float min = 0.0f, max = 0.0f, defaultValue = 0.0f;
    };

    bool isValidId (int id) const noexcept;

    juce::ValueTree parameterTree, programBankTree;
    std::vector<Row> rows;
    std::unique_ptr<std::atomic<float>[]> values;

    JUCE_DECLARE_NON_COPYABLE (ParametersManager)
};
