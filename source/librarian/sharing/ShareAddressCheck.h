#pragma once

#include <juce_core/juce_core.h>

/** The checks SEND makes on the two e-mail addresses before anything is stored or sent. */
struct ShareAddressCheck
{
    static constexpr const char* senderProblem = "Sender's email address is missing or is not valid.";
    static constexpr const char* recipientProblem = "Recipient's email address is missing or is not valid.";

    /** An at sign that is not the first character, a last dot at least two characters after
        the first at sign, and no dot at the end. */
    static bool isProbableEmailAddress (const juce::String& text);

    /** The text of the first failed check, empty when both pass: both empty checks come
        before both form checks. */
    static juce::String firstProblem (const juce::String& sender, const juce::String& recipient);
};
