#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "SequenceStep.h"

/** One preset of the instrument in every form the editor needs: the raw dump bytes, the
    244-word packed record the dump carries, and the 185-field record indexed by the
    parameter table's StructureID; beside it the preset's 64-step sequence, the words of
    the last globals dump and the file the preset came from. A plain copyable value. */
class SysexReader
{
public:
    static constexpr int numPackedWords = 244;
    static constexpr int numFields = 185;
    static constexpr int numGlobalWords = 268;
    static constexpr int numSteps = 64;
    static constexpr int nameLength = 24;
    static constexpr int numCategories = 22;

    struct PACKED_PRESET
    {
        juce::uint16 words[numPackedWords] {};
        juce::uint16& operator[] (int i) noexcept         { return words[i]; }
        juce::uint16 operator[] (int i) const noexcept    { return words[i]; }
    };

    struct QL52_PRESET
    {
        juce::uint16 fields[numFields] {};
        juce::uint16& operator[] (int i) noexcept         { return fields[i]; }
        juce::uint16 operator[] (int i) const noexcept    { return fields[i]; }
    };

    class CArpeg
    {
    public:
        CArpeg() = default;

        bool GetRatchetBit (unsigned short step) const noexcept   { return (steps[step].ratchet & 1) != 0; }
        bool GetSkipBit (unsigned short step) const noexcept      { return (steps[step].skip & 1) != 0; }
        void SetRatchetBit (unsigned short step, bool on) noexcept { steps[step].ratchet = on ? 1 : 0; }
        void SetSkipBit (unsigned short step, bool on) noexcept    { steps[step].skip = on ? 1 : 0; }

        SequenceStep steps[numSteps] {};
        juce::uint16 currentStep = 0;
        juce::uint16 lastStep = numSteps - 1;
        juce::uint16 firstStep = 0;
        juce::uint8 flagBit14 = 0, flagBit15 = 0;
    };

    /** An empty preset: 756 zero bytes, a blank name and category 0. */
    SysexReader();
    /** Remembers the file and reads it; a file that is no preset leaves the reader empty. */
    explicit SysexReader (const juce::File& presetFile);

    //==============================================================================
    /** Each decoder checks the dump first (size, framing, 7-bit body) and returns false,
        changing nothing, for anything that is not a whole dump of its kind. */
    bool fillPresetFromMemory (const juce::MemoryBlock& dump);
    bool fillPresetFromSysex (const juce::MidiMessage& message);
    bool fillPresetFromFile();
    bool fillGlobalsFromMemory (const juce::MemoryBlock& dump);
    bool fillGlobalsFromSysex (const juce::MidiMessage& message);
    bool fillPackedSequenceFromMemory (const juce::MemoryBlock& dump);
    bool fillPackedSequenceFromSysex (const juce::MidiMessage& message);

    /** Packs the record and the sequence; sysexData becomes the 756-byte dump. */
    void fillMemoryFromPreset();
    void fillMemoryFromPackedPreset();
    /** A 414-byte sequence dump of words 28..157 as they stand. */
    juce::MemoryBlock createMemoryFromPackedSequence() const;

    //==============================================================================
    static void PackPreset (QL52_PRESET* record, PACKED_PRESET* packed);
    static bool UnpackPreset (PACKED_PRESET* packed, QL52_PRESET* record);
    static void CheckFormat (QL52_PRESET* record, PACKED_PRESET* packed);
    static void ConvertPGMDest (unsigned short* destination);
    static void ComputePresetChecksum (PACKED_PRESET* packed, unsigned short count);
    void clearAllPresetParameters();

    void PackSequence (PACKED_PRESET* packed);
    void UnpackSequence (PACKED_PRESET* packed);
    void UnpackSequenceForSequenceSysex (PACKED_PRESET* packed);

    /** One step of the byte decoder: true when the low byte of *value holds an output byte. */
    bool sx_decode (unsigned short* value, unsigned char reset);

    //==============================================================================
    void setPresetName (const juce::String& name);
    juce::String getPresetName() const;
    void setPresetCategory (int category);
    int getPresetCategory() const;

    /** What a listing shows of a preset: its name and category as getPresetName and
        getPresetCategory give them. */
    struct Summary
    {
        juce::String name;
        int category = 0;
    };

    /** The first bytes of a preset dump, which hold the words of its name and its category. */
    static constexpr int summaryBytes = 101;

    /** The summary of a dump taken from its first summaryBytes alone, without unpacking the
        rest; the dump must be one fillPresetFromMemory takes (the caller checks). */
    static Summary summaryOf (const juce::uint8* dumpStart);

    /** Writes a freshly packed dump through a temporary file; false leaves the old file. */
    bool writePresetToFile (const juce::File& target);
    bool writePresetToFile();
    juce::File getFile() const   { return file; }

    //==============================================================================
    CArpeg sequence;
    PACKED_PRESET packedPreset;
    QL52_PRESET preset;
    juce::uint16 globals[numGlobalWords] {};
    juce::File file;
    juce::MemoryBlock sysexData;
    juce::uint8 decodePosition = 0, decodeHeld = 0, decodeHeldBefore = 0;

private:
    /** Walks a dump's body through the decoder into consecutive words. */
    void decodeWords (const juce::MemoryBlock& dump, size_t maxBytes, juce::uint16* target, int maxWords);
    void unpackSequenceWords (PACKED_PRESET* packed, int version);
    juce::uint8 nameByte (int index) const noexcept;
    void setNameByte (int index, juce::uint8 value) noexcept;
};
