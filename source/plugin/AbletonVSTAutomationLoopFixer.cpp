/*
 * Holds one flag and one timer for each parameter index: a change raises the flag, and the timer's
 * tick lowers it.
 */
#include "AbletonVSTAutomationLoopFixer.h"

AbletonVSTAutomationLoopFixer::AbletonVSTAutomationLoopFixer (juce::AudioProcessor* p) : processor (p) {}

AbletonVSTAutomationLoopFixer::~AbletonVSTAutomationLoopFixer()
{
    for (int i = 0; i < numSlots; ++i)
    {
        justChanged[(size_t) i] = false;
        stopTimer (i);
    }
}

void AbletonVSTAutomationLoopFixer::flagHasJustBeenChanged (int index)
{
    if (! juce::isPositiveAndBelow (index, numSlots))
        return;

    if (processor != nullptr)
        justChanged[(size_t) index] = true;

    // Starting a running timer begins its count again, so a second change at 300 ms keeps the flag
    // up until about 633 ms.
    startTimer (index, guardMilliseconds);
}

bool AbletonVSTAutomationLoopFixer::hasJustBeenChanged (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numSlots) && justChanged[(size_t) index];
}

void AbletonVSTAutomationLoopFixer::timerCallback (int index)
{
    if (processor != nullptr)
        justChanged[(size_t) index] = false;

    // A timer repeats until it is stopped.
    stopTimer (index);
}
