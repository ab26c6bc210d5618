#pragma once

#include <juce_core/juce_core.h>
#include <array>

/** The "modifiedRows" setting: a one-line XML document whose root "modifiedRows" carries one
    attribute per bank slot, named by the slot number ("0" to "255"), "1" when the slot was
    edited on the computer since the instrument last received it. Digit names are not legal
    XML for the framework, so the document is written and read here. */
struct ModifiedRows
{
    static constexpr int numSlots = 256;
    using Flags = std::array<bool, numSlots>;

    static juce::String toText (const Flags& flags);

    /** A flag is set when its attribute's value, after leading blanks, begins with 1, t, T,
        y or Y. Missing attributes, and every flag of a broken document, read as clear. */
    static Flags fromText (const juce::String& text);

    /** The stored document with one slot's flag changed and the others kept. */
    static juce::String withRow (const juce::String& text, int slot, bool modified);
};
