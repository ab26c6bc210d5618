#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>
#include "SysexReader.h"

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
    /** The table and the default program are shared by every manager of the process: read them, never change them. */
    juce::ValueTree getParameterTree() const;
    juce::ValueTree getProgramBankTree() const;

    juce::String getParameterName (int id) const;

    float getValue (int id) const noexcept;
    bool setValue (int id, float value) noexcept;
    float getHostValue (int id) const noexcept;
    /** Stores x (limited to 0..1) in the row's own units; a stepped row keeps the nearest step. */
    bool setHostValue (int id, float x) noexcept;
    /** The host value a parameter takes for x: x limited to 0..1, and for a stepped row or
        a sequence step the value of its nearest step (halves away from zero), which is what
        the row stores, the preset keeps, the instrument is sent and every page shows. */
    float settledHostValue (int id, float x) const noexcept;
    float getDefaultValue (int id) const noexcept;
    /** Where a fresh instance starts: 0, or the row's Min where its range starts above 0. */
    float getFreshValue (int id) const noexcept;
    /** A fresh instance's sound: every stepped field at its row's fresh value, the rest 0. */
    SysexReader createFreshSound() const;

    float convertTo01 (int id, float value) const noexcept;
    float convertFrom01 (int id, float x) const noexcept;
    static float convertTo01 (int id, float value, float min, float max) noexcept;
    static float convertFrom01 (int id, float x, float min, float max) noexcept;

    juce::String getParameterText (int id) const;

    void fillTreeWithDefaultValue (juce::ValueTree tree) const;

    /** The display text the host would show for a host value x. */
    juce::String getParameterTextForHostValue (int id, float x) const;

    enum class Type { none, continuous, stepped, onOff };

    /** The columns the value paths need, read once so that the audio thread never parses text. */
    struct RowInfo
    {
        Type type = Type::none;
        float min = 0.0f, max = 0.0f, defaultValue = 0.0f;
        int structureId = -1;             // -1: the preset record does not store it
        int nrpnMsb = -1, nrpnLsb = -1;   // -1: the instrument has no NRPN for it
        bool onOffSteps = false;          // MidiStepSize 64: any stored value above 0 is "on"
        float midiStepSize = 0.0f;        // controller steps per value; 0 when the row has none
        bool loadsAsChoice = false;       // a stored value is a step index, not a 14-bit value
    };

    const RowInfo& getRowInfo (int id) const noexcept;

    /** The parameter stored in field s of the preset record, -1 for none. */
    int getIdForStructureId (int structureId) const noexcept;

    /** The first row with this NRPN number (an empty cell counting as 0), -1 for none. */
    int getIdForNrpn (int msb, int lsb) const noexcept;

    /** Every row's Name with its ID, and the empty name with -1; shared like the table. */
    const std::unordered_map<juce::String, int>& getIdsByName() const noexcept;

    /** The row whose Description this is, -1 for none. */
    int getIdForDescription (const juce::String& description) const;

    /** The row's cell as text; empty for a column the row does not have or an id outside the table. */
    juce::String getColumn (int id, const juce::Identifier& column) const;

    /** How many host positions a label list of this many entries is spread over: its entries,
        or the row's steps when a stepped row names fewer steps than it has. */
    int labelPositions (int id, int numEntries) const;

    /** Splits a label list into its entries, bars kept. */
    static juce::StringArray splitLabelEntries (const juce::String& label);

private:
    static RowInfo readRow (const juce::ValueTree& row);
    bool isValidId (int id) const noexcept;

    struct Table;
    static const Table& tableFor (const void* tableData, int tableSize);

    const Table& table;
    std::unique_ptr<std::atomic<float>[]> values;

    JUCE_DECLARE_NON_COPYABLE (ParametersManager)
};
