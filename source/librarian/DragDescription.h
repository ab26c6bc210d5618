#pragma once

#include <juce_core/juce_core.h>

/** The texts the librarian's tables give their drags, and how a drop reads them back.
    Preset-table rows: one token per file, "PresetsDisplay:" and the full path, in double
    quotes (a quote in the path written twice), separated by single blanks. Bank rows:
    "HardwareBank" and the row number per row, separated by single blanks. A description
    comes from whatever was dragged, so the readers trust nothing in it: every file and row
    they return has been checked. */
struct DragDescription
{
    enum class Source { presetTable, hardwareBank, other };

    /** Every file, whatever its path holds: a token per file, in order. */
    static juce::String forPresets (const juce::Array<juce::File>& files);
    static juce::String forBankRows (const juce::Array<int>& rows);

    /** Split at white space, quoted stretches kept whole (with their quotes). */
    static juce::StringArray tokens (const juce::String& description);

    /** Preset-table rows when the tokens, joined with single blanks, contain "PresetsDisplay:";
        else bank rows when they begin with "HardwareBank"; case ignored. */
    static Source sourceOf (const juce::String& description);

    /** The preset files the tokens name, in order: the path after the first "PresetsDisplay:"
        of a quoted token (its inner quotes written twice), kept only when it is absolute,
        lies inside `library` (at any depth) and is a preset by the listing rule. */
    static juce::Array<juce::File> presetFiles (const juce::String& description, const juce::File& library);

    /** The bank rows the tokens name, in order: the digits after the first "HardwareBank" of
        a token, kept only when nothing but digits follows and the row is below `numRows`. */
    static juce::Array<int> bankRows (const juce::String& description, int numRows);
};
