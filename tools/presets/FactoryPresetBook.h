#pragma once

#include "ParametersManager.h"
#include "SysexReader.h"
#include <vector>

/** Reads the readable source of the factory presets and turns it into preset files.

    The source is line based; "#" at the start of a line or after a blank starts a comment:

        folder "Factory Presets/Basses"        presets below go into this folder under "Drel Virid"
        preset "Round Sub" BASS                 a new preset: its name and category
            p_Filter_Cutoff = 35%               a continuous value as a share of its range,
            p_Osc1_Octave = 16'                 a choice by its label,
            p_Glide_Time = 2400                 or a number in the parameter's own units
            steps C2 C2 ~ D#2 r G2              sequence steps: notes, "~" ties, "r" rests

    Every preset starts from the table's defaults. */
class FactoryPresetBook
{
public:
    struct Entry
    {
        juce::String folder;
        SysexReader reader;
    };

    FactoryPresetBook();

    /** False, with the line and the reason in error, at the first line it cannot read. */
    bool parse (const juce::String& source, juce::String& error);

    const std::vector<Entry>& getEntries() const noexcept   { return entries; }

    /** The preset every new sound starts from: "Init Preset", category 0, the defaults. */
    SysexReader createInitialPreset() const;

    /** A zip of every preset as "Drel Virid/<folder>/<name>.syx", with its folder entries. */
    juce::MemoryBlock createArchive() const;

private:
    bool parseLine (const juce::String& line, juce::String& error);
    bool setParameter (const juce::String& name, const juce::String& value, juce::String& error);
    bool setSteps (const juce::StringArray& tokens, juce::String& error);
    int parseValue (int id, const juce::String& text, juce::String& error) const;

    ParametersManager parameters;
    juce::StringArray categoryNames;
    juce::String currentFolder;
    std::vector<Entry> entries;
};
