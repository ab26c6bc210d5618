/*
 * Turns a line-based text into preset records and packs them into a zip. parse strips the comments
 * and hands what is left of a line to parseLine, which sets the current folder, appends an entry,
 * or changes the last entry through setParameter or setSteps. The order of the source therefore
 * matters: a folder, then a preset, then that preset's settings. A failure travels back as false
 * with a reason, to which parse adds the line number. createArchive works on copies, so the
 * entries stay as they were parsed.
 */
#include "FactoryPresetBook.h"
#include "BinaryData.h"
#include "DrelConverters.h"

namespace
{
    const juce::Time archiveTime (2026, 0, 1, 12, 0);   // fixed, so the archive is reproducible

    // A name's position in this list is its category number, so the order in the XML matters. If
    // the XML cannot be parsed the list is empty, and parseLine then refuses every preset line.
    juce::StringArray readCategoryNames()
    {
        juce::StringArray names;

        if (auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (BinaryData::PresetCategories_xml,
                                                                          BinaryData::PresetCategories_xmlSize)))
            for (auto* child : xml->getChildIterator())
                names.add (child->getStringAttribute ("Name"));

        return names;
    }

    /** "C2" is 36 (middle C is C4 = 60); sharps as "#", flats as "b". */
    int noteNumber (const juce::String& token)
    {
        // The index of a letter is its semitone above C, with blanks standing for the black keys:
        // D is 2, F is 5, B is 11.
        static const juce::String letters ("C D EF G A B");
        const int letter = letters.indexOfChar (juce::CharacterFunctions::toUpperCase (token[0]));

        if (token.isEmpty() || letter < 0)
            return -1;

        // "D#2" gives semitone 3 and octave 2, so (2 + 1) * 12 + 3 = 39. "Bb1" gives 10 and 1, so
        // 34. The octave may be negative: "C-1" is 0.
        int position = 1, semitone = letter;

        if (token[1] == '#')       { ++semitone; ++position; }
        else if (token[1] == 'b')  { --semitone; ++position; }

        const auto octave = token.substring (position);

        if (! octave.containsOnly ("-0123456789") || octave.isEmpty())
            return -1;

        const int note = (octave.getIntValue() + 1) * 12 + semitone;
        return note >= 0 && note < 127 ? note : -1;
    }

    /** A "#" at the start of a line or after a blank starts a comment; "D#3" is a note. */
    juce::String withoutComment (const juce::String& line)
    {
        for (int i = 0; i < line.length(); ++i)
            if (line[i] == '#' && (i == 0 || juce::CharacterFunctions::isWhitespace (line[i - 1])))
                return line.substring (0, i);

        return line;
    }

    juce::String unquoted (const juce::String& text)
    {
        return text.trim().unquoted();
    }
}

FactoryPresetBook::FactoryPresetBook()
    : parameters (BinaryData::ParameterTable_csv, BinaryData::ParameterTable_csvSize),
      categoryNames (readCategoryNames())
{
}

SysexReader FactoryPresetBook::createInitialPreset() const
{
    SysexReader reader;

    for (int id = 0; id < parameters.getNumParameters(); ++id)
    {
        // Only a parameter with a StructureID has a place in the preset, and that number is its
        // index there.
        const auto field = parameters.getColumn (id, "StructureID");

        if (field.isNotEmpty())
            reader.preset[field.getIntValue()] = (juce::uint16) DrelConverters::roundHalfAwayFromZero (parameters.getDefaultValue (id));
    }

    reader.setPresetName ("Init Preset");
    reader.setPresetCategory (0);
    return reader;
}

// The caller passes an empty error, because setParameter takes any text in it as a failure.
// Entries read before a failing line stay in the book.
bool FactoryPresetBook::parse (const juce::String& source, juce::String& error)
{
    juce::StringArray lines;
    lines.addLines (source);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = withoutComment (lines[i]).trim();

        if (line.isNotEmpty() && ! parseLine (line, error))
        {
            error = "line " + juce::String (i + 1) + ": " + error;
            return false;
        }
    }

    return true;
}

bool FactoryPresetBook::parseLine (const juce::String& line, juce::String& error)
{
    // A line without a blank is all keyword and leaves rest empty. "p_Glide_Time=2400" thus
    // matches no keyword and still reaches the test for "=" below.
    const auto keyword = line.upToFirstOccurrenceOf (" ", false, false);
    const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();

    if (keyword == "folder")
    {
        currentFolder = unquoted (rest);
        return true;
    }

    if (keyword == "preset")
    {
        // Splits at the last quote, so a name may hold blanks or quotes itself: "Round Sub" with
        // its quotes becomes the name, BASS the category.
        const auto name = rest.upToLastOccurrenceOf ("\"", true, false);
        const auto category = categoryNames.indexOf (rest.fromLastOccurrenceOf ("\"", false, false).trim());

        if (category < 0 || category >= SysexReader::numCategories)
        {
            error = "unknown category in " + rest;
            return false;
        }

        if (currentFolder.isEmpty())
        {
            error = "a preset before any folder";
            return false;
        }

        // The name is set first so that the comparison below is between two names that both went
        // through the reader. The same name may occur again in another folder.
        auto reader = createInitialPreset();
        reader.setPresetName (unquoted (name));

        for (const auto& entry : entries)
            if (entry.folder == currentFolder && entry.reader.getPresetName() == reader.getPresetName())
            {
                error = "a second preset named " + name;
                return false;
            }

        reader.setPresetCategory (category);
        entries.push_back ({ currentFolder, reader });
        return true;
    }

    if (entries.empty())
    {
        error = "a setting before any preset";
        return false;
    }

    if (keyword == "steps")
        return setSteps (juce::StringArray::fromTokens (rest, " ", ""), error);

    if (line.containsChar ('='))
        return setParameter (line.upToFirstOccurrenceOf ("=", false, false).trim(),
                             line.fromFirstOccurrenceOf ("=", false, false).trim(), error);

    error = "cannot read \"" + line + "\"";
    return false;
}

int FactoryPresetBook::parseValue (int id, const juce::String& text, juce::String& error) const
{
    const int min = parameters.getColumn (id, "Min").getIntValue();
    const int max = parameters.getColumn (id, "Max").getIntValue();
    // One below the range marks text that matches nothing, so the range check at the end reports
    // an unknown label as well as a number out of range.
    int value = min - 1;

    // A share is measured from Min, not from zero: 35% of a range from 10 to 210 is 10 + 0.35 *
    // 200 = 80.
    if (text.endsWithChar ('%') && text.dropLastCharacters (1).containsOnly ("0123456789."))
        value = DrelConverters::roundHalfAwayFromZero (min + text.getDoubleValue() / 100.0 * (max - min));
    else if (text.containsOnly ("-0123456789") && text.isNotEmpty())
        value = text.getIntValue();
    else
    {
        // Labels count up from Min: with a Min of 1 the third label is 3. Text made only of digits
        // has already been taken as a number, so a label like that is not looked up here. If two
        // labels match, the later one wins.
        const auto labels = ParametersManager::splitLabelEntries (parameters.getColumn (id, "Label"));

        for (int i = 0; i < labels.size(); ++i)
            if (labels[i].removeCharacters ("|").trim().equalsIgnoreCase (text))
                value = min + i;
    }

    if (value < min || value > max)
        error = text + " is not a value of " + parameters.getParameterName (id);

    return value;
}

bool FactoryPresetBook::setParameter (const juce::String& name, const juce::String& text, juce::String& error)
{
    const auto tree = parameters.getParameterTree();
    // An unknown name yields an invalid tree, for which indexOf returns -1.
    const int id = tree.indexOf (tree.getChildWithName (name));
    const auto field = parameters.getColumn (id, "StructureID");

    if (id < 0 || field.isEmpty())
    {
        error = name + " is no parameter a preset stores";
        return false;
    }

    const int value = parseValue (id, text, error);

    // parseValue reports a failure only through error; its return value alone does not show one.
    // Leaving here keeps the preset's default in place.
    if (error.isNotEmpty())
        return false;

    entries.back().reader.preset[field.getIntValue()] = (juce::uint16) value;
    return true;
}

bool FactoryPresetBook::setSteps (const juce::StringArray& tokens, juce::String& error)
{
    auto& sequence = entries.back().reader.sequence;

    if (tokens.isEmpty() || tokens.size() > SysexReader::numSteps)
    {
        error = "a sequence has 1 to 64 steps";
        return false;
    }

    for (int i = 0; i < tokens.size(); ++i)
    {
        auto& step = sequence.steps[i];
        const auto& token = tokens[i];

        if (token == "r" || token == "~")
        {
            // A tie or rest repeats the step before it, so it keeps that note: in "C2 ~ D#2 r" the
            // second step holds 36 with tie set, and the fourth holds 39 with rest set. Both flags
            // are written afterwards, so neither is inherited from the copied step. At the first
            // step there is nothing to copy, and an empty step is used.
            step = i > 0 ? sequence.steps[i - 1] : SequenceStep {};
            step.rest = token == "r" ? 1 : 0;
            step.tie = token == "~" ? 1 : 0;
            continue;
        }

        const int note = noteNumber (token);

        if (note < 0)
        {
            error = "\"" + token + "\" is no note";
            return false;
        }

        // Clears the whole step, so that no tie or rest set by an earlier "steps" line of the same
        // preset remains.
        step = {};
        step.note = (juce::uint16) note;
        step.vel = 100;
        step.mod = 128;
    }

    sequence.firstStep = 0;
    // The last step is an index and is included: six tokens give 5.
    sequence.lastStep = (juce::uint16) (tokens.size() - 1);
    return true;
}

juce::MemoryBlock FactoryPresetBook::createArchive() const
{
    juce::ZipFile::Builder builder;
    juce::StringArray folders;

    // Remembers the paths already added, so presets that share a folder do not add its entry
    // twice. The closing slash and the empty stream make the entry a folder.
    auto addFolder = [&] (const juce::String& path)
    {
        if (folders.contains (path))
            return;

        folders.add (path);
        builder.addEntry (new juce::MemoryInputStream (nullptr, 0, false), 0, path, archiveTime);
    };

    for (const auto& entry : entries)
    {
        auto folder = juce::String ("Drel Virid/");
        addFolder (folder);

        // The path grows by one part per pass, so a parent's entry comes before its child's:
        // "Factory Presets/Basses" adds "Drel Virid/Factory Presets/" and then "Drel Virid/Factory
        // Presets/Basses/".
        for (const auto& part : juce::StringArray::fromTokens (entry.folder, "/", ""))
            addFolder (folder += DrelConverters::createLegalPresetName (part) + "/");

        // Filling the sysex data changes the reader, and the entries are const here, so a copy is
        // filled.
        auto reader = entry.reader;
        reader.fillMemoryFromPreset();
        // The stream must keep its own copy of the bytes (true): the builder reads it only in
        // writeToStream, when this pass's reader is gone. The builder owns the streams it is
        // given.
        builder.addEntry (new juce::MemoryInputStream (reader.sysexData, true), 9,
                          folder + reader.getPresetName() + ".syx", archiveTime);
    }

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
