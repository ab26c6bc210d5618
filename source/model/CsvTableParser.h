#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reads the embedded semicolon-separated tables into a value tree: one child per row,
    typed by the row's Name, with one text property per column. */
struct CsvTableParser
{
    enum class DoubledQuotes { keep, collapse };

    static juce::ValueTree parse (const void* data, int size,
                                  const juce::Identifier& rootType, DoubledQuotes doubledQuotes);

    /** The same for embedded tables, which never change: each is parsed once per process and
        every caller gets a copy of its own. */
    static juce::ValueTree parseEmbedded (const void* data, int size,
                                          const juce::Identifier& rootType, DoubledQuotes doubledQuotes);

    /** The process's one parsed tree of an embedded table, shared by every caller: read it,
        never change it. */
    static juce::ValueTree sharedEmbedded (const void* data, int size,
                                           const juce::Identifier& rootType, DoubledQuotes doubledQuotes);

    static juce::String unquote (const juce::String& cell);
    static bool isValidIdentifier (const juce::String& text);
    static juce::StringArray splitCells (const juce::String& line);
};
