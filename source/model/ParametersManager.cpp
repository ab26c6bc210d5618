/*
 * Turns a CSV parameter table into numeric rows and lookup maps that are shared by the process,
 * and keeps each manager's current values in atomics of its own. A parameter's ID is its row's
 * position, and the same number indexes the tree's children, the rows and the values. Host values
 * run from 0 to 1 and are converted with the row's Min and Max on the way in and out, while
 * display texts are made from the host value. The shared table has to exist before the values,
 * because its row count sets their size.
 */
#include "ParametersManager.h"
#include "CsvTableParser.h"
#include "DrelConverters.h"
#include <cmath>
#include <mutex>

namespace
{
    const juce::Identifier typeColumn ("Type"), labelColumn ("Label"), minColumn ("Min"),
                           maxColumn ("Max"), defaultColumn ("Default"), decimalColumn ("Decimal"),
                           unitColumn ("Unit"), descriptionColumn ("Description");

    // The space is added even when the unit is empty, so a text without a unit ends in a space.
    juce::String withUnit (const juce::String& number, const juce::String& unit)
    {
        return number + " " + unit;
    }
}

/** What the table says, which never changes: read once per process and shared by every
    manager, so that a new processor does not parse and index 176 rows again. */
struct ParametersManager::Table
{
    // Rows are indexed before the three default trees are filled, because the filling walks the
    // finished rows.
    Table (const void* tableData, int tableSize)
        : parameterTree (createValueTreeFromCsvBinary (tableData, tableSize)),
          programBankTree ("PROGRAMS")
    {
        // An empty name is looked up as "no parameter" instead of being missing from the map.
        idByName[juce::String()] = -1;

        for (int id = 0; id < parameterTree.getNumChildren(); ++id)
            addRow (id);

        juce::ValueTree defaultProgram ("Default"), setupA ("SETUPA"), setupB ("SETUPB");

        // A ValueTree copy refers to the same node, so filling the loop's copy fills the tree that
        // is appended below.
        for (auto tree : { defaultProgram, setupA, setupB })
            fillWithDefaults (tree);

        programBankTree.appendChild (defaultProgram, nullptr);
        defaultProgram.appendChild (setupA, nullptr);
        defaultProgram.appendChild (setupB, nullptr);
    }

    void addRow (int id)
    {
        rows.push_back (readRow (parameterTree.getChild (id)));
        const auto& info = rows.back();
        // An empty half counts as 0: MSB 1 and LSB 5 give key 133, an empty MSB with LSB 5 gives
        // 5. Rows without any NRPN all get key 0. emplace keeps the first row of a key, here and
        // for descriptions, whereas a repeated name goes to its last row.
        idByNrpn.emplace (juce::jmax (0, info.nrpnMsb) * 128 + juce::jmax (0, info.nrpnLsb), id);
        idByDescription.emplace (parameterTree.getChild (id)[descriptionColumn].toString(), id);
        idByName[parameterTree.getChild (id).getType().toString()] = id;

        // The first row that names a field is the one the field loads into.
        if (const int field = info.structureId; field >= 0)
        {
            // Fields may come in any order and with gaps. If the first one seen is 5, the list
            // grows to six entries and 0 to 4 stay at -1 until a row names them.
            if ((int) idByStructureId.size() <= field)
                idByStructureId.resize ((size_t) field + 1, -1);

            if (idByStructureId[(size_t) field] < 0)
                idByStructureId[(size_t) field] = id;
        }
    }

    // Writes each row's Default as a host value under its Description, so a Default of 32 in the
    // range 0 to 128 is stored as 0.25. Rows that share a Description share one property, and the
    // last of them sets it.
    void fillWithDefaults (juce::ValueTree tree) const
    {
        for (int id = 0; id < (int) rows.size(); ++id)
            tree.setProperty (juce::Identifier (parameterTree.getChild (id)[descriptionColumn].toString()),
                              (double) convertTo01 (id, rows[(size_t) id].defaultValue, rows[(size_t) id].min, rows[(size_t) id].max),
                              nullptr);
    }

    juce::ValueTree parameterTree, programBankTree;
    std::vector<RowInfo> rows;
    std::vector<int> idByStructureId;
    std::map<int, int> idByNrpn;
    std::map<juce::String, int> idByDescription;
    std::unordered_map<juce::String, int> idByName;
};

const ParametersManager::Table& ParametersManager::tableFor (const void* tableData, int tableSize)
{
    static std::mutex tablesLock;
    static std::map<std::pair<const void*, int>, std::unique_ptr<const Table>> tables;

    // Managers may be built on several threads, so the lookup and the building of a table happen
    // under one lock. The key is the address and size, not the content, so the bytes at that
    // address must stay the same. Entries are never removed, which keeps the reference held by
    // each manager valid.
    const std::lock_guard<std::mutex> lock (tablesLock);
    auto& table = tables[{ tableData, tableSize }];

    if (table == nullptr)
        table = std::make_unique<const Table> (tableData, tableSize);

    return *table;
}

// At least one slot is allocated even for an empty table, because the body writes slot 0 without
// asking for the row count.
ParametersManager::ParametersManager (const void* tableData, int tableSize)
    : table (tableFor (tableData, tableSize)),
      values (new std::atomic<float>[(size_t) juce::jmax (1, getNumParameters())])
{
    values[0].store (0.0f);

    for (int id = 0; id < getNumParameters(); ++id)
        values[(size_t) id].store (getFreshValue (id));
}

ParametersManager::~ParametersManager() = default;

ParametersManager::RowInfo ParametersManager::readRow (const juce::ValueTree& row)
{
    // An empty cell becomes -1, so that it stays distinct from a written 0, which is a valid field
    // or NRPN number.
    auto integerOrNone = [&row] (const char* column)
    {
        const auto text = row[column].toString();
        return text.isEmpty() ? -1 : text.getIntValue();
    };

    RowInfo info;
    const auto type = row[typeColumn].toString();
    info.type = type == "float" ? Type::continuous : type == "stepped" ? Type::stepped
              : type == "bool"  ? Type::onOff : Type::none;
    info.min = row[minColumn].toString().getFloatValue();
    info.max = row[maxColumn].toString().getFloatValue();
    info.defaultValue = row[defaultColumn].toString().getFloatValue();
    info.structureId = integerOrNone ("StructureID");
    info.nrpnMsb = integerOrNone ("NRPNMSB");
    info.nrpnLsb = integerOrNone ("NRPNLSB");

    const auto stepSize = row["MidiStepSize"].toString();
    info.onOffSteps = stepSize == "64";
    // A step size with a slash is divided in whole numbers, so "127/4" gives 31, and a divisor
    // below 1 counts as 1 to avoid dividing by zero. Otherwise a decimal comma is accepted, "0,5"
    // being read as 0.5.
    info.midiStepSize = stepSize.containsChar ('/')
        ? (float) (stepSize.upToFirstOccurrenceOf ("/", false, false).getIntValue()
                   / juce::jmax (1, stepSize.fromLastOccurrenceOf ("/", false, false).getIntValue()))
        : stepSize.replaceCharacter (',', '.').getFloatValue();

    // Every stepped row loads its stored step through the 0..1 conversion, also those with
    // a single label and no step size, so that no legal step is lost on loading.
    info.loadsAsChoice = stepSize.isNotEmpty() || row[labelColumn].toString().contains ("| |")
                      || info.type == Type::stepped;
    return info;
}

// Uses the same key as addRow. Both halves must lie in 0 to 127, since a larger LSB would run into
// the next MSB: 0 and 133 make the same key as 1 and 5.
int ParametersManager::getIdForNrpn (int msb, int lsb) const noexcept
{
    const auto found = table.idByNrpn.find (msb * 128 + lsb);
    return found != table.idByNrpn.end() ? found->second : -1;
}

int ParametersManager::getIdForDescription (const juce::String& description) const
{
    const auto found = table.idByDescription.find (description);
    return found != table.idByDescription.end() ? found->second : -1;
}

const std::unordered_map<juce::String, int>& ParametersManager::getIdsByName() const noexcept
{
    return table.idByName;
}

int ParametersManager::getIdForStructureId (int structureId) const noexcept
{
    return juce::isPositiveAndBelow (structureId, (int) table.idByStructureId.size()) ? table.idByStructureId[(size_t) structureId] : -1;
}

juce::ValueTree ParametersManager::createValueTreeFromCsvBinary (const void* data, int size)
{
    return CsvTableParser::parse (data, size, "PARAMETERS", CsvTableParser::DoubledQuotes::keep);
}

int ParametersManager::getNumParameters() const noexcept   { return (int) table.rows.size(); }
// The ID is not checked here, so callers must pass one from 0 to getNumParameters() - 1.
const ParametersManager::RowInfo& ParametersManager::getRowInfo (int id) const noexcept   { return table.rows[(size_t) id]; }
juce::ValueTree ParametersManager::getParameterTree() const   { return table.parameterTree; }
juce::ValueTree ParametersManager::getProgramBankTree() const { return table.programBankTree; }
bool ParametersManager::isValidId (int id) const noexcept  { return id >= 0 && id < getNumParameters(); }

juce::String ParametersManager::getColumn (int id, const juce::Identifier& column) const
{
    return isValidId (id) ? table.parameterTree.getChild (id)[column].toString() : juce::String();
}

juce::String ParametersManager::getParameterName (int id) const
{
    return getColumn (id, descriptionColumn);
}

float ParametersManager::getValue (int id) const noexcept
{
    return isValidId (id) ? values[(size_t) id].load() : 0.0f;
}

// Takes a value in the row's own units and stores it as it is, without limiting or rounding; false
// means only that the ID is outside the table.
bool ParametersManager::setValue (int id, float value) noexcept
{
    if (! isValidId (id))
        return false;

    values[(size_t) id].store (value);
    return true;
}

float ParametersManager::getHostValue (int id) const noexcept
{
    return isValidId (id) ? convertTo01 (id, getValue (id)) : 0.0f;
}

bool ParametersManager::setHostValue (int id, float x) noexcept
{
    // jlimit passes NaN through, and a NaN value would reach the instrument.
    if (! isValidId (id) || ! std::isfinite (x))
        return false;

    // For a stepped row from 1 to 5, x = 0.4 becomes 2.6 and is stored as 3, so getHostValue then
    // answers 0.5 and not 0.4. Continuous and on/off rows keep the fraction.
    const float value = convertFrom01 (id, juce::jlimit (0.0f, 1.0f, x));
    return setValue (id, table.rows[(size_t) id].type == Type::stepped ? (float) DrelConverters::roundHalfAwayFromZero (value) : value);
}

float ParametersManager::settledHostValue (int id, float x) const noexcept
{
    const float limited = juce::jlimit (0.0f, 1.0f, x);

    // The untyped rows are the sequence's first and last step: whole steps as well, which a
    // host shows rounded to the nearer one.
    if (! isValidId (id) || (table.rows[(size_t) id].type != Type::stepped && table.rows[(size_t) id].type != Type::none))
        return limited;

    // Goes to the row's units, rounds, and comes back: in a range of 0 to 4, x = 0.6 is 2.4,
    // settles on step 2 and returns 0.5. Nothing is stored.
    return convertTo01 (id, (float) DrelConverters::roundHalfAwayFromZero (convertFrom01 (id, limited)));
}

float ParametersManager::getDefaultValue (int id) const noexcept
{
    return isValidId (id) ? table.rows[(size_t) id].defaultValue : 0.0f;
}

float ParametersManager::getFreshValue (int id) const noexcept
{
    // A value outside its range would be a step the instrument does not have, and a host
    // choosing the first step would change nothing it can see.
    const auto& row = table.rows[(size_t) id];
    // A range of 1 to 5 starts at 1, one of -12 to 12 at 0, and one whose Min lies above its Max
    // at 0 as well. The result is never negative, which createFreshSound needs for its unsigned
    // fields.
    return row.min > 0.0f && row.min <= row.max ? row.min : 0.0f;
}

SysexReader ParametersManager::createFreshSound() const
{
    SysexReader fresh;

    for (int id = 0; id < getNumParameters(); ++id)
    {
        const auto& row = table.rows[(size_t) id];

        // Continuous rows are left out, so their fields stay as the new reader has them. The field
        // number is checked before it indexes the preset, and where several rows name one field
        // only the first, the one the field loads into, may write it.
        if (row.type != Type::continuous && juce::isPositiveAndBelow (row.structureId, SysexReader::numFields)
             && getIdForStructureId (row.structureId) == id)
            fresh.preset[row.structureId] = (juce::uint16) getFreshValue (id);
    }

    // Comes after the loop because it works from the preset fields set there.
    fresh.fillMemoryFromPreset();
    return fresh;
}

float ParametersManager::convertTo01 (int id, float value) const noexcept
{
    return convertTo01 (id, value, table.rows[(size_t) id].min, table.rows[(size_t) id].max);
}

float ParametersManager::convertFrom01 (int id, float x) const noexcept
{
    return convertFrom01 (id, x, table.rows[(size_t) id].min, table.rows[(size_t) id].max);
}

// Min maps to 0 and Max to 1, and a value outside the range gives a result outside 0 to 1, since
// nothing is limited here. Min and Max must differ, as their distance is the divisor. With -64 to
// 64, the value 0 gives 0.5.
float ParametersManager::convertTo01 (int, float value, float min, float max) noexcept
{
    const float offset = value - min;
    const float range = max - min;
    return offset / range;
}

float ParametersManager::convertFrom01 (int, float x, float min, float max) noexcept
{
    const float scaled = x * (max - min);
    return scaled + min;
}

int ParametersManager::labelPositions (int id, int numEntries) const
{
    // A choice list with fewer entries than steps names the steps from Min: the instrument's
    // panel lights the same step for the same entry, and a step past the list has no name.
    if (! isValidId (id))
        return numEntries;

    const auto& row = getRowInfo (id);
    const int steps = (int) (row.max - row.min) + 1;

    // A stepped row from 0 to 7 has 8 steps, so a list of 3 entries is spread over 8 positions. A
    // list of one entry, or one with at least as many entries as steps, keeps its own count.
    return row.type == Type::stepped && numEntries > 1 && steps > numEntries ? steps : numEntries;
}

// Without bars the label is split at white space, quoted parts stay together and empty entries are
// dropped. With bars, a space splits only outside a pair of them: "Off |Low Pass|" gives "Off" and
// "|Low Pass|".
juce::StringArray ParametersManager::splitLabelEntries (const juce::String& label)
{
    juce::StringArray entries;

    if (! label.containsChar ('|'))
    {
        entries.addTokens (label, " \t\r\n", "\"");
        entries.removeEmptyStrings();
        return entries;
    }

    bool insideBars = false;
    juce::String current;

    for (auto c : label)
    {
        if (c == '|')
            insideBars = ! insideBars;

        // Two spaces in a row outside bars produce an empty entry, which is kept and counts as a
        // position of the list.
        if (c == ' ' && ! insideBars)
        {
            entries.add (current);
            current.clear();
        }
        else
        {
            current += juce::String::charToString (c);
        }
    }

    // The last entry has no space after it to end it, so it is added here.
    entries.add (current);
    return entries;
}

juce::String ParametersManager::getParameterText (int id) const
{
    return getParameterTextForHostValue (id, getHostValue (id));
}

// Tries three forms in order: On or Off for a plain switch, an entry of the label list, then a
// number with its unit. For an ID outside the table every cell reads as empty, so x itself is
// shown with two decimals.
juce::String ParametersManager::getParameterTextForHostValue (int id, float x) const
{
    const auto type = getColumn (id, typeColumn);
    const auto label = getColumn (id, labelColumn);
    const float min = getColumn (id, minColumn).getFloatValue();
    const float max = getColumn (id, maxColumn).getFloatValue();

    if (type == "bool" && min == 0.0f && max == 1.0f)
        return x >= 0.5f ? "On" : "Off";

    // Only a label with a space or a bar counts as a list; a single bare word falls through to the
    // number.
    if (label.containsAnyOf (" |"))
    {
        const auto entries = splitLabelEntries (label);
        // Three entries give positions 0 to 2, so x = 0.5 picks the middle one. If the row has 8
        // steps, x = 1 is position 7, past the list, and the text is empty.
        const float position = x * (float) (labelPositions (id, entries.size()) - 1);
        const int index = DrelConverters::roundHalfAwayFromZero ((double) position);
        return juce::isPositiveAndBelow (index, entries.size()) ? entries[index].removeCharacters ("|")
                                                                  : juce::String();
    }

    const auto child = isValidId (id) ? table.parameterTree.getChild (id) : juce::ValueTree();
    const int decimals = child.hasProperty (decimalColumn) ? child[decimalColumn].toString().getIntValue() : 2;
    const auto unit = getColumn (id, unitColumn);

    // With Min 0 and Max 1 the host value already is the row's value, so only wider ranges are
    // converted. At 0 decimals the number is rounded halves away from zero, as the stored steps
    // are.
    if (min < 0.0f || max > 1.0f)
    {
        const float v = convertFrom01 (id, x, min, max);
        return withUnit (decimals == 0 ? juce::String (DrelConverters::roundHalfAwayFromZero (v))
                                       : juce::String (v, decimals), unit);
    }

    return withUnit (juce::String (x, decimals), unit);
}

void ParametersManager::fillTreeWithDefaultValue (juce::ValueTree tree) const
{
    table.fillWithDefaults (tree);
}
