#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <initializer_list>
#include <utility>

/** The instrument's system-exclusive messages, written as text of blank-separated hex
    bytes with named placeholders, and the parser that turns such a text into one message. */
struct InstrumentMessages
{
    static constexpr const char* panelSoundRequest   = "F0 04 0C 06 00 00 00 00 00 00 00 00 00 00 00 [sysex id] F7";
    static constexpr const char* allPresetsRequest   = "F0 04 0C 06 03 00 00 00 00 00 00 00 00 00 00 00 F7";
    static constexpr const char* globalsRequest      = "F0 04 0C 06 04 00 00 00 00 00 00 00 00 00 00 00 F7";
    static constexpr const char* parameterRequest    = "F0 04 0C 06 09 aa bb 00 00 00 00 00 00 00 60 [sysex id] F7";
    static constexpr const char* editedParameterRequest = "F0 04 0C 32 00 00 00 00 00 00 00 00 00 00 00 [sysex id] F7";
    static constexpr const char* mappingRequest      = "F0 04 0C 18 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 F7";
    static constexpr const char* globalSetting       = "F0 04 0C 23 aa bb cc 00 F7";
    static constexpr const char* cancelTransfer      = "F0 04 0C 35 F7";
    static constexpr const char* parameterValue      = "F0 04 0C 37 01 nrpn_msb nrpn_lsb data_msb data_lsb F7";
    static constexpr const char* mappingHeader       = "F0 04 0C 18 00 00 00 00 00 00 00 00 00 00 01 [sysex id]";
    static constexpr const char* mappingsRestore     = "F0 04 0C 18 7D 00 00 00 00 00 00 00 00 00 01 [sysex id] F7";
    static constexpr const char* editBufferHeader    = "F0 04 0C 04 05 00 00 00 00 00 00 00 00 00 60 00 00 00 00 00 00 00 01";

    /** Each token is one byte: its hex digits read in either case, other characters skipped,
        an empty token 0. Nothing about framing or 7-bit data is checked here. */
    static juce::MidiMessage fromText (const juce::String& text);

    /** Lower-case hex without leading zeros ("0" for 0), and the same padded to two digits. */
    static juce::String plainHex (int value);
    static juce::String twoDigitHex (int value);

    /** Replaces each named placeholder once, in the order given. */
    static juce::String fill (juce::String messageText,
                              std::initializer_list<std::pair<const char*, juce::String>> values);

    /** The bytes as hex text, single blanks between them. */
    static juce::String asText (const void* data, size_t size);

    /** A data byte for a number that came from outside (settings, maps): kept in 0..127. */
    static int dataByte (int value) noexcept   { return juce::jlimit (0, 127, value); }
};
