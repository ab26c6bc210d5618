/*
 * Opens a host gesture at a parameter's first change and lets that parameter's own timer close it,
 * with gestureOpen keeping begin and end calls paired.
 */
#include "AutomationTimers.h"

AutomationTimers::AutomationTimers (juce::AudioProcessor* p) : processor (p) {}

AutomationTimers::~AutomationTimers()
{
    for (int i = 0; i < numSlots; ++i)
        stopTimer (i);
}

bool AutomationTimers::isGestureOpen (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numSlots) && gestureOpen[(size_t) index];
}

void AutomationTimers::startAutomation (int index)
{
    if (! juce::isPositiveAndBelow (index, numSlots))
        return;

    // Gestures of different parameters may overlap; each one still ends by its own timer.
    if (! gestureOpen[(size_t) index] && processor != nullptr)
    {
        if (auto* parameter = processor->getParameters()[index])
            parameter->beginChangeGesture();

        gestureOpen[(size_t) index] = true;
        lastGestureIndex = index;
    }

    // Each further change restarts the count without a second begin: changes at 0 and 500 ms end
    // the gesture at about 1250 ms.
    startTimer (index, gestureMilliseconds);
}

void AutomationTimers::timerCallback (int index)
{
    if (processor != nullptr)
    {
        // A caller may step this with no gesture open, and an end without its begin would break
        // the pairing.
        if (gestureOpen[(size_t) index])
            if (auto* parameter = processor->getParameters()[index])
                parameter->endChangeGesture();

        lastGestureIndex = -1;
        gestureOpen[(size_t) index] = false;
    }

    stopTimer (index);
}
