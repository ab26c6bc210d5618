#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include "SysexReader.h"

/** The ".seq" file: one 64-step sequence with the sequencer page's settings, as an XML
    document whose root "QLN_52_SEQUENCE" carries the settings and whose 64 children,
    named "0" to "63", carry the steps. Reading takes the children by position and keeps
    every value within what the editor, the host and the instrument can hold, so that
    the three never disagree about a sequence that came from a file. */
struct SequenceFile
{
    /** The page's settings that travel with the sequence; the steps are 1-based here. */
    struct Settings
    {
        int ratchetCount = 0;       // 0..7, shown 1..8
        int firstStep = 1, lastStep = SysexReader::numSteps;
        juce::String modDestination;    // the destination chooser's text, blanks kept
        int modAmount = 0;          // 0..16383
        bool modOnly = false;
    };

    struct Contents
    {
        Settings settings;
        SysexReader::CArpeg sequence;   // the steps, first and last step (0-based) set from the settings
    };

    /** A file larger than this is no sequence file (a full one is about 7 KB). */
    static constexpr juce::int64 maximumSize = 1024 * 1024;

    /** The document as written to disk, UTF-8. */
    static juce::MemoryBlock toBytes (const Settings&, const SysexReader::CArpeg&);

    /** What a document holds, or nothing for a text that is not one well-formed element or
        that declares a document type or entities (nothing is ever loaded from outside). */
    static std::optional<Contents> parse (const juce::String& text);

    /** parse on the file's text, refusing a file that is too large, cannot be read or is no
        regular file. */
    static std::optional<Contents> read (const juce::File&);
};
