/*
 * Judges two typed addresses by their rough form, giving the sender's problem first within each
 * kind of check.
 */
#include "ShareAddressCheck.h"

bool ShareAddressCheck::isProbableEmailAddress (const juce::String& text)
{
    const auto at = text.indexOfChar ('@');
    return at > 0 && text.lastIndexOfChar ('.') >= at + 2 && ! text.endsWithChar ('.');
}

juce::String ShareAddressCheck::firstProblem (const juce::String& sender, const juce::String& recipient)
{
    if (sender.isEmpty())
        return senderProblem;

    if (recipient.isEmpty())
        return recipientProblem;

    if (! isProbableEmailAddress (sender))
        return senderProblem;

    if (! isProbableEmailAddress (recipient))
        return recipientProblem;

    return {};
}
