/*
 * Turns a sequence and its settings into XML and back. read loads the file and passes its text to
 * parse, which refuses document types, lets LenientXml build the elements, then reads the settings
 * before the steps. Numbers are clamped on the way in by integerAttribute, so a value out of range
 * becomes the nearest allowed one instead of costing the user the file. toBytes does no clamping
 * and writes the values it is given.
 */
#include "SequenceFile.h"
#include "LenientXml.h"
#include "RegularFileReader.h"

namespace
{
    const juce::String rootName ("QLN_52_SEQUENCE"), formatVersion ("1.1.0");

    constexpr int highestNote = 127, highestVelocity = 127, highestMod = 255;
    constexpr int highestRatchet = 7, highestAmount = 16383;

    /** The whole number an attribute starts with: blanks, a sign, digits; 0 when it starts
        with none. Saturates instead of wrapping, so that a huge number is clamped to the top
        of its range rather than read as some small one. */
    int leadingInteger (const juce::String& text)
    {
        // The trimmed copy must outlive the pointer that walks it.
        const auto trimmed = text.trimStart();
        auto p = trimmed.getCharPointer();
        const bool negative = *p == '-';

        // Only one sign is taken: "+-5" stops at the second one and gives 0.
        if (*p == '-' || *p == '+')
            ++p;

        juce::int64 value = 0;

        // The cap of 2 to the power of 40 keeps value * 10 far inside 64 bits, yet lies beyond the
        // range of int, so the limit below still saturates: "99999999999999" gives 2147483647.
        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            value = juce::jmin ((juce::int64) 1 << 40, value * 10 + (*p - '0'));

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(),
                                   negative ? -value : value);
    }

    // `missing` stands in only for an absent attribute; one that is there but holds no number
    // counts as 0. Both are then clamped, so a firstStep of "abc" becomes 0 and then 1, and a vel
    // of "200" becomes 127.
    int integerAttribute (const LenientXml::Element& element, const char* name, int missing, int lowest, int highest)
    {
        const auto text = element.attribute (name);
        return juce::jlimit (lowest, highest, text ? leadingInteger (*text) : missing);
    }

    // The full range of int is allowed so that clamping cannot turn a number into 0: "-1" and
    // "256" are both on. A word such as "true" starts with no digit and reads as off.
    bool flagAttribute (const LenientXml::Element& element, const char* name)
    {
        return integerAttribute (element, name, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) != 0;
    }

    /** A document type may declare entities, whose expansion can be made to grow without
        bound or to name outside files: a sequence file never has one. */
    bool declaresDocumentType (const juce::String& text)
    {
        // Searched in the raw text, because parse must refuse the document before LenientXml gets
        // to see it.
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    SequenceFile::Settings readSettings (const LenientXml::Element& root)
    {
        SequenceFile::Settings settings;
        settings.ratchetCount = integerAttribute (root, "p_Ratchet_Count", 0, 0, highestRatchet);
        settings.firstStep = integerAttribute (root, "firstStep", 1, 1, SysexReader::numSteps);
        // firstStep must be read before this, since it is the lower bound here: a file with
        // firstStep 20 and lastStep 5 gives 20 and 20. As firstStep is at most numSteps, the
        // bounds cannot cross.
        settings.lastStep = integerAttribute (root, "lastStep", SysexReader::numSteps, settings.firstStep, SysexReader::numSteps);
        // The text is taken as it stands, with no check that such a destination exists.
        settings.modDestination = root.attribute ("p_Seq_Mod_Dest").value_or (juce::String());
        settings.modAmount = integerAttribute (root, "p_Seq_Mod_Amt", 0, 0, highestAmount);
        settings.modOnly = flagAttribute (root, "p_Seq_ModOnly");
        return settings;
    }

    SequenceStep readStep (const LenientXml::Element& element)
    {
        SequenceStep step;
        // The clamp has to come before the cast: a note of -1 becomes 0, where the cast alone
        // would make it 65535.
        step.note = (juce::uint16) integerAttribute (element, "note", 0, 0, highestNote);
        step.note2 = (juce::uint16) integerAttribute (element, "note2", 0, 0, highestNote);
        step.vel = (juce::uint16) integerAttribute (element, "vel", 0, 0, highestVelocity);
        step.mod = (juce::uint16) integerAttribute (element, "mod", 0, 0, highestMod);
        step.rest = flagAttribute (element, "rest") ? 1 : 0;
        step.tie = flagAttribute (element, "tie") ? 1 : 0;
        step.skip = flagAttribute (element, "SkipBit") ? 1 : 0;
        step.ratchet = flagAttribute (element, "RatchetBit") ? 1 : 0;
        return step;
    }

    // Flags are written as 1 or 0 whatever non-zero number the field held, and flagAttribute reads
    // both back.
    juce::String flag (bool on)  { return on ? "1" : "0"; }

    std::unique_ptr<juce::XmlElement> stepElement (const SysexReader::CArpeg& sequence, int index)
    {
        const auto& step = sequence.steps[index];
        // Named by its step number, as the format has always had it; the reader above
        // takes the children by position and never needs the names to be valid XML names.
        auto element = std::make_unique<juce::XmlElement> (juce::String (index));
        element->setAttribute ("note", (int) step.note);
        element->setAttribute ("note2", (int) step.note2);
        element->setAttribute ("vel", (int) step.vel);
        element->setAttribute ("mod", (int) step.mod);
        element->setAttribute ("rest", flag (step.rest != 0));
        element->setAttribute ("tie", flag (step.tie != 0));
        // Unlike rest and tie, these two are asked of the sequence by step index and not taken
        // from the step's fields.
        element->setAttribute ("SkipBit", flag (sequence.GetSkipBit ((unsigned short) index)));
        element->setAttribute ("RatchetBit", flag (sequence.GetRatchetBit ((unsigned short) index)));
        return element;
    }
}

juce::MemoryBlock SequenceFile::toBytes (const Settings& settings, const SysexReader::CArpeg& sequence)
{
    juce::XmlElement root (rootName);
    root.setAttribute ("version", formatVersion);
    root.setAttribute ("p_Ratchet_Count", settings.ratchetCount);
    root.setAttribute ("firstStep", settings.firstStep);
    root.setAttribute ("lastStep", settings.lastStep);
    root.setAttribute ("p_Seq_Mod_Dest", settings.modDestination);
    root.setAttribute ("p_Seq_Mod_Amt", settings.modAmount);
    root.setAttribute ("p_Seq_ModOnly", flag (settings.modOnly));

    // The steps must be added in index order because parse goes by position. release hands each
    // element over to the root, which deletes its children.
    for (int i = 0; i < SysexReader::numSteps; ++i)
        root.addChildElement (stepElement (sequence, i).release());

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    juce::MemoryOutputStream out;
    root.writeTo (out, format);
    return out.getMemoryBlock();
}

std::optional<SequenceFile::Contents> SequenceFile::parse (const juce::String& text)
{
    if (declaresDocumentType (text))
        return std::nullopt;

    const auto root = LenientXml::parse (text);

    if (! root)
        return std::nullopt;

    Contents contents;
    contents.settings = readSettings (*root);
    // Steps count from 1 in the settings and from 0 in the sequence, so 1 to 64 becomes 0 to 63.
    // The settings are already clamped to at least 1, so the subtraction cannot wrap round in the
    // unsigned field.
    contents.sequence.firstStep = (juce::uint16) (contents.settings.firstStep - 1);
    contents.sequence.lastStep = (juce::uint16) (contents.settings.lastStep - 1);

    // With fewer children the remaining steps keep the values a new sequence starts with; children
    // beyond numSteps are ignored.
    const auto count = juce::jmin ((int) root->children.size(), SysexReader::numSteps);

    for (int i = 0; i < count; ++i)
        contents.sequence.steps[i] = readStep (root->children[(size_t) i]);

    return contents;
}

std::optional<SequenceFile::Contents> SequenceFile::read (const juce::File& file)
{
    const auto bytes = RegularFileReader::read (file, (size_t) maximumSize);
    // toString takes the bytes as UTF-8, the encoding toBytes writes.
    return bytes ? parse (bytes->toString()) : std::nullopt;
}
